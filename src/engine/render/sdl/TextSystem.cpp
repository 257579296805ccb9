/*
 * Lays out labels for drawing and measuring with one set of fonts. Acquire keeps a weak pointer,
 * so the shared system dies with its last holder, and routes the Text measure hook to Measure when
 * fonts are available. Measure answers from a cache or lays the label out at scale 1. The hook
 * captures a bare this, so the destructor must remove it.
 */
#include "engine/render/sdl/TextSystem.h"

#include <cmath>

namespace engine {

namespace {
std::weak_ptr<TextSystem>& SharedSystem() {
  static std::weak_ptr<TextSystem> shared;
  return shared;
}
TextSystem*& HookOwner() {
  static TextSystem* owner = nullptr;
  return owner;
}
// Widths within one unit share a cache entry: 120.2 and 120.7 both give 120. Measure lays out at
// this floored width too, so the cached size depends on the key alone.
int WidthKey(float maxWidth) { return maxWidth > 0 ? static_cast<int>(std::floor(maxWidth)) : 0; }
}  // namespace

std::shared_ptr<TextSystem> TextSystem::Acquire() {
  std::shared_ptr<TextSystem> system = SharedSystem().lock();
  if (!system) {
    system = std::make_shared<TextSystem>();
    SharedSystem() = system;
    system->InstallMeasureHook();
  }
  return system;
}

TextSystem::TextSystem(FontPaths paths) : fonts_(std::move(paths)) {}

void TextSystem::InstallMeasureHook() {
  if (!fonts_.AnyAvailable()) return;  // the estimate is better than nothing
  HookOwner() = this;
  Text::SetMeasureHook([this](const Text& text, float maxWidth) { return Measure(text, maxWidth); });
}

TextSystem::~TextSystem() {
  // A system that never installed the hook must leave the owner's in place.
  if (HookOwner() == this) {
    Text::SetMeasureHook({});
    HookOwner() = nullptr;
  }
}

TextLayout TextSystem::LayOut(const Text& text, float scale, float maxWidth) const {
  TextStyle style{text.fontFamily, scale, text.wrap ? maxWidth : 0, text.lineSpacing};
  return LayOutText(fonts_, text.runs(), style);
}

Vector2 TextSystem::Measure(const Text& text, float maxWidth) {
  TextLayoutKeyView key = LayoutKeyOf(text, 1, WidthKey(maxWidth));
  if (auto it = measured_.find(key); it != measured_.end()) return it->second;
  if (measured_.size() >= MAX_MEASURED) measured_.clear();
  TextLayout layout = LayOut(text, 1, static_cast<float>(key.maxWidth));
  Vector2 size{layout.width, layout.height};
  measured_.emplace(TextLayoutKey(key), size);
  return size;
}

}  // namespace engine
