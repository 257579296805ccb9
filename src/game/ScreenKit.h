#pragma once
#include "engine/render/Color.h"
#include "engine/scene/Vector.h"
#include "engine/ui/Text.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Scene;
class Transform;
}  // namespace engine

namespace driftline {

class Assets;
class Menu;
class MenuManager;
class StringVariable;

// Small pieces the builders of the upgrade, reborn and encyclopedia screens lay out with.
namespace kit {

// Anchor and pivot share the fraction.
void PinAt(engine::RectTransform* rect, engine::Vector2 anchor, engine::Vector2 size, engine::Vector2 position = {});
engine::RectTransform* FullScreen(engine::Scene& scene, const char* name, engine::Transform* parent);
// A dark layer over everything below: it takes the touches that miss the dialog.
engine::Image* Dim(engine::Scene& scene, engine::Transform* parent, float alpha);
engine::Image* Panel(engine::Scene& scene, engine::Transform* parent, Assets& assets, engine::Vector2 size,
                     engine::Vector2 at, const char* sprite = "ui/panel.svg");
engine::Image* Picture(engine::Scene& scene, const char* name, engine::Transform* parent, Assets& assets,
                       const char* sprite, engine::Vector2 anchor, engine::Vector2 size, engine::Vector2 at = {});
// A label filling a box pinned at the anchor.
engine::Text* Label(engine::Scene& scene, const char* name, engine::Transform* parent, engine::Vector2 anchor,
                    engine::Vector2 size, engine::Vector2 at, float fontSize, engine::Color color,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
// The same, showing a key's text in the current language.
engine::Text* KeyLabel(engine::Scene& scene, const char* name, engine::Transform* parent, const char* key,
                       engine::Vector2 anchor, engine::Vector2 size, engine::Vector2 at, float fontSize,
                       engine::Color color, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
engine::Button* IconButton(engine::Scene& scene, const char* name, engine::Transform* parent, Assets& assets,
                           const char* icon);
// A green button with a key-bound caption.
engine::Button* TextButton(engine::Scene& scene, const char* name, engine::Transform* parent, Assets& assets,
                           const char* key, const char* sprite = "ui/button_enabled.svg");
// The menu under its identifier, with the menu channels, known to the manager.
void Register(Menu& menu, const StringVariable& id, Assets& assets, MenuManager& manager);

}  // namespace kit
}  // namespace driftline
