/*
 * Builds SVG text for cartoon animals out of fixed path strings chosen by part name and label.
 * PartSvg and PortraitSvg both create a Sketch and hand it to Paint, which picks the painter for
 * the part; the painters append elements to the Sketch, and Document wraps the collected text in
 * an svg root. The painters work in one shared 256 x 256 frame, so a single part and a whole
 * animal use the same coordinates and differ only in the viewBox. Later elements cover earlier
 * ones, so the order of calls is the stacking order. An unknown part or label travels back as
 * false and ends as an empty string.
 */
#include "scenery/FollowerPartArt.h"

#include <optional>

#include "scenery/FishArt.h"

namespace driftline {

namespace {

std::string N(float v) { return ArtNumber(v); }

const ArtColor INK{58, 43, 51};
const ArtColor WHITE{255, 255, 255};
// The one tone a silhouette is made of. Outlines come from it too: Tone swaps it in before the
// edge is darkened.
const ArtColor SHADOW{138, 148, 168};
const ArtColor BLUSH{242, 150, 142};
const ArtColor EAR_INNER{246, 168, 184};

// The marking PaintBody lays over the filled body. Bands is the exception: it replaces the fill
// itself, on body and tail alike, and adds nothing on top.
enum class Pattern { None, Flames, Wave, Bands, Shine, Petals, CatStripes, TigerStripes, Spots, Patch, Muzzle, Belly };
enum class TailShape { Nub, Long, Puff, Flame, Drop, Wag };

// Shared by body and tail, so one label gives both the same colours. The initialisers below are
// positional, so a new or moved member must keep their order in step.
struct Style {
  ArtColor top;
  // Lower end of the gradient, and also the base colour of the outlines and the feet.
  ArtColor bottom;
  Pattern pattern = Pattern::None;
  // Selects the woolly body outline; the tail shapes take no notice of it.
  bool fluffy = false;
  // Colour of the marking. It has no effect with Pattern::None or Pattern::Bands.
  ArtColor detail{255, 255, 255};
  TailShape tail = TailShape::Nub;
};

// Leaves the remaining members at their defaults, so these labels get an unmarked body and a Nub
// tail.
Style Solid(ArtColor c) { return {c.Lighter(0.12f), c}; }
Style Grad(ArtColor a, ArtColor b, TailShape tail = TailShape::Puff) {
  return {a, b, Pattern::Shine, false, WHITE, tail};
}

// Matches the label exactly, including case and underscores. There is no entry for "Empty", so a
// body or tail with that label counts as unknown and makes PortraitSvg return an empty string.
std::optional<Style> StyleFor(std::string_view label) {
  if (label == "Red") return Solid({232, 81, 79});
  if (label == "Yellow") return Solid({246, 207, 74});
  if (label == "Green") return Solid({108, 196, 106});
  if (label == "Light_Blue") return Solid({143, 211, 244});
  if (label == "Blue") return Solid({79, 127, 224});
  if (label == "Pink") return Solid({245, 154, 192});
  if (label == "Grey") return Solid({164, 171, 184});
  if (label == "Coral") return Solid({244, 138, 110});
  if (label == "Fire")
    return Style{{255, 214, 90}, {232, 70, 40}, Pattern::Flames, false, {255, 240, 160}, TailShape::Flame};
  if (label == "Water") return Style{{170, 228, 255}, {40, 110, 210}, Pattern::Wave, false, WHITE, TailShape::Drop};
  if (label == "Rainbow") return Style{{255, 120, 120}, {120, 140, 255}, Pattern::Bands, false, WHITE, TailShape::Puff};
  if (label == "Pearl") return Style{{255, 255, 255}, {226, 214, 240}, Pattern::Shine, false, WHITE, TailShape::Puff};
  if (label == "Gold")
    return Style{{255, 230, 122}, {212, 162, 26}, Pattern::Shine, false, {255, 250, 210}, TailShape::Puff};
  if (label == "Sakura")
    return Style{{255, 232, 240}, {246, 184, 208}, Pattern::Petals, false, {236, 110, 150}, TailShape::Puff};
  if (label == "G_Pink") return Grad({255, 156, 207}, {255, 95, 168});
  if (label == "G_Light_Pink") return Grad({255, 228, 240}, {255, 179, 212});
  if (label == "G_Purple") return Grad({201, 160, 255}, {138, 92, 224});
  if (label == "G_Blue") return Grad({168, 224, 255}, {75, 141, 240});
  if (label == "G_Yellow") return Grad({255, 243, 160}, {255, 200, 61});
  if (label == "G_White") return Grad({255, 255, 255}, {214, 222, 236});
  if (label == "G_Grey") return Grad({224, 227, 234}, {141, 148, 163});
  if (label == "Cat")
    return Style{{248, 180, 110}, {236, 150, 80}, Pattern::CatStripes, false, {200, 110, 50}, TailShape::Long};
  if (label == "Rabbit")
    return Style{{252, 249, 246}, {236, 230, 226}, Pattern::Belly, false, {255, 214, 226}, TailShape::Puff};
  if (label == "Dog")
    return Style{{230, 184, 128}, {214, 156, 96}, Pattern::Patch, false, {150, 96, 56}, TailShape::Wag};
  if (label == "Bear")
    return Style{{182, 126, 76}, {156, 102, 58}, Pattern::Muzzle, false, {232, 200, 160}, TailShape::Puff};
  if (label == "Rat")
    return Style{{178, 184, 194}, {150, 156, 168}, Pattern::Belly, false, {250, 212, 222}, TailShape::Long};
  if (label == "Sheep")
    return Style{{252, 248, 238}, {236, 228, 212}, Pattern::Muzzle, true, {120, 100, 96}, TailShape::Puff};
  if (label == "Tiger")
    return Style{{250, 170, 80}, {238, 140, 50}, Pattern::TigerStripes, false, {50, 36, 40}, TailShape::Long};
  // For the alpacas without a marking, WHITE only fills the detail slot so that the tail can
  // follow it in the initialiser.
  if (label == "Alpaca_Brown")
    return Style{{182, 128, 84}, {160, 104, 58}, Pattern::None, true, WHITE, TailShape::Puff};
  if (label == "Alpaca_LBrown")
    return Style{{236, 196, 146}, {217, 170, 116}, Pattern::None, true, WHITE, TailShape::Puff};
  if (label == "Alpaca_White")
    return Style{{255, 253, 248}, {240, 234, 222}, Pattern::None, true, WHITE, TailShape::Puff};
  if (label == "Alpaca_BrownSpot")
    return Style{{252, 244, 228}, {236, 224, 204}, Pattern::Spots, true, {150, 98, 58}, TailShape::Puff};
  if (label == "Alpaca_BlackSpot")
    return Style{{255, 255, 255}, {232, 234, 238}, Pattern::Spots, true, {50, 44, 52}, TailShape::Puff};
  if (label == "Alpaca_DBrown") return Style{{128, 82, 52}, {104, 62, 36}, Pattern::None, true, WHITE, TailShape::Puff};
  if (label == "Alpaca_Gold")
    return Style{{255, 228, 120}, {220, 168, 40}, Pattern::Shine, true, {255, 250, 210}, TailShape::Puff};
  return std::nullopt;
}

// Collects one drawing. In a silhouette every fill is one muted tone.
class Sketch {
 public:
  // The prefix starts each gradient id and a counter ends it, so a part's first gradient is
  // "body_0" or "ear_l_0". Ids therefore stay distinct within a drawing and between the documents
  // of different parts.
  Sketch(std::string idPrefix, bool silhouette) : prefix_(std::move(idPrefix)), silhouette_(silhouette) {}

  bool Silhouette() const { return silhouette_; }
  ArtColor Tone(ArtColor c) const { return silhouette_ ? SHADOW : c; }

  // A vertical two-stop gradient; returns the fill reference.
  std::string Gradient(ArtColor top, ArtColor bottom) {
    // A plain colour instead of a reference: callers put the result into a fill attribute either
    // way, and no definition is written.
    if (silhouette_) return SHADOW.Hex();
    std::string id = prefix_ + std::to_string(next_++);
    // SVG measures these 0 to 1 coordinates against the box of the shape being filled, so one
    // gradient used on two shapes runs its full range from top to bottom in each.
    defs_ += "<linearGradient id=\"" + id + "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"" +
             top.Hex() + "\"/><stop offset=\"1\" stop-color=\"" + bottom.Hex() + "\"/></linearGradient>\n";
    return "url(#" + id + ")";
  }
  // The rainbow counterpart of Gradient, drawing ids from the same counter. Six stops sit at i /
  // 5, so the third colour (i = 2) lands at 0.4 and the last at exactly 1; SVG blends between
  // them, giving soft transitions rather than hard edges.
  std::string Bands() {
    if (silhouette_) return SHADOW.Hex();
    std::string id = prefix_ + std::to_string(next_++);
    const char* colours[] = {"#ff7a7a", "#ffb86b", "#ffe66b", "#8fe07a", "#7ac8ff", "#a58cff"};
    defs_ += "<linearGradient id=\"" + id + "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">";
    for (int i = 0; i < 6; ++i) {
      defs_ += "<stop offset=\"" + N(static_cast<float>(i) / 5.0f) + "\" stop-color=\"" + colours[i] + "\"/>";
    }
    defs_ += "</linearGradient>\n";
    return "url(#" + id + ")";
  }
  // Writes the fill as given, so the caller must already have chosen the silhouette tone, through
  // Gradient, Bands or Tone. Only the edge is toned here. Unlike Fill, Dot and Stroke, this still
  // draws in a silhouette, which is why the main shapes go through it.
  void Path(const std::string& d, const std::string& fill, ArtColor edge, float width = 4) {
    out_ += "<path d=\"" + d + "\" fill=\"" + fill + "\" stroke=\"" + Tone(edge).Darker(0.55f).Hex() +
            "\" stroke-width=\"" + N(width) + "\" stroke-linejoin=\"round\"/>\n";
  }
  // For details lying inside a shape already drawn. A silhouette drops them, since in one flat
  // tone they would add nothing but could spoil the plain shape.
  void Fill(const std::string& d, ArtColor fill, float opacity = 1) {
    if (silhouette_) return;
    out_ += "<path d=\"" + d + "\" fill=\"" + fill.Hex() + "\"";
    if (opacity < 1) out_ += " opacity=\"" + N(opacity) + "\"";
    out_ += "/>\n";
  }
  // Takes a ready fill under the same rule as Path: a raw colour must pass through Tone first or
  // it would show in a silhouette.
  void Ellipse(float cx, float cy, float rx, float ry, const std::string& fill, ArtColor edge, bool outline = true) {
    out_ += "<ellipse cx=\"" + N(cx) + "\" cy=\"" + N(cy) + "\" rx=\"" + N(rx) + "\" ry=\"" + N(ry) + "\" fill=\"" +
            fill + "\"";
    if (outline) out_ += " stroke=\"" + Tone(edge).Darker(0.55f).Hex() + "\" stroke-width=\"4\"";
    out_ += "/>\n";
  }
  void Dot(float cx, float cy, float r, ArtColor fill, float opacity = 1) {
    if (silhouette_) return;
    out_ += "<circle cx=\"" + N(cx) + "\" cy=\"" + N(cy) + "\" r=\"" + N(r) + "\" fill=\"" + fill.Hex() + "\"";
    if (opacity < 1) out_ += " opacity=\"" + N(opacity) + "\"";
    out_ += "/>\n";
  }
  void Stroke(const std::string& d, ArtColor colour, float width) {
    if (silhouette_) return;
    out_ += "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + colour.Hex() + "\" stroke-width=\"" + N(width) +
            "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
  }
  // Everything drawn since `from`, mirrored about the frame's middle (the right ear).
  void MirrorFrom(size_t from) {
    // The matrix sends x to 256 - x, so the Bear ear centred at 76 lands at 180 while the middle
    // line, 128, stays put. Inserting the opening tag shifts the text behind it, so any mark taken
    // after `from` is no longer valid.
    out_.insert(from, "<g transform=\"matrix(-1 0 0 1 256 0)\">\n");
    out_ += "</g>\n";
  }
  // A position in the element text, to be taken before drawing what MirrorFrom will wrap. Gradient
  // definitions live in a separate string and are not affected by the mirroring.
  size_t Mark() const { return out_.size(); }

  // Definitions go ahead of the elements that refer to them; with no gradients, as in a
  // silhouette, the defs block is left out.
  std::string Body() const { return (defs_.empty() ? "" : "<defs>\n" + defs_ + "</defs>\n") + out_; }

 private:
  std::string prefix_;
  bool silhouette_;
  int next_ = 0;
  std::string defs_;
  std::string out_;
};

// The body outline: a round, slightly pear-shaped animal standing on the ground line.
const char* BODY_OUTLINE =
    "M128 64 C192 64 220 110 220 162 C220 216 186 242 128 242 C70 242 36 216 36 162 C36 110 64 64 128 64 Z";
// The same with a woolly edge.
const char* WOOL_OUTLINE =
    "M128 58 Q146 50 160 64 Q182 60 190 80 Q210 86 210 108 Q228 122 220 142 Q232 162 220 180 Q226 204 206 214 "
    "Q200 236 176 236 Q160 248 140 240 Q128 248 116 240 Q96 248 80 236 Q56 236 50 214 Q30 204 36 180 Q24 162 36 142 "
    "Q28 122 46 108 Q46 86 66 80 Q74 60 96 64 Q110 50 128 58 Z";

// Works from back to front: feet, body, then marking. In a silhouette the markings vanish because
// they use only Fill, Dot and Stroke, leaving the feet and the outlined body.
void PaintBody(Sketch& s, const Style& style) {
  ArtColor edge = style.bottom;
  // Feet first, under the body's edge.
  s.Ellipse(96, 238, 20, 10, s.Tone(style.bottom.Darker(0.15f)).Hex(), edge);
  s.Ellipse(160, 238, 20, 10, s.Tone(style.bottom.Darker(0.15f)).Hex(), edge);
  std::string fill = style.pattern == Pattern::Bands ? s.Bands() : s.Gradient(style.top, style.bottom);
  s.Path(style.fluffy ? WOOL_OUTLINE : BODY_OUTLINE, fill, edge);
  switch (style.pattern) {
    case Pattern::Flames:
      s.Fill(
          "M60 110 Q70 80 84 96 Q92 60 110 84 Q122 46 140 82 Q158 58 168 92 Q184 78 194 108 Q170 100 150 112 Q128 96 "
          "106 112 Q84 100 60 110 Z",
          style.detail, 0.9f);
      s.Fill("M104 230 Q96 200 116 186 Q112 206 128 200 Q124 180 142 176 Q136 200 152 206 Q160 224 150 232 Z",
             style.detail, 0.7f);
      break;
    case Pattern::Wave:
      s.Stroke("M48 190 Q70 176 92 190 Q114 204 136 190 Q158 176 180 190 Q198 200 210 192", style.detail, 6);
      s.Stroke("M60 212 Q80 202 100 212 Q120 222 140 212 Q160 202 180 212", style.detail.Mix(style.top, 0.4f), 4);
      break;
    case Pattern::Shine:
      s.Fill("M70 120 Q78 92 104 84 Q84 104 82 128 Z", style.detail, 0.8f);
      s.Dot(178, 118, 6, style.detail, 0.8f);
      break;
    case Pattern::Petals:
      // Each pair is a flower's centre. Four dots of radius 5 sit 5 away from it, for the first at
      // x 65 and 75 and at y 181 and 191, and the white dot comes last to cover the place where
      // they overlap.
      for (auto [x, y] :
           {std::pair{70.0f, 186.0f}, std::pair{184.0f, 200.0f}, std::pair{150.0f, 224.0f}, std::pair{86.0f, 222.0f}}) {
        s.Dot(x - 5, y, 5, style.detail, 0.85f);
        s.Dot(x + 5, y, 5, style.detail, 0.85f);
        s.Dot(x, y - 5, 5, style.detail, 0.85f);
        s.Dot(x, y + 5, 5, style.detail, 0.85f);
        s.Dot(x, y, 3.5f, WHITE);
      }
      break;
    case Pattern::CatStripes:
      s.Stroke("M116 72 L120 90 M128 68 L128 92 M140 72 L136 90", style.detail, 6);
      // An ellipse written as a path, because Fill takes only paths: move to the centre (128,
      // 176), step left by the radius to x = 88, then draw one half arc to x = 168 and another
      // back. The other paths with an "m-" step followed by two arcs work the same way.
      s.Fill("M128 176 m-40 0 a40 44 0 1 0 80 0 a40 44 0 1 0 -80 0", ArtColor{255, 240, 220});
      break;
    case Pattern::TigerStripes:
      s.Stroke("M112 70 L118 92 M128 66 L128 94 M144 70 L138 92", style.detail, 7);
      s.Stroke("M40 160 L62 166 M38 186 L60 186 M216 160 L194 166 M218 186 L196 186", style.detail, 7);
      s.Fill("M128 184 m-36 0 a36 38 0 1 0 72 0 a36 38 0 1 0 -72 0", ArtColor{255, 244, 226});
      break;
    case Pattern::Spots:
      // Each entry is centre x, centre y and radius.
      for (const std::array<float, 3>& spot :
           {std::array{76.0f, 120.0f, 14.0f}, std::array{182.0f, 108.0f, 11.0f}, std::array{64.0f, 190.0f, 12.0f},
            std::array{192.0f, 184.0f, 16.0f}, std::array{150.0f, 222.0f, 10.0f}}) {
        s.Dot(spot[0], spot[1], spot[2], style.detail, 0.9f);
      }
      break;
    case Pattern::Patch:
      s.Fill("M150 118 Q182 104 190 136 Q192 166 164 164 Q146 150 150 118 Z", style.detail, 0.9f);
      s.Fill("M128 188 m-34 0 a34 36 0 1 0 68 0 a34 36 0 1 0 -68 0", ArtColor{250, 232, 206});
      break;
    // Covers y 148 to 188, so the mouth that PaintEyes draws around y = 156 falls on this patch.
    case Pattern::Muzzle: s.Fill("M128 168 m-30 0 a30 20 0 1 0 60 0 a30 20 0 1 0 -60 0", style.detail, 0.85f); break;
    case Pattern::Belly: s.Fill("M128 192 m-38 0 a38 40 0 1 0 76 0 a38 40 0 1 0 -76 0", style.detail, 0.9f); break;
    // The colours are already in the fill chosen above, so nothing is laid over it.
    case Pattern::Bands:
    case Pattern::None: break;
  }
}

// The shapes begin inside the body's area and rely on the body being painted afterwards to hide
// the joint. Puff, for example, starts at x = 188, well inside the body's right side.
void PaintTail(Sketch& s, const Style& style) {
  std::string fill = style.pattern == Pattern::Bands ? s.Bands() : s.Gradient(style.top, style.bottom);
  ArtColor edge = style.bottom;
  switch (style.tail) {
    case TailShape::Long:
      s.Path("M196 206 Q240 200 236 160 Q234 136 246 124 Q252 140 248 162 Q250 214 198 222 Z", fill, edge);
      if (style.pattern == Pattern::TigerStripes) s.Stroke("M232 176 L246 172 M234 150 L248 150", style.detail, 5);
      break;
    case TailShape::Flame:
      s.Path(
          "M198 214 Q232 212 236 182 Q244 160 232 134 Q252 146 250 178 Q254 150 246 130 Q264 160 252 196 Q240 226 200 "
          "228 Z",
          fill, edge);
      break;
    case TailShape::Drop:
      s.Path("M200 212 Q236 214 240 186 Q242 164 226 146 Q250 156 252 184 Q252 220 202 226 Z", fill, edge);
      break;
    case TailShape::Wag: s.Path("M198 200 Q226 178 232 146 Q244 150 240 170 Q234 200 204 218 Z", fill, edge); break;
    case TailShape::Puff: s.Ellipse(214, 204, 26, 24, fill, edge); break;
    case TailShape::Nub: s.Ellipse(214, 210, 18, 15, fill, edge); break;
  }
}

// The left ear; the right one is the same, mirrored.
bool PaintEar(Sketch& s, std::string_view label) {
  ArtColor inner = EAR_INNER;
  // Draws the outlined outer shape, then the inner one unless its path is empty, as for the Dog's
  // hanging ear. The outer colour also serves as the edge, and a lighter shade of it tops the
  // gradient.
  auto pair = [&](const std::string& outer, ArtColor colour, const std::string& innerPath) {
    s.Path(outer, s.Gradient(colour.Lighter(0.15f), colour), colour);
    if (!innerPath.empty()) s.Fill(innerPath, inner, 0.9f);
  };
  if (label == "Normal") {
    pair("M64 98 Q52 66 76 58 Q100 56 102 80 Z", ArtColor{247, 226, 208}, "M70 88 Q64 70 78 66 Q92 66 94 80 Z");
  } else if (label == "Fire") {
    // Bypasses the helper because this ear has two gradient colours of its own and no inner shape.
    s.Path("M58 104 Q40 76 56 50 Q60 70 70 64 Q66 44 82 30 Q84 56 96 62 Q104 78 100 92 Z",
           s.Gradient(ArtColor{255, 226, 100}, ArtColor{236, 76, 40}), ArtColor{236, 76, 40});
  } else if (label == "Gold") {
    pair("M60 100 L62 40 L104 78 Z", ArtColor{240, 196, 60}, "M70 88 L70 58 L92 78 Z");
    inner = ArtColor{255, 240, 170};
  } else if (label == "Cat") {
    pair("M58 104 L66 42 L106 76 Z", ArtColor{240, 160, 90}, "M68 90 L72 58 L94 78 Z");
  } else if (label == "Rabbit") {
    pair("M70 90 Q46 40 62 10 Q84 0 92 30 Q98 60 96 84 Z", ArtColor{248, 244, 240},
         "M74 80 Q60 44 68 22 Q80 16 84 36 Q88 60 86 78 Z");
  } else if (label == "Dog") {
    pair("M72 72 Q40 70 30 104 Q26 134 44 142 Q60 130 66 108 Q78 96 92 82 Z", ArtColor{150, 96, 56}, "");
  } else if (label == "Bear") {
    pair("M76 82 m-26 0 a26 26 0 1 0 52 0 a26 26 0 1 0 -52 0", ArtColor{160, 104, 60},
         "M76 84 m-13 0 a13 13 0 1 0 26 0 a13 13 0 1 0 -26 0");
  } else if (label == "Rat") {
    pair("M70 80 m-34 0 a34 32 0 1 0 68 0 a34 32 0 1 0 -68 0", ArtColor{160, 166, 178},
         "M70 82 m-20 0 a20 19 0 1 0 40 0 a20 19 0 1 0 -40 0");
  } else if (label == "Sheep") {
    pair("M70 100 Q40 106 24 90 Q36 74 70 80 Z", ArtColor{120, 100, 96}, "M64 94 Q46 96 36 90 Q46 82 64 86 Z");
  } else if (label == "Tiger") {
    pair("M60 100 Q56 56 80 54 Q104 58 100 86 Z", ArtColor{244, 150, 60}, "M68 92 Q66 68 80 66 Q92 68 92 84 Z");
    s.Stroke("M64 70 L76 74", INK.Lighter(0.1f), 5);
  } else {
    // Reached before anything is drawn, so a failed call leaves the sketch as it was. The other
    // painters likewise reject a label before their first element.
    return false;
  }
  return true;
}

// Paints the whole face: the mouth and cheeks belong to this part too, so they are missing
// whenever the eyes are not drawn.
bool PaintEyes(Sketch& s, std::string_view label) {
  const float y = 136;
  // The eyes sit 28 either side of the middle line at 128. They are placed one by one rather than
  // mirrored, so the white glints fall on the same side of both.
  for (float x : {100.0f, 156.0f}) {
    // True for the right eye, at x = 156.
    bool outer = x > 128;
    if (label == "Eyes_Slant") {
      s.Fill("M" + N(x) + " " + N(y) + " m-9 0 a9 6 0 1 0 18 0 a9 6 0 1 0 -18 0", INK);
      // The lid line rises toward the middle of the face: y grows downward, so the left one runs
      // from (88, 140) up to (112, 130) and the right one from (144, 130) down to (168, 140).
      s.Stroke("M" + N(x - 12) + " " + N(y + (outer ? -6 : 4)) + " L" + N(x + 12) + " " + N(y + (outer ? 4 : -6)), INK,
               3);
      s.Dot(x + 3, y - 2, 2, WHITE);
    } else if (label == "Eyes_Original" || label == "Eyes_Girl") {
      s.Fill("M" + N(x) + " " + N(y) + " m-8 0 a8 10 0 1 0 16 0 a8 10 0 1 0 -16 0", INK);
      s.Dot(x + 3, y - 4, 3, WHITE);
      s.Dot(x - 2.5f, y + 4, 1.4f, WHITE, 0.8f);
      if (label == "Eyes_Girl") {
        // Turns the lashes away from the nose: the first starts at x = 163 and ends at 169 on the
        // right eye, and goes from 93 to 87 on the left.
        float k = outer ? 1.0f : -1.0f;
        s.Stroke("M" + N(x + k * 7) + " " + N(y - 7) + " L" + N(x + k * 13) + " " + N(y - 12), INK, 2.6f);
        s.Stroke("M" + N(x + k * 2) + " " + N(y - 10) + " L" + N(x + k * 4) + " " + N(y - 16), INK, 2.6f);
      }
    } else {
      return false;
    }
  }
  // Two shallow curves meeting at x = 128, drawn once after both eyes have been accepted.
  s.Stroke("M118 156 Q123 162 128 156 Q133 162 138 156", INK, 3);
  s.Fill("M86 156 m-10 0 a10 6 0 1 0 20 0 a10 6 0 1 0 -20 0", BLUSH, 0.55f);
  s.Fill("M170 156 m-10 0 a10 6 0 1 0 20 0 a10 6 0 1 0 -20 0", BLUSH, 0.55f);
  return true;
}

// Hair labels lack the "Alpaca_" prefix of the matching body labels. Both out parameters are
// written even for an unknown label, but `spots` means something only when `spotted` comes back
// true.
std::optional<ArtColor> HairColour(std::string_view label, ArtColor& spots, bool& spotted) {
  spotted = label == "BrownSpot" || label == "BlackSpot";
  spots = label == "BrownSpot" ? ArtColor{150, 98, 58} : ArtColor{50, 44, 52};
  if (label == "Brown") return ArtColor{138, 90, 50};
  if (label == "LBrown") return ArtColor{201, 154, 102};
  if (label == "White") return ArtColor{251, 248, 242};
  if (label == "BrownSpot") return ArtColor{250, 240, 222};
  if (label == "BlackSpot") return ArtColor{255, 255, 255};
  if (label == "DBrown") return ArtColor{90, 53, 32};
  if (label == "Gold") return ArtColor{240, 196, 60};
  return std::nullopt;
}

bool PaintHair(Sketch& s, std::string_view label) {
  // Bare is a success with nothing drawn; returning false would make PortraitSvg give up the whole
  // animal. PartSvg returns earlier for this label, so the case matters to portraits.
  if (label == "Empty") return true;
  ArtColor spots;
  bool spotted = false;
  std::optional<ArtColor> colour = HairColour(label, spots, spotted);
  if (!colour) return false;
  s.Path("M96 80 Q92 56 112 52 Q118 36 136 42 Q156 40 158 58 Q170 64 162 82 Q146 74 128 80 Q110 74 96 80 Z",
         s.Gradient(colour->Lighter(0.2f), *colour), *colour);
  if (spotted) {
    s.Dot(116, 60, 6, spots, 0.9f);
    s.Dot(146, 56, 5, spots, 0.9f);
  }
  return true;
}

// Knows only the seven G_ labels, so a bow with a plain name such as "Red" is rejected although a
// body with that name exists.
std::optional<ArtColor> BowColour(std::string_view label) {
  if (label == "G_Pink") return ArtColor{255, 95, 168};
  if (label == "G_Light_Pink") return ArtColor{255, 170, 205};
  if (label == "G_Purple") return ArtColor{150, 100, 230};
  if (label == "G_Blue") return ArtColor{75, 141, 240};
  if (label == "G_Yellow") return ArtColor{255, 196, 50};
  if (label == "G_White") return ArtColor{244, 246, 250};
  if (label == "G_Grey") return ArtColor{141, 148, 163};
  return std::nullopt;
}

bool PaintBow(Sketch& s, std::string_view label) {
  if (label == "Empty") return true;
  std::optional<ArtColor> c = BowColour(label);
  if (!c) return false;
  // The knot's centre, right of the middle. The two triangles point at it and reach 22 to each
  // side, from x = 148 to 192, and 14 up and down.
  const float x = 170;
  const float y = 84;
  std::string fill = s.Gradient(c->Lighter(0.35f), *c);
  s.Path("M" + N(x) + " " + N(y) + " L" + N(x - 22) + " " + N(y - 14) + " L" + N(x - 22) + " " + N(y + 14) + " Z", fill,
         *c);
  s.Path("M" + N(x) + " " + N(y) + " L" + N(x + 22) + " " + N(y - 14) + " L" + N(x + 22) + " " + N(y + 14) + " Z", fill,
         *c);
  // Painted last to hide the tips where the triangles meet. The colour is toned by hand because it
  // does not come from Gradient.
  s.Ellipse(x, y, 7, 7, s.Tone(c->Lighter(0.15f)).Hex(), *c);
  return true;
}

// Draws one part into the sketch; false for a part or label the painter does not know.
bool Paint(Sketch& s, std::string_view part, std::string_view label) {
  if (part == "body" || part == "tail") {
    std::optional<Style> style = StyleFor(label);
    if (!style) return false;
    if (part == "body") {
      PaintBody(s, *style);
    } else {
      PaintTail(s, *style);
    }
    return true;
  }
  if (part == "ear_l" || part == "ear_r") {
    // Marks the spot first, so that in a portrait only this ear is mirrored and not the tail, body
    // and left ear already in the sketch.
    size_t from = s.Mark();
    if (!PaintEar(s, label)) return false;
    if (part == "ear_r") s.MirrorFrom(from);
    return true;
  }
  // A silhouette has no face, so this succeeds without drawing or checking the label.
  if (part == "eyes") return s.Silhouette() || PaintEyes(s, label);
  if (part == "hair") return PaintHair(s, label);
  if (part == "bow") return PaintBow(s, label);
  return false;
}

// The size equals the viewBox size, so one drawing unit is one pixel and a crop cuts without
// scaling or moving coordinates. The body, for instance, gets the viewBox "20 44 216 208"; the
// default crop is the full frame.
std::string Document(const std::string& body, FollowerPartArt::Crop crop = {}) {
  const std::string w = std::to_string(crop.width);
  const std::string h = std::to_string(crop.height);
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h + "\" viewBox=\"" +
         std::to_string(crop.x) + " " + std::to_string(crop.y) + " " + w + " " + h + "\">\n" + body + "</svg>\n";
}

}  // namespace

// PartSvg shows nothing outside these boxes, so a path that grows needs its box checked, including
// half the outline's width.
FollowerPartArt::Crop FollowerPartArt::CropOf(std::string_view part) {
  // Each box holds every label's shape of the part with its outline.
  if (part == "body") return {20, 44, 216, 208};
  if (part == "tail") return {180, 110, 76, 130};
  if (part == "ear_l") return {16, 0, 96, 148};
  // The left ear's box mirrored: it ends at 16 + 96 = 112, and 256 - 112 = 144. Change the two
  // together.
  if (part == "ear_r") return {144, 0, 96, 148};
  if (part == "eyes") return {70, 114, 120, 54};
  if (part == "hair") return {86, 30, 90, 58};
  // The triangles span x 148 to 192 and y 70 to 98. The 4-wide outline adds 2 on each side, and
  // the box, x 142 to 198 and y 64 to 104, leaves 4 more all round.
  if (part == "bow") return {142, 64, 56, 40};
  return {};
}

std::string FollowerPartArt::PartSvg(std::string_view part, std::string_view label) {
  // Tested before the part name, so this label gives an empty string for any part, even one that
  // cannot be bare in a portrait.
  if (label == NOTHING) return {};
  Sketch sketch(std::string(part) + "_", false);
  if (!Paint(sketch, part, label)) return {};
  return Document(sketch.Body(), CropOf(part));
}

// Labels are matched to DRAW_ORDER by index: 0 is the tail, 1 the body, and so on to 6 for the
// bow. One sketch collects the parts, so the gradient ids keep counting across them. A single
// rejected label empties the whole result.
std::string FollowerPartArt::PortraitSvg(const std::array<std::string_view, 7>& labelsInDrawOrder, bool silhouette) {
  Sketch sketch("p", silhouette);
  // Kept outside the sketch so that it lies beneath the parts and keeps its own colour in a
  // silhouette. Single parts do not get it.
  std::string shadow = "<ellipse cx=\"128\" cy=\"244\" rx=\"92\" ry=\"9\" fill=\"#1e2a3a\" opacity=\"0.15\"/>\n";
  for (size_t i = 0; i < DRAW_ORDER.size(); ++i) {
    // The bow needs skipping because its shapes go through Path and Ellipse, which still draw in a
    // silhouette. Hair stays, as part of the animal's outline. The labels of skipped parts are not
    // checked.
    if (silhouette && (DRAW_ORDER[i] == "eyes" || DRAW_ORDER[i] == "bow")) continue;
    if (!Paint(sketch, DRAW_ORDER[i], labelsInDrawOrder[i])) return {};
  }
  return Document(shadow + sketch.Body());
}

}  // namespace driftline
