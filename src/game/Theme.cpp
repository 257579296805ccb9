/*
 * Lists label colours with the backgrounds they sit on and gives the arithmetic to measure their
 * contrast. A caller takes the pairs from ThemeColourPairs, lays a translucent background over the
 * pair's `under` with Over, then passes the result and the text colour to ContrastRatio. The ratio
 * ignores alpha, so the flattening has to come first.
 */
#include "game/Theme.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace driftline {

namespace {

using theme::Hex;

// The backgrounds are the lightest colour of the art behind each label.
constexpr engine::Color STAGE_BADGE = Hex(0x5fb8b2);  // ui/stage_badge.svg
constexpr engine::Color BOSS_BADGE = Hex(0xb8323f);  // ui/stage_badge_boss.svg
constexpr engine::Color HUD_PLATE = Hex(0x2d3b55, theme::HUD_PLATE_ALPHA);  // ui/hud_backing.svg
constexpr engine::Color LIGHTEST_SKY = Hex(0xfdf0d4);  // the day skies' palest stop
constexpr engine::Color METER_FILL = Hex(0x1f77a3);  // ui/meter_fill.svg, its top
constexpr engine::Color METER_TRACK = Hex(0x3a3046);  // ui/meter_frame.svg
constexpr engine::Color PANEL = Hex(0xfff6e8);  // ui/panel.svg
constexpr engine::Color GOLD_BUTTON = Hex(0xffe28a);  // ui/button_gold.svg, its top
constexpr engine::Color GREEN_BUTTON = Hex(0x8fe08a);  // ui/button_enabled.svg, its top
constexpr engine::Color SEABED = Hex(0xf1dca6);  // the day sand under the loading text
// Still translucent because of the tint's 0.95 alpha, so both banner pairs below name the sky as
// their `under`.
constexpr engine::Color AREA_BANNER = theme::AREA_BANNER_TINT * PANEL;
constexpr engine::Color IDLE_GOLD_PLAQUE = Hex(0xf7e6c8);  // ui/idle_gold_bg.svg
constexpr engine::Color IDLE_GOLD_PLAQUE_DOUBLE = Hex(0xffe9a3);  // ui/idle_gold_bg_double.svg, its top

// Rows without a fifth value keep the white `under`, which has no effect behind an opaque
// background. The size must follow the rows: too many fail to compile, too few leave blank pairs
// at the end.
constexpr std::array<ColourPair, 18> PAIRS{{
    {"stage number on the stage badge", theme::INK, STAGE_BADGE, "ui/stage_badge.svg"},
    {"boss alert on the boss badge", theme::LIGHT, BOSS_BADGE, "ui/stage_badge_boss.svg"},
    {"sub-stage on the HUD plate", theme::LIGHT, HUD_PLATE, "ui/hud_backing.svg", LIGHTEST_SKY},
    {"damage per second on the HUD plate", theme::LIGHT, HUD_PLATE, "ui/hud_backing.svg", LIGHTEST_SKY},
    {"gold on the HUD plate", theme::GOLD_TEXT, HUD_PLATE, "ui/hud_backing.svg", LIGHTEST_SKY},
    {"metres left on the meter's fill", theme::LIGHT, METER_FILL, "ui/meter_fill.svg"},
    {"metres left on the meter's track", theme::LIGHT, METER_TRACK, "ui/meter_frame.svg"},
    {"ad perk caption on its panel", theme::INK, PANEL, "ui/panel.svg"},
    {"Fight Boss and Leave on the gold buttons", theme::GOLD_BUTTON_INK, GOLD_BUTTON, "ui/button_gold.svg"},
    {"dialog and settings buttons", theme::GREEN_BUTTON_INK, GREEN_BUTTON, "ui/button_enabled.svg"},
    {"screen texts on a panel", theme::INK, PANEL, "ui/panel.svg"},
    {"Tap to continue on the tutorial panel", theme::HINT_INK, PANEL, "ui/panel.svg"},
    {"area caption on its banner", theme::CAPTION_LIGHT, AREA_BANNER, "", LIGHTEST_SKY},
    {"area name on its banner", theme::LIGHT, AREA_BANNER, "", LIGHTEST_SKY},
    {"loading text on the seabed", theme::INK, SEABED, ""},
    {"offline gold on its plaque", theme::INK, IDLE_GOLD_PLAQUE, "ui/idle_gold_bg.svg"},
    {"offline gold on its boosted plaque", theme::INK, IDLE_GOLD_PLAQUE_DOUBLE, "ui/idle_gold_bg_double.svg"},
    {"damage numbers in their outline", theme::DAMAGE_NUMBER, theme::DAMAGE_OUTLINE, ""},
}};

// Undoes the sRGB curve, for example 0.5 becomes about 0.214. The clamp keeps out-of-range
// channels from pushing the result outside 0 to 1.
double Linear(float channel) {
  double c = std::clamp(static_cast<double>(channel), 0.0, 1.0);
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so white gives 1 and black 0.
double Luminance(const engine::Color& c) { return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b); }

}  // namespace

std::span<const ColourPair> ThemeColourPairs() { return PAIRS; }

// Taking the larger luminance first makes the argument order irrelevant. The 0.05 keeps the
// divisor above zero: white on black is 1.05 / 0.05 = 21.
double ContrastRatio(const engine::Color& a, const engine::Color& b) {
  double la = Luminance(a);
  double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Blends the sRGB values directly, not linear light. The HUD plate's red over the lightest sky is
// 0.176 * 0.85 + 0.992 * 0.15, about 0.30.
engine::Color Over(const engine::Color& top, const engine::Color& under) {
  return {top.r * top.a + under.r * (1 - top.a), top.g * top.a + under.g * (1 - top.a),
          top.b * top.a + under.b * (1 - top.a), 1};
}

}  // namespace driftline
