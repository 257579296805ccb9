#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/ui/Text.h"

namespace engine {

// What a label's layout depends on. Colour is not part of it: glyphs are drawn white and
// tinted when they are copied, so a label that only changes colour costs nothing.
struct TextLayoutKeyView {
  std::string_view text;
  float fontSize = 0;
  float scale = 1;
  float lineSpacing = 1;
  int maxWidth = 0;  // whole pixels; 0 = no wrapping
  FontFamily family = FontFamily::Latin;
  bool richText = true;

  bool operator==(const TextLayoutKeyView&) const = default;
};

struct TextLayoutKey {
  std::string text;
  float fontSize = 0;
  float scale = 1;
  float lineSpacing = 1;
  int maxWidth = 0;
  FontFamily family = FontFamily::Latin;
  bool richText = true;

  explicit TextLayoutKey(const TextLayoutKeyView& v)
      : text(v.text),
        fontSize(v.fontSize),
        scale(v.scale),
        lineSpacing(v.lineSpacing),
        maxWidth(v.maxWidth),
        family(v.family),
        richText(v.richText) {}
  TextLayoutKeyView view() const { return {text, fontSize, scale, lineSpacing, maxWidth, family, richText}; }
};

inline TextLayoutKeyView LayoutKeyOf(const Text& label, float scale, int maxWidth) {
  return {label.text(),     label.fontSize, scale, label.lineSpacing, label.wrap ? maxWidth : 0,
          label.fontFamily, label.richText};
}

// Transparent hash and equality so that a lookup needs no copy of the text.
struct TextLayoutKeyHash {
  using is_transparent = void;
  std::size_t operator()(const TextLayoutKeyView& v) const {
    std::size_t h = std::hash<std::string_view>{}(v.text);
    auto mix = [&h](std::size_t x) { h ^= x + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<float>{}(v.fontSize));
    mix(std::hash<float>{}(v.scale));
    mix(std::hash<float>{}(v.lineSpacing));
    mix(std::hash<int>{}(v.maxWidth));
    mix(static_cast<std::size_t>(v.family) * 2 + (v.richText ? 1 : 0));
    return h;
  }
  std::size_t operator()(const TextLayoutKey& k) const { return (*this)(k.view()); }
};

struct TextLayoutKeyEqual {
  using is_transparent = void;
  bool operator()(const TextLayoutKeyView& a, const TextLayoutKeyView& b) const { return a == b; }
  bool operator()(const TextLayoutKey& a, const TextLayoutKeyView& b) const { return a.view() == b; }
  bool operator()(const TextLayoutKeyView& a, const TextLayoutKey& b) const { return a == b.view(); }
  bool operator()(const TextLayoutKey& a, const TextLayoutKey& b) const { return a.view() == b.view(); }
};

}  // namespace engine
