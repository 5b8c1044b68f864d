#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bv::desktop {

// Finds the game's typefaces (DejaVu Sans and DejaVu Sans Bold, from Debian's fonts-dejavu-core)
// at run time: in $BRIMVALE_FONT_DIR if set, then in the fonts folders of the XDG data
// directories and ~/.local/share.
class FontFiles {
 public:
  struct Found {
    std::string regular, bold;
  };

  // The folders searched, in order.
  static std::vector<std::string> SearchDirs();
  // Both files, or nullopt with an error that says what is missing, where it looked and how to
  // install it.
  static std::optional<Found> Find(std::string* error);
};

}  // namespace bv::desktop
