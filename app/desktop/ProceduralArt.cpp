/*
 * Draws the game's sprites out of signed-distance shapes on a Canvas whose height is 1 and whose
 * width is its aspect. Paint looks a sprite's name up in the table that Painters builds once and
 * runs the painter found there, or draws a grey plate for a name the table lacks. A painter either
 * fits a Box of fixed aspect, so its picture keeps its proportions, or spans the whole canvas and
 * measures in canvas heights, so a wider platform gets more details rather than stretched ones.
 * Later fills cover earlier ones, so painters work from back to front.
 */
#include "ProceduralArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace bv::desktop {
namespace {

using Sdf = Canvas::Sdf;
using Paint = Canvas::Paint;

constexpr float kPi = 3.14159265f;
// The dark brown of the sticker outlines; Box::part uses it, and painters that outline several
// shapes as one use it directly.
const Rgba kInk = Rgba::Hex(0x3B2414);

// Distances are negative inside a shape, so the smaller of the two is inside as soon as either
// shape is. The operands are captured by value, so the result outlives them.
Sdf Union(Sdf a, Sdf b) {
  return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
// Moves the edge outwards by `by`: a point 0.02 outside the shape is 0.01 inside it once grown by
// 0.03. A negative `by` shrinks the shape, as ShieldIcon does for its inner face.
Sdf Grow(Sdf a, float by) {
  return [=](float x, float y) { return a(x, y) - by; };
}
Paint Solid(Rgba c) {
  return [c](float, float) { return c; };
}

// A box of a sprite's natural aspect, centred in the canvas as large as fits; shapes are placed
// in its own 0..1 coordinates so nothing is stretched whatever size the scene gives the sprite.
struct Box {
  // Held by reference, so a Box, or a paint that captured one, must not outlive its canvas.
  Canvas& c;
  // In canvas units, with y running down from the top: the canvas is 1 high and aspect() wide.
  float x, y, w, h;

  // The spare room is split evenly on both sides. With aspect 1, a canvas of aspect 2 gives a 1 by
  // 1 box at x 0.5, and a canvas of aspect 0.5 gives a 0.5 by 0.5 box at y 0.25.
  static Box Fit(Canvas& c, float aspect) {
    const float cw = c.aspect();
    float w = cw, h = 1;
    if (cw / 1 > aspect) w = aspect;
    else h = cw / aspect;
    return {c, (cw - w) / 2, (1 - h) / 2, w, h};
  }
  // The box takes the canvas's own aspect, so u and v are no longer equal lengths; painters that
  // need round shapes here measure in canvas heights instead.
  static Box Whole(Canvas& c) { return {c, 0, 0, c.aspect(), 1}; }

  float X(float u) const { return x + u * w; }
  float Y(float v) const { return y + v * h; }
  // Lengths without a direction, such as radii and outlines, go by the shorter side, so circles
  // stay round in a box of any aspect: 0.1 in a box 0.42 wide and 1 high is 0.042.
  float S(float d) const { return d * std::min(w, h); }
  Sdf circle(float u, float v, float r) const { return Canvas::Circle(X(u), Y(v), S(r)); }
  // Unlike a circle's radius, each of the two radii scales with its own side of the box.
  Sdf ellipse(float u, float v, float ru, float rv) const { return Canvas::Ellipse(X(u), Y(v), ru * w, rv * h); }
  Sdf rrect(float u0, float v0, float u1, float v1, float r) const {
    return Canvas::RoundRect(X(u0), Y(v0), X(u1), Y(v1), S(r));
  }
  Sdf capsule(float u0, float v0, float u1, float v1, float r) const {
    return Canvas::Capsule(X(u0), Y(v0), X(u1), Y(v1), S(r));
  }
  // Takes u and v by turns, so the list needs an even count of numbers; a missing one would swap
  // the axes of all that follow.
  Sdf poly(std::initializer_list<float> uv) const {
    std::vector<float> pts;
    bool isU = true;
    for (float f : uv) {
      pts.push_back(isU ? X(f) : Y(f));
      isU = !isU;
    }
    return Canvas::Polygon(std::move(pts));
  }
  Paint vgrad(float v0, Rgba top, float v1, Rgba bottom) const {
    return Canvas::VerticalGradient(Y(v0), top, Y(v1), bottom);
  }
  Paint rgrad(float u, float v, float r, Rgba inner, Rgba outer) const {
    return Canvas::RadialGradient(X(u), Y(v), S(r), inner, outer);
  }

  // The box's own rectangle bounds the fill, so a shape or outline meant to show has to stay
  // within 0..1.
  void fill(const Sdf& s, const Paint& p) const { c.Fill(s, p, x, y, x + w, y + h); }
  void fill(const Sdf& s, Rgba col) const { c.Fill(s, col, x, y, x + w, y + h); }
  // A sticker part: a dark outline, then the fill.
  void part(const Sdf& s, const Paint& p, float outline = 0.03f) const {
    // The grown shape goes down first and the fill covers its middle, which leaves ink only
    // outside the shape's true edge.
    fill(Grow(s, S(outline)), kInk);
    fill(s, p);
  }
  void part(const Sdf& s, Rgba col, float outline = 0.03f) const { part(s, Solid(col), outline); }
  // This box's sub-box at u, v of size du × dv (in this box's coordinates).
  Box sub(float u, float v, float du, float dv) const { return {c, X(u), Y(v), du * w, dv * h}; }
};

// A teardrop with its tip at the top, in box coordinates.
Sdf Teardrop(const Box& b, float cu, float top, float bottom, float halfWidth) {
  // At t = 0 the point is the tip (cu, top) and at t = pi the bottom (cu, bottom); the first half
  // of the turn runs down the right side, the second back up the left. The product of sines peaks
  // at about 0.77, so the drop never quite reaches halfWidth, and it is widest two thirds of the
  // way down.
  std::vector<float> pts;
  const int n = 40;
  for (int k = 0; k < n; ++k) {
    float t = 2 * kPi * static_cast<float>(k) / n;
    float u = cu + halfWidth * std::sin(t) * std::sin(t / 2);
    float v = (top + bottom) / 2 - (bottom - top) / 2 * std::cos(t);
    pts.push_back(b.X(u));
    pts.push_back(b.Y(v));
  }
  return Canvas::Polygon(std::move(pts));
}

// A cog with `teeth` teeth around (cu, cv), outer radius r.
Sdf Cog(const Box& b, float cu, float cv, float r, int teeth) {
  // Worked out up front because the returned lambda copies these values and keeps no hold on the
  // box. The gaps are cut 22% into the radius: an outer radius of 0.40 leaves 0.312 at their
  // bottom.
  const float cx = b.X(cu), cy = b.Y(cv), outer = b.S(r), depth = outer * 0.22f;
  return [=](float x, float y) {
    float dx = x - cx, dy = y - cy;
    float a = std::atan2(dy, dx);
    // The cosine peaks once per tooth. Scaling and clamping it flattens the wave: above about 0.27
    // it gives a full tooth, below about -0.18 a full gap, with a short slope between. A whole
    // number of teeth makes the pattern meet itself where atan2 jumps from pi to -pi.
    float tooth = std::clamp(std::cos(a * static_cast<float>(teeth)) * 2.2f + 0.4f, 0.f, 1.f);
    return std::sqrt(dx * dx + dy * dy) - (outer - depth + depth * tooth);
  };
}

// ---------------------------------------------------------------- icons shared by UI and world

void CheeseWedge(const Box& b) {
  const Rgba front = Rgba::Hex(0xFFC93C), top = Rgba::Hex(0xFFE680), hole = Rgba::Hex(0xE39B16);
  // The front and top faces share the slanting edge from (0.06, 0.46) to (0.94, 0.30), so that
  // they meet without a gap.
  Sdf frontFace = b.poly({0.06f, 0.46f, 0.94f, 0.30f, 0.94f, 0.84f, 0.06f, 0.84f});
  Sdf topFace = b.poly({0.06f, 0.46f, 0.52f, 0.14f, 0.94f, 0.30f});
  // One outline goes round both faces together, which keeps ink off the edge they share.
  b.fill(Grow(Union(frontFace, topFace), b.S(0.045f)), kInk);
  b.fill(frontFace, b.vgrad(0.3f, front, 0.84f, front.Shade(0.88f)));
  b.fill(topFace, top);
  // Each entry is u, v and radius; the intersection keeps a hole from spilling over the front
  // face's edge.
  for (auto [u, v, r] : {std::tuple{0.28f, 0.62f, 0.075f}, {0.60f, 0.52f, 0.06f}, {0.74f, 0.72f, 0.08f},
                         {0.45f, 0.77f, 0.045f}, {0.88f, 0.45f, 0.05f}})
    b.fill(Canvas::Intersect(b.circle(u, v, r), frontFace), hole);
  b.fill(Canvas::Intersect(b.circle(0.40f, 0.27f, 0.05f), topFace), hole.Mix(top, 0.4f));
}

void Rocket(const Box& b) {
  const Rgba red = Rgba::Hex(0xE2452E), cheese = Rgba::Hex(0xFFC93C);
  // Flame first, under the body.
  b.fill(Canvas::Rotate(Teardrop(b, 0.5f, 0.62f, 0.98f, 0.17f), b.X(0.5f), b.Y(0.8f), 180), Rgba::Hex(0xFF7A1F));
  // Teardrops have their tip at the top, so both flames are turned half round about v 0.8, the
  // middle of their spans (0.62 to 0.98 and 0.68 to 0.92). They keep their place and point
  // downwards.
  b.fill(Canvas::Rotate(Teardrop(b, 0.5f, 0.68f, 0.92f, 0.10f), b.X(0.5f), b.Y(0.8f), 180), Rgba::Hex(0xFFE066));
  // The fins reach in to u 0.36 and 0.64 while the body covers 0.34 to 0.66, so painting the body
  // afterwards hides their inner edges and joins them to it.
  b.part(b.poly({0.36f, 0.52f, 0.16f, 0.78f, 0.36f, 0.72f}), red);
  b.part(b.poly({0.64f, 0.52f, 0.84f, 0.78f, 0.64f, 0.72f}), red);
  Sdf body = b.rrect(0.34f, 0.22f, 0.66f, 0.74f, 0.15f);
  b.part(body, b.vgrad(0.22f, cheese.Shade(1.15f), 0.74f, cheese.Shade(0.85f)));
  for (auto [u, v, r] : {std::tuple{0.42f, 0.60f, 0.035f}, {0.57f, 0.66f, 0.028f}, {0.58f, 0.54f, 0.022f}})
    b.fill(b.circle(u, v, r), Rgba::Hex(0xE39B16));
  // Painted over the body, whose rounded top at v 0.22 disappears under the cone's base at 0.31.
  b.part(b.poly({0.34f, 0.31f, 0.5f, 0.04f, 0.66f, 0.31f}), red);
  b.part(b.circle(0.5f, 0.41f, 0.07f), b.rgrad(0.47f, 0.38f, 0.09f, Rgba::Hex(0xD8F3FF), Rgba::Hex(0x5BB0E8)));
  b.part(b.rrect(0.45f, 0.72f, 0.55f, 0.78f, 0.02f), Rgba::Hex(0x7A7F88), 0.02f);
}

void ShieldIcon(const Box& b) {
  std::vector<float> pts;
  // Appends one point in canvas units; the order of the calls below is the order of the outline,
  // clockwise from the top left.
  auto add = [&](float u, float v) { pts.push_back(b.X(u)), pts.push_back(b.Y(v)); };
  add(0.16f, 0.12f);
  add(0.5f, 0.05f);
  add(0.84f, 0.12f);
  for (int k = 0; k <= 12; ++k) {  // the right side curves down to the point
    float t = static_cast<float>(k) / 12;
    add(0.84f - 0.34f * t * t, 0.12f + 0.82f * t);
  }
  // The left side mirrors the right, from the point back up. It skips k = 12, the tip the right
  // side has already added, and k = 0, the corner the outline began with.
  for (int k = 11; k >= 1; --k) {
    float t = static_cast<float>(k) / 12;
    add(0.16f + 0.34f * t * t, 0.12f + 0.82f * t);
  }
  Sdf shield = Canvas::Polygon(pts);
  b.part(shield, Rgba::Hex(0xF2B632), 0.035f);
  // Shrinking the same outline leaves a gold rim of even width round the blue face.
  Sdf inner = Grow(shield, -b.S(0.06f));
  b.fill(inner, b.vgrad(0.1f, Rgba::Hex(0x6FC0FF), 0.9f, Rgba::Hex(0x2F6FD8)));
  // The shine is a triangle over the upper left, cut to the inner face so that it stays off the
  // rim.
  b.fill(Canvas::Intersect(inner, b.poly({0.1f, 0.0f, 0.5f, 0.0f, 0.1f, 0.55f})), Rgba::Hex(0xFFFFFF, 0.28f));
  // A little chef's hat emblem.
  Sdf hat = Union(Union(b.circle(0.42f, 0.40f, 0.075f), b.circle(0.5f, 0.35f, 0.09f)), b.circle(0.58f, 0.40f, 0.075f));
  b.part(Union(hat, b.rrect(0.41f, 0.40f, 0.59f, 0.55f, 0.02f)), Rgba::Hex(0xFFFFFF), 0.022f);
}

void WrenchIcon(const Box& b) {
  const Rgba steel = Rgba::Hex(0xDDE3EA), steelDark = Rgba::Hex(0x8896A5);
  Sdf handle = b.capsule(0.30f, 0.70f, 0.64f, 0.36f, 0.075f);
  Sdf headOuter = b.circle(0.69f, 0.31f, 0.17f);
  // The slot for the jaw is turned about the head's own centre, so the opening stays on the head
  // when the angle changes.
  Sdf jaw = Canvas::Rotate(b.rrect(0.64f, 0.0f, 0.80f, 0.30f, 0.02f), b.X(0.69f), b.Y(0.31f), 45);
  Sdf head = Canvas::Subtract(headOuter, jaw);
  Sdf ring = Canvas::Subtract(b.circle(0.26f, 0.74f, 0.12f), b.circle(0.26f, 0.74f, 0.05f));
  Sdf wrench = Union(Union(handle, head), ring);
  // The parts are outlined as one shape, so no ink crosses the joints between handle, head and
  // ring.
  b.fill(Grow(wrench, b.S(0.035f)), kInk);
  // The steel darkens from the upper left to the lower right: t is 0 at the box's top left corner,
  // 0.6 at the top right and 1 at the bottom right.
  b.fill(wrench, [=](float x, float y) {
    float t = std::clamp((x - b.x) / b.w * 0.6f + (y - b.y) / b.h * 0.4f, 0.f, 1.f);
    return steel.Mix(steelDark, t);
  });
  b.fill(b.capsule(0.34f, 0.62f, 0.60f, 0.36f, 0.02f), Rgba::Hex(0xFFFFFF, 0.55f));
}

void KeyIcon(const Box& b) {
  const Rgba gold = Rgba::Hex(0xFFD54A), goldDark = Rgba::Hex(0xD8941A);
  Sdf bow = Canvas::Subtract(b.circle(0.24f, 0.5f, 0.2f), b.circle(0.24f, 0.5f, 0.085f));
  Sdf shaft = b.rrect(0.38f, 0.43f, 0.94f, 0.57f, 0.04f);
  // The teeth start at v 0.50, inside the shaft (0.43 to 0.57), so the union joins them to it
  // without a seam.
  Sdf teeth = Union(b.rrect(0.70f, 0.50f, 0.78f, 0.76f, 0.02f), b.rrect(0.84f, 0.50f, 0.92f, 0.70f, 0.02f));
  Sdf key = Union(Union(bow, shaft), teeth);
  b.fill(Grow(key, b.S(0.05f)), kInk);
  b.fill(key, b.vgrad(0.3f, gold.Shade(1.2f), 0.8f, goldDark));
  b.fill(b.capsule(0.42f, 0.465f, 0.9f, 0.465f, 0.012f), Rgba::Hex(0xFFFFFF, 0.6f));
}

void Padlock(const Box& b) {
  // The shackle is a stroked ring cut off at v 0.5; the body painted next begins at 0.42 and hides
  // the cut ends.
  b.part(Canvas::Intersect(Canvas::Stroke(b.rrect(0.33f, 0.14f, 0.67f, 0.62f, 0.17f), b.S(0.09f)),
                           b.rrect(0, 0, 1, 0.5f, 0)),
         Rgba::Hex(0xB8BEC6));
  b.part(b.rrect(0.24f, 0.42f, 0.76f, 0.90f, 0.08f), b.vgrad(0.42f, Rgba::Hex(0xFFD54A), 0.9f, Rgba::Hex(0xD0901A)));
  // The keyhole is a circle and a slot that starts at the circle's centre, so the two read as one
  // shape.
  b.fill(Union(b.circle(0.5f, 0.60f, 0.065f), b.rrect(0.47f, 0.60f, 0.53f, 0.76f, 0.02f)), kInk);
}

void Speaker(const Box& b) {
  // The shape ends at u 0.52; the room to its right is where PaintSound puts the waves or the
  // cross.
  b.part(b.poly({0.12f, 0.37f, 0.30f, 0.37f, 0.52f, 0.17f, 0.52f, 0.83f, 0.30f, 0.63f, 0.12f, 0.63f}),
         Rgba::Hex(0xFFF4DC), 0.04f);
}

void Token(const Box& b, Rgba colour) {
  // The halo has faded to nothing at the box's edge, so no square border shows; the disc then
  // covers all of it but the rim beyond radius 0.40.
  b.fill(b.circle(0.5f, 0.5f, 0.5f), b.rgrad(0.5f, 0.5f, 0.5f, colour.WithAlpha(0.55f), colour.WithAlpha(0)));
  // The gradient's centre lies up and to the left of the disc's, which makes the flat circle look
  // like a lit ball.
  b.part(b.circle(0.5f, 0.5f, 0.40f), b.rgrad(0.42f, 0.38f, 0.45f, colour.Shade(1.35f), colour.Shade(0.8f)), 0.035f);
  b.fill(Canvas::Stroke(b.circle(0.5f, 0.5f, 0.36f), b.S(0.025f)), Rgba::Hex(0xFFFFFF, 0.75f));
}

// ---------------------------------------------------------------- UI

void PaintPanel(Canvas& c, const ArtLook&) {
  // Filled with Canvas's own shapes rather than the box's: they are worked out inline.
  Box b = Box::Whole(c);
  // Near white all over, so the colour it is tinted with comes through almost unchanged, and
  // without rounded corners, so it covers its whole canvas.
  c.Fill(Canvas::RoundRect(0, 0, b.w, 1, 0), Canvas::VerticalGradient(0, Rgba::Hex(0xFFFFFF), 1, Rgba::Hex(0xEFE8DE)), 0, 0,
         b.w, 1);
  // Faint polka dots, like a tablecloth; the panel's colour tints them with the rest.
  // Each dot is filled over its own box only: a full-screen panel has some three hundred.
  const float step = 0.045f, r = step * 0.16f;
  // Odd rows begin half a step further right, which staggers the dots: the first row starts at x
  // 0.0225, the second at 0.045.
  for (float y = step / 2; y < 1; y += step)
    for (float x = (static_cast<int>(y / step) % 2 ? step : step / 2); x < b.w; x += step)
      c.Fill(Canvas::Circle(x, y, r), Rgba::Hex(0xFFFFFF, 0.55f), x - r, y - r, x + r, y + r);
}

// A rounded button body: a dark edge, a rim, a lit face and a shine along its top.
struct ButtonColours {
  Rgba edge, rim, faceTop, faceBottom;
  // The alpha of the white shine; 0 leaves it out.
  float shine;
};
// Sizes are in canvas heights, so the corners and the rim look the same on a short and a long
// button.
void PaintButtonBody(Canvas& c, const ButtonColours& k) {
  const float w = Box::Whole(c).w, r = 0.42f;
  c.Fill(Canvas::RoundRect(0, 0, w, 1, r + 0.03f), k.edge, 0, 0, w, 1);
  // The rim ends at 0.96 and the face over it at 0.86, so what shows of the rim is mainly the
  // strip below the face, which gives the button its thickness.
  c.Fill(Canvas::RoundRect(0.04f, 0.10f, w - 0.04f, 0.96f, r), k.rim, 0, 0, w, 1);
  c.Fill(Canvas::RoundRect(0.04f, 0.04f, w - 0.04f, 0.86f, r),
         Canvas::VerticalGradient(0.04f, k.faceTop, 0.86f, k.faceBottom), 0, 0, w, 1);
  if (k.shine > 0) c.Fill(Canvas::RoundRect(0.12f, 0.10f, w - 0.12f, 0.36f, r * 0.6f), Rgba::Hex(0xFFFFFF, k.shine), 0, 0, w, 1);
}

void PaintButton(Canvas& c, const ArtLook&) {
  PaintButtonBody(c, {Rgba::Hex(0x6B2E0C), Rgba::Hex(0xB4531A), Rgba::Hex(0xFFC764), Rgba::Hex(0xF27A1E), 0.32f});
}

// The worn skin's button: the button's shape in green, so it never reads as another EQUIP.
void PaintButtonEquipped(Canvas& c, const ArtLook&) {
  PaintButtonBody(c, {Rgba::Hex(0x1E4A1A), Rgba::Hex(0x2F7A28), Rgba::Hex(0x9BE07A), Rgba::Hex(0x3FA336), 0.3f});
}

// The keyboard's focus: a bright rounded ring with a dark edge, to read on light and dark panels.
void PaintFocusRing(Canvas& c, const ArtLook&) {
  Box b = Box::Whole(c);
  const float w = b.w, r = 0.46f;
  // The ring's path lies 0.07 in from the canvas's edges, which gives the stroke and its dark edge
  // room on the outer side as well.
  const Sdf ring = Canvas::Stroke(Canvas::RoundRect(0.07f, 0.07f, w - 0.07f, 0.93f, r), 0.07f);
  c.Fill(Grow(ring, 0.025f), kInk, 0, 0, w, 1);
  c.Fill(ring, Rgba::Hex(0x5FE0FF), 0, 0, w, 1);
}

// A puff of flour dust for the drawer to tint: a soft clump of three rounds with a faint warm
// edge, so it reads on the cream wall.
void PaintDust(Canvas& c, const ArtLook&) {
  Box b = Box::Fit(c, 1);
  const Sdf clump = Union(Union(b.circle(0.36f, 0.6f, 0.25f), b.circle(0.64f, 0.6f, 0.24f)), b.circle(0.5f, 0.42f, 0.27f));
  // Laid down before the pale fill, so the half see-through brown shows only as a thin border
  // round the clump.
  b.fill(Grow(clump, b.S(0.05f)), Rgba::Hex(0x9C8466, 0.45f));
  b.fill(clump, b.rgrad(0.45f, 0.4f, 0.55f, Rgba::Hex(0xFFFFFF), Rgba::Hex(0xE8DCCB)));
}

// The bottom of the playfield: a hot stove's edge. Its top line is where a falling chef is lost.
void PaintHotStoveEdge(Canvas& c, const ArtLook&) {
  Box b = Box::Whole(c);
  const float w = b.w;
  c.Fill(Canvas::RoundRect(0, 0, w, 1, 0), Canvas::VerticalGradient(0.1f, Rgba::Hex(0x5A2A18), 1, Rgba::Hex(0x1E1614)), 0, 0,
         w, 1);
  // Glowing burner rings in the iron.
  for (float u = 0.7f; u < w; u += 1.6f) {
    // The fill bounds below have to hold the ring with its glow: 0.55 + 0.07 + 0.05 = 0.67 across,
    // within 0.7, and 0.2 + 0.07 + 0.05 = 0.32 above and below 0.62, within 0.3 to 0.95. A larger
    // ring needs larger bounds.
    const Sdf ring = Canvas::Stroke(Canvas::Ellipse(u, 0.62f, 0.55f, 0.2f), 0.07f);
    c.Fill(Grow(ring, 0.05f), Rgba::Hex(0xFF5A1E, 0.35f), u - 0.7f, 0.3f, u + 0.7f, 0.95f);
    c.Fill(ring, Rgba::Hex(0xFF7A2A), u - 0.7f, 0.3f, u + 0.7f, 0.95f);
  }
  // The red-hot edge along the top, with licks of flame rising from it.
  c.Fill(Canvas::RoundRect(0, 0, w, 0.16f, 0), Canvas::VerticalGradient(0, Rgba::Hex(0xFFE07A), 0.16f, Rgba::Hex(0xE8321A)),
         0, 0, w, 0.16f);
  // The licks sit on the lower line of the hot edge, one every half canvas height, so their number
  // follows the width.
  for (float u = 0.25f; u < w; u += 0.5f)
    c.Fill(Canvas::Ellipse(u, 0.16f, 0.12f, 0.1f), Rgba::Hex(0xFFB23A, 0.8f), u - 0.15f, 0.05f, u + 0.15f, 0.3f);
}

void PaintLocked(Canvas& c, const ArtLook&) {
  // With no shine and only greys, the button's shape reads as one that cannot be pressed.
  PaintButtonBody(c, {Rgba::Hex(0x4A4038), Rgba::Hex(0x7D746A), Rgba::Hex(0xC9C1B6), Rgba::Hex(0x9E958A), 0});
  // The padlock on the left leaves room for the slot's price on the right.
  const float side = 0.6f;
  // The box is set by hand rather than fitted, a 0.6 square from x 0.18 to 0.78, so the lock stays
  // at the left however wide the button is.
  Padlock({c, 0.18f, 0.12f, side, side});
}

void PaintKitchenBackground(Canvas& c, const ArtLook&) {
  Box b = Box::Whole(c);
  const float w = b.w;
  b.fill(b.rrect(0, 0, 1, 1, 0), b.vgrad(0, Rgba::Hex(0xFFF1D8), 1, Rgba::Hex(0xF6D3A6)));
  // Subway tiles, staggered, a shade lighter than the grout.
  const float th = 0.034f, tw = 0.068f, gap = 0.0035f;
  int row = 0;
  for (float y = 0; y < 1; y += th, ++row) {
    // Odd rows start half a tile to the left of the canvas, so their joints fall in the middle of
    // the tiles above and the left edge has no hole.
    float offset = (row % 2) ? -tw / 2 : 0;
    for (float x = offset; x < w; x += tw) {
      // The gap is taken off every side of a tile, so the grout between two neighbours is twice as
      // wide, 0.007.
      float x0 = x + gap, y0 = y + gap, x1 = x + tw - gap, y1 = y + th - gap;
      c.Fill(Canvas::RoundRect(x0, y0, x1, y1, th * 0.2f), Rgba::Hex(0xFFFAF0, 0.55f), x0, y0, x1, y1);
      // A short gloss along the tile's upper left, kept inside the tile by the same gap.
      c.Fill(Canvas::RoundRect(x0 + gap, y0 + gap, x1 - tw * 0.35f, y0 + th * 0.3f, th * 0.1f),
             Rgba::Hex(0xFFFFFF, 0.35f), x0, y0, x1, y1);
    }
  }
  // A warm vignette keeps the middle, where the chef climbs, the brightest.
  b.fill(b.rrect(0, 0, 1, 1, 0), [w](float x, float y) {
    // Dividing by the width makes the vignette follow the canvas's shape, with dx and dy both from
    // -0.5 to 0.5.
    float dx = (x - w / 2) / w, dy = (y - 0.5f);
    float d = std::sqrt(dx * dx * 1.4f + dy * dy);
    // The middle stays clear up to a distance of 0.28. The top centre, at 0.5, gets an alpha of
    // about 0.15; a corner, at about 0.77, would get 0.35 and is held at 0.3.
    return Rgba::Hex(0x8A4A1A, std::clamp((d - 0.28f) * 0.7f, 0.f, 0.3f));
  });
}

// Both states share the speaker and differ only in what is drawn to its right, so switching does
// not move the icon.
void PaintSound(Canvas& c, bool on) {
  Box b = Box::Fit(c, 1);
  Speaker(b);
  if (on) {
    // Two sound waves in a wedge that opens from the speaker's mouth.
    for (float r : {0.2f, 0.34f}) {
      // Each wave is a whole stroked circle, of which the triangle keeps the part facing right.
      Sdf arc = Canvas::Intersect(Canvas::Stroke(b.circle(0.44f, 0.5f, r), b.S(0.065f)),
                                  b.poly({0.5f, 0.5f, 1.0f, 0.05f, 1.0f, 0.95f}));
      b.part(arc, Rgba::Hex(0xFFF4DC), 0.035f);
    }
  } else {
    Sdf cross = Union(b.capsule(0.62f, 0.36f, 0.88f, 0.64f, 0.045f), b.capsule(0.62f, 0.64f, 0.88f, 0.36f, 0.045f));
    b.part(cross, Rgba::Hex(0xE8402E), 0.035f);
  }
}

void PaintChefPortrait(Canvas& c, int skin) {
  Box b = Box::Fit(c, 1);
  // Portraits show the idle pose and take the skin from the sprite's name, not from the ArtLook.
  // The fitted box is square, so its width alone gives the size.
  ChefArt::Paint(c, skin, ChefPose::Idle, b.x, b.y, b.w);
}

// Puts a soft glow behind an icon. The glow fades out at the box's edge and the icon takes the
// middle 80%, so the light shows all round it.
void PaintGlowIcon(Canvas& c, const std::function<void(const Box&)>& icon) {
  Box b = Box::Fit(c, 1);
  b.fill(b.circle(0.5f, 0.5f, 0.5f), b.rgrad(0.5f, 0.5f, 0.5f, Rgba::Hex(0xFFF6C8, 0.85f), Rgba::Hex(0xFFD060, 0)));
  icon(b.sub(0.1f, 0.1f, 0.8f, 0.8f));
}

void PaintSettingsIcon(Canvas& c, const ArtLook&) {
  Box b = Box::Fit(c, 1);
  // The hole is cut out of the shape rather than painted on, so whatever lies behind the icon
  // shows through and the outline follows the hole's edge too.
  Sdf cog = Canvas::Subtract(Cog(b, 0.5f, 0.5f, 0.40f, 8), b.circle(0.5f, 0.5f, 0.13f));
  b.part(cog, Rgba::Hex(0xFFF4DC), 0.04f);
}

// The mark of a button that plays an advertisement: a play triangle on a screen.
void PaintWatchAd(Canvas& c, const ArtLook&) {
  Box b = Box::Fit(c, 1);
  b.part(b.rrect(0.08f, 0.2f, 0.92f, 0.8f, 0.1f), Rgba::Hex(0x3A7BD5), 0.04f);
  b.part(b.poly({0.4f, 0.33f, 0.68f, 0.5f, 0.4f, 0.67f}), Rgba::Hex(0xFFF4DC), 0.03f);
}

// ---------------------------------------------------------------- world

void PaintChef(Canvas& c, const ArtLook& look) {
  // This painter is the one that reads its ArtLook; HasLooks names the same sprite and has to
  // follow if another painter starts to.
  Box b = Box::Fit(c, 1);
  ChefArt::Paint(c, look.skin, look.pose, b.x, b.y, b.w);
}

void PaintPlatformClean(Canvas& c, const ArtLook&) {
  Box b = Box::Whole(c);
  const float w = b.w;
  const Rgba wood = Rgba::Hex(0xE0A868), woodDark = Rgba::Hex(0xA8652E);
  Sdf board = Canvas::RoundRect(0.03f, 0.06f, w - 0.03f, 0.94f, 0.28f);
  c.Fill(Grow(board, 0.05f), kInk, 0, 0, w, 1);
  c.Fill(board, [=](float x, float y) {
    // The grain is a sine running down the board, about four waves to its height, bent by noise so
    // that the lines waver. Squaring it below narrows the dark lines.
    float grain = 0.5f + 0.5f * std::sin(y * 26 + Canvas::Noise(x * 2.5f, y * 3, 7) * 5);
    // The last term shades the lower half: nothing at y 0.5, about 0.28 more dark wood at the
    // board's lower edge, 0.94.
    return wood.Mix(woodDark, 0.15f + 0.25f * grain * grain + 0.4f * std::clamp((y - 0.5f) * 1.6f, 0.f, 1.f));
  }, 0, 0, w, 1);
  c.Fill(Canvas::RoundRect(0.18f, 0.14f, w - 0.18f, 0.30f, 0.08f), Rgba::Hex(0xFFF0D0, 0.45f), 0, 0, w, 1);
  // The nails keep 0.28 of a height from each end, whatever the board's length.
  for (float x : {0.28f, w - 0.28f}) c.Fill(Canvas::Circle(x, 0.55f, 0.07f), Rgba::Hex(0x7A4A22), 0, 0, w, 1);
}

void PaintPlatformMoving(Canvas& c, const ArtLook&) {
  Box b = Box::Whole(c);
  const float w = b.w;
  // The radius is half the belt's height (0.88 / 2), so both ends are full half circles.
  Sdf belt = Canvas::RoundRect(0.03f, 0.06f, w - 0.03f, 0.94f, 0.44f);
  c.Fill(Grow(belt, 0.05f), kInk, 0, 0, w, 1);
  c.Fill(belt, Canvas::VerticalGradient(0.06f, Rgba::Hex(0x6C737D), 0.94f, Rgba::Hex(0x3A3F47)), 0, 0, w, 1);
  c.Fill(Canvas::RoundRect(0.10f, 0.10f, w - 0.10f, 0.34f, 0.12f),
         Canvas::VerticalGradient(0.1f, Rgba::Hex(0xE6ECF2), 0.34f, Rgba::Hex(0xA9B4C0)), 0, 0, w, 1);
  // Hazard stripes along the top edge say "this one moves".
  c.Fill(Canvas::Intersect(Canvas::RoundRect(0.16f, 0.14f, w - 0.16f, 0.30f, 0.06f),
                           [](float x, float y) { return std::sin((x + y) * 22) * 0.02f; }),
         Rgba::Hex(0xF5C431, 0.9f), 0, 0, w, 1);
  // The rollers keep their spacing and their number follows the width: a canvas of aspect 4 gets
  // six, from x 0.45 to 3.2.
  for (float x = 0.45f; x < w - 0.3f; x += 0.55f) {
    c.Fill(Canvas::Circle(x, 0.64f, 0.17f), Rgba::Hex(0xB9C3CE), 0, 0, w, 1);
    c.Fill(Canvas::Circle(x, 0.64f, 0.06f), Rgba::Hex(0x4A515A), 0, 0, w, 1);
  }
}

void PaintGear(Canvas& c, const ArtLook&) {
  Box b = Box::Fit(c, 1);
  Sdf cog = Canvas::Subtract(Cog(b, 0.5f, 0.5f, 0.46f, 9), b.circle(0.5f, 0.5f, 0.11f));
  // Outlined by hand, as the ink is a little wider than the default of part and goes round the
  // axle hole as well.
  b.fill(Grow(cog, b.S(0.035f)), kInk);
  b.fill(cog, b.rgrad(0.4f, 0.35f, 0.6f, Rgba::Hex(0xFFD970), Rgba::Hex(0xB87A10)));
  b.fill(Canvas::Stroke(b.circle(0.5f, 0.5f, 0.24f), b.S(0.04f)), Rgba::Hex(0x8A5A08, 0.7f));
  for (int k = 0; k < 4; ++k) {
    // The quarter pi puts the four bolts on the diagonals; at radius 0.17 they lie between the
    // axle hole (0.11) and the ring (0.24).
    float a = static_cast<float>(k) * kPi / 2 + kPi / 4;
    b.fill(b.circle(0.5f + 0.17f * std::cos(a), 0.5f + 0.17f * std::sin(a), 0.035f), Rgba::Hex(0x8A5A08));
  }
}

void PaintRail(Canvas& c, const ArtLook&) {
  Box b = Box::Whole(c);
  const float w = b.w;
  // The maximum keeps the right end from passing the left one on a canvas narrower than it is
  // high: at a width of 0.8 the rod shrinks to a point at 0.5 instead of running back to 0.3.
  Sdf rod = Canvas::Capsule(0.5f, 0.5f, std::max(w - 0.5f, 0.5f), 0.5f, 0.3f);
  c.Fill(Grow(rod, 0.06f), kInk.WithAlpha(0.85f), 0, 0, w, 1);
  c.Fill(rod, Canvas::VerticalGradient(0.2f, Rgba::Hex(0xDCE3EA), 0.8f, Rgba::Hex(0x7D8895)), 0, 0, w, 1);
  // The end caps use the same two places as the rod's ends, and fall on each other when the canvas
  // is no wider than 1.
  for (float x : {0.5f, std::max(w - 0.5f, 0.5f)}) {
    c.Fill(Canvas::Circle(x, 0.5f, 0.42f), kInk, 0, 0, w, 1);
    c.Fill(Canvas::Circle(x, 0.5f, 0.34f), Rgba::Hex(0x9AA5B1), 0, 0, w, 1);
  }
}

void PaintBreakablePiece(Canvas& c, const ArtLook&) {
  Box b = Box::Whole(c);
  const float w = b.w;
  Sdf cracker = Canvas::RoundRect(0.04f, 0.06f, w - 0.04f, 0.94f, 0.16f);
  c.Fill(Grow(cracker, 0.05f), kInk, 0, 0, w, 1);
  c.Fill(cracker, [=](float x, float y) {
    // Noise gives the baked blotches, and the last term browns the cracker further below y 0.4.
    float n = Canvas::Noise(x * 9, y * 9, 3);
    return Rgba::Hex(0xF2C16E).Mix(Rgba::Hex(0xCC8A3A), 0.25f + 0.35f * n + 0.3f * std::clamp(y - 0.4f, 0.f, 1.f));
  }, 0, 0, w, 1);
  for (float x = 0.22f; x < w - 0.1f; x += 0.3f)
    for (float y : {0.35f, 0.68f}) c.Fill(Canvas::Circle(x, y, 0.045f), Rgba::Hex(0x9A5A22), 0, 0, w, 1);
  // A jagged crack across the piece.
  std::vector<float> zig;
  const int n = 6;
  // Seven points stored as x, y pairs, spread over the middle 40% of the width and alternating
  // between y 0.75 and 0.25, starting low.
  for (int k = 0; k <= n; ++k) zig.push_back(w * (0.3f + 0.4f * k / n)), zig.push_back(k % 2 ? 0.25f : 0.75f);
  // Each step joins a point to the next. The bound k + 3 keeps the second point inside the list:
  // with 14 numbers the last piece starts at k = 10, which makes six.
  for (size_t k = 0; k + 3 < zig.size(); k += 2)
    c.Fill(Canvas::Capsule(zig[k], zig[k + 1], zig[k + 2], zig[k + 3], 0.028f), Rgba::Hex(0x6A3A14), 0, 0, w, 1);
}

void PaintWinPlatform(Canvas& c, const ArtLook&) {
  Box b = Box::Whole(c);
  const float w = b.w;
  Sdf platter = Canvas::RoundRect(0.03f, 0.06f, w - 0.03f, 0.94f, 0.3f);
  c.Fill(Grow(platter, 0.05f), kInk, 0, 0, w, 1);
  c.Fill(platter, Canvas::VerticalGradient(0.06f, Rgba::Hex(0xFFEC8A), 0.94f, Rgba::Hex(0xD9961A)), 0, 0, w, 1);
  c.Fill(Canvas::RoundRect(0.2f, 0.14f, w - 0.2f, 0.30f, 0.08f), Rgba::Hex(0xFFFFFF, 0.55f), 0, 0, w, 1);
  // Each ornament is a small square turned by 45 degrees about its own centre (x, 0.63), which
  // makes it a diamond.
  for (float x = 0.35f; x < w - 0.25f; x += 0.4f)
    c.Fill(Canvas::Rotate(Canvas::RoundRect(x - 0.08f, 0.55f, x + 0.08f, 0.71f, 0.02f), x, 0.63f, 45),
           Rgba::Hex(0xFFFFFF, 0.8f), 0, 0, w, 1);
}

void PaintWinFlag(Canvas& c, const ArtLook&) {
  Box b = Box::Fit(c, 0.8f);
  // The pole goes first; the flag starts at its right edge, u 0.2, so the flag's outline overlaps
  // the pole.
  b.part(b.rrect(0.12f, 0.06f, 0.2f, 0.98f, 0.03f), b.vgrad(0, Rgba::Hex(0xE8ECF0), 1, Rgba::Hex(0x8A96A3)));
  b.part(b.circle(0.16f, 0.06f, 0.06f), Rgba::Hex(0xFFD54A));
  // A waving checkered flag.
  const float fx0 = b.X(0.2f), fx1 = b.X(0.96f), fy0 = b.Y(0.1f), fh = b.h * 0.42f;
  // One full sine over the flag's length, 8% of the flag's height up and down, and 0 at both ends.
  auto wave = [=](float x) { return std::sin((x - fx0) / (fx1 - fx0) * 2 * kPi) * fh * 0.08f; };
  Sdf flag = [=](float x, float y) {
    // The top and bottom edges take the same wave, so the cloth keeps its height while it ripples.
    float top = fy0 + wave(x), bottom = top + fh;
    // The largest of the four side distances is negative only where a point is inside all four
    // edges.
    return std::max({fx0 - x, x - fx1, top - y, y - bottom});
  };
  b.fill(Grow(flag, b.S(0.03f)), kInk);
  b.fill(flag, [=](float x, float y) {
    int cx = static_cast<int>((x - fx0) / ((fx1 - fx0) / 5));
    // Five columns by three rows. Taking the wave off y makes the rows bend with the cloth;
    // without it the pattern would stay straight behind a waving edge.
    int cy = static_cast<int>((y - fy0 - wave(x)) / (fh / 3));
    return (cx + cy) % 2 ? Rgba::Hex(0x2A2A30) : Rgba::Hex(0xFFFFFF);
  });
}

void PaintSafePlatform(Canvas& c, const ArtLook&) {
  Box b = Box::Whole(c);
  const float w = b.w;
  Sdf jelly = Canvas::RoundRect(0.03f, 0.06f, w - 0.03f, 0.94f, 0.44f);
  c.Fill(Grow(jelly, 0.05f), kInk, 0, 0, w, 1);
  c.Fill(jelly, Canvas::VerticalGradient(0.06f, Rgba::Hex(0xA6F0BE), 0.94f, Rgba::Hex(0x34A862)), 0, 0, w, 1);
  c.Fill(Canvas::RoundRect(0.2f, 0.16f, w - 0.2f, 0.34f, 0.09f), Rgba::Hex(0xFFFFFF, 0.6f), 0, 0, w, 1);
  for (float x = 0.5f; x < w - 0.3f; x += 0.7f) {
    // This bar and the next cross at (x, 0.61), each 0.28 long and 0.10 thick, and make a white
    // plus sign.
    c.Fill(Canvas::RoundRect(x - 0.14f, 0.56f, x + 0.14f, 0.66f, 0.03f), Rgba::Hex(0xFFFFFF, 0.8f), 0, 0, w, 1);
    c.Fill(Canvas::RoundRect(x - 0.05f, 0.47f, x + 0.05f, 0.75f, 0.03f), Rgba::Hex(0xFFFFFF, 0.8f), 0, 0, w, 1);
  }
}

void PaintKnife(Canvas& c, const ArtLook&) {
  // The box is narrow, so S measures by its width here: a radius of 0.08 is about 0.034 of a
  // canvas height when the box fills it.
  Box b = Box::Fit(c, 0.42f);
  // The point is up, at v 0.02; the base at 0.62 ends under the guard, which is painted later over
  // 0.60 to 0.67.
  Sdf blade = b.poly({0.18f, 0.62f, 0.22f, 0.30f, 0.55f, 0.02f, 0.82f, 0.62f});
  b.part(blade, [=](float x, float) {
    float t = std::clamp((x - b.x) / b.w, 0.f, 1.f);
    return Rgba::Hex(0xF4F7FA).Mix(Rgba::Hex(0x9AA7B5), t);
  });
  b.fill(b.capsule(0.30f, 0.58f, 0.36f, 0.26f, 0.02f), Rgba::Hex(0xFFFFFF, 0.8f));
  b.part(b.rrect(0.10f, 0.60f, 0.90f, 0.67f, 0.03f), Rgba::Hex(0xC0C8D0));
  b.part(b.rrect(0.24f, 0.66f, 0.76f, 0.98f, 0.1f), b.vgrad(0.66f, Rgba::Hex(0x5A3420), 0.98f, Rgba::Hex(0x2E1A0E)));
  for (float v : {0.74f, 0.86f}) b.fill(b.circle(0.5f, v, 0.08f), Rgba::Hex(0xD8DEE4));
}

void PaintPot(Canvas& c, const ArtLook&) {
  Box b = Box::Fit(c, 1.1f);
  // Steam curls above.
  for (float u : {0.35f, 0.55f, 0.72f})
    for (int k = 0; k < 3; ++k) {
      // The puffs of a curl grow as they rise, from radius 0.03 at v 0.22 to 0.05 at v 0.06, and
      // step left and right by turns.
      float v = 0.06f + 0.08f * static_cast<float>(k);
      b.fill(b.circle(u + (k % 2 ? 0.03f : -0.02f), v, 0.05f - 0.01f * static_cast<float>(k)), Rgba::Hex(0xFFFFFF, 0.7f));
    }
  // The handles run in to u 0.16 and 0.84, beneath the body (0.14 to 0.86) that is painted after
  // them.
  b.part(b.capsule(0.04f, 0.50f, 0.16f, 0.50f, 0.05f), Rgba::Hex(0x3A3A40));
  b.part(b.capsule(0.84f, 0.50f, 0.96f, 0.50f, 0.05f), Rgba::Hex(0x3A3A40));
  b.part(b.rrect(0.14f, 0.36f, 0.86f, 0.96f, 0.12f), b.vgrad(0.36f, Rgba::Hex(0xE8553E), 0.96f, Rgba::Hex(0x9E2416)));
  b.fill(b.rrect(0.20f, 0.48f, 0.32f, 0.86f, 0.05f), Rgba::Hex(0xFFFFFF, 0.3f));
  b.part(b.rrect(0.10f, 0.30f, 0.90f, 0.40f, 0.04f), Rgba::Hex(0xB8BEC6));
  // Painted after the rim, so the bubbles overlap its upper edge and seem to boil over.
  for (auto [u, r] : {std::pair{0.35f, 0.05f}, {0.52f, 0.07f}, {0.68f, 0.045f}})
    b.part(b.circle(u, 0.27f, r), Rgba::Hex(0xFFE9B0), 0.02f);
}

void PaintFlame(Canvas& c, const ArtLook&) {
  Box b = Box::Fit(c, 0.75f);
  Sdf outer = Teardrop(b, 0.5f, 0.02f, 0.98f, 0.46f);
  // The outline is a dark red rather than ink, which is why this does not go through part.
  b.fill(Grow(outer, b.S(0.03f)), Rgba::Hex(0x7A1E08));
  b.fill(outer, b.vgrad(0, Rgba::Hex(0xFF3D1F), 1, Rgba::Hex(0xFF7A1F)));
  // The inner flames end close to the outer one's base (0.97 and 0.96 against 0.98) while their
  // tips sit lower and lower, so the heat gathers at the bottom.
  b.fill(Teardrop(b, 0.5f, 0.28f, 0.97f, 0.32f), Rgba::Hex(0xFFA52A));
  b.fill(Teardrop(b, 0.5f, 0.52f, 0.96f, 0.2f), Rgba::Hex(0xFFE36A));
  b.fill(b.ellipse(0.5f, 0.92f, 0.16f, 0.05f), Rgba::Hex(0x4AA8FF, 0.8f));
}

void PaintRollingPin(Canvas& c, const ArtLook&) {
  // Standing on end, so it fills the tall box every hazard shares.
  Box b = Box::Fit(c, 0.42f);
  const Rgba wood = Rgba::Hex(0xE9B877), dark = Rgba::Hex(0xB07538);
  // Makes a paint that runs from light to dark between u0 and u1, so each part is shaded over its
  // own width. The inner lambda copies what it uses, since u0 and u1 are gone once `across`
  // returns. Squaring t keeps most of the width light and darkens the far side late, as on a round
  // bar.
  auto across = [&](float u0, float u1) {
    return [=](float x, float) {
      float t = std::clamp((x - b.X(u0)) / (b.X(u1) - b.X(u0)), 0.f, 1.f);
      return wood.Shade(1.1f).Mix(dark, t * t);
    };
  };
  // The range matches the handle's width: centre 0.5 with radius 0.11 spans 0.39 to 0.61.
  b.part(b.capsule(0.5f, 0.03f, 0.5f, 0.17f, 0.11f), across(0.39f, 0.61f));
  b.part(b.capsule(0.5f, 0.83f, 0.5f, 0.97f, 0.11f), across(0.39f, 0.61f));
  b.part(b.rrect(0.14f, 0.15f, 0.86f, 0.85f, 0.3f), across(0.14f, 0.86f));
  b.fill(b.rrect(0.26f, 0.22f, 0.38f, 0.78f, 0.05f), Rgba::Hex(0xFFFFFF, 0.4f));
  for (auto [u, v] : {std::pair{0.6f, 0.3f}, {0.7f, 0.55f}, {0.52f, 0.68f}})
    b.fill(b.circle(u, v, 0.07f), Rgba::Hex(0xFFFFFF, 0.55f));  // flour
}

void PaintEquipCheeseJet(Canvas& c, const ArtLook&) {
  // Drawn over the chef, so the two cheese boosters ride at its sides, clear of its body, held by
  // a thin harness across the belt; their flames blow out below its feet.
  Box b = Box::Fit(c, 0.8f);
  // The harness goes first, so the boosters cover its two ends.
  b.fill(b.rrect(0.14f, 0.6f, 0.86f, 0.645f, 0.02f), Rgba::Hex(0x7A4A22));
  for (float u : {0.11f, 0.89f}) {
    // Turned half round about v 0.86, the middle of 0.72 to 1.0, so the tip points down and the
    // flame keeps its place.
    b.fill(Canvas::Rotate(Teardrop(b, u, 0.72f, 1.0f, 0.1f), b.X(u), b.Y(0.86f), 180), Rgba::Hex(0xFF7A1F, 0.95f));
    b.fill(Canvas::Rotate(Teardrop(b, u, 0.76f, 0.95f, 0.05f), b.X(u), b.Y(0.86f), 180), Rgba::Hex(0xFFE066));
    // The boosters span u 0.02 to 0.20 and 0.80 to 0.98, which leaves the middle of the box to the
    // chef.
    b.part(b.rrect(u - 0.09f, 0.36f, u + 0.09f, 0.78f, 0.09f), b.vgrad(0.36f, Rgba::Hex(0xFFE27A), 0.78f, Rgba::Hex(0xE8A21A)));
    b.fill(b.circle(u - 0.025f, 0.5f, 0.025f), Rgba::Hex(0xD98A12));
    b.fill(b.circle(u + 0.03f, 0.63f, 0.02f), Rgba::Hex(0xD98A12));
    b.part(b.poly({u - 0.09f, 0.42f, u, 0.3f, u + 0.09f, 0.42f}), Rgba::Hex(0xE2452E), 0.02f);
    b.part(b.rrect(u - 0.07f, 0.76f, u + 0.07f, 0.82f, 0.02f), Rgba::Hex(0x7A7F88), 0.02f);
  }
}

void PaintEquipShield(Canvas& c, const ArtLook&) {
  Box b = Box::Fit(c, 1);
  // Nearly clear in the middle and stronger towards the rim, so what is behind the bubble stays
  // visible.
  b.fill(b.circle(0.5f, 0.5f, 0.48f), b.rgrad(0.5f, 0.5f, 0.48f, Rgba::Hex(0x8FD0FF, 0.05f), Rgba::Hex(0x5BB0FF, 0.45f)));
  b.fill(Canvas::Stroke(b.circle(0.5f, 0.5f, 0.47f), b.S(0.03f)), Rgba::Hex(0xE6F5FF, 0.9f));
  // The triangle keeps only the upper left of the stroked circle, as a curved glint.
  b.fill(Canvas::Intersect(Canvas::Stroke(b.circle(0.5f, 0.5f, 0.38f), b.S(0.04f)),
                           b.poly({0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.5f})),
         Rgba::Hex(0xFFFFFF, 0.8f));
}

void PaintEquipWrench(Canvas& c, const ArtLook&) {
  Box b = Box::Fit(c, 1);
  // The halo fades to nothing at the box's edge, in the green of the wrench's pickup token.
  b.fill(b.circle(0.5f, 0.5f, 0.5f), b.rgrad(0.5f, 0.5f, 0.5f, Rgba::Hex(0x9CF0A8, 0.6f), Rgba::Hex(0x5CC96B, 0)));
  WrenchIcon(b.sub(0.1f, 0.1f, 0.8f, 0.8f));
}

// The placeholder for a name without a painter: a light plate with a grey border.
void PaintUnknown(Canvas& c) {
  Box b = Box::Whole(c);
  // Measured by the shorter side, so a narrow canvas does not get corners larger than itself: at a
  // width of 0.5 the radius is 0.1.
  const float r = std::min(b.w, 1.f) * 0.2f;
  c.Fill(Canvas::RoundRect(0, 0, b.w, 1, r), Rgba::Hex(0x8C8C8C), 0, 0, b.w, 1);
  const float e = std::min(b.w, 1.f) * 0.06f;
  // The inner radius is smaller by the border's width, which keeps the border even round the
  // corners.
  c.Fill(Canvas::RoundRect(e, e, b.w - e, 1 - e, r - e), Rgba::Hex(0xE4E4E4), 0, 0, b.w, 1);
}

using Painter = std::function<void(Canvas&, const ArtLook&)>;

// The one table behind Names, Knows and Paint, built at the first call. A new sprite needs an
// entry here, and its name in HasLooks, IsBackdrop, IsOpaque or IconAspect where those apply.
const std::map<std::string, Painter>& Painters() {
  static const std::map<std::string, Painter> painters = [] {
    std::map<std::string, Painter> p;
    // Turns a drawing made for a Box into a painter on a centred square. It copies `f`, as the
    // painter lives on in the table.
    auto square = [](std::function<void(const Box&)> f) {
      return [f](Canvas& c, const ArtLook&) { f(Box::Fit(c, 1)); };
    };
    p["Panel"] = PaintPanel;
    p["Button"] = PaintButton;
    p["ButtonEquipped"] = PaintButtonEquipped;
    p["HotStoveEdge"] = PaintHotStoveEdge;
    p["FocusRing"] = PaintFocusRing;
    p["Dust"] = PaintDust;
    p["KitchenBackground"] = PaintKitchenBackground;
    p["SoundOn"] = [](Canvas& c, const ArtLook&) { PaintSound(c, true); };
    p["SoundOff"] = [](Canvas& c, const ArtLook&) { PaintSound(c, false); };
    // One portrait per skin, named ChefSkin0 upwards; `s` is copied, so each painter keeps its own
    // number after the loop.
    for (int s = 0; s < ChefArt::kSkins; ++s)
      p["ChefSkin" + std::to_string(s)] = [s](Canvas& c, const ArtLook&) { PaintChefPortrait(c, s); };
    p["Locked"] = PaintLocked;
    p["CheeseJet"] = [](Canvas& c, const ArtLook&) { PaintGlowIcon(c, Rocket); };
    p["Shield"] = [](Canvas& c, const ArtLook&) { PaintGlowIcon(c, ShieldIcon); };
    p["Wrench"] = [](Canvas& c, const ArtLook&) { PaintGlowIcon(c, WrenchIcon); };
    // The aspect here and the one for the cheese below are repeated in IconAspect and have to
    // change together with it.
    p["KeyTextSprite"] = [](Canvas& c, const ArtLook&) { KeyIcon(Box::Fit(c, 1.6f)); };
    p["CheeseCurrency"] = [](Canvas& c, const ArtLook&) { CheeseWedge(Box::Fit(c, 1.15f)); };
    p["SettingsIcon"] = PaintSettingsIcon;
    p["WatchAd"] = PaintWatchAd;
    p["Chef"] = PaintChef;
    p["PlatformClean"] = PaintPlatformClean;
    p["PlatformMoving"] = PaintPlatformMoving;
    p["Gear"] = PaintGear;
    p["Rail"] = PaintRail;
    p["BreakablePiece"] = PaintBreakablePiece;
    p["WinPlatform"] = PaintWinPlatform;
    p["WinFlag"] = PaintWinFlag;
    p["SafePlatform"] = PaintSafePlatform;
    p["Cheese"] = [](Canvas& c, const ArtLook&) { CheeseWedge(Box::Fit(c, 1.15f)); };
    p["FallingCheese"] = [](Canvas& c, const ArtLook&) {
      Box b = Box::Fit(c, 1);
      for (float u : {0.3f, 0.5f, 0.7f}) b.fill(b.capsule(u, 0.02f, u, 0.2f, 0.02f), Rgba::Hex(0xFFFFFF, 0.7f));
      // The sub-box has an aspect of 0.9 / 0.8 = 1.125, close to the 1.15 the wedge is fitted to
      // elsewhere, so the cheese looks the same.
      CheeseWedge(b.sub(0.05f, 0.18f, 0.9f, 0.8f));
    };
    p["Knife"] = PaintKnife;
    p["Pot"] = PaintPot;
    p["Flame"] = PaintFlame;
    p["RollingPin"] = PaintRollingPin;
    // The token is the coloured disc beneath; the icon is drawn after it in a smaller box, to stay
    // within the ring.
    p["PickupCheeseJet"] = square([](const Box& b) { Token(b, Rgba::Hex(0xFF9A3C)); Rocket(b.sub(0.2f, 0.2f, 0.6f, 0.6f)); });
    p["PickupShield"] = square([](const Box& b) { Token(b, Rgba::Hex(0x4AA3FF)); ShieldIcon(b.sub(0.22f, 0.2f, 0.56f, 0.6f)); });
    p["PickupWrench"] = square([](const Box& b) { Token(b, Rgba::Hex(0x5CC96B)); WrenchIcon(b.sub(0.2f, 0.2f, 0.6f, 0.6f)); });
    p["EquipCheeseJet"] = PaintEquipCheeseJet;
    p["EquipShield"] = PaintEquipShield;
    p["EquipWrench"] = PaintEquipWrench;
    return p;
  }();
  return painters;
}

}  // namespace

// The names come in the map's sorted order, not the order of registration, and are collected only
// once.
const std::vector<std::string>& ProceduralArt::Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (auto& [name, painter] : Painters()) n.push_back(name);
    return n;
  }();
  return names;
}

bool ProceduralArt::Knows(const std::string& sprite) { return Painters().count(sprite) > 0; }

bool ProceduralArt::HasLooks(const std::string& sprite) { return sprite == "Chef"; }

bool ProceduralArt::IsBackdrop(const std::string& sprite) { return sprite == "KitchenBackground"; }

// Both painters begin by filling the whole canvas with a solid gradient; one that leaves corners
// or gaps open does not belong here.
bool ProceduralArt::IsOpaque(const std::string& sprite) { return sprite == "Panel" || sprite == "KitchenBackground"; }

float ProceduralArt::IconAspect(const std::string& sprite) {
  // The boxes the icon painters fit themselves into.
  if (sprite == "KeyTextSprite") return 1.6f;
  if (sprite == "CheeseCurrency" || sprite == "Cheese") return 1.15f;
  // Other names get 1 even where the painter fits another box, as Knife does with 0.42, so the
  // answer holds for icons only.
  return 1;
}

// A canvas is painted in either case: an unknown name gets the placeholder, and false tells the
// caller so.
bool ProceduralArt::Paint(const std::string& sprite, const ArtLook& look, Canvas& canvas) {
  auto it = Painters().find(sprite);
  if (it == Painters().end()) {
    PaintUnknown(canvas);
    return false;
  }
  it->second(canvas, look);
  return true;
}

}  // namespace bv::desktop
