/*
 * Compares the saved cheese with the price and tints the caption and picture to match.
 */
#include "presentation/PriceTag.h"

#include "persist/SaveSystem.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiImage.h"

namespace bv {

void PriceTag::OnEnable() { fresh_ = false; }

void PriceTag::OnFrame() {
  // Without a balance label the text is compared with itself, so the save is read just once after
  // each enabling.
  const std::string& shown = balance ? balance->text() : seen_;
  if (fresh_ && shown == seen_) return;
  seen_ = shown;
  fresh_ = true;
  const bool affordable = SaveSystem::Load().totalCheese >= price;
  if (auto* caption = object().GetComponent<TextLabel>()) caption->SetColor(affordable ? Color{} : kShortCaption);
  if (auto* image = object().GetComponent<UiImage>()) image->color = affordable ? Color{} : kShortButton;
}

}  // namespace bv
