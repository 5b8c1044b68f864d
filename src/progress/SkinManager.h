#pragma once

#include "persist/SaveData.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

#include <array>

namespace bv {

class SceneObject;

// The shop's four skin slots: their prices, the one button state each slot shows, and buying,
// equipping and unequipping. Slot i sells skin i + 1; skin 0 is the default look. The slot states
// follow from the saved record alone and are redrawn after every change.
class SkinManager : public Behaviour {
 public:
  static constexpr int kSlots = 4;
  using SlotButtons = std::array<Ref<SceneObject>, kSlots>;

  SkinManager();

  // The skin manager of the current scene; set on creation.
  static SkinManager* Instance() { return instance.get(); }
  static Ref<SkinManager> instance;

  const std::array<int, kSlots> skinPrices{500, 1250, 2500, 5000};
  // One object per slot and state; each slot shows exactly one of its four.
  SlotButtons skinBuyButtons, skinEquippedButtons, skinAvailableButtons, skinLockedButtons;

  void RefreshSkinsInShop();
  // Buys the skin of `slot` (0 to 3) and equips it; the error screen when cheese is short.
  void PurchaseSkin(int slot);
  void EquipSkin(int slot);
  void UnequipSkin();  // back to the default look
  int ReturnCurrentSkinIndex();

 protected:
  void OnCreate() override;

 private:
  SaveData saveData_;  // the record last loaded
};

}  // namespace bv
