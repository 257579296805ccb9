#pragma once
#include <span>
#include <string_view>

#include "engine/render/Color.h"

namespace driftline {

// The game's label colours and the backgrounds they are drawn on, kept together so that every
// pair can be checked for contrast. Colours are written as the art's sRGB hex values.
namespace theme {

constexpr engine::Color Hex(unsigned rgb, float alpha = 1) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255, static_cast<float>((rgb >> 8) & 0xff) / 255,
          static_cast<float>(rgb & 0xff) / 255, alpha};
}

constexpr engine::Color INK = Hex(0x212940);  // dark text on light art
constexpr engine::Color LIGHT = Hex(0xffffff);  // light text on dark art
constexpr engine::Color HINT_INK = Hex(0x596b8c);  // the quieter text on panels
constexpr engine::Color GOLD_TEXT = Hex(0xffe07a);  // the gold counter on its plate
constexpr engine::Color GOLD_BUTTON_INK = Hex(0x4a2f06);  // on ui/button_gold.svg
constexpr engine::Color GREEN_BUTTON_INK = Hex(0x1a4a1c);  // on ui/button_enabled.svg
constexpr engine::Color CAPTION_LIGHT = Hex(0xd9f5ff);  // the area banner's caption
constexpr engine::Color DAMAGE_NUMBER = Hex(0xffffff);  // the floating damage numbers
constexpr engine::Color DAMAGE_OUTLINE = Hex(0x1b2438);  // their ring: they read on pale sky and dark water

// The plate (ui/hud_backing.svg) behind HUD texts that would otherwise sit on the sky.
constexpr float HUD_PLATE_ALPHA = 0.85f;
// The area banner: ui/panel.svg tinted with this.
constexpr engine::Color AREA_BANNER_TINT{0.10f, 0.38f, 0.45f, 0.95f};

}  // namespace theme

// A label's colour and what is behind it. A translucent background is laid over the lightest
// colour it can cover (`under`), the worst case for light text.
struct ColourPair {
  std::string_view name;
  engine::Color text;
  engine::Color background;
  std::string_view art;  // the sprite that draws the background, if one does
  engine::Color under = engine::Color::White();
};

std::span<const ColourPair> ThemeColourPairs();

// The contrast ratio of two opaque sRGB colours, from 1 (same) to 21 (black on white).
double ContrastRatio(const engine::Color& a, const engine::Color& b);
// `top` at its alpha over an opaque `under`.
engine::Color Over(const engine::Color& top, const engine::Color& under);

}  // namespace driftline
