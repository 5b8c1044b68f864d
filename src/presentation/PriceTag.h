#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"

#include <string>

namespace bv {

class TextLabel;

// A shop button's price that the player cannot pay yet shows so: the button greys and its
// caption turns red while the cheese balance is below `price`. It looks only; a press still goes
// where it went (the error screen). The shop's balance label is refreshed after every purchase and
// reward, so the balance is read again only when that label changes.
class PriceTag : public Behaviour {
 public:
  PriceTag() : Behaviour(kFrame) {}

  static constexpr Color kShortCaption{1, 0.55f, 0.5f, 1};
  static constexpr Color kShortButton{0.6f, 0.58f, 0.56f, 1};

  int price = 0;
  Ref<TextLabel> balance;  // the shop's cheese balance

 protected:
  void OnEnable() override;
  void OnFrame() override;

 private:
  std::string seen_;  // the balance label's text when the balance was last read
  bool fresh_ = false;  // read since the button last showed
};

}  // namespace bv
