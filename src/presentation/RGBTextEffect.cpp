#include "presentation/RGBTextEffect.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/math/Color.h"
#include "platform/ui/TextLabel.h"
#include "presentation/ComfortSettings.h"

#include <cmath>

namespace bv {

void RGBTextEffect::OnCreate() { textLabel = object().GetComponent<TextLabel>(); }

void RGBTextEffect::OnFrame() {
  if (ComfortSettings::ReducedMotion()) return;  // the colour stays where it is
  hue_ = std::fmod(hue_ + world().time().deltaTime * colorChangeSpeed, 1.f);
  if (hue_ < 0) hue_ += 1;  // a negative speed runs the rainbow backwards
  if (TextLabel* label = textLabel.get()) label->SetColor(Color::FromHsv(hue_, 1, 1));
}

}  // namespace bv
