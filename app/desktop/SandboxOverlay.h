#pragma once

#include "Viewport.h"

#include "platform/math/Vec.h"

#include <SDL_keyboard.h>
#include <SDL_pixels.h>

#include <optional>

struct SDL_Renderer;

namespace bv::desktop {

class SpriteTextures;
class TextPainter;

// The sandbox ad network and consent SDK in the window, above everything the game draws: the
// banner strip along the bottom, a full-screen ad with its countdown and then its close
// button, and the consent dialog. They are the SDKs' own screens, not the game's: touches on
// them never reach the game. The dialog answers the keyboard as the game's screens do: Tab,
// Shift+Tab, Up and Down move a focus ring between its two choices, Enter or Space presses the
// focused one. The publisher's key and code are never drawn.
class SandboxOverlay {
 public:
  // Where the ad's close button and the dialog's two choices are, in reference pixels (origin
  // bottom left).
  static constexpr Vec2 kCloseCenter{975, 1815}, kCloseSize{150, 150};
  static constexpr Vec2 kAcceptCenter{540, 820}, kRejectCenter{540, 640}, kChoiceSize{700, 140};

  SandboxOverlay(SDL_Renderer* renderer, TextPainter* text, SpriteTextures* sprites)
      : renderer_(renderer), text_(text), sprites_(sprites) {}

  void Draw(const Viewport& viewport);
  // A full-screen ad or the consent dialog is up: every touch is theirs.
  static bool Covers();
  // A tap at a reference point (origin bottom left) while covered: the close button, Accept
  // all or Reject all. True when something was pressed.
  static bool Tap(Vec2 reference);
  // Escape closes an ad once its close button shows. True when the key was used.
  static bool Key(SDL_Keycode key);
  // A banner shows and the reference point lies on it (see BannerTouches).
  static bool OnBanner(Vec2 reference);
  // A key pressed: Escape closes an ad once its close button shows; the focus keys and Enter
  // answer the dialog. True when the key was used.
  static bool Key(const SDL_Keysym& key);
  // The dialog's focused choice: Accept all (true), Reject all (false), or none yet.
  static std::optional<bool> dialogFocus();

 private:
  void Fill(const Viewport& v, Vec2 center, Vec2 size, SDL_Color color);
  void Text(const Viewport& v, Vec2 center, Vec2 size, const char* text, float fontSize, SDL_Color color);

  SDL_Renderer* renderer_;
  TextPainter* text_;
  SpriteTextures* sprites_;
};

}  // namespace bv::desktop
