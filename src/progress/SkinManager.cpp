/*
 * Applies shop button presses to the saved record and shows the result. Buying, equipping and
 * unequipping each load the record, change it, save it and then call RefreshSkinsInShop, which
 * loads it again to pick the buttons. The save must therefore come before the redraw, or the slots
 * would show the old state. A purchase refused for lack of cheese saves nothing.
 */
#include "progress/SkinManager.h"

#include "game/GameManager.h"
#include "persist/SaveSystem.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"
#include "platform/log/Log.h"
#include "presentation/SoundManager.h"
#include "progress/TextManager.h"

#include <string>

namespace bv {

Ref<SkinManager> SkinManager::instance;

static StaticReset resetStatics([] { SkinManager::instance = nullptr; });

namespace {

// Keeps a bad index away from the price array and the record: the caller returns before loading
// anything.
bool IsSlot(int slot, const char* operation) {
  if (slot >= 0 && slot < SkinManager::kSlots) return true;
  log::Error(std::string(operation) + ": no skin slot " + std::to_string(slot) + "; check the shop button's binding");
  return false;
}

}  // namespace

SkinManager::SkinManager() {
  // The slot buttons pass their index and are bound by the scene; these take none.
  Operation("UnequipSkin", [this] { UnequipSkin(); });
  Operation("RefreshSkinsInShop", [this] { RefreshSkinsInShop(); });
}

void SkinManager::OnCreate() { instance = this; }

void SkinManager::RefreshSkinsInShop() {
  saveData_ = SaveSystem::Load();
  for (int i = 0; i < kSlots; ++i) {
    SetActive(skinEquippedButtons[i], false);
    SetActive(skinAvailableButtons[i], false);
    SetActive(skinBuyButtons[i], false);
    SetActive(skinLockedButtons[i], false);
  }
  // The worn skin is tested first because it can also be below purchasedSkins. With purchasedSkins
  // 3 and currentSkinIndex 1, the slots show equipped, available, buy, locked.
  for (int i = 0; i < kSlots; ++i) {
    const int skin = i + 1;
    if (skin == saveData_.currentSkinIndex)
      SetActive(skinEquippedButtons[i], true);
    else if (skin < saveData_.purchasedSkins)
      SetActive(skinAvailableButtons[i], true);
    else if (skin == saveData_.purchasedSkins)
      SetActive(skinBuyButtons[i], true);
    else
      SetActive(skinLockedButtons[i], true);
  }
}

void SkinManager::PurchaseSkin(int slot) {
  if (!IsSlot(slot, "PurchaseSkin")) return;
  saveData_ = SaveSystem::Load();
  const int price = skinPrices[slot];
  // An exact balance is enough: 1250 cheese buys slot 1 and leaves 0.
  if (saveData_.totalCheese < price) {
    if (GameManager* game = GameManager::Instance()) game->ShowHideErrorScreen(true);
    return;
  }
  // Only the slot in the buy state offers this button, so skins are bought in slot order.
  saveData_.totalCheese -= price;
  SoundManager::Play(&SoundManager::buySound);
  saveData_.currentSkinIndex = slot + 1;
  // Moves the buy state on: buying skin 2 raises the count from 2 to 3, so skin 3 is offered next.
  ++saveData_.purchasedSkins;
  SaveSystem::Save(saveData_);
  RefreshSkinsInShop();
  if (TextManager* texts = TextManager::Instance()) texts->RefreshShop();
}

void SkinManager::EquipSkin(int slot) {
  if (!IsSlot(slot, "EquipSkin")) return;
  saveData_ = SaveSystem::Load();
  saveData_.currentSkinIndex = slot + 1;
  SaveSystem::Save(saveData_);
  RefreshSkinsInShop();
}

void SkinManager::UnequipSkin() {
  saveData_ = SaveSystem::Load();
  // No slot sells skin 0, so no slot shows as equipped afterwards.
  saveData_.currentSkinIndex = 0;
  SaveSystem::Save(saveData_);
  RefreshSkinsInShop();
}

int SkinManager::ReturnCurrentSkinIndex() {
  saveData_ = SaveSystem::Load();
  return saveData_.currentSkinIndex;
}

}  // namespace bv
