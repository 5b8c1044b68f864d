#include "Cli.h"

#include "persist/SaveDataJson.h"
#include "persist/SaveSystem.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <iterator>
#include <string>

namespace bv::app {
namespace {

constexpr int kBadInput = 2;

int Dump() {
  std::cout << SaveDataToJson(SaveSystem::Load()).dump(2) << "\n";
  return 0;
}

int Write() {
  std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  nlohmann::ordered_json json;
  try {
    json = nlohmann::ordered_json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    std::cerr << "brimvale save write: standard input is not JSON: " << e.what() << "\n";
    return kBadInput;
  }
  std::string error;
  std::optional<SaveData> record = SaveDataFromJson(json, &error);
  if (!record) {
    std::cerr << "brimvale save write: " << error << "\n";
    return kBadInput;
  }
  SaveSystem::Save(*record);
  // Save reports failures only to the log, so read the file back to know the outcome.
  if (!(SaveSystem::Load() == *record)) {
    std::cerr << "brimvale save write: the record was not saved; see the error above\n";
    return 1;
  }
  return 0;
}

}  // namespace

void AddSaveCommands(CLI::App& app, CommonOptions& options, Action& action) {
  CLI::App* save = app.add_subcommand("save", "Show or replace the save record in the data directory");
  save->require_subcommand(1);
  save->fallthrough();

  CLI::App* dump = save->add_subcommand("dump", "Print the save record as JSON (the 13 fields; null arrays as null)");
  dump->fallthrough();
  dump->callback([&options, &action] {
    action = [&options] {
      ApplyCommonOptions(options);
      return Dump();
    };
  });

  CLI::App* write = save->add_subcommand("write", "Read a save record as a JSON object on standard input and save it");
  write->fallthrough();
  write->callback([&options, &action] {
    action = [&options] {
      ApplyCommonOptions(options);
      return Write();
    };
  });
}

}  // namespace bv::app
