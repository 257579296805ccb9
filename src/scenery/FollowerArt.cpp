/*
 * Turns a kind and a seed into a cartoon animal and draws it as SVG text. ParamsFor takes a row of
 * the palette table and varies it with seeded pseudo-random draws. Svg then passes a cleaned copy
 * of the params to one drawing function, which calls Pen helpers that append elements to a single
 * string. Append order is paint order, so a part hidden behind another must be drawn first. Svg
 * finally wraps the collected text in a group that widens or narrows the animal over a ground
 * shadow.
 */
#include "scenery/FollowerArt.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace driftline {

namespace {

std::string N(float v) { return ArtNumber(v); }

std::string Thousandths(float v) {  // "1.062": enough for a scale factor
  long k = std::lround(v * 1000);
  std::string frac = std::to_string(k % 1000);
  return std::to_string(k / 1000) + "." + std::string(3 - frac.size(), '0') + frac;
}

// Tone puts this in place of a shape's own fill, and the outline is then derived from it, so no
// palette colour shows in a silhouette.
const ArtColor SILHOUETTE{138, 148, 168};
const ArtColor INK{58, 43, 51};
const ArtColor BLUSH{242, 150, 142};
const ArtColor WHITE{255, 255, 255};

// Collects the drawing. Shapes get a thin outline in a darker tone of their own fill; in a
// silhouette every fill is one muted tone and the face details are left out.
class Pen {
 public:
  // Keeps a reference, not a copy, so the params must outlive the pen. Svg passes its own local
  // copy to both the pen and the drawing function.
  explicit Pen(const FollowerArtParams& p) : params(p) {}

  ArtColor Tone(ArtColor c) const { return params.silhouette ? SILHOUETTE : c; }
  void Path(const std::string& d, ArtColor fill) {
    ArtColor f = Tone(fill);
    out += "<path d=\"" + d + "\" fill=\"" + f.Hex() + "\" stroke=\"" + f.Darker(0.55f).Hex() +
           "\" stroke-width=\"4\" stroke-linejoin=\"round\"/>\n";
  }
  // Patches inside a body, such as bellies, pass false for outline. In a silhouette they take the
  // same tone as the body and vanish into it.
  void Ellipse(float cx, float cy, float rx, float ry, ArtColor fill, bool outline = true) {
    ArtColor f = Tone(fill);
    out += "<ellipse cx=\"" + N(cx) + "\" cy=\"" + N(cy) + "\" rx=\"" + N(rx) + "\" ry=\"" + N(ry) + "\" fill=\"" +
           f.Hex() + "\"";
    if (outline) out += " stroke=\"" + f.Darker(0.55f).Hex() + "\" stroke-width=\"4\"";
    out += "/>\n";
  }
  // A rounded limb drawn as a wide outline stroke under a narrower fill stroke.
  void Limb(float x0, float y0, float x1, float y1, float r, ArtColor fill) {
    ArtColor f = Tone(fill);
    std::string d = "M" + N(x0) + " " + N(y0) + " L" + N(x1) + " " + N(y1);
    // The under-stroke is 8 wider than the fill stroke, which leaves a 4 unit outline on both
    // sides: r = 9 gives widths 26 and 18. Round caps carry the outline around the ends.
    out += "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + f.Darker(0.55f).Hex() + "\" stroke-width=\"" +
           N(2 * r + 8) + "\" stroke-linecap=\"round\"/>\n";
    out += "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + f.Hex() + "\" stroke-width=\"" + N(2 * r) +
           "\" stroke-linecap=\"round\"/>\n";
  }
  // For detail lines only: a silhouette gets nothing from this method, so a line that must show
  // there needs Path or Limb.
  void Stroke(const std::string& d, ArtColor colour, float width) {
    if (params.silhouette) return;
    out += "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + colour.Hex() + "\" stroke-width=\"" + N(width) +
           "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
  }
  void Dot(float cx, float cy, float r, ArtColor fill, float opacity = 1) {
    if (params.silhouette) return;
    out += "<circle cx=\"" + N(cx) + "\" cy=\"" + N(cy) + "\" r=\"" + N(r) + "\" fill=\"" + fill.Hex() + "\"";
    if (opacity < 1) out += " opacity=\"" + N(opacity) + "\"";
    out += "/>\n";
  }
  // Opacity is written as literal text because N would round 0.55 to one decimal.
  void Blush(float cx, float cy) {
    if (params.silhouette) return;
    out += "<ellipse cx=\"" + N(cx) + "\" cy=\"" + N(cy) + "\" rx=\"9\" ry=\"5\" fill=\"" + BLUSH.Hex() +
           "\" opacity=\"0.55\"/>\n";
  }
  // Cheering is tested first, so the closed happy eye replaces whichever eye style the params
  // hold. Offsets scale with size, so x and y are the eye's centre at any size.
  void Eye(float x, float y, float size, bool outer) {  // outer: the side the lashes go
    float k = size;
    if (params.cheering) {
      // The control point lies above the ends, which bends the line into an arch. With k = 1 the
      // ends are at y + 3 and the top reaches y - 2.
      Stroke("M" + N(x - 7 * k) + " " + N(y + 3 * k) + " Q" + N(x) + " " + N(y - 7 * k) + " " + N(x + 7 * k) + " " +
                 N(y + 3 * k),
             INK, 3.5f * k);
      return;
    }
    if (params.eyes == FollowerEyes::Slant) {
      // SVG's y axis points down, so a positive angle turns clockwise. 14 on the left eye and -14
      // on the right one lift the outer corner of both.
      float tilt = outer ? -14 : 14;
      // The ellipse is appended directly, without going through Tone or Dot, so the silhouette
      // check has to be made here.
      if (params.silhouette) return;
      out += "<ellipse cx=\"" + N(x) + "\" cy=\"" + N(y) + "\" rx=\"" + N(8 * k) + "\" ry=\"" + N(5 * k) +
             "\" fill=\"" + INK.Hex() + "\" transform=\"rotate(" + N(tilt) + " " + N(x) + " " + N(y) + ")\"/>\n";
      Dot(x + 2 * k, y - 1.5f * k, 1.8f * k, WHITE);
      return;
    }
    if (params.silhouette) return;
    out += "<ellipse cx=\"" + N(x) + "\" cy=\"" + N(y) + "\" rx=\"" + N(7 * k) + "\" ry=\"" + N(8.5f * k) +
           "\" fill=\"" + INK.Hex() + "\"/>\n";
    // Highlights sit on the same side in both eyes, as if lit by one light, so they are not
    // mirrored the way the lashes are.
    Dot(x + 2.5f * k, y - 3 * k, 2.6f * k, WHITE);
    Dot(x - 2 * k, y + 3 * k, 1.2f * k, WHITE, 0.8f);
    if (params.eyes == FollowerEyes::Lashes) {
      // True sends the lashes right, false left. An eye at x = 152 with size 1 and true gets its
      // lower lash from x = 158 to 163.
      float s = outer ? 1.0f : -1.0f;
      Stroke("M" + N(x + s * 6 * k) + " " + N(y - 6 * k) + " L" + N(x + s * 11 * k) + " " + N(y - 10 * k), INK, 2.5f);
      Stroke("M" + N(x + s * 2 * k) + " " + N(y - 8.5f * k) + " L" + N(x + s * 4 * k) + " " + N(y - 13 * k), INK, 2.5f);
    }
  }
  // The first x must be the eye further left on screen, since the flags mirror tilt and lashes
  // outward from the face.
  void Eyes(float lx, float rx, float y, float size = 1.0f) {
    Eye(lx, y, size, false);
    Eye(rx, y, size, true);
  }
  // Two shallow dips meet at x, forming a w-shaped mouth. The w argument is half the width: x =
  // 128 and w = 9 span 119 to 137.
  void Smile(float x, float y, float w) {
    Stroke("M" + N(x - w) + " " + N(y) + " Q" + N(x - w / 2) + " " + N(y + w * 0.6f) + " " + N(x) + " " + N(y) + " Q" +
               N(x + w / 2) + " " + N(y + w * 0.6f) + " " + N(x + w) + " " + N(y),
           INK, 2.8f);
  }
  // x and y mark the knot, which is painted last to cover the meeting tips of the two loops. The
  // drawing functions call this at their end so that nothing overlaps the bow.
  void Bow(float x, float y) {
    if (!params.bow) return;
    ArtColor c = params.bowColor;
    Path("M" + N(x) + " " + N(y) + " L" + N(x - 18) + " " + N(y - 11) + " L" + N(x - 18) + " " + N(y + 11) + " Z", c);
    Path("M" + N(x) + " " + N(y) + " L" + N(x + 18) + " " + N(y - 11) + " L" + N(x + 18) + " " + N(y + 11) + " Z", c);
    Ellipse(x, y, 6, 6, c.Lighter(0.15f));
  }
  // Bypasses Tone and the silhouette check, so callers must leave out face details themselves.
  void Raw(const std::string& s) { out += s; }

  const FollowerArtParams& params;
  std::string out;
};

// The tail comes before the body and the ears before the head, so the later shapes hide where they
// join.
void Cat(Pen& pen, const FollowerArtParams& p) {
  ArtColor fur = p.bodyColor;
  pen.Limb(168, 218, 208, 168, 9, fur);  // tail
  pen.Limb(208, 168, 206, 140, 9, fur);
  pen.Path("M82 238 Q68 168 128 150 Q188 168 174 238 Z", fur);
  pen.Ellipse(128, 208, 26, 27, p.bellyColor, false);
  if (p.cheering) {
    pen.Limb(96, 186, 72, 150, 10, fur);
    pen.Limb(160, 186, 184, 150, 10, fur);
  }
  pen.Ellipse(108, 234, 15, 9, fur);
  pen.Ellipse(148, 234, 15, 9, fur);
  pen.Path("M80 94 L84 38 L122 64 Z", fur);
  pen.Path("M176 94 L172 38 L134 64 Z", fur);
  pen.Path("M88 80 L90 52 L110 66 Z", p.accentColor);
  pen.Path("M168 80 L166 52 L146 66 Z", p.accentColor);
  pen.Ellipse(128, 108, 58, 48, fur);
  pen.Ellipse(128, 124, 26, 17, p.bellyColor, false);
  pen.Eyes(104, 152, 106);
  pen.Raw(p.silhouette
              ? ""
              : "<path d=\"M122 118 L134 118 L128 125 Z\" fill=\"" + p.accentColor.Darker(0.2f).Hex() + "\"/>\n");
  pen.Smile(128, 128, 9);
  pen.Blush(90, 124);
  pen.Blush(166, 124);
  // Whiskers spread outward: they start 8 apart at the cheek, at y 116 and 124, and end 16 apart,
  // at 108 and 124.
  for (float dy : {-4.0f, 4.0f}) {
    pen.Stroke("M78 " + N(120 + dy) + " L56 " + N(116 + dy * 2), INK.Lighter(0.3f), 2.0f);
    pen.Stroke("M178 " + N(120 + dy) + " L200 " + N(116 + dy * 2), INK.Lighter(0.3f), 2.0f);
  }
  pen.Bow(98, 66);
}

void Penguin(Pen& pen, const FollowerArtParams& p) {
  ArtColor coat = p.bodyColor;
  // Either pair of wings is painted before the body ellipse, which covers the wing roots.
  if (p.cheering) {
    pen.Path("M66 150 Q30 120 28 92 Q52 104 76 136 Z", coat);
    pen.Path("M190 150 Q226 120 228 92 Q204 104 180 136 Z", coat);
  } else {
    pen.Path("M66 140 Q36 180 48 214 Q70 196 76 160 Z", coat);
    pen.Path("M190 140 Q220 180 208 214 Q186 196 180 160 Z", coat);
  }
  pen.Ellipse(106, 236, 18, 8, p.accentColor);
  pen.Ellipse(150, 236, 18, 8, p.accentColor);
  pen.Ellipse(128, 150, 68, 84, coat);
  pen.Path("M128 96 Q150 76 164 100 Q176 126 170 170 Q168 222 128 226 Q88 222 86 170 Q80 126 92 100 Q106 76 128 96 Z",
           p.bellyColor);
  pen.Eyes(108, 148, 112);
  pen.Path("M116 124 L140 124 L128 140 Z", p.accentColor);
  pen.Blush(96, 134);
  pen.Blush(160, 134);
  pen.Bow(96, 76);
}

void Otter(Pen& pen, const FollowerArtParams& p) {
  ArtColor fur = p.bodyColor;
  pen.Limb(160, 226, 214, 232, 13, fur.Darker(0.1f));
  pen.Ellipse(128, 176, 52, 62, fur);
  pen.Ellipse(128, 188, 33, 42, p.bellyColor, false);
  pen.Ellipse(106, 236, 16, 8, fur.Darker(0.1f));
  pen.Ellipse(150, 236, 16, 8, fur.Darker(0.1f));
  if (p.cheering) {
    pen.Limb(92, 150, 70, 112, 10, fur);
    pen.Limb(164, 150, 186, 112, 10, fur);
    // The accent-coloured item moves with the pose: here it sits just above the raised right paw.
    pen.Ellipse(186, 104, 13, 10, p.accentColor);
  } else {
    // Painted before the paws so they appear to grip it: it spans x 113 to 143, and each paw
    // overlaps 10 units of that.
    pen.Ellipse(128, 166, 15, 11, p.accentColor);
    pen.Ellipse(112, 160, 11, 10, fur);
    pen.Ellipse(144, 160, 11, 10, fur);
  }
  pen.Ellipse(84, 72, 13, 13, fur);
  pen.Ellipse(172, 72, 13, 13, fur);
  pen.Ellipse(128, 100, 54, 44, fur);
  pen.Ellipse(128, 118, 30, 20, p.bellyColor, false);
  pen.Eyes(106, 150, 96);
  if (!p.silhouette) pen.Raw("<ellipse cx=\"128\" cy=\"110\" rx=\"9\" ry=\"6\" fill=\"" + INK.Hex() + "\"/>\n");
  pen.Smile(128, 120, 8);
  for (float x : {108.0f, 114.0f, 142.0f, 148.0f}) pen.Dot(x, 124, 1.8f, INK.Lighter(0.3f));
  pen.Blush(92, 116);
  pen.Blush(164, 116);
  pen.Bow(100, 62);
}

void Seal(Pen& pen, const FollowerArtParams& p) {
  ArtColor skin = p.bodyColor;
  pen.Path("M170 222 Q206 206 224 222 Q210 240 186 238 Z", skin.Darker(0.12f));
  pen.Path("M70 238 Q56 150 98 112 Q128 80 160 106 Q198 138 188 238 Z", skin);
  pen.Ellipse(128, 196, 34, 38, p.bellyColor, false);
  // Flippers follow the body and belly, so they lie on top of them in both poses.
  if (p.cheering) {
    pen.Path("M84 168 Q50 140 42 112 Q70 124 92 150 Z", skin.Darker(0.12f));
    pen.Path("M176 168 Q206 140 214 112 Q188 124 168 150 Z", skin.Darker(0.12f));
  } else {
    pen.Path("M84 176 Q52 200 56 226 Q80 214 92 190 Z", skin.Darker(0.12f));
    pen.Path("M176 176 Q206 200 202 226 Q180 214 170 190 Z", skin.Darker(0.12f));
  }
  // Gives x = 100, 128 and 156, with the middle spot 8 units higher to follow the curve of the
  // head.
  for (int i = 0; i < 3; ++i) pen.Dot(float(100 + 28 * i), float(i == 1 ? 96 : 104), 3, skin.Lighter(0.4f), 0.8f);
  pen.Eyes(110, 150, 124, 1.15f);
  pen.Ellipse(120, 142, 10, 8, p.bellyColor, false);
  pen.Ellipse(140, 142, 10, 8, p.bellyColor, false);
  if (!p.silhouette) pen.Raw("<ellipse cx=\"130\" cy=\"136\" rx=\"6\" ry=\"4.5\" fill=\"" + INK.Hex() + "\"/>\n");
  for (float x : {116.0f, 122.0f, 138.0f, 144.0f}) pen.Dot(x, 144, 1.6f, INK.Lighter(0.3f));
  pen.Blush(100, 140);
  pen.Blush(160, 140);
  pen.Bow(106, 100);
}

void Turtle(Pen& pen, const FollowerArtParams& p) {
  ArtColor skin = p.bodyColor, shell = p.accentColor;
  for (float x : {74.0f, 112.0f, 156.0f, 194.0f}) pen.Ellipse(x, 228, 15, 12, skin);
  pen.Path("M222 198 L244 206 L222 212 Z", skin);
  // Neck end, head and all face parts are placed relative to this, so cheering lifts them together
  // by 28 units. The shell is painted afterwards and hides the root of the neck.
  float headY = p.cheering ? 132 : 160;
  pen.Limb(70, 196, 54, headY + 10, 16, skin);
  pen.Ellipse(50, headY, 32, 28, skin);
  pen.Path("M56 212 Q56 110 142 102 Q226 110 226 212 Z", shell);
  pen.Ellipse(141, 210, 88, 13, p.bellyColor);
  ArtColor line = shell.Darker(0.3f);
  pen.Stroke("M112 132 L170 132 L186 166 L170 196 L112 196 L96 166 Z", line, 4);
  // One spoke runs outward from each corner of the hexagon above, so moving a corner means
  // changing both paths.
  pen.Stroke("M112 132 L96 112 M170 132 L186 112 M96 166 L62 166 M186 166 L220 166 M112 196 L100 210 M170 196 L182 210",
             line, 4);
  pen.Dot(126, 152, 8, shell.Lighter(0.35f), 0.6f);
  // The head is seen from the side, so one eye is drawn directly rather than a pair through Eyes.
  pen.Eye(44, headY - 4, 1.0f, false);
  pen.Smile(40, headY + 10, 7);
  pen.Blush(62, headY + 8);
  pen.Bow(58, headY - 30);
}

void Pelican(Pen& pen, const FollowerArtParams& p) {
  ArtColor feathers = p.bodyColor, beak = p.accentColor;
  pen.Stroke("M126 212 L122 236 M152 212 L156 236", beak.Darker(0.2f), 7);
  pen.Ellipse(118, 238, 14, 5, beak);
  pen.Ellipse(160, 238, 14, 5, beak);
  pen.Ellipse(146, 172, 64, 50, feathers);
  if (p.cheering) pen.Path("M168 150 Q214 96 236 92 Q226 140 190 176 Z", p.bellyColor);
  else pen.Path("M150 150 Q200 140 216 186 Q182 204 150 186 Z", p.bellyColor);
  pen.Limb(108, 150, 104, 112, 20, feathers);
  pen.Ellipse(106, 92, 34, 32, feathers);
  // The lower beak goes first, and the upper beak then covers its top edge.
  pen.Path("M90 96 L26 112 Q40 146 92 126 Z", beak.Lighter(0.25f));
  pen.Path("M92 90 L22 104 L28 112 L92 102 Z", beak);
  pen.Eye(108, 84, 0.95f, true);
  pen.Blush(120, 102);
  pen.Bow(118, 60);
}

void Frog(Pen& pen, const FollowerArtParams& p) {
  ArtColor skin = p.bodyColor;
  pen.Ellipse(54, 222, 24, 16, skin);
  pen.Ellipse(202, 222, 24, 16, skin);
  // One outline covers body and eye bumps, so no seam shows between them. It is mirrored about x =
  // 128, where matching x values add up to 256, such as 40 and 216; change both halves together.
  pen.Path(
      "M40 220 Q28 154 68 134 Q58 92 94 92 Q122 92 120 122 Q128 120 136 122 Q134 92 162 92 Q198 92 188 134 "
      "Q228 154 216 220 Q128 250 40 220 Z",
      skin);
  pen.Ellipse(128, 200, 50, 28, p.bellyColor, false);
  if (!p.silhouette) {
    pen.Ellipse(94, 116, 17, 17, WHITE, false);
    pen.Ellipse(162, 116, 17, 17, WHITE, false);
  }
  pen.Eyes(95, 161, 117, 1.05f);
  pen.Stroke("M92 162 Q128 186 164 162", INK, 3.5f);
  pen.Blush(80, 160);
  pen.Blush(176, 160);
  if (p.cheering) {
    pen.Limb(66, 184, 36, 150, 10, skin);
    pen.Limb(190, 184, 220, 150, 10, skin);
  } else {
    pen.Ellipse(96, 232, 16, 8, skin.Lighter(0.1f));
    pen.Ellipse(160, 232, 16, 8, skin.Lighter(0.1f));
  }
  pen.Bow(128, 104);
}

void Claw(Pen& pen, float cx, float cy, bool left, ArtColor shell) {
  // Multiplying the x offsets by this mirrors one shape for both sides. An offset of 30 lands at
  // 20 for the left claw at 50 and at 236 for the right claw at 206.
  float s = left ? -1.0f : 1.0f;
  pen.Path("M" + N(cx) + " " + N(cy + 14) + " Q" + N(cx + s * 30) + " " + N(cy + 10) + " " + N(cx + s * 26) + " " +
               N(cy - 16) + " Q" + N(cx + s * 12) + " " + N(cy - 2) + " " + N(cx + s * 4) + " " + N(cy - 4) + " Q" +
               N(cx - s * 20) + " " + N(cy - 10) + " " + N(cx - s * 14) + " " + N(cy + 8) + " Z",
           shell);
  pen.Path("M" + N(cx + s * 6) + " " + N(cy - 2) + " Q" + N(cx + s * 4) + " " + N(cy - 36) + " " + N(cx + s * 28) +
               " " + N(cy - 30) + " Q" + N(cx + s * 24) + " " + N(cy - 14) + " " + N(cx + s * 8) + " " + N(cy - 6) +
               " Z",
           shell.Lighter(0.1f));
}

void Crab(Pen& pen, const FollowerArtParams& p) {
  ArtColor shell = p.bodyColor;
  for (int i = 0; i < 3; ++i) {
    // Each pair of legs starts 12 lower and reaches 6 further out: the left feet land at x = 44,
    // 38 and 32. The body painted later hides the upper ends.
    float y = 188 + 12 * float(i);
    pen.Limb(84, y, 44 - 6 * float(i), y + 30, 5, shell.Darker(0.12f));
    pen.Limb(172, y, 212 + 6 * float(i), y + 30, 5, shell.Darker(0.12f));
  }
  // Arms end at clawY + 12, just inside the base of the claw, so arm and claw move together and
  // the claw covers the joint.
  float clawY = p.cheering ? 80 : 130;
  pen.Limb(82, 176, 56, clawY + 12, 8, shell);
  pen.Limb(174, 176, 200, clawY + 12, 8, shell);
  Claw(pen, 50, clawY, true, shell);
  Claw(pen, 206, clawY, false, shell);
  pen.Limb(110, 150, 104, 112, 5, shell);
  pen.Limb(146, 150, 152, 112, 5, shell);
  pen.Ellipse(128, 184, 74, 48, shell);
  pen.Ellipse(128, 200, 46, 24, p.bellyColor, false);
  pen.Dot(104, 164, 6, shell.Lighter(0.4f), 0.7f);
  if (!p.silhouette) {
    pen.Ellipse(104, 104, 14, 14, WHITE);
    pen.Ellipse(152, 104, 14, 14, WHITE);
  } else {
    pen.Ellipse(104, 104, 14, 14, shell);
    pen.Ellipse(152, 104, 14, 14, shell);
  }
  pen.Eyes(104, 152, 104, 0.9f);
  pen.Smile(128, 182, 10);
  pen.Blush(98, 184);
  pen.Blush(158, 184);
  pen.Bow(128, 154);
}

// Hues are in degrees, and saturation and lightness run from 0 to 1, as FromHsl expects. The belly
// colour is used exactly as given, without jitter.
struct KindPalette {
  const char* name;
  std::array<float, 3> bodyHues;  // one is chosen, then jittered
  float sat, light;
  ArtColor belly;
  float accentHue, accentSat, accentLight;
};

// Rows are looked up by the numeric value of FollowerKind, so their order must follow the enum.
// Jitter may push a hue below 0 or past 360, which FromHsl wraps.
const std::array<KindPalette, FollowerArt::KINDS> KIND_PALETTES = {{
    {"cat", {28, 35, 230}, 0.75f, 0.66f, {255, 246, 234}, 0, 0.7f, 0.76f},
    {"penguin", {225, 215, 235}, 0.25f, 0.32f, {251, 248, 242}, 36, 0.9f, 0.62f},
    {"otter", {24, 28, 20}, 0.38f, 0.46f, {240, 220, 192}, 205, 0.25f, 0.72f},
    {"seal", {210, 200, 30}, 0.14f, 0.66f, {232, 236, 240}, 210, 0.15f, 0.5f},
    {"turtle", {95, 85, 105}, 0.45f, 0.64f, {232, 217, 168}, 120, 0.35f, 0.42f},
    {"pelican", {40, 200, 30}, 0.12f, 0.95f, {214, 222, 232}, 34, 0.9f, 0.6f},
    {"frog", {105, 140, 200}, 0.48f, 0.58f, {236, 246, 208}, 340, 0.7f, 0.75f},
    {"crab", {8, 18, 350}, 0.78f, 0.6f, {255, 222, 200}, 20, 0.7f, 0.7f},
}};

// Scrambles the bits so that nearby inputs give unrelated outputs; unsigned overflow simply wraps.
// Zero maps to zero, which is why the callers add constants first.
uint32_t Mix(uint32_t z) {
  z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
  z = (z ^ (z >> 13)) * 0xC2B2AE35u;
  return z ^ (z >> 16);
}

}  // namespace

const char* FollowerArt::Name(FollowerKind kind) {
  // A value past the end falls back to the last row, as in ParamsFor.
  size_t i = std::clamp<size_t>(size_t(kind), 0, KINDS - 1);
  return KIND_PALETTES[i].name;
}

FollowerArtParams FollowerArt::ParamsFor(FollowerKind kind, uint32_t seed) {
  size_t index = std::min<size_t>(size_t(kind), KINDS - 1);
  const KindPalette& pal = KIND_PALETTES[index];
  // The index term gives different kinds different looks for the same seed, and the 13 keeps seed
  // 0 with kind 0 from starting at zero.
  uint32_t state = Mix(seed * 2654435761u + uint32_t(index) * 97u + 13u);
  // All draws advance this one state, so adding or moving a draw changes the later traits of
  // existing seeds.
  auto next = [&state]() { return state = Mix(state + 0x9E3779B9u); };
  // Dropping 8 bits leaves 24, which a float holds exactly. A draw of half of 2^24 in range(0.92,
  // 1.08) gives 1.0.
  auto range = [&](float lo, float hi) { return lo + (hi - lo) * float(next() >> 8) / float(1u << 24); };

  // Silhouette and cheering are not set below; they keep their defaults until the caller changes
  // them.
  FollowerArtParams p;
  p.kind = FollowerKind(index);
  // A cat that picks 35 ends up with a hue between about 27 and 43.
  float hue = pal.bodyHues[next() % 3] + range(-8, 8);
  p.bodyColor = ArtColor::FromHsl(hue, pal.sat + range(-0.06f, 0.06f), pal.light + range(-0.05f, 0.05f));
  p.bellyColor = pal.belly;
  p.accentColor = ArtColor::FromHsl(pal.accentHue + range(-10, 10), pal.accentSat, pal.accentLight);
  p.eyes = FollowerEyes(next() % 3);
  // Remainders 0, 1 and 2 out of ten give a bow, about three animals in ten.
  p.bow = next() % 10 < 3;
  // Drawn even without a bow, so the number of draws stays fixed and chubby does not depend on
  // p.bow.
  p.bowColor = ArtColor::FromHsl(range(0, 360), 0.7f, 0.62f);
  p.chubby = range(0.92f, 1.08f);
  return p;
}

std::string FollowerArt::Svg(const FollowerArtParams& params) {
  FollowerArtParams p = params;
  // NaN would pass through clamp unchanged and reach the number formatting, so non-finite values
  // become the neutral width first.
  p.chubby = std::isfinite(p.chubby) ? std::clamp(p.chubby, 0.85f, 1.15f) : 1.0f;
  Pen pen(p);
  switch (p.kind) {
    case FollowerKind::Cat: Cat(pen, p); break;
    case FollowerKind::Penguin: Penguin(pen, p); break;
    case FollowerKind::Otter: Otter(pen, p); break;
    case FollowerKind::Seal: Seal(pen, p); break;
    case FollowerKind::Turtle: Turtle(pen, p); break;
    case FollowerKind::Pelican: Pelican(pen, p); break;
    case FollowerKind::Frog: Frog(pen, p); break;
    // Takes unknown kinds as well as the crab, so any value still yields a drawing.
    default: Crab(pen, p); break;
  }
  std::string size = std::to_string(SIZE);
  // Keeps the centre line x = 128 in place while widths scale. With chubby 1.1 the shift is -12.8,
  // so x = 70 moves to 64.2 and 128 stays at 128. Heights do not change.
  float shift = 128 * (1 - p.chubby);
  // The shadow stays outside the scaled group and applies chubby to its own radius. Drawing
  // coordinates are fixed numbers, so a different SIZE would change the canvas but not the
  // animal's proportions within it.
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + size + "\" height=\"" + size + "\" viewBox=\"0 0 " +
         size + " " + size + "\">\n<ellipse cx=\"128\" cy=\"242\" rx=\"" + N(84 * p.chubby) +
         "\" ry=\"9\" fill=\"#1e2a3a\" opacity=\"0.15\"/>\n<g transform=\"matrix(" + Thousandths(p.chubby) + " 0 0 1 " +
         N(shift) + " 0)\">\n" + pen.out + "</g>\n</svg>\n";
}

}  // namespace driftline
