/*
 * Paints one chef into a square of a canvas by laying flat shapes over one another from back to
 * front. The skin picks a Look, a row of colours and accessories, while the pose picks the limbs,
 * eyes and mouth. Positions are fractions of the square, turned into canvas units by small
 * helpers, so one drawing serves any place and size. The order of the calls is the depth order:
 * moving one changes what hides what.
 */
#include "ChefArt.h"

#include <algorithm>
#include <cmath>

namespace bv::desktop {
namespace {

using Sdf = Canvas::Sdf;

enum class Hat { Toque, Bandana, Cap, Crown };

// One skin's outfit. The table below fills it by position, so a field added or moved here must be
// matched in every row; flags left off the end of a row stay false.
struct Look {
  Rgba jacket, jacketShade, hat, hatShade, kerchief, buttons, trousers, shoes;
  Hat hatStyle;
  bool sunglasses = false;
  bool moustache = false;
  bool strawberry = false;
};

const Look& LookOf(int skin) {
  static const Look looks[ChefArt::kSkins] = {
      // Classic whites with a red neckerchief.
      {Rgba::Hex(0xFBFAF4), Rgba::Hex(0xD8D2C4), Rgba::Hex(0xFFFFFF), Rgba::Hex(0xDCD8CF), Rgba::Hex(0xE23B2E),
       Rgba::Hex(0x5A4636), Rgba::Hex(0x3A3B48), Rgba::Hex(0x2A1C14), Hat::Toque},
      // Berry pastry chef: pink, with a strawberry on the hat.
      {Rgba::Hex(0xF27BA8), Rgba::Hex(0xCC5583), Rgba::Hex(0xFFE3EE), Rgba::Hex(0xF0BCD0), Rgba::Hex(0xFFFFFF),
       Rgba::Hex(0xFFFFFF), Rgba::Hex(0x6B2A5C), Rgba::Hex(0x3A1530), Hat::Toque, false, false, true},
      // Grill master: charcoal jacket, flame bandana, sunglasses.
      {Rgba::Hex(0x3C3D44), Rgba::Hex(0x25262B), Rgba::Hex(0xFF8A1C), Rgba::Hex(0xD8600A), Rgba::Hex(0xFF8A1C),
       Rgba::Hex(0xFFB347), Rgba::Hex(0x1E1E22), Rgba::Hex(0x111111), Hat::Bandana, true},
      // Mint sous-chef: teal, a short cap and a moustache.
      {Rgba::Hex(0x34B7A7), Rgba::Hex(0x23877B), Rgba::Hex(0xE9FBF7), Rgba::Hex(0xB9E6DE), Rgba::Hex(0xFFD23F),
       Rgba::Hex(0xFFFFFF), Rgba::Hex(0x25445A), Rgba::Hex(0x1A2A36), Hat::Cap, false, true},
      // Royal: gold jacket, purple neckerchief, a crown on the toque.
      {Rgba::Hex(0xF5C431), Rgba::Hex(0xC8921A), Rgba::Hex(0xFFFFFF), Rgba::Hex(0xDCD8CF), Rgba::Hex(0x7B3FA8),
       Rgba::Hex(0xFFFFFF), Rgba::Hex(0x5A2D82), Rgba::Hex(0x2B1640), Hat::Crown},
  };
  // An index outside the table gets the nearest end: -1 gives the first look.
  return looks[std::clamp(skin, 0, ChefArt::kSkins - 1)];
}

// A point is inside when it is inside either shape, as the smaller distance decides. Joining
// shapes before outlining them gives one outline round the whole.
Sdf Union(Sdf a, Sdf b) {
  return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
// Moves the edge outwards by `by`, in canvas units.
Sdf Grow(Sdf a, float by) {
  return [=](float x, float y) { return a(x, y) - by; };
}

}  // namespace

// The match is exact, including case; any other state, an empty one too, stands idle.
ChefPose ChefArt::PoseFromState(const std::string& state) {
  if (state == "Jump") return ChefPose::Jump;
  if (state == "Fall") return ChefPose::Fall;
  return ChefPose::Idle;
}

Rgba ChefArt::JacketColour(int skin) { return LookOf(skin).jacket; }

void ChefArt::Paint(Canvas& c, int skin, ChefPose pose, float bx, float by, float side) {
  const Look& look = LookOf(skin);
  const Rgba ink = Rgba::Hex(0x3B2414);
  const Rgba skinTone = Rgba::Hex(0xF6C9A0);
  const Rgba skinShade = Rgba::Hex(0xE2A57A);
  // X and Y place a point, S scales a length. With bx 0.1 and side 0.5, X(0.4) is 0.3 and S(0.4)
  // is 0.2.
  auto X = [&](float u) { return bx + u * side; };
  auto Y = [&](float v) { return by + v * side; };
  auto S = [&](float d) { return d * side; };
  const float ow = S(0.022f);  // outline width
  // The box handed to Fill is the whole square, so a shape reaching past it is cut there, within
  // about a pixel.
  auto fill = [&](const Sdf& s, const Canvas::Paint& p) { c.Fill(s, p, bx, by, bx + side, by + side); };
  // Passes the colour on as an Rgba, which Fill lays without calling a paint function for each
  // pixel.
  auto solid = [&](const Sdf& s, Rgba col) { c.Fill(s, col, bx, by, bx + side, by + side); };
  // An outlined piece: the shape grown by the outline width goes down in ink, then the shape
  // itself on top, leaving a rim. The rim also covers earlier pieces, which is what separates
  // overlapping ones.
  auto part = [&](const Sdf& s, const Canvas::Paint& p) {
    solid(Grow(s, ow), ink);
    fill(s, p);
  };
  auto partSolid = [&](const Sdf& s, Rgba col) { part(s, [col](float, float) { return col; }); };
  auto circle = [&](float u, float v, float r) { return Canvas::Circle(X(u), Y(v), S(r)); };
  auto capsule = [&](float u0, float v0, float u1, float v1, float r) {
    return Canvas::Capsule(X(u0), Y(v0), X(u1), Y(v1), S(r));
  };
  auto rrect = [&](float u0, float v0, float u1, float v1, float r) {
    return Canvas::RoundRect(X(u0), Y(v0), X(u1), Y(v1), S(r));
  };

  // Limbs per pose: shoulder or hip to hand or foot.
  struct Limb { float u0, v0, u1, v1; };
  // The idle limbs, kept unless a pose below replaces them. v grows downwards, so hands at 0.75
  // hang below shoulders at 0.60.
  Limb armBack{0.36f, 0.60f, 0.27f, 0.75f}, armFront{0.64f, 0.60f, 0.73f, 0.75f};
  Limb legBack{0.44f, 0.79f, 0.44f, 0.91f}, legFront{0.56f, 0.79f, 0.56f, 0.91f};
  if (pose == ChefPose::Jump) {
    // Hands at 0.43 are above the shoulders, and the feet are drawn up unevenly, 0.87 and 0.86
    // against 0.91 when idle.
    armBack = {0.37f, 0.59f, 0.23f, 0.43f};
    armFront = {0.63f, 0.59f, 0.77f, 0.43f};
    legBack = {0.44f, 0.79f, 0.38f, 0.87f};
    legFront = {0.56f, 0.79f, 0.64f, 0.86f};
  } else if (pose == ChefPose::Fall) {
    // Arms and legs spread wide: the hands are 0.68 apart, against 0.46 when idle.
    armBack = {0.36f, 0.61f, 0.16f, 0.52f};
    armFront = {0.64f, 0.61f, 0.84f, 0.52f};
    legBack = {0.44f, 0.79f, 0.33f, 0.92f};
    legFront = {0.56f, 0.79f, 0.67f, 0.92f};
  }

  // Legs and shoes.
  for (const Limb& l : {legBack, legFront}) {
    partSolid(capsule(l.u0, l.v0, l.u1, l.v1, 0.045f), look.trousers);
    // Set a little right of the ankle on both feet, so the toes point the way the face is turned.
    partSolid(Canvas::Ellipse(X(l.u1 + 0.02f), Y(l.v1 + 0.035f), S(0.06f), S(0.032f)), look.shoes);
  }
  // Arms (sleeves in jacket colour, hands skin tone).
  auto arm = [&](const Limb& l) {
    // Halfway between the two jacket colours, so a sleeve still shows against the body.
    partSolid(capsule(l.u0, l.v0, l.u1, l.v1, 0.042f), look.jacketShade.Mix(look.jacket, 0.5f));
    // As wide as the sleeve and centred on its end, so the hand covers the rounded cuff.
    partSolid(circle(l.u1, l.v1, 0.042f), skinTone);
  };
  // Before the jacket, which then hides the shoulder end; the other arm comes after it.
  arm(armBack);

  // Jacket, double-breasted.
  part(rrect(0.32f, 0.53f, 0.68f, 0.81f, 0.08f), Canvas::VerticalGradient(Y(0.53f), look.jacket, Y(0.81f), look.jacketShade));
  solid(rrect(0.33f, 0.78f, 0.67f, 0.81f, 0.03f), look.jacketShade.Shade(0.85f));  // hem
  for (float v : {0.62f, 0.71f})
    for (float u : {0.45f, 0.56f}) solid(circle(u, v, 0.016f), look.buttons);
  // After the buttons, so this arm lies over the whole jacket front.
  arm(armFront);

  // Neckerchief.
  partSolid(Canvas::Polygon({X(0.41f), Y(0.54f), X(0.60f), Y(0.54f), X(0.51f), Y(0.64f)}), look.kerchief);

  // Head.
  part(circle(0.5f, 0.40f, 0.145f), Canvas::RadialGradient(X(0.47f), Y(0.36f), S(0.17f), skinTone, skinShade));
  solid(circle(0.46f, 0.46f, 0.028f), Rgba::Hex(0xF08A80, 0.55f));  // cheek
  solid(circle(0.65f, 0.44f, 0.024f), skinShade.Shade(0.9f));      // nose

  // Eyes.
  if (look.sunglasses) {
    // Tested ahead of the pose, so a look with sunglasses keeps them in every pose and no eyes are
    // painted.
    solid(rrect(0.48f, 0.365f, 0.66f, 0.42f, 0.02f), Rgba::Hex(0x15151A));
    solid(rrect(0.50f, 0.372f, 0.55f, 0.385f, 0.006f), Rgba::Hex(0xFFFFFF, 0.6f));
  } else if (pose == ChefPose::Jump) {
    // Happy closed eyes: little arches.
    for (float u : {0.53f, 0.61f})
      solid(Canvas::Intersect(Canvas::Stroke(circle(u, 0.41f, 0.025f), S(0.014f)),
                              Canvas::RoundRect(X(u - 0.05f), Y(0.35f), X(u + 0.05f), Y(0.41f), 0)),
            ink);
  } else if (pose == ChefPose::Fall) {
    for (float u : {0.53f, 0.61f}) {
      partSolid(circle(u, 0.39f, 0.03f), Rgba::Hex(0xFFFFFF));
      // The pupil sits 0.008 right of the white's centre, following the turn of the head.
      solid(circle(u + 0.008f, 0.39f, 0.013f), ink);
    }
  } else {
    for (float u : {0.53f, 0.61f}) solid(Canvas::Ellipse(X(u), Y(0.395f), S(0.014f), S(0.022f)), ink);
  }

  // Mouth.
  if (pose == ChefPose::Jump) {
    // The box starts at the circle's centre line, 0.465, so only the lower half is left: an open
    // mouth with a flat top.
    Sdf open = Canvas::Intersect(circle(0.58f, 0.465f, 0.045f), Canvas::RoundRect(X(0.50f), Y(0.465f), X(0.66f), Y(0.53f), 0));
    // Grown by 0.008 instead of going through part, whose 0.022 rim would be heavy for so small a
    // shape.
    solid(Grow(open, S(0.008f)), ink);
    solid(open, Rgba::Hex(0xB8322A));
    // Cut by the mouth itself, so the tongue shows only from 0.495 down to the mouth's lower edge
    // at 0.51.
    solid(Canvas::Intersect(open, circle(0.58f, 0.53f, 0.035f)), Rgba::Hex(0xF0787A));
  } else if (pose == ChefPose::Fall) {
    solid(Canvas::Ellipse(X(0.585f), Y(0.49f), S(0.022f), S(0.03f)), ink);
  } else {
    // The lower arc of a ring about 0.44: the box drops everything above 0.465, leaving a smile.
    solid(Canvas::Intersect(Canvas::Stroke(circle(0.58f, 0.44f, 0.045f), S(0.014f)),
                            Canvas::RoundRect(X(0.50f), Y(0.465f), X(0.66f), Y(0.52f), 0)),
          ink);
  }
  if (look.moustache) {
    // Joined first, so a single rim runs round both halves with no ink line where they overlap.
    Sdf m = Union(Canvas::Ellipse(X(0.595f), Y(0.465f), S(0.045f), S(0.017f)),
                  Canvas::Ellipse(X(0.665f), Y(0.465f), S(0.03f), S(0.014f)));
    partSolid(m, Rgba::Hex(0x6B3F22));
  }

  // Hat.
  auto hatPaint = Canvas::VerticalGradient(Y(0.0f), look.hat, Y(0.30f), look.hatShade);
  // The hat goes on last, over the top of the head. Toque and crown share one drawing, and the
  // strawberry flag is read only there, so it does nothing for the other hats.
  switch (look.hatStyle) {
    case Hat::Toque:
    case Hat::Crown: {
      // Three overlapping circles make the puffed top; they are joined to the upright part before
      // the outline is added, so no lines run between them.
      Sdf puff = Union(Union(circle(0.39f, 0.16f, 0.085f), circle(0.5f, 0.105f, 0.10f)), circle(0.61f, 0.16f, 0.085f));
      part(Union(puff, rrect(0.37f, 0.13f, 0.63f, 0.29f, 0.03f)), hatPaint);
      solid(rrect(0.37f, 0.22f, 0.63f, 0.29f, 0.025f), look.hatShade);  // band
      if (look.hatStyle == Hat::Crown) {
        // Goes round from the lower left: three spikes, the middle one highest at 0.17, with dips
        // at 0.245 between them.
        Sdf crown = Canvas::Polygon({X(0.38f), Y(0.29f), X(0.38f), Y(0.19f), X(0.44f), Y(0.245f), X(0.5f), Y(0.17f),
                                     X(0.56f), Y(0.245f), X(0.62f), Y(0.19f), X(0.62f), Y(0.29f)});
        part(crown, Canvas::VerticalGradient(Y(0.17f), Rgba::Hex(0xFFE27A), Y(0.29f), Rgba::Hex(0xE0A21A)));
        solid(circle(0.5f, 0.255f, 0.017f), Rgba::Hex(0xD2304A));
        solid(circle(0.42f, 0.265f, 0.012f), Rgba::Hex(0x3A7BD5));
        solid(circle(0.58f, 0.265f, 0.012f), Rgba::Hex(0x3A7BD5));
      }
      if (look.strawberry) {
        partSolid(Canvas::Ellipse(X(0.5f), Y(0.07f), S(0.04f), S(0.045f)), Rgba::Hex(0xE8304A));
        solid(Canvas::Ellipse(X(0.5f), Y(0.03f), S(0.035f), S(0.013f)), Rgba::Hex(0x3E9B3A));
        for (float u : {0.485f, 0.515f}) solid(circle(u, 0.075f, 0.006f), Rgba::Hex(0xFFE08A));
      }
      break;
    }
    case Hat::Bandana: {
      // A circle on the head's own centre, 0.01 wider, cut off below 0.34, so the cloth follows
      // the skull and ends in a straight edge over the brow.
      Sdf band = Canvas::Intersect(circle(0.5f, 0.40f, 0.155f), Canvas::RoundRect(X(0.3f), Y(0.2f), X(0.7f), Y(0.34f), 0));
      part(band, hatPaint);
      partSolid(capsule(0.36f, 0.31f, 0.25f, 0.36f, 0.025f), look.hatShade);  // knot tails behind
      partSolid(capsule(0.36f, 0.31f, 0.27f, 0.27f, 0.022f), look.hat);
      for (float u : {0.44f, 0.52f, 0.60f}) solid(circle(u, 0.29f, 0.013f), Rgba::Hex(0xFFE3A0));
      break;
    }
    case Hat::Cap:
      part(rrect(0.37f, 0.17f, 0.63f, 0.295f, 0.04f), hatPaint);
      // Shares the cap's lower edge at 0.295 and takes the neckerchief's colour, so changing that
      // colour in the table changes both.
      solid(rrect(0.37f, 0.255f, 0.63f, 0.295f, 0.02f), look.kerchief);
      break;
  }
}

}  // namespace bv::desktop
