/*
 * Builds the small UI pieces that larger screens are composed of. Each creating function makes an
 * object under the given parent, sets its look and usually its rect, and returns the component so
 * the caller can adjust it further. Captions that depend on the language are created empty and
 * given a KeyBoundText that holds the text and its key. Register comes at the end of a menu's
 * construction and ties it to its ID, the shared channels and the manager.
 */
#include "game/ScreenKit.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "framework/Menu.h"
#include "framework/MenuManager.h"
#include "game/Assets.h"
#include "game/Theme.h"
#include "screens/KeyBoundText.h"

namespace driftline::kit {

namespace ui = engine::ui;
using engine::Vector2;

// Because the pivot equals the anchor, the position is an inset from the matching point of the
// parent: anchor {1, 1} with position {-40, -40} puts the rect's top right corner 40 units in from
// the parent's.
void PinAt(engine::RectTransform* rect, Vector2 anchor, Vector2 size, Vector2 position) {
  rect->Pin(anchor, anchor, size, position);
}

engine::RectTransform* FullScreen(engine::Scene& scene, const char* name, engine::Transform* parent) {
  engine::RectTransform* root = ui::CreateUiObject(scene, name, parent);
  root->Stretch();
  return root;
}

engine::Image* Dim(engine::Scene& scene, engine::Transform* parent, float alpha) {
  engine::Image* dim = ui::CreateImage(scene, "Dim", parent, engine::Color{0.02f, 0.05f, 0.12f, alpha});
  ui::RectOf(dim->transform())->Stretch();
  return dim;
}

engine::Image* Panel(engine::Scene& scene, engine::Transform* parent, Assets& assets, Vector2 size, Vector2 at,
                     const char* sprite) {
  engine::Image* panel = ui::CreateImage(scene, "Panel", parent, engine::Color::White(), assets.SpriteAt(sprite));
  PinAt(ui::RectOf(panel->transform()), {0.5f, 0.5f}, size, at);
  return panel;
}

// A null sprite is allowed and gives an image without one, for callers that set it later. The
// picture takes no touches, so it can lie over a button without blocking it.
engine::Image* Picture(engine::Scene& scene, const char* name, engine::Transform* parent, Assets& assets,
                       const char* sprite, Vector2 anchor, Vector2 size, Vector2 at) {
  engine::Image* image = ui::CreateImage(scene, name, parent, engine::Color::White(),
                                         sprite != nullptr ? assets.SpriteAt(sprite) : nullptr);
  PinAt(ui::RectOf(image->transform()), anchor, size, at);
  image->raycastTarget = false;
  image->preserveAspect = true;
  return image;
}

engine::Text* Label(engine::Scene& scene, const char* name, engine::Transform* parent, Vector2 anchor, Vector2 size,
                    Vector2 at, float fontSize, engine::Color color, engine::TextAnchor alignment) {
  engine::Text* text = ui::CreateText(scene, name, parent, "", fontSize);
  text->color = color;
  text->alignment = alignment;
  PinAt(ui::RectOf(text->transform()), anchor, size, at);
  return text;
}

engine::Text* KeyLabel(engine::Scene& scene, const char* name, engine::Transform* parent, const char* key,
                       Vector2 anchor, Vector2 size, Vector2 at, float fontSize, engine::Color color,
                       engine::TextAnchor alignment) {
  engine::Text* text = Label(scene, name, parent, anchor, size, at, fontSize, color, alignment);
  auto* bound = text->gameObject().AddComponent<KeyBoundText>();
  bound->textLabel = text;
  bound->key = key;
  return text;
}

engine::Button* IconButton(engine::Scene& scene, const char* name, engine::Transform* parent, Assets& assets,
                           const char* icon) {
  engine::Button* button = ui::CreateButton(scene, name, parent, "");
  if (auto* image = button->GetComponent<engine::Image>()) {
    image->sprite = assets.SpriteAt(icon);
    image->preserveAspect = true;
  }
  return button;
}

engine::Button* TextButton(engine::Scene& scene, const char* name, engine::Transform* parent, Assets& assets,
                           const char* key, const char* sprite) {
  engine::Button* button = ui::CreateButton(scene, name, parent, "");
  if (auto* image = button->GetComponent<engine::Image>()) image->sprite = assets.SpriteAt(sprite);
  // Styles the caption CreateButton made instead of adding a second text. If none is found, the
  // button is returned without a key.
  if (auto* caption = button->GetComponentInChildren<engine::Text>(true)) {
    caption->fontSize = 56;
    caption->color = theme::GREEN_BUTTON_INK;
    caption->wrap = false;
    auto* bound = caption->gameObject().AddComponent<KeyBoundText>();
    bound->textLabel = caption;
    bound->key = key;
  }
  return button;
}

// The menu keeps the addresses of the ID and of the channels, so both must outlive it. Nothing
// checks for duplicates: call this once per menu, or the manager's list holds it twice.
void Register(Menu& menu, const StringVariable& id, Assets& assets, MenuManager& manager) {
  menu.SetID(&id);
  menu.SetOnCloseMenuEvent(&assets.channels.onCloseMenuEvent);
  menu.SetOpenMenuEvent(&assets.channels.openMenuEvent);
  manager.menus.push_back(&menu);
}

}  // namespace driftline::kit
