#pragma once

#include "persist/SaveData.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace bv {

class TextLabel;

// The shop's two balance labels: cheese and keys, drawn from the saved record.
class TextManager : public Behaviour {
 public:
  TextManager();

  // The shop-text manager of the current scene; set on creation.
  static TextManager* Instance() { return instance.get(); }
  static Ref<TextManager> instance;

  Ref<TextLabel> shop_total_Coins, shop_total_Keys;

  // Rewrites both labels from a freshly loaded record.
  void RefreshShop();

 protected:
  void OnCreate() override;

 private:
  SaveData saveData_;  // the record last loaded
};

}  // namespace bv
