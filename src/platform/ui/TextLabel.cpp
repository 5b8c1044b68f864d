#include "platform/ui/TextLabel.h"

#include "platform/engine/World.h"

#include <string_view>

namespace bv {
namespace {

constexpr std::string_view kTagOpen = "<sprite name=\"";
constexpr std::string_view kTagClose = "\">";

void AppendPlain(std::vector<TextLabel::Run>& runs, std::string_view text) {
  if (text.empty()) return;
  if (!runs.empty() && !runs.back().icon)
    runs.back().text += text;
  else
    runs.push_back({false, std::string(text)});
}

}  // namespace

void TextLabel::SetText(std::string text) {
  // Labels are set every frame by some counters; observers only want real changes.
  if (text == text_) return;
  text_ = std::move(text);
  world().ReportLabelText(object(), text_);
}

std::vector<TextLabel::Run> TextLabel::runs() const {
  std::vector<Run> runs;
  std::string_view rest = text_;
  while (!rest.empty()) {
    size_t open = rest.find(kTagOpen);
    if (open == std::string_view::npos) {
      AppendPlain(runs, rest);
      break;
    }
    size_t nameStart = open + kTagOpen.size();
    size_t close = rest.find(kTagClose, nameStart);
    std::string_view name = close == std::string_view::npos ? std::string_view{} : rest.substr(nameStart, close - nameStart);
    bool wellFormed = !name.empty() && name.find_first_of("\"<>") == std::string_view::npos;
    if (!wellFormed) {
      // Not a tag after all: keep the '<' as text and look for the next tag after it.
      AppendPlain(runs, rest.substr(0, open + 1));
      rest.remove_prefix(open + 1);
      continue;
    }
    AppendPlain(runs, rest.substr(0, open));
    runs.push_back({true, std::string(name)});
    rest.remove_prefix(close + kTagClose.size());
  }
  return runs;
}

}  // namespace bv
