/*
 * Builds UI objects by creating a scene object, placing it and attaching components that give it a
 * size, a look and behaviour. Screens are made first, since the other builders take a parent to
 * hang their object on. Each returns a reference, so callers can adjust the result.
 */
#include "scene/UiBuilders.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiScreen.h"

namespace bv::ui {

SceneObject& Screen(World& w, const std::string& name, bool switchable, bool active, Color background) {
  SceneObject& s = w.CreateObject(name);
  s.SetPosition({kCenter, 0});
  // A screen with a background catches the touches that miss its buttons, as a phone panel does.
  s.AddComponent<UiRect>(Vec2{kWidth, kHeight}, background.a > 0);
  // With the default alpha of 0 the screen is only an invisible container: no image, and touches
  // pass through.
  if (background.a > 0) s.AddComponent<UiImage>("Panel", background);
  if (switchable) s.AddComponent<UiScreen>();
  s.SetActive(active);
  return s;
}

SceneObject& Button(World& w, SceneObject& parent, const std::string& name, Vec2 center, Vec2 size,
                    const std::string& caption, const std::string& binding, std::function<void()> onClick) {
  SceneObject& b = w.CreateObject(name, &parent);
  b.SetPosition({center, 0});
  // True makes the rect catch touches; labels and images pass false.
  b.AddComponent<UiRect>(size, true);
  b.AddComponent<UiImage>("Button");
  b.AddComponent<UiButton>(binding, std::move(onClick));
  // An empty caption adds no label, leaving just the button image.
  if (!caption.empty()) b.AddComponent<TextLabel>(caption, 56);
  return b;
}

SceneObject& Label(World& w, SceneObject& parent, const std::string& name, Vec2 center, const std::string& text,
                   float fontSize) {
  SceneObject& l = w.CreateObject(name, &parent);
  l.SetPosition({center, 0});
  // Height follows the font: size 64 gives 89.6. Width stays 900 whatever the text.
  l.AddComponent<UiRect>(Vec2{900, fontSize * 1.4f}, false);
  l.AddComponent<TextLabel>(text, fontSize);
  return l;
}

SceneObject& Title(World& w, SceneObject& screen, const std::string& name, const std::string& text, float y) {
  SceneObject& t = Label(w, screen, name, {kWidth / 2, y}, text, 110);
  // Label has just added this rect, so the lookup finds it. Only the width changes, leaving 20
  // pixels each side of 1080; the height stays 154.
  t.GetComponent<UiRect>()->size.x = 1040;  // one line for the longest title
  return t;
}

SceneObject& Image(World& w, SceneObject& parent, const std::string& name, Vec2 center, Vec2 size,
                   const std::string& sprite, Color color) {
  SceneObject& i = w.CreateObject(name, &parent);
  i.SetPosition({center, 0});
  i.AddComponent<UiRect>(size, false);
  i.AddComponent<UiImage>(sprite, color);
  return i;
}

}  // namespace bv::ui
