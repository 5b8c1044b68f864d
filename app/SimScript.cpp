/*
 * Turns a script's text into checked commands, and gathers the settings its opening commands make
 * for a run. ReadSimScript loads the whole text and hands it to ParseSimScript, which builds one
 * SimCommand per line that isn't blank or just a remark and gives up at the first bad line, so a
 * caller gets a complete list or none. StartOf then folds the leading setup commands into a
 * ScriptStart; it relies on the parser having refused setup commands further down and option names
 * it doesn't know. No state is kept between calls.
 */
#include "SimScript.h"

#include "TextIo.h"

#include "persist/SaveDataJson.h"
#include "platform/log/Quoted.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace bv::app {
namespace {

constexpr double kMaxPixels = 1e6;  // far beyond any screen, well inside what a float holds

// The next word as a finite number; `word` keeps the text for the error message.
bool ReadNumber(std::istringstream& words, double& out, std::string& word) {
  // At the end of the line the extraction below leaves the string untouched, so without this a
  // missing number would be reported as the previous word: "touch down 5" would complain about "5"
  // instead of an empty text.
  word.clear();
  if (!(words >> word)) return false;
  try {
    size_t used = 0;
    out = std::stod(word, &used);
    // stod stops at the first character it can't use, so "12px" gives 12 with used at 2 of 4 and
    // is refused here. It also accepts "inf" and "nan", which the range checks in the callers
    // should never have to meet.
    return used == word.size() && std::isfinite(out);
  } catch (const std::exception&) {
    // stod throws both for a word that doesn't start with a number and for one too large for a
    // double, such as "1e999".
    return false;
  }
}

// Takes a word off the stream to find out, so it belongs after a command has read all its
// arguments.
bool AtEnd(std::istringstream& words) {
  std::string extra;
  return !(words >> extra);
}

}  // namespace

std::optional<std::vector<SimCommand>> ParseSimScript(std::istream& in, std::string* error) {
  std::vector<SimCommand> commands;
  std::string text;
  int lineNo = 0;
  // Returns nullopt so that each check can report and leave in one statement. The caller may pass
  // a null error when the reason doesn't matter.
  auto fail = [&](const std::string& problem) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + problem;
    return std::nullopt;
  };
  bool started = false;  // a command other than seed, save, sandbox and offline has come
  while (std::getline(in, text)) {
    ++lineNo;
    // Cut before the words are split, so a line with nothing but a remark has no verb and is
    // skipped, yet still counts in lineNo.
    if (auto hash = text.find('#'); hash != std::string::npos) text.resize(hash);
    std::istringstream words(text);
    std::string verb;
    if (!(words >> verb)) continue;
    SimCommand c{};
    std::string word;
    c.line = lineNo;
    // StartOf stops at the first command of another kind, so a "seed 5" after a "wait 1" would be
    // silently ignored there; it is refused here instead. Setup commands may come in any order
    // among themselves.
    if (verb == "seed" || verb == "save" || verb == "sandbox" || verb == "offline") {
      if (started) return fail(verb + " must come before every other command: it sets up the run before the game starts");
    } else {
      started = true;
    }
    if (verb == "seed") {
      c.kind = SimCommand::Kind::Seed;
      words >> word;
      // Parsed as an integer, since a double can't hold every 64-bit seed exactly. "-1" and
      // 18446744073709551616 come back with an error code, while "12x" is caught by end stopping
      // short of the word's end.
      auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), c.seed);
      if (word.empty() || ec != std::errc() || end != word.data() + word.size())
        return fail("seed needs a whole number from 0 to 18446744073709551615, found " + log::Quoted(word));
    } else if (verb == "save") {
      c.kind = SimCommand::Kind::Save;
      std::string record;
      // The record may contain spaces, so it takes the rest of the line rather than one word.
      std::getline(words, record);
      // With exceptions off, bad JSON comes back as a discarded value. The check below tests that
      // first, so the problem text stays "not JSON" unless the record's own check replaces it.
      c.save = nlohmann::ordered_json::parse(record, nullptr, false);
      std::string problem = "not JSON";
      if (c.save.is_discarded() || !SaveDataFromJson(c.save, &problem))
        return fail("save needs the save record as one line of JSON: " + problem);
    } else if (verb == "sandbox") {
      c.kind = SimCommand::Kind::Sandbox;
      words >> c.name;
      if (c.name == "consent") {
        words >> word;
        const auto mode = SandboxCmp::ModeNamed(word);
        if (!mode) return fail("sandbox consent needs ask, accept or reject, found " + log::Quoted(word));
        c.consent = *mode;
      } else if (c.name == "ad-fill" || c.name == "ad-latency" || c.name == "ad-length") {
        const double most = c.name == "ad-fill" ? 1 : 3600;
        if (!ReadNumber(words, c.value, word) || c.value < 0 || c.value > most)
          return fail("sandbox " + c.name + " needs a number from 0 to " + (c.name == "ad-fill" ? "1" : "3600") +
                      ", found " + log::Quoted(word));
      } else {
        return fail("sandbox needs consent, ad-fill, ad-latency or ad-length, found " + log::Quoted(c.name));
      }
    } else if (verb == "offline") {
      c.kind = SimCommand::Kind::Offline;
    } else if (verb == "frame") {
      c.kind = SimCommand::Kind::Frame;
      if (!ReadNumber(words, c.seconds, word) || c.seconds < 0 || c.seconds > 1)
        return fail("frame needs the frame's length in seconds, from 0 to 1, found " + log::Quoted(word));
    } else if (verb == "focus") {
      c.kind = SimCommand::Kind::Focus;
      std::string state;
      words >> state;
      if (state != "on" && state != "off") return fail("focus needs on or off, found " + log::Quoted(state));
      c.on = state == "on";
    } else if (verb == "wait-for") {
      c.kind = SimCommand::Kind::WaitFor;
      if (!(words >> c.name) || !ReadNumber(words, c.seconds, word) || c.seconds < 0 || c.seconds > 86400)
        return fail("wait-for needs an object name and the most seconds to wait, from 0 to 86400, found " +
                    log::Quoted(word));
    } else if (verb == "wait") {
      c.kind = SimCommand::Kind::Wait;
      if (!ReadNumber(words, c.seconds, word) || c.seconds < 0 || c.seconds > 86400)
        return fail("wait needs a number of seconds from 0 to 86400, found " + log::Quoted(word));
    } else if (verb == "frames") {
      c.kind = SimCommand::Kind::Frames;
      double n;
      // The upper bound also keeps the cast to int below in range. "2.5" fails the floor
      // comparison, while "1e3" passes as 1000.
      if (!ReadNumber(words, n, word) || n < 0 || n > 10'000'000 || n != std::floor(n))
        return fail("frames needs a whole number of frames from 0 to 10000000, found " + log::Quoted(word));
      c.frames = static_cast<int>(n);
    } else if (verb == "press") {
      c.kind = SimCommand::Kind::Press;
      if (!(words >> c.name)) return fail("press needs an object name");
    } else if (verb == "screenshot") {
      c.kind = SimCommand::Kind::Screenshot;
      if (!(words >> c.name)) return fail("screenshot needs a name");
      if (c.name.find('/') != std::string::npos || c.name.find("..") != std::string::npos || c.name[0] == '.')
        return fail("a screenshot name is a plain file name, without '/' or '..'");
    } else if (verb == "autopilot" || verb == "network") {
      c.kind = verb == "autopilot" ? SimCommand::Kind::Autopilot : SimCommand::Kind::Network;
      std::string state;
      words >> state;
      if (state != "on" && state != "off") return fail(verb + " needs on or off, found " + log::Quoted(state));
      c.on = state == "on";
    } else if (verb == "consent") {
      c.kind = SimCommand::Kind::Consent;
      words >> c.name;
      if (c.name == "error") {
        // Skips the gap after "error", then keeps the text with its inner spaces. With nothing
        // left on the line the text stays empty and is refused.
        std::getline(words >> std::ws, c.text);
        if (c.text.empty()) return fail("consent error needs the error text");
      } else if (c.name != "accept" && c.name != "reject") {
        return fail("consent needs accept, reject or error TEXT, found " + log::Quoted(c.name));
      }
    } else if (verb == "ads") {
      c.kind = SimCommand::Kind::Ads;
      words >> c.name;
      if (c.name == "fill") {
        if (!ReadNumber(words, c.value, word) || c.value < 0 || c.value > 1)
          return fail("ads fill needs a fill rate from 0 to 1, found " + log::Quoted(word));
      } else if (c.name == "fail-display") {
        std::string state;
        words >> state;
        if (state != "on" && state != "off") return fail("ads fail-display needs on or off, found " + log::Quoted(state));
        c.on = state == "on";
      } else if (c.name != "watch" && c.name != "close" && c.name != "reinit") {
        return fail("ads needs fill F, fail-display on|off, watch, close or reinit, found " + log::Quoted(c.name));
      }
    } else if (verb == "key") {
      c.kind = SimCommand::Kind::Key;
      // Key names, then perhaps the frame's length (a recorded uneven frame).
      bool any = false;
      // Marks that no length has been read yet; 0 can't serve, being a length a script may give.
      // It stays -1 when the line names keys alone.
      c.seconds = -1;
      while (words >> word) {
        bool* key = word == "tab"         ? &c.keys.focusNext
                    : word == "shift+tab" ? &c.keys.focusPrevious
                    : word == "enter"     ? &c.keys.press
                    : word == "escape"    ? &c.keys.back
                    : word == "pause"     ? &c.keys.pause
                    : word == "m"         ? &c.keys.mute
                                          : nullptr;
        // Key names count only until a length has been read. In "key tab 0.02 enter" the last word
        // is a key name but falls through to the check below, which refuses it because seconds is
        // already 0.02.
        if (key && c.seconds < 0) {
          *key = any = true;
          continue;
        }
        // ReadNumber takes a stream and clears the word it is given; this stream holds its own
        // copy, so the text survives.
        std::istringstream number(word);
        if (!any || c.seconds >= 0 || !ReadNumber(number, c.seconds, word) || c.seconds < 0 || c.seconds > 1)
          return fail("key needs tab, shift+tab, enter, escape, pause or m (one or more), then perhaps the frame's "
                      "length in seconds from 0 to 1, found " + log::Quoted(word));
      }
      // Reached by a bare "key", for which the loop never runs.
      if (!any) return fail("key needs tab, shift+tab, enter, escape, pause or m");
    } else if (verb == "touch") {
      std::string what;
      words >> what;
      if (what == "up") {
        // Takes no position: coordinates after "up" are refused as unexpected text.
        c.kind = SimCommand::Kind::TouchUp;
      } else if (what == "down" || what == "move") {
        c.kind = what == "down" ? SimCommand::Kind::TouchDown : SimCommand::Kind::TouchMove;
        // Kept in double precision: a recorded position reads back bit for bit.
        for (double* v : {&c.x, &c.y}) {
          if (!ReadNumber(words, *v, word) || std::abs(*v) > kMaxPixels)
            return fail("touch " + what + " needs X and Y in pixels from -1000000 to 1000000, found " +
                        log::Quoted(word));
        }
      } else {
        return fail("touch needs down, move or up, found " + log::Quoted(what));
      }
    } else {
      return fail("unknown command " + log::Quoted(verb));
    }
    // One check for every command. Those that read to the end of the line (save, consent error,
    // key) pass it with nothing left.
    if (!AtEnd(words)) return fail("unexpected text after the " + verb + " command");
    commands.push_back(c);
  }
  // A script with no commands gives an empty list, which is a success and differs from nullopt.
  return commands;
}

std::optional<std::vector<SimCommand>> ReadSimScript(const std::string& path, std::string* error) {
  std::string text;
  if (!ReadAllText(path, text, error)) return std::nullopt;
  std::istringstream in(text);
  auto commands = ParseSimScript(in, error);
  if (!commands && error) *error = (path.empty() ? std::string("<stdin>") : path) + ": " + *error;
  return commands;
}

ScriptStart StartOf(const std::vector<SimCommand>& commands) {
  ScriptStart start;
  for (const SimCommand& c : commands) {
    // A repeated setting overwrites the earlier one, so the last line wins. Settings the script
    // leaves out stay empty, which lets a caller tell them from ones set to 0.
    if (c.kind == SimCommand::Kind::Seed) start.seed = c.seed;
    else if (c.kind == SimCommand::Kind::Save) start.save = c.save;
    else if (c.kind == SimCommand::Kind::Offline) start.offline = true;
    else if (c.kind != SimCommand::Kind::Sandbox) break;
    else if (c.name == "consent") start.consent = c.consent;
    else if (c.name == "ad-fill") start.adFill = c.value;
    else if (c.name == "ad-latency") start.adLatency = c.value;
    else start.adLength = c.value;
  }
  return start;
}

}  // namespace bv::app
