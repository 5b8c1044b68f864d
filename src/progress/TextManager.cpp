/*
 * Redraws the shop's balances on request, from the saved record rather than from values passed in,
 * so a caller must save its change before calling RefreshShop.
 */
#include "progress/TextManager.h"

#include "persist/SaveSystem.h"
#include "platform/engine/StaticReset.h"
#include "platform/ui/TextLabel.h"

#include <string>

namespace bv {

Ref<TextManager> TextManager::instance;

static StaticReset resetStatics([] { TextManager::instance = nullptr; });

TextManager::TextManager() { Operation("RefreshShop", [this] { RefreshShop(); }); }

void TextManager::OnCreate() { instance = this; }

void TextManager::RefreshShop() {
  saveData_ = SaveSystem::Load();
  // The sprite names belong to the labels' sprite set.
  if (shop_total_Coins)
    shop_total_Coins->SetText("<sprite name=\"CheeseCurrency\"> " + std::to_string(saveData_.totalCheese));
  // Each label is tested separately, so an unset one does not stop the other from updating.
  if (shop_total_Keys) shop_total_Keys->SetText("<sprite name=\"KeyTextSprite\"> " + std::to_string(saveData_.keys));
}

}  // namespace bv
