// backdropgen: writes the full-screen background picture of every environment, five fishing
// locations by day and by night, as portrait SVGs (621 x 1344, half the 1242 x 2688 canvas),
// and the drifting pieces laid over them: two clouds and two waves per environment.
//
//   backdropgen [--out DIR] [--pieces DIR]
//       (defaults assets/sprites/backgrounds and assets/sprites/scenery)
//
// Backgrounds are named bg_<location>_<day|night>.svg: the sky above a waterline at y 680,
// where the boat floats, and the water below it with a seabed at the bottom. Pieces are
// cloud_<location>_<day|night>_<0|1>.svg and wave_<location>_<day|night>_<0|1>.svg.

#include "scenery/FishArt.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using driftline::ArtColor;
using driftline::ArtNumber;

// Canvas size in SVG units. Some paths spell out 621 and 1344 themselves, so a change here has to
// be carried into them.
const int W = 621;
const int H = 1344;
const float HORIZON = 680;  // the boat's waterline: world y -0.06 at the scene's scale
// Middle of the wavy sand line; light shafts end 60 above it and the centres of bubbles keep at
// least 40 above it.
const float SEABED = 1200;
// Below the HUD, which covers the top 300 pixels of the picture.
const float SUN_X = 520, SUN_Y = 370;  // right of the alpaca, whose damage numbers rise on the left
const float MOON_X = 520, MOON_Y = 360;

std::string N(float v) { return ArtNumber(v); }

// Expects # and six digits: the first character is skipped unread and "#7cc8ef" gives 124, 200,
// 239.
ArtColor Hex(const char* s) {
  auto v = std::strtoul(s + 1, nullptr, 16);
  return {uint8_t(v >> 16), uint8_t((v >> 8) & 255), uint8_t(v & 255)};
}

// Selects the land on the horizon, and with it the number and flatness of the cloud bumps and the
// extras, such as the aurora over icebergs or the petals before mountains.
enum class Far { Islands, Dunes, Trees, Mountains, Icebergs };

// One place at one time of day. The colours are strings of the form #rrggbb, because Defs writes
// the sky and sea ones into gradients as they are, while other code parses them with Hex.
struct Look {
  const char* name;
  Far far;
  const char* skyTop;
  const char* skyLow;
  const char* seaTop;
  const char* seaDeep;
  const char* land;  // far scenery
  const char* sand;
  const char* plant;
};

// The names become part of the file names, and main tells day from night by the table it reads, so
// each location needs a row here and one in the night table.
const std::array<Look, 5> DAY = {{
    {"pacific", Far::Islands, "#7cc8ef", "#e4f6fb", "#4cc3d9", "#1b5f8f", "#6fb56a", "#f1dca6", "#f08a7e"},
    {"nile", Far::Dunes, "#f4c987", "#fdf0d4", "#6fb7a8", "#2f6f6a", "#e2b46e", "#e8cf98", "#7da651"},
    {"swamp", Far::Trees, "#a9d3b0", "#e8f2d6", "#6c9e6a", "#2e4f3a", "#4f7d4c", "#9c8a5e", "#6aa04f"},
    {"japan", Far::Mountains, "#9fc4ea", "#f7e3ea", "#4f97c9", "#1f3f74", "#8aa0c8", "#d9c9a8", "#5e8f6e"},
    {"arctic", Far::Icebergs, "#a9dcf2", "#f3fbff", "#7fc6dd", "#2f6e94", "#f4fbff", "#d5e4ec", "#8fb8c8"},
}};

const std::array<Look, 5> NIGHT = {{
    {"pacific", Far::Islands, "#10203f", "#2f4f7c", "#1f5f80", "#0a1f3a", "#1f3f45", "#8a8f8a", "#a05a6a"},
    {"nile", Far::Dunes, "#1c1a3f", "#56456f", "#2f5a66", "#102a30", "#5a4a5e", "#7a6f6a", "#3f5f4a"},
    {"swamp", Far::Trees, "#0f2a2a", "#2f4f45", "#2a4a3a", "#0f2018", "#16302a", "#4a4436", "#2f5035"},
    {"japan", Far::Mountains, "#151c46", "#4a3f72", "#23467a", "#0c1a3a", "#2f3a66", "#6a6470", "#2f4f4a"},
    {"arctic", Far::Icebergs, "#0b1a36", "#1f3f66", "#1f4f6f", "#0a2036", "#b8cce0", "#7890a0", "#4f7080"},
}};

// Collects SVG elements as text. SVG paints in document order, so what is added later covers what
// came before.
class Art {
 public:
  void Raw(const std::string& s) { out += s; }
  void Shape(const std::string& d, ArtColor fill, float opacity = 1, bool outline = false) {
    out += "<path d=\"" + d + "\" fill=\"" + fill.Hex() + "\"";
    if (opacity < 1) out += " opacity=\"" + N(opacity) + "\"";
    if (outline) out += " stroke=\"" + fill.Darker(0.35f).Hex() + "\" stroke-width=\"4\" stroke-linejoin=\"round\"";
    out += "/>\n";
  }
  void Line(const std::string& d, ArtColor colour, float width, float opacity = 1) {
    // The fill of none is needed, as SVG would otherwise fill the area under an open path with
    // black.
    out += "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + colour.Hex() + "\" stroke-width=\"" + N(width) +
           "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    if (opacity < 1) out += " opacity=\"" + N(opacity) + "\"";
    out += "/>\n";
  }
  // The fill is text, not an ArtColor, so that it can also name a gradient, as in url(#glow).
  void Circle(float cx, float cy, float r, const std::string& fill, float opacity = 1) {
    out += "<circle cx=\"" + N(cx) + "\" cy=\"" + N(cy) + "\" r=\"" + N(r) + "\" fill=\"" + fill + "\"";
    if (opacity < 1) out += " opacity=\"" + N(opacity) + "\"";
    out += "/>\n";
  }
  std::string out;
};

// Same picture every run: positions come from this small hash, not from a clock.
float Hash01(uint32_t n) {
  n = (n ^ 61u) ^ (n >> 16);
  n *= 9u;
  n ^= n >> 4;
  n *= 0x27d4eb2du;
  n ^= n >> 15;
  // The low 24 bits over their maximum give 0 to 1, both ends included. Callers keep their series
  // apart by offsets such as i + 300 and i + 400; equal arguments would tie x to y.
  return float(n & 0xFFFFFF) / float(0xFFFFFF);
}

void Aurora(Art& a) {  // soft curtains that fade downwards
  // Two bands, 300 to 410 and 370 to 480, overlap by 40. Each path runs along the top edge to the
  // right, steps down 110 and comes back along the bottom edge.
  for (int band = 0; band < 2; ++band) {
    float y = 300 + 70 * float(band);  // below the HUD
    std::string top = "M-20 " + N(y), bottom;
    for (int i = 0; i <= 6; ++i) {
      // Steps of 110 reach x 660, past the right edge; the control point lies halfway and
      // alternates above and below, which makes the waves.
      float x = float(i) * 110;
      top += " Q" + N(x - 55) + " " + N(y + (i % 2 ? -40 : 30)) + " " + N(x) + " " + N(y);
    }
    top += " L640 " + N(y + 110);
    for (int i = 6; i >= 0; --i) {
      float x = float(i) * 110 - 110;
      top += " Q" + N(x + 55) + " " + N(y + 110 + (i % 2 ? 25 : -25)) + " " + N(x) + " " + N(y + 110);
    }
    // Both bands use a gradient fixed to the picture from y 260 to 520, so the lower one starts
    // out fainter.
    a.Raw("<path d=\"" + top + " Z\" fill=\"url(#aurora)\" opacity=\"" + N(band ? 0.5f : 0.7f) + "\"/>\n");
  }
}

void Sky(Art& a, const Look& look, bool night) {
  // One unit past the horizon, so that no gap can show between sky and sea; Water covers it.
  a.Raw("<rect x=\"0\" y=\"0\" width=\"" + std::to_string(W) + "\" height=\"" + N(HORIZON + 1) +
        "\" fill=\"url(#sky)\"/>\n");
  if (night) {
    for (uint32_t i = 0; i < 60; ++i) {
      float x = Hash01(i * 3 + 1) * W, y = Hash01(i * 3 + 2) * (HORIZON - 160);
      a.Circle(x, y, 1.2f + 2.2f * Hash01(i * 3 + 3), "#fff8e0", 0.5f + 0.5f * Hash01(i + 99));
    }
    a.Circle(MOON_X, MOON_Y, 80, "url(#glow)");
    a.Circle(MOON_X, MOON_Y, 38, "#fff3c4");
    a.Circle(MOON_X - 12, MOON_Y - 10, 8, "#efe0a8");
    a.Circle(MOON_X + 12, MOON_Y + 12, 5, "#efe0a8");
    // Painted after the moon, so its upper band lies as a veil over the disc.
    if (look.far == Far::Icebergs) Aurora(a);
  } else {
    a.Circle(SUN_X, SUN_Y, 90, "url(#glow)");
    a.Circle(SUN_X, SUN_Y, 46, "#fff1a8");
  }
}

// base is the y of the foot and lean shifts the crown sideways: x 130, base 634, h 80 and lean 20
// put the crown at 150, 554.
void Palm(Art& a, float x, float base, float h, float lean, ArtColor trunk, ArtColor leaf) {
  float tx = x + lean, ty = base - h;
  a.Line("M" + N(x) + " " + N(base) + " Q" + N(x + lean * 0.2f) + " " + N(base - h * 0.6f) + " " + N(tx) + " " + N(ty),
         trunk, 9);
  for (int i = 0; i < 5; ++i) {
    // Angles from -2.6 to -0.4 radians fan the five fronds from left to right; y grows downwards,
    // so a negative sine points up. The added h * 0.12 lets the tips droop.
    float ang = -2.6f + 0.55f * float(i);
    float ex = tx + std::cos(ang) * h * 0.55f, ey = ty + std::sin(ang) * h * 0.3f + h * 0.12f;
    float cx = tx + std::cos(ang) * h * 0.3f, cy = ty - h * 0.12f;
    a.Shape("M" + N(tx) + " " + N(ty) + " Q" + N(cx) + " " + N(cy - 10) + " " + N(ex) + " " + N(ey) + " Q" + N(cx) +
                " " + N(cy + 6) + " " + N(tx) + " " + N(ty + 4) + " Z",
            leaf);
  }
}

// The land stands on the horizon and Water is painted next, so strokes that hang over the line are
// covered.
void FarScenery(Art& a, const Look& look, bool night) {
  ArtColor land = Hex(look.land);
  float y = HORIZON;
  switch (look.far) {
    case Far::Islands:
      a.Shape("M30 " + N(y) + " Q90 " + N(y - 60) + " 200 " + N(y - 40) + " Q250 " + N(y - 20) + " 270 " + N(y) + " Z",
              land);
      a.Shape(
          "M420 " + N(y) + " Q470 " + N(y - 34) + " 540 " + N(y - 26) + " Q590 " + N(y - 10) + " 610 " + N(y) + " Z",
          land.Darker(0.1f));
      // The palm feet, 46 and 40 above the horizon, follow the edge of the first island, so
      // reshaping it means moving them.
      Palm(a, 130, y - 46, 80, 20, land.Darker(0.4f).Mix(Hex("#8a6a4a"), night ? 0.2f : 0.6f), land.Darker(0.15f));
      Palm(a, 190, y - 40, 60, -14, land.Darker(0.4f).Mix(Hex("#8a6a4a"), night ? 0.2f : 0.6f), land.Darker(0.2f));
      break;
    case Far::Dunes:
      a.Shape("M0 " + N(y) + " L0 " + N(y - 50) + " Q120 " + N(y - 100) + " 260 " + N(y - 46) + " Q380 " + N(y - 10) +
                  " 460 " + N(y - 60) + " Q540 " + N(y - 96) + " 621 " + N(y - 56) + " L621 " + N(y) + " Z",
              land.Lighter(0.15f));
      a.Shape("M0 " + N(y) + " L0 " + N(y - 20) + " Q160 " + N(y - 56) + " 330 " + N(y - 18) + " Q470 " + N(y + 6) +
                  " 621 " + N(y - 28) + " L621 " + N(y) + " Z",
              land);
      Palm(a, 470, y - 40, 90, -18, land.Darker(0.45f), Hex(look.plant));
      Palm(a, 520, y - 30, 70, 16, land.Darker(0.45f), Hex(look.plant).Darker(0.1f));
      break;
    case Far::Trees:
      for (int i = 0; i < 7; ++i) {
        float x = 20 + 95 * float(i) + 30 * Hash01(uint32_t(i) + 7), h = 110 + 70 * Hash01(uint32_t(i) + 17);
        ArtColor c = i % 2 ? land : land.Darker(0.12f);
        a.Line("M" + N(x) + " " + N(y) + " L" + N(x) + " " + N(y - h), c.Darker(0.3f), 10);
        a.Shape("M" + N(x - 46) + " " + N(y - h * 0.55f) + " Q" + N(x - 50) + " " + N(y - h - 40) + " " + N(x) + " " +
                    N(y - h - 30) + " Q" + N(x + 52) + " " + N(y - h - 36) + " " + N(x + 44) + " " + N(y - h * 0.55f) +
                    " Q" + N(x) + " " + N(y - h * 0.4f) + " " + N(x - 46) + " " + N(y - h * 0.55f) + " Z",
                c);
        for (float dx : {-24.0f, 8.0f, 30.0f}) {
          a.Line("M" + N(x + dx) + " " + N(y - h * 0.5f) + " L" + N(x + dx + 2) + " " + N(y - h * 0.5f + 34),
                 c.Lighter(0.25f), 3, 0.7f);
        }
      }
      a.Shape("M0 " + N(y) + " L0 " + N(y - 16) + " Q310 " + N(y - 34) + " 621 " + N(y - 16) + " L621 " + N(y) + " Z",
              land.Darker(0.2f));
      break;
    case Far::Mountains:
      a.Shape("M0 " + N(y) + " L0 " + N(y - 90) + " L110 " + N(y - 150) + " L210 " + N(y - 80) + " L330 " + N(y - 170) +
                  " L460 " + N(y - 70) + " L560 " + N(y - 130) + " L621 " + N(y - 100) + " L621 " + N(y) + " Z",
              land.Lighter(0.35f));
      a.Shape("M40 " + N(y) + " Q200 " + N(y - 40) + " 290 " + N(y - 230) + " Q310 " + N(y - 250) + " 330 " +
                  N(y - 230) + " Q420 " + N(y - 40) + " 600 " + N(y) + " Z",
              land);
      // The cap passes through the peak's own points at 310 and 330, so both have to be changed
      // together; its lower edge is a ragged line across the mountain.
      a.Shape("M268 " + N(y - 196) + " Q290 " + N(y - 232) + " 300 " + N(y - 238) + " Q310 " + N(y - 250) + " 330 " +
                  N(y - 230) + " Q342 " + N(y - 210) + " 352 " + N(y - 190) + " Q330 " + N(y - 204) + " 318 " +
                  N(y - 186) + " Q300 " + N(y - 206) + " 268 " + N(y - 196) + " Z",
              Hex("#fbfcff").Mix(land, night ? 0.5f : 0.0f));
      break;
    case Far::Icebergs:
      a.Shape("M40 " + N(y) + " L80 " + N(y - 70) + " L120 " + N(y - 50) + " L160 " + N(y - 110) + " L220 " +
                  N(y - 40) + " L250 " + N(y) + " Z",
              land, 1, true);
      // A shaded side laid over the berg; it reuses the corners at 160, 220 and 250, which must
      // stay the same in both.
      a.Shape(
          "M160 " + N(y - 110) + " L190 " + N(y - 60) + " L170 " + N(y) + " L250 " + N(y) + " L220 " + N(y - 40) + " Z",
          land.Mix(Hex("#9fcfe6"), 0.4f));
      a.Shape(
          "M400 " + N(y) + " L430 " + N(y - 40) + " L470 " + N(y - 60) + " L520 " + N(y - 30) + " L560 " + N(y) + " Z",
          land, 1, true);
      a.Shape(
          "M470 " + N(y - 60) + " L490 " + N(y - 20) + " L480 " + N(y) + " L560 " + N(y) + " L520 " + N(y - 30) + " Z",
          land.Mix(Hex("#9fcfe6"), 0.4f));
      break;
  }
}

void Water(Art& a, bool night) {
  a.Raw("<rect x=\"0\" y=\"" + N(HORIZON) + "\" width=\"" + std::to_string(W) + "\" height=\"" + N(H - HORIZON) +
        "\" fill=\"url(#sea)\"/>\n");
  a.Raw("<rect x=\"0\" y=\"" + N(HORIZON) + "\" width=\"" + std::to_string(W) +
        "\" height=\"8\" fill=\"#ffffff\" opacity=\"" + (night ? std::string("0.25") : std::string("0.6")) + "\"/>\n");
  for (uint32_t i = 0; i < 9; ++i) {  // glints on the surface
    float x = Hash01(i + 300) * (W - 80), y = HORIZON + 20 + 110 * Hash01(i + 400), l = 30 + 60 * Hash01(i + 500);
    a.Raw("<rect x=\"" + N(x) + "\" y=\"" + N(y) + "\" width=\"" + N(l) +
          "\" height=\"4\" rx=\"2\" fill=\"#ffffff\" opacity=\"" + N(night ? 0.15f : 0.35f) + "\"/>\n");
  }
  if (night) {  // moonlight on the water
    // Bars centred under the moon narrow from 60 to 20 as they go down, 18 apart.
    for (int i = 0; i < 6; ++i) {
      float w = 60 - 8 * float(i);
      a.Raw("<rect x=\"" + N(MOON_X - w / 2) + "\" y=\"" + N(HORIZON + 14 + 18 * float(i)) + "\" width=\"" + N(w) +
            "\" height=\"5\" rx=\"2.5\" fill=\"#fff3c4\" opacity=\"0.4\"/>\n");
    }
  } else {  // light shafts under the surface
    // Shafts widen from 60 at the top to 110 at the bottom and lean right; they end where the
    // shaft gradient of Defs has faded to nothing, so both use SEABED - 60.
    for (int i = 0; i < 4; ++i) {
      float x = 60 + 150 * float(i);
      a.Raw("<path d=\"M" + N(x) + " " + N(HORIZON + 10) + " L" + N(x + 60) + " " + N(HORIZON + 10) + " L" +
            N(x + 150) + " " + N(SEABED - 60) + " L" + N(x + 40) + " " + N(SEABED - 60) +
            " Z\" fill=\"url(#shaft)\"/>\n");
    }
  }
  for (uint32_t i = 0; i < 14; ++i) {
    float x = Hash01(i + 600) * W, y = HORIZON + 220 + (SEABED - HORIZON - 260) * Hash01(i + 700);
    a.Raw("<circle cx=\"" + N(x) + "\" cy=\"" + N(y) + "\" r=\"" + N(4 + 6 * Hash01(i + 800)) +
          "\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"2.5\" opacity=\"0.3\"/>\n");
  }
}

void Seabed(Art& a, const Look& look) {
  ArtColor sand = Hex(look.sand), plant = Hex(look.plant);
  // Stems start 30 below the sand line and the sand is painted over them afterwards, so they seem
  // to grow out of it.
  for (uint32_t i = 0; i < 9; ++i) {  // plants behind the sand line
    float x = 20 + 72 * float(i) + 20 * Hash01(i + 900), h = 80 + 90 * Hash01(i + 950);
    float sway = 18 * (Hash01(i + 990) - 0.5f);
    std::string d = "M" + N(x) + " " + N(SEABED + 30) + " Q" + N(x + 22 + sway) + " " + N(SEABED - h * 0.35f) + " " +
                    N(x + sway) + " " + N(SEABED - h * 0.6f) + " Q" + N(x - 20 + sway) + " " + N(SEABED - h * 0.85f) +
                    " " + N(x + sway * 1.5f) + " " + N(SEABED - h);
    // The same curve twice, 16 wide and dark, then 10 wide: 3 on either side remain as an edge.
    a.Line(d, plant.Darker(0.35f), 16);
    a.Line(d, i % 3 ? plant : plant.Lighter(0.15f), 10);
  }
  std::string d = "M0 " + N(SEABED);
  // Control points alternate 26 above and 22 below; a quadratic curve like this goes only halfway
  // to its control point, so the sand line varies from 1187 to 1211.
  for (int i = 0; i <= 6; ++i) {
    float x = float(i) * 110;
    d += " Q" + N(x - 55) + " " + N(SEABED + (i % 2 ? -26 : 22)) + " " + N(x) + " " + N(SEABED);
  }
  a.Shape(d + " L621 1344 L0 1344 Z", sand, 1, true);
  for (uint32_t i = 0; i < 7; ++i) {
    float x = 30 + 85 * float(i) + 20 * Hash01(i + 1100), y = SEABED + 60 + 60 * Hash01(i + 1200);
    a.Raw("<ellipse cx=\"" + N(x) + "\" cy=\"" + N(y) + "\" rx=\"" + N(14 + 10 * Hash01(i + 1300)) +
          "\" ry=\"8\" fill=\"" + sand.Darker(0.18f).Hex() + "\"/>\n");
  }
}

void Extras(Art& a, const Look& look, bool night) {
  if (look.far == Far::Trees) {
    for (float x : {80.0f, 250.0f, 520.0f}) {  // lily pads on the surface
      a.Raw("<ellipse cx=\"" + N(x) + "\" cy=\"" + N(HORIZON + 24) +
            "\" rx=\"34\" ry=\"9\" fill=\"#6aa04f\" stroke=\"#3f6a35\" stroke-width=\"3\"/>\n");
    }
    if (night) {
      for (uint32_t i = 0; i < 12; ++i) {
        // Heights from 480 to 740 let a light lie over the trees or over the water; the glow goes
        // first, its core on top.
        float x = Hash01(i + 1400) * W, y = HORIZON - 200 + 260 * Hash01(i + 1500);
        a.Circle(x, y, 10, "url(#glow)");
        a.Circle(x, y, 3, "#fff6a0");
      }
    }
  }
  if (look.far == Far::Mountains && !night) {
    for (uint32_t i = 0; i < 10; ++i) {  // drifting blossom petals
      float x = Hash01(i + 1600) * W, y = 300 + 340 * Hash01(i + 1700);
      // The rotation names the petal's own centre; without it the petal would turn about the
      // picture's corner and land elsewhere.
      a.Raw("<ellipse cx=\"" + N(x) + "\" cy=\"" + N(y) + "\" rx=\"7\" ry=\"4\" fill=\"#f7b6c8\" transform=\"rotate(" +
            N(360 * Hash01(i + 1800)) + " " + N(x) + " " + N(y) + ")\"/>\n");
    }
  }
}

// The ids here are what the painters name in url(#...). Each picture gets the whole set, even a
// gradient it does not use.
std::string Defs(const Look& look, bool night) {
  auto stop = [](const char* offset, const std::string& colour, const char* opacity = "1") {
    return std::string("<stop offset=\"") + offset + "\" stop-color=\"" + colour + "\" stop-opacity=\"" + opacity +
           "\"/>";
  };
  std::string d = "<defs>\n";
  d += "<linearGradient id=\"sky\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"" + N(HORIZON) +
       "\">" + stop("0", look.skyTop) + stop("1", look.skyLow) + "</linearGradient>\n";
  d += "<linearGradient id=\"sea\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" + N(HORIZON) + "\" x2=\"0\" y2=\"" +
       std::to_string(H) + "\">" + stop("0", look.seaTop) + stop("1", look.seaDeep) + "</linearGradient>\n";
  std::string glow = night ? "#fff3c4" : "#fff6c9";
  // Measured in the shape's own box, unlike the others, so that one gradient fits the glow of the
  // sun, the moon and the small night lights.
  d += "<radialGradient id=\"glow\" gradientUnits=\"objectBoundingBox\" cx=\"50%\" cy=\"50%\" r=\"50%\">" +
       stop("0", glow, "0.8") + stop("1", glow, "0") + "</radialGradient>\n";
  d += "<linearGradient id=\"shaft\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" + N(HORIZON) +
       "\" x2=\"0\" y2=\"" + N(SEABED - 60) + "\">" + stop("0", "#ffffff", "0.14") + stop("1", "#ffffff", "0") +
       "</linearGradient>\n";
  d += "<linearGradient id=\"aurora\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"260\" x2=\"0\" y2=\"520\">" +
       stop("0", "#8ff0c4", "0.7") + stop("0.5", "#6fd6e8", "0.35") + stop("1", "#6fd6e8", "0") + "</linearGradient>\n";
  return d + "</defs>\n";
}

// The call order is the depth order, back to front: land over sky, water over the land's foot,
// then seabed and extras.
std::string Backdrop(const Look& look, bool night) {
  Art a;
  Sky(a, look, night);
  FarScenery(a, look, night);
  Water(a, night);
  Seabed(a, look);
  Extras(a, look, night);
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(W) + "\" height=\"" + std::to_string(H) +
         "\" viewBox=\"0 0 " + std::to_string(W) + " " + std::to_string(H) + "\">\n" + Defs(look, night) + a.out +
         "</svg>\n";
}

// ---- drifting pieces ----------------------------------------------------------------

struct Tones {
  ArtColor body, shade, outline, rim;
};

// Day clouds are sunlit white tinted by the sky; night clouds are the sky's own dark blue
// with a moonlit rim, so that they never glow on a night sky.
Tones CloudTones(const Look& look, bool night) {
  if (night) {
    ArtColor body = Hex(look.skyLow).Mix(Hex("#7a86a8"), 0.4f);
    return {body, body.Darker(0.3f), body.Darker(0.5f), Hex("#fff3c4").Mix(body, 0.45f)};
  }
  ArtColor body = Hex("#ffffff").Mix(Hex(look.skyLow), 0.2f);
  ArtColor shade = Hex(look.skyTop).Mix(Hex("#ffffff"), 0.5f);
  return {body, shade, shade.Darker(0.25f), Hex("#ffffff")};
}

struct Puff {
  float x, y, r;
};

// The bumps of one cloud: taller in the middle, flatter where the place has flat clouds.
std::vector<Puff> Puffs(Far far, int width, int height, int variant) {
  int count = far == Far::Dunes ? 7 : far == Far::Trees ? 4 : far == Far::Mountains ? 5 : 5;
  // How far a bump's centre sits above the base line, as a share of its radius: at radius 40 that
  // is 30 over icebergs and 10 over trees.
  float flat = far == Far::Dunes ? 0.35f : far == Far::Trees ? 0.25f : far == Far::Mountains ? 0.45f : 0.75f;
  float margin = 22, base = float(height) - 20;
  // The bumps share the width less the margins: a wide cloud over the dunes has 212 / 7 = 30.3 for
  // each and a basic radius of 22.7.
  float baseR = (float(width) - 2 * margin) / float(count) * (far == Far::Icebergs ? 0.85f : 0.75f);
  std::vector<Puff> puffs;
  for (int i = 0; i < count; ++i) {
    // The middle of each slot, 0.1, 0.3, 0.5 and so on for five, so the sine is above 0 at both
    // ends.
    float t = (float(i) + 0.5f) / float(count);
    float swell = std::sin(3.14159f * t);
    // The first factor lies between 0.65 and 1.35, largest in the middle, and the hash varies it
    // by up to 15 percent. The seed leaves out day and night, so a location's cloud keeps its
    // shape in both.
    float r = baseR * (0.65f + 0.7f * swell) * (0.85f + 0.3f * Hash01(uint32_t(variant * 31 + i + int(far) * 7)));
    // A bump's top is at base - r * (1 + flat); this limit keeps it at least 6 from the upper
    // edge, which leaves room for the outline.
    r = std::min(r, (base - 6) / (1 + flat));
    float x = margin + (float(width) - 2 * margin) * t;
    puffs.push_back({x, base - r * flat, r});
  }
  return puffs;
}

std::string CloudSvg(const Look& look, bool night, int variant) {
  const int width = variant == 0 ? 256 : 192, height = variant == 0 ? 128 : 96;
  Tones tones = CloudTones(look, night);
  std::vector<Puff> puffs = Puffs(look.far, width, height, variant);
  // front and back need at least one puff, which Puffs gives. The bar ends 0.6 of a radius outside
  // the outer centres, within those bumps.
  float base = float(height) - 20, left = puffs.front().x - puffs.front().r * 0.6f,
        right = puffs.back().x + puffs.back().r * 0.6f, foot = 16;
  // A rounded bar that closes the gaps between the bumps along the base; lift moves it up with the
  // lit body.
  auto bottom = [&](ArtColor fill, const std::string& extra, float lift) {
    return "<rect x=\"" + N(left) + "\" y=\"" + N(base - foot - lift) + "\" width=\"" + N(right - left) +
           "\" height=\"" + N(foot + 4) + "\" rx=\"" + N(foot / 2 + 2) + "\" fill=\"" + fill.Hex() + "\"" + extra +
           "/>\n";
  };
  Art a;
  std::string outline = " stroke=\"" + tones.outline.Hex() + "\" stroke-width=\"4\"";
  // The outline first, then the shade over its insides, then the lit body lifted off the
  // shade: the outline runs round the whole cloud only and a shaded belly stays below.
  a.Raw(bottom(tones.shade, outline, 0));
  for (const Puff& p : puffs) {
    a.Raw("<circle cx=\"" + N(p.x) + "\" cy=\"" + N(p.y) + "\" r=\"" + N(p.r) + "\" fill=\"" + tones.shade.Hex() +
          "\"" + outline + "/>\n");
  }
  // A stroke lies half inside its shape, so repainting the same shapes without one hides that half
  // and the lines where bumps cross, leaving 2 outside.
  a.Raw(bottom(tones.shade, "", 0));
  for (const Puff& p : puffs) a.Circle(p.x, p.y, p.r, tones.shade.Hex());
  float lift = night ? 3 : 5;
  a.Raw(bottom(tones.body, "", lift));
  // Smaller by 3 and raised, so that shade shows underneath; the floor of 2 keeps the radius
  // positive.
  for (const Puff& p : puffs) a.Circle(p.x, p.y - lift, std::max(2.0f, p.r - 3), tones.body.Hex());
  // Light on the top of the biggest bumps: the sun's, or the moon's.
  for (std::size_t i = 0; i < puffs.size(); ++i) {
    const Puff& p = puffs[i];
    if (p.r < puffs[puffs.size() / 2].r * 0.8f) continue;
    float y = p.y - lift;
    a.Line("M" + N(p.x - p.r * 0.55f) + " " + N(y - p.r * 0.5f) + " Q" + N(p.x) + " " + N(y - p.r * 1.0f) + " " +
               N(p.x + p.r * 0.45f) + " " + N(y - p.r * 0.6f),
           tones.rim, 4, night ? 0.75f : 0.9f);
  }
  if (look.far == Far::Icebergs) {  // flakes falling from the belly
    for (uint32_t i = 0; i < 7; ++i) {
      // The seed takes in variant and night, so the flakes are spread differently in each of a
      // location's four clouds; their centres stay at least 10 inside the bar's ends.
      float x = left + 10 + (right - left - 20) * Hash01(i + 40 * uint32_t(variant) + (night ? 500 : 0));
      a.Circle(x, base + 6 + 10 * Hash01(i + 77), 2.5f, night ? "#dfe8f5" : "#ffffff", 0.9f);
    }
  }
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
         std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) + "\">\n" +
         a.out + "</svg>\n";
}

// A swell on the surface: sea-coloured, fading into the water below it, with foam on its
// crest. The boat's waterline runs at about three fifths of the piece's height.
std::string WaveSvg(const Look& look, bool night, int variant) {
  const int width = variant == 0 ? 192 : 256, height = 64;
  const float base = 40, w = float(width);
  ArtColor sea = Hex(look.seaTop).Lighter(night ? 0.12f : 0.3f);
  ArtColor foam = night ? Hex("#fff3c4").Mix(sea, 0.5f) : Hex("#f6fcff");
  std::vector<std::pair<float, float>> crests =  // centre, height
      variant == 0 ? std::vector<std::pair<float, float>>{{0.5f, 26}}
                   : std::vector<std::pair<float, float>>{{0.3f, 20}, {0.7f, 28}};
  std::string d = "M0 " + N(base);
  float x0 = 0;
  // Each crest is two curves, up and down, meeting the next one halfway between the centres: with
  // 256 wide, crests at 76.8 and 179.2 join at 128. Handles level with their end points make the
  // joins smooth, and both outer edges sit at y 40.
  for (std::size_t i = 0; i < crests.size(); ++i) {
    float cx = crests[i].first * w, top = base - crests[i].second;
    float x1 = i + 1 < crests.size() ? (cx + crests[i + 1].first * w) / 2 : w;
    d += " C" + N(x0 + (cx - x0) * 0.5f) + " " + N(base) + " " + N(cx - (cx - x0) * 0.4f) + " " + N(top) + " " + N(cx) +
         " " + N(top) + " C" + N(cx + (x1 - cx) * 0.4f) + " " + N(top) + " " + N(cx + (x1 - cx) * 0.5f) + " " +
         N(base) + " " + N(x1) + " " + N(base);
    x0 = x1;
  }
  // Solid at y 8, still 0.85 at about y 39, near the base line, and clear at 64, so the piece has
  // no visible lower edge.
  std::string defs =
      "<defs><linearGradient id=\"swell\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"8\" x2=\"0\" "
      "y2=\"" +
      std::to_string(height) + "\"><stop offset=\"0\" stop-color=\"" + sea.Hex() +
      "\" stop-opacity=\"1\"/><stop offset=\"0.55\" stop-color=\"" + sea.Hex() +
      "\" stop-opacity=\"0.85\"/><stop offset=\"1\" stop-color=\"" + sea.Hex() +
      "\" stop-opacity=\"0\"/></linearGradient></defs>\n";
  Art a;
  a.Raw("<path d=\"" + d + " L" + N(w) + " " + std::to_string(height) + " L0 " + std::to_string(height) +
        " Z\" fill=\"url(#swell)\"/>\n");
  for (const auto& [at, rise] : crests) {
    float cx = at * w, top = base - rise;
    // Foam covers the left flank and just passes the top: a crest at 96 with rise 26 has it from
    // 67.4 to 101.2.
    a.Line("M" + N(cx - rise * 1.1f) + " " + N(top + rise * 0.45f) + " Q" + N(cx - rise * 0.5f) + " " + N(top) + " " +
               N(cx + rise * 0.2f) + " " + N(top + 1),
           foam, 7, night ? 0.75f : 1);
    a.Circle(cx + rise * 0.35f, top + 4, 3.5f, foam.Hex(), night ? 0.6f : 0.9f);
    a.Circle(cx - rise * 0.9f, top + rise * 0.8f, 2.5f, foam.Hex(), 0.6f);
  }
  a.Line("M" + N(w * 0.12f) + " " + N(base + 10) + " L" + N(w * 0.3f) + " " + N(base + 10), foam, 3, 0.4f);
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
         std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) + "\">\n" +
         defs + a.out + "</svg>\n";
}

bool Write(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // A failed open leaves the stream bad as well, so this test notices it too.
  if (out) return true;
  std::fprintf(stderr, "backdropgen: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

// Exits with 2 for wrong arguments and 1 at the first file that Write reports as failed; files
// already written stay.
int main(int argc, char** argv) {
  std::filesystem::path outDir = "assets/sprites/backgrounds";
  std::filesystem::path piecesDir = "assets/sprites/scenery";
  for (int i = 1; i < argc; ++i) {
    // A flag without a value falls through to the usage message; ++i takes the value so that the
    // loop does not read it as a flag.
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      outDir = argv[++i];
    } else if (std::strcmp(argv[i], "--pieces") == 0 && i + 1 < argc) {
      piecesDir = argv[++i];
    } else {
      std::fprintf(stderr, "usage: backdropgen [--out DIR] [--pieces DIR]\n");
      return 2;
    }
  }
  std::filesystem::create_directories(outDir);
  std::filesystem::create_directories(piecesDir);
  int written = 0;
  int pieces = 0;
  // Two times of day and five places give 10 backgrounds, and two clouds and two waves for each
  // make 40 pieces.
  for (bool night : {false, true}) {
    for (const Look& look : night ? NIGHT : DAY) {
      const std::string name = std::string(look.name) + (night ? "_night" : "_day");
      if (!Write(outDir / ("bg_" + name + ".svg"), Backdrop(look, night))) return 1;
      ++written;
      for (int variant = 0; variant < 2; ++variant) {
        const std::string suffix = "_" + std::to_string(variant) + ".svg";
        if (!Write(piecesDir / ("cloud_" + name + suffix), CloudSvg(look, night, variant))) return 1;
        if (!Write(piecesDir / ("wave_" + name + suffix), WaveSvg(look, night, variant))) return 1;
        pieces += 2;
      }
    }
  }
  std::printf("backdropgen: wrote %d backgrounds to %s and %d pieces to %s\n", written, outDir.c_str(), pieces,
              piecesDir.c_str());
  return 0;
}
