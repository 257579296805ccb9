/*
 * Keeps sprite pointers in a map of maps, category first and label second, and answers lookups and
 * sorted name lists from it. A category exists only while it holds at least one label: adding
 * creates it on demand and removing its last label drops it.
 */
#include "engine/render/SpriteLibrary.h"

#include <utility>

namespace engine {

void SpriteLibrary::AddEntry(std::string category, std::string label, const Sprite* sprite) {
  categories_[std::move(category)][std::move(label)] = sprite;
}

void SpriteLibrary::RemoveEntry(std::string_view category, std::string_view label) {
  auto c = categories_.find(category);
  if (c == categories_.end()) return;
  auto l = c->second.find(label);
  if (l != c->second.end()) c->second.erase(l);
  // An emptied category must go, or HasCategory and GetCategoryNames would still report it.
  if (c->second.empty()) categories_.erase(c);
}

const Sprite* SpriteLibrary::GetSprite(std::string_view category, std::string_view label) const {
  auto c = categories_.find(category);
  if (c == categories_.end()) return nullptr;
  auto l = c->second.find(label);
  // An entry filed with a null sprite reads the same as a missing one.
  return l == c->second.end() ? nullptr : l->second;
}

bool SpriteLibrary::HasCategory(std::string_view category) const { return categories_.contains(category); }

std::vector<std::string> SpriteLibrary::GetCategoryNames() const {
  std::vector<std::string> names;
  names.reserve(categories_.size());
  for (const auto& [name, labels] : categories_) names.push_back(name);
  return names;
}

std::vector<std::string> SpriteLibrary::GetLabelNames(std::string_view category) const {
  std::vector<std::string> names;
  auto c = categories_.find(category);
  if (c == categories_.end()) return names;
  for (const auto& [name, sprite] : c->second) names.push_back(name);
  return names;
}

}  // namespace engine
