#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Color.h"

#include <string>
#include <vector>

namespace bv {

// A UI text with a settable text and colour. Inline `<sprite name="...">` tags are icons: runs()
// splits the text into plain runs and icon runs for drawing.
class TextLabel : public Component {
 public:
  explicit TextLabel(std::string text = "", float fontSize = 64) : fontSize(fontSize), text_(std::move(text)) {}

  struct Run {
    bool icon = false;
    std::string text;  // the plain text, or the icon's sprite name
    bool operator==(const Run&) const = default;
  };

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  const Color& color() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  std::vector<Run> runs() const;

  float fontSize;

 private:
  std::string text_;
  Color color_;
};

}  // namespace bv
