#include "Cli.h"
#include "TextIo.h"

#include "persist/NrbfCodec.h"
#include "persist/SaveDataJson.h"
#include "persist/SaveSystem.h"
#include "platform/log/Quoted.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>
#include <string>

namespace bv::app {
namespace {

constexpr int kBadInput = 2;

// `save dump` only reads: it neither creates the data directory nor moves a bad file aside.
int Dump() {
  std::string error, note;
  std::optional<SaveData> record = SaveSystem::Peek(&error, &note);
  if (!record) {
    std::cerr << "brimvale save dump: nothing could be read: " << error << "\n";
    return 1;
  }
  if (!note.empty()) std::cerr << "brimvale save dump: " << note << "\n";
  std::cout << SaveDataToJson(*record).dump(2) << "\n";
  if (!FlushOutput(std::cout, &error)) {
    std::cerr << "brimvale save dump: cannot write standard output: " << error << "\n";
    return 1;
  }
  return 0;
}

// The library's message without its bracketed code and without the input it quotes.
std::string Describe(const nlohmann::json::exception& e) {
  std::string what = e.what();
  if (auto close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
  if (auto echo = what.find("; last read"); echo != std::string::npos) what.resize(echo);
  return log::Quoted(what, 200);
}

std::optional<nlohmann::ordered_json> ParseRecordJson(const std::string& text, std::string* error) {
  if (auto nul = text.find('\0'); nul != std::string::npos) {
    *error = "standard input holds a NUL byte at byte " + std::to_string(nul) + "; a save record is JSON text";
    return std::nullopt;
  }
  try {
    return nlohmann::ordered_json::parse(text);
  } catch (const nlohmann::json::exception&) {
    // Read again, noting the keys as they go by, to tell which field the failure is in. Only
    // bad input pays for this; a good record is read once, without the notes.
  }
  std::string key;
  auto track = [&key](int depth, nlohmann::ordered_json::parse_event_t event, nlohmann::ordered_json& parsed) {
    if (depth == 1 && event == nlohmann::ordered_json::parse_event_t::key) key = parsed.get<std::string>();
    return true;
  };
  try {
    nlohmann::ordered_json again = nlohmann::ordered_json::parse(text, track);
    *error = "standard input could not be read as JSON";  // not expected: the same text failed above
  } catch (const nlohmann::json::out_of_range&) {
    *error = (key.empty() ? std::string("a number") : log::Quoted(key)) + ": too large to be read as a number";
  } catch (const nlohmann::json::exception& e) {
    *error = "standard input is not JSON";
    if (!key.empty()) *error += " (in field " + log::Quoted(key) + ")";
    *error += ": " + Describe(e);
  }
  return std::nullopt;
}

int Write() {
  std::string text, error;
  if (!ReadAllText("", text, &error)) {
    std::cerr << "brimvale save write: " << error << "\n";
    return kBadInput;
  }
  std::optional<nlohmann::ordered_json> json = ParseRecordJson(text, &error);
  std::optional<SaveData> record;
  if (json) record = SaveDataFromJson(*json, &error);
  if (!record) {
    std::cerr << "brimvale save write: " << error << "\n";
    return kBadInput;
  }
  // Refused here rather than saved: Load would not read such a file back.
  std::size_t size = NrbfCodec::Encode(*record).size();
  if (size > SaveSystem::kMaxFileBytes) {
    std::cerr << "brimvale save write: the record takes " << size << " bytes as a save file, more than the "
              << SaveSystem::kMaxFileBytes << " a save file may hold\n";
    return kBadInput;
  }
  if (!SaveSystem::Save(*record)) {
    std::cerr << "brimvale save write: the record was not saved; see the error above\n";
    return 1;
  }
  return 0;
}

}  // namespace

void AddSaveCommands(CLI::App& app, CommonOptions& options, Action& action) {
  CLI::App* save = app.add_subcommand("save", "Show or replace the save record in the data directory");
  save->require_subcommand(0, 1);
  save->fallthrough();
  // Catches a mistyped subcommand, so that the error can name it.
  auto unknown = std::make_shared<std::string>();
  save->add_option("subcommand", *unknown)->group("");

  CLI::App* dump = save->add_subcommand("dump", "Print the save record as JSON (the 13 fields; null arrays as null)");
  dump->fallthrough();
  AddDataDirOption(*dump, options);
  dump->callback([&options, &action] {
    action = [&options] {
      ApplyCommonOptions(options);
      return Dump();
    };
  });

  CLI::App* write = save->add_subcommand("write", "Read a save record as a JSON object on standard input and save it");
  write->fallthrough();
  AddDataDirOption(*write, options);
  write->callback([&options, &action] {
    action = [&options] {
      ApplyCommonOptions(options);
      return Write();
    };
  });

  save->callback([save, unknown] {
    if (!save->get_subcommands().empty()) return;
    throw CLI::ValidationError(unknown->empty() ? "save needs a subcommand: dump or write"
                                                : "save has no subcommand " + log::Quoted(*unknown) +
                                                      "; it has dump and write");
  });
}

}  // namespace bv::app
