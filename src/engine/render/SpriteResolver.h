#pragma once
#include <string>
#include <string_view>

#include "engine/render/SpriteLibrary.h"
#include "engine/scene/Component.h"

namespace engine {

class SpriteRenderer;

// Picks its object's sprite from a sprite library by (category, label): the skin swap.
// SetCategoryAndLabel shows the new sprite at once, also on an object that is switched off.
class SpriteResolver : public ComponentOf<SpriteResolver> {
 public:
  const SpriteLibrary* spriteLibrary = nullptr;  // asset, not owned
  SpriteRenderer* spriteRenderer = nullptr;  // nullptr: the renderer on this object

  SpriteResolver() = default;
  SpriteResolver(const SpriteLibrary* library, std::string category, std::string label);

  // Remembers the pair and shows its sprite. Returns false (and logs a warning) when the
  // library has no sprite for it; the renderer then keeps the sprite it had.
  bool SetCategoryAndLabel(std::string category, std::string label);
  const std::string& GetCategory() const { return category_; }
  const std::string& GetLabel() const { return label_; }

  // Shows the sprite of the current pair again (after the library changed). False as above.
  bool ResolveSpriteToSpriteRenderer();

  void RemapReferences(const CloneMap& map) override { map.Remap(spriteRenderer); }

 protected:
  void OnEnable() override { ResolveSpriteToSpriteRenderer(); }

 private:
  std::string category_;
  std::string label_;
};

}  // namespace engine
