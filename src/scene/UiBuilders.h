#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vec.h"

#include <functional>
#include <string>

namespace bv {

class SceneObject;
class World;

// Small builders for the scene's UI, in reference pixels (1080 × 1920, origin bottom left).
namespace ui {

constexpr float kWidth = 1080, kHeight = 1920;
constexpr Vec2 kCenter{kWidth / 2, kHeight / 2};
// Text on light panels: dark brown (the painter outlines dark text in cream).
constexpr Color kInk{0.23f, 0.14f, 0.08f, 1};

// A full-screen panel. `switchable` gives it a pointer-input switch.
SceneObject& Screen(World& w, const std::string& name, bool switchable, bool active = false,
                    Color background = {0, 0, 0, 0});
// A button with a caption, calling `onClick`; `binding` names the call for docs and traces.
SceneObject& Button(World& w, SceneObject& parent, const std::string& name, Vec2 center, Vec2 size,
                    const std::string& caption, const std::string& binding, std::function<void()> onClick);
SceneObject& Label(World& w, SceneObject& parent, const std::string& name, Vec2 center, const std::string& text,
                   float fontSize = 64);
// A screen's title: every screen's in the one size, centred at height `y`.
SceneObject& Title(World& w, SceneObject& screen, const std::string& name, const std::string& text, float y = 1500);
SceneObject& Image(World& w, SceneObject& parent, const std::string& name, Vec2 center, Vec2 size,
                   const std::string& sprite, Color color = {});

}  // namespace ui
}  // namespace bv
