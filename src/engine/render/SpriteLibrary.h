#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Sprite.h"

namespace engine {

// A skin set: sprites filed under category (a body part, "Head") and label (a variant,
// "Panda"). Sprite resolvers look their sprite up here. An asset: shared, not owned by objects.
class SpriteLibrary {
 public:
  // Files the sprite under (category, label), replacing what was there. Not owned.
  void AddEntry(std::string category, std::string label, const Sprite* sprite);
  void RemoveEntry(std::string_view category, std::string_view label);

  // nullptr when the category or the label is not there.
  const Sprite* GetSprite(std::string_view category, std::string_view label) const;
  bool HasCategory(std::string_view category) const;
  // In name order.
  std::vector<std::string> GetCategoryNames() const;
  std::vector<std::string> GetLabelNames(std::string_view category) const;

 private:
  using Labels = std::map<std::string, const Sprite*, std::less<>>;
  std::map<std::string, Labels, std::less<>> categories_;
};

}  // namespace engine
