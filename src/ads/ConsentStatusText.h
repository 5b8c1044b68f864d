#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

#include <string>

namespace bv {

class TextLabel;

// Says on the settings screen what the player chose in the consent dialog, read from the stored
// TC string: all purposes consented, none, or no choice yet.
class ConsentStatusText : public Behaviour {
 public:
  ConsentStatusText() : Behaviour(kFrame) {}

  Ref<TextLabel> label;

  // The text for a stored TC string (empty: none stored).
  static std::string Describe(const std::string& tcString);

 protected:
  void OnFrame() override;

 private:
  std::string shownFor_ = "-";  // the TC string the label was last written for
};

}  // namespace bv
