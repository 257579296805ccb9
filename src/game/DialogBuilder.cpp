/*
 * Builds two overlays in code, the message dialog and the busy blocker, each on its own canvas
 * with a full-screen root that carries the menu component. Both follow one order: canvas, root,
 * content, component, and last Register, which gives the menu its id and the open and close
 * channels. The builders return the component, and the buttons call back into it.
 */
#include "game/DialogBuilder.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/Blocker.h"
#include "framework/MessageMenu.h"
#include "game/Assets.h"
#include "game/Theme.h"

namespace driftline {

namespace ui = engine::ui;

namespace {

// The blocker's canvas sorts above the dialog's, so a running request also covers an open dialog.
constexpr int DIALOG_SORT_ORDER = 10;
constexpr int BLOCKER_SORT_ORDER = 20;

// A template because it needs no more than the three setters from M. It hands over addresses
// inside assets, not copies.
template <class M>
void Register(M& menu, const StringVariable& id, Assets& assets) {
  menu.SetID(&id);
  menu.SetOnCloseMenuEvent(&assets.channels.onCloseMenuEvent);
  menu.SetOpenMenuEvent(&assets.channels.openMenuEvent);
}

engine::RectTransform* FullScreen(engine::Scene& scene, const char* name, engine::Canvas& canvas) {
  engine::RectTransform* root = ui::CreateUiObject(scene, name, &canvas.transform());
  root->Stretch();
  return root;
}

// x is the offset from the middle of the panel's bottom edge. The label comes back through the
// reference and is null if the button has no text child.
engine::Button* DialogButton(engine::Scene& scene, const char* name, engine::Transform* panel, Assets& assets, float x,
                             engine::Text*& label) {
  engine::Button* button = ui::CreateButton(scene, name, panel, "");
  ui::RectOf(button->transform())->Pin({0.5f, 0}, {0.5f, 0}, {340, 120}, {x, 50});
  if (auto* image = button->GetComponent<engine::Image>()) image->sprite = assets.SpriteAt("ui/button_enabled.svg");
  label = button->GetComponentInChildren<engine::Text>();
  if (label != nullptr) {
    label->fontSize = 48;
    label->color = theme::GREEN_BUTTON_INK;
  }
  return button;
}

}  // namespace

MessageMenu* BuildMessageDialog(engine::Scene& scene, Assets& assets) {
  engine::Canvas* canvas = ui::CreateCanvas(scene, "MessageCanvas", DIALOG_SORT_ORDER);
  engine::RectTransform* root = FullScreen(scene, "MessageMenu", *canvas);
  engine::Image* dim = ui::CreateImage(scene, "Dim", &root->transform(), engine::Color{0, 0, 0, 0.45f});
  ui::RectOf(dim->transform())->Stretch();  // a raycast target: touches stop here

  engine::Image* panel = ui::CreateImage(scene, "Panel", &root->transform(), engine::Color::White(),
                                         assets.SpriteAt("ui/panel.svg"));
  ui::RectOf(panel->transform())->Pin({0.5f, 0.5f}, {0.5f, 0.5f}, {960, 620});

  auto* dialog = root->gameObject().AddComponent<MessageMenu>();
  engine::RectTransform* textArea = ui::CreateUiObject(scene, "Message", &panel->transform());
  // The 200 keeps the message clear of the buttons, which reach 50 + 120 = 170 above the panel's
  // bottom edge.
  textArea->Stretch(60, 60, 60, 200);
  dialog->messageText = ui::CreateText(scene, "MessageText", &textArea->transform(), "", 52);
  ui::RectOf(dialog->messageText->transform())->Stretch();
  dialog->messageText->alignment = engine::TextAnchor::MiddleCenter;
  dialog->messageText->color = theme::INK;

  // At 340 wide and 200 either side of the middle, the buttons span 30 to 370 and -370 to -30,
  // which leaves a gap of 60 between them.
  dialog->confirmButton = DialogButton(scene, "ConfirmButton", &panel->transform(), assets, 200,
                                       dialog->confirmButtonText);
  dialog->cancelButton = DialogButton(scene, "CancelButton", &panel->transform(), assets, -200,
                                      dialog->cancelButtonText);
  // The lambdas hold a plain pointer to the dialog, which sits on the root above both buttons.
  dialog->confirmButton->onClick.AddListener([dialog] { dialog->ConfirmButtonClick(); });
  dialog->cancelButton->onClick.AddListener([dialog] { dialog->CancelButtonClick(); });
  dialog->localization = assets.localization;
  Register(*dialog, assets.menus.messageMenuID, assets);
  return dialog;
}

Blocker* BuildBlocker(engine::Scene& scene, Assets& assets) {
  engine::Canvas* canvas = ui::CreateCanvas(scene, "BlockerCanvas", BLOCKER_SORT_ORDER);
  engine::RectTransform* root = FullScreen(scene, "Blocker", *canvas);
  // The root has no image, so this component is what catches the touches while nothing is drawn.
  root->gameObject().AddComponent<engine::RaycastBlocker>();
  auto* blocker = root->gameObject().AddComponent<Blocker>();
  Register(*blocker, assets.menus.blockerMenuID, assets);
  return blocker;
}

}  // namespace driftline
