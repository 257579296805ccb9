/*
 * Looks up the stored category and label in the library and writes the sprite found into a sprite
 * renderer. Setting a new pair and enabling the component both end in
 * ResolveSpriteToSpriteRenderer, which changes the renderer only when the lookup succeeds.
 */
#include "engine/render/SpriteResolver.h"

#include <fmt/format.h>

#include <utility>

#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Log.h"

namespace engine {

SpriteResolver::SpriteResolver(const SpriteLibrary* library, std::string category, std::string label)
    : spriteLibrary(library), category_(std::move(category)), label_(std::move(label)) {}

bool SpriteResolver::SetCategoryAndLabel(std::string category, std::string label) {
  // Stored before the lookup, so a pair that fails is kept and tried again at the next resolve.
  category_ = std::move(category);
  label_ = std::move(label);
  return ResolveSpriteToSpriteRenderer();
}

bool SpriteResolver::ResolveSpriteToSpriteRenderer() {
  // No warning here, as OnEnable also runs on a resolver whose pair is still unset.
  if (category_.empty() && label_.empty()) return false;  // nothing chosen yet
  SpriteRenderer* target = spriteRenderer != nullptr ? spriteRenderer : GetComponent<SpriteRenderer>();
  const Sprite* sprite = spriteLibrary != nullptr ? spriteLibrary->GetSprite(category_, label_) : nullptr;
  if (sprite == nullptr || target == nullptr) {
    Log::Warning(fmt::format("Sprite resolver on {}: no {} for {}/{}", gameObject().name(),
                             sprite == nullptr ? "sprite" : "sprite renderer", category_, label_));
    return false;
  }
  target->sprite = sprite;
  return true;
}

}  // namespace engine
