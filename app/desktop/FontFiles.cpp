/*
 * Looks for two font files by name through an ordered list of folders built from environment
 * variables, and returns both paths or explains what is missing.
 */
#include "FontFiles.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace bv::desktop {
namespace {

constexpr const char* kRegular = "DejaVuSans.ttf";
constexpr const char* kBold = "DejaVuSans-Bold.ttf";

// An unset variable and an empty one both come back as "", so callers need only test for empty.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

std::vector<std::string> FontFiles::SearchDirs() {
  std::vector<std::string> dirs;
  if (std::string own = Env("BRIMVALE_FONT_DIR"); !own.empty()) dirs.push_back(own);
  std::vector<std::string> data;
  // XDG_DATA_HOME replaces the folder under HOME rather than adding to it; with neither set, the
  // list starts at the XDG_DATA_DIRS folders.
  if (std::string home = Env("XDG_DATA_HOME"); !home.empty())
    data.push_back(home);
  else if (std::string h = Env("HOME"); !h.empty())
    data.push_back(h + "/.local/share");
  std::string xdg = Env("XDG_DATA_DIRS");
  if (xdg.empty()) xdg = "/usr/local/share:/usr/share";
  std::stringstream parts(xdg);
  for (std::string d; std::getline(parts, d, ':');)
    if (!d.empty()) data.push_back(d);
  // All three places under one data folder come before those of the next, so by default
  // /usr/local/share wins over /usr/share.
  for (const std::string& d : data) {
    dirs.push_back(d + "/fonts/truetype/dejavu");
    dirs.push_back(d + "/fonts/dejavu");
    dirs.push_back(d + "/fonts");
  }
  return dirs;
}

std::optional<FontFiles::Found> FontFiles::Find(std::string* error) {
  namespace fs = std::filesystem;
  const std::vector<std::string> dirs = SearchDirs();
  Found found;
  // The first match for each face is kept, so the two may come from different folders. The error
  // code makes a folder that cannot be read count as no match instead of throwing.
  for (const std::string& d : dirs) {
    std::error_code ec;
    if (found.regular.empty() && fs::is_regular_file(fs::path(d) / kRegular, ec)) found.regular = (fs::path(d) / kRegular).string();
    if (found.bold.empty() && fs::is_regular_file(fs::path(d) / kBold, ec)) found.bold = (fs::path(d) / kBold).string();
  }
  if (!found.regular.empty() && !found.bold.empty()) return found;
  if (error) {
    std::string missing = found.regular.empty() ? kRegular : "";
    if (found.bold.empty()) missing += (missing.empty() ? "" : " and ") + std::string(kBold);
    std::string where;
    for (const std::string& d : dirs) where += "\n  " + d;
    *error = "cannot find the game's font " + missing + "; looked in:" + where +
             "\nInstall it with `sudo apt-get install fonts-dejavu-core`, or point BRIMVALE_FONT_DIR at a folder "
             "that holds both DejaVuSans.ttf and DejaVuSans-Bold.ttf.";
  }
  return std::nullopt;
}

}  // namespace bv::desktop
