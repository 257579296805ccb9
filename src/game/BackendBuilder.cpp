/*
 * Builds the account and save-syncing part of the scene: the network manager, the save-conflict
 * dialog, the account screen and the HUD button that opens it. BuildBackend runs the steps in
 * order. Small helpers make labels, buttons and fields, and the screen builders store the
 * resulting widgets in the menu components, which act on them when a button or a channel fires.
 * Fixed wording is bound by key through KeyBoundText, while texts that start empty are left for
 * the menus. The listeners hold plain pointers to components and to members of the assets, so the
 * assets must outlive the scene.
 */
#include "game/BackendBuilder.h"

#include <fstream>
#include <sstream>

#include "backend/AccountMenu.h"
#include "backend/NetworkManager.h"
#include "backend/Preloader.h"
#include "backend/SyncDataMenu.h"
#include "core/GameScene.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/MenuManager.h"
#include "game/Assets.h"
#include "game/Game.h"
#include "game/ScreenKit.h"
#include "game/ScreensBuilder.h"
#include "game/Theme.h"
#include "primitives/Listen.h"
#include "screens/InGameUi.h"
#include "screens/KeyBoundText.h"

namespace driftline {

namespace ui = engine::ui;
using engine::Vector2;

namespace {

using kit::Register;

// Above the screens (5), under the message dialog (10) and the blocker (20).
constexpr int BACKEND_SORT_ORDER = 6;

// Uses one point as both anchor and pivot, so with {0.5, 1} the position is measured from the
// parent's top centre to the top edge of the object, not to its middle as in the label and button
// helpers.
void PinAt(engine::Transform& t, Vector2 anchor, Vector2 size, Vector2 position = {}) {
  ui::RectOf(t)->Pin(anchor, anchor, size, position);
}

// Makes two objects: an area placed on the parent and, inside it, a text stretched to fill it. The
// pointer returned is the inner text, so moving its transform doesn't move the area. The position
// is the area's centre measured from the parent's top centre, so y is negative going down: {960,
// 120} at {0, -110} reaches from 50 to 170 below the top edge.
engine::Text* Label(engine::Scene& scene, const char* name, engine::Transform* parent, Vector2 size, Vector2 at,
                    float fontSize, engine::Color color = theme::INK) {
  engine::RectTransform* area = ui::CreateUiObject(scene, name, parent);
  area->Pin({0.5f, 1}, {0.5f, 0.5f}, size, at);
  engine::Text* text = ui::CreateText(scene, std::string(name) + "Text", &area->transform(), "", fontSize);
  ui::RectOf(text->transform())->Stretch();
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->color = color;
  return text;
}

// A label whose wording comes from a key. The binding sits on the text's own object, so the two
// live and die together.
engine::Text* KeyLabel(engine::Scene& scene, const char* name, engine::Transform* parent, const char* key, Vector2 size,
                       Vector2 at, float fontSize, engine::Color color = theme::INK) {
  engine::Text* text = Label(scene, name, parent, size, at, fontSize, color);
  auto* bound = text->gameObject().AddComponent<KeyBoundText>();
  bound->textLabel = text;
  bound->key = key;
  return text;
}

// With a null key no KeyBoundText is added and the label stays empty until someone else writes it,
// as for the resend button. A key given here would compete with text written at run time.
engine::Button* TextButton(engine::Scene& scene, const char* name, engine::Transform* parent, Assets& assets,
                           const char* key, Vector2 size, Vector2 at) {
  engine::Button* button = ui::CreateButton(scene, name, parent, "");
  ui::RectOf(button->transform())->Pin({0.5f, 1}, {0.5f, 0.5f}, size, at);
  if (auto* image = button->GetComponent<engine::Image>()) image->sprite = assets.SpriteAt("ui/button_enabled.svg");
  if (auto* label = button->GetComponentInChildren<engine::Text>(true)) {
    label->fontSize = 48;
    label->color = theme::GREEN_BUTTON_INK;
    if (key != nullptr) {
      auto* bound = label->gameObject().AddComponent<KeyBoundText>();
      bound->textLabel = label;
      bound->key = key;
    }
  }
  return button;
}

// Lays out the common frame of a full-screen menu and hands back two things: the root, which
// carries the menu component, and through the reference parameter the panel, which takes the
// visible content. Dim is created before Panel, so it comes first among the siblings and lies
// behind it; swapping the two would put the tint over the panel.
engine::RectTransform* Screen(engine::Scene& scene, const char* name, engine::Canvas& canvas, Assets& assets,
                              Vector2 panelSize, engine::Transform*& panel) {
  engine::RectTransform* root = ui::CreateUiObject(scene, name, &canvas.transform());
  root->Stretch();
  engine::Image* dim = ui::CreateImage(scene, "Dim", &root->transform(), engine::Color{0.02f, 0.05f, 0.12f, 0.5f});
  ui::RectOf(dim->transform())->Stretch();  // a raycast target: touches stop here
  engine::Image* image = ui::CreateImage(scene, "Panel", &root->transform(), engine::Color::White(),
                                         assets.SpriteAt("ui/panel.svg"));
  PinAt(image->transform(), {0.5f, 0.5f}, panelSize);
  panel = &image->transform();
  return root;
}

// ---- the save-conflict dialog ----

void SaveColumn(engine::Scene& scene, engine::Transform* panel, float x, const char* headerKey, engine::Text*& level,
                engine::Text*& gameLevel, engine::Text*& updatedAt) {
  // One side of the comparison, with x as the column's centre. The three value texts go back
  // through the reference parameters, straight into the menu's fields; the captions are fixed and
  // not kept. At x = -260 and 260 with a width of 480 the columns cover -500 to -20 and 20 to 500,
  // which leaves 40 between them and 50 to each edge of the 1100 wide panel.
  KeyLabel(scene, "Header", panel, headerKey, {480, 90}, {x, -420}, 56);
  KeyLabel(scene, "LevelCaption", panel, "Level", {480, 60}, {x, -510}, 40, theme::HINT_INK);
  level = Label(scene, "Level", panel, {480, 80}, {x, -570}, 60);
  KeyLabel(scene, "StageCaption", panel, "Stage", {480, 60}, {x, -650}, 40, theme::HINT_INK);
  gameLevel = Label(scene, "GameLevel", panel, {480, 80}, {x, -710}, 60);
  KeyLabel(scene, "SavedCaption", panel, "Last Saved", {480, 60}, {x, -790}, 40, theme::HINT_INK);
  updatedAt = Label(scene, "UpdatedAt", panel, {480, 110}, {x, -860}, 40);
}

// Both columns come from the same helper, so the local and server values line up row by row. The
// fields and channels are filled in before the menu is registered with the manager.
SyncDataMenu* BuildSyncData(engine::Scene& scene, engine::Canvas& canvas, Assets& assets, MenuManager& manager) {
  engine::Transform* panel = nullptr;
  engine::RectTransform* root = Screen(scene, "SyncDataMenu", canvas, assets, {1100, 1240}, panel);
  auto* menu = root->gameObject().AddComponent<SyncDataMenu>();
  KeyLabel(scene, "Title", panel, "Choose Save", {960, 120}, {0, -110}, 76);
  KeyLabel(scene, "Description", panel, "Choose Save Description", {960, 200}, {0, -270}, 44);
  SaveColumn(scene, panel, -260, "Local Data", menu->localLevelText, menu->localGameLevelText,
             menu->localUpdatedAtText);
  SaveColumn(scene, panel, 260, "Server Data", menu->serverLevelText, menu->serverGameLevelText,
             menu->serverUpdatedAtText);
  engine::Button* useLocal = TextButton(scene, "UseLocalDataButton", panel, assets, "Use Local Data", {480, 150},
                                        {-260, -1060});
  engine::Button* useServer = TextButton(scene, "UseServerDataButton", panel, assets, "Use Server Data", {480, 150},
                                         {260, -1060});
  // The menu sits on the root above these buttons, so the bare pointer lasts as long as the
  // buttons do.
  useLocal->onClick.AddListener([menu] { menu->OnUseLocalDataClick(); });
  useServer->onClick.AddListener([menu] { menu->OnUseServerDataClick(); });

  menu->gameStateSO = &assets.gameStateSO;
  menu->playerPrefSO = &assets.playerPrefSO;
  menu->networkSaveMeEvent = &assets.channels.networkSaveMeEvent;
  menu->userReplacedEvent = &assets.channels.userReplacedEvent;
  menu->localization = assets.localization;
  menu->SetCanCloseWithAndroidBackButton(true);  // acts as keeping this device's save
  Listen(assets.channels.networkSaveMeSuccessEvent, menu, &SyncDataMenu::OnNetworkSaveMeSuccess);
  Register(*menu, assets.menus.syncDataMenuID, assets, manager);
  return menu;
}

// ---- the account screen ----

engine::InputField* Field(engine::Scene& scene, const char* name, engine::Transform* parent, Assets& assets,
                          const char* placeholderKey, Vector2 size, Vector2 at) {
  // The content type set below is only a starting value: the PIN field replaces it with whole
  // numbers after this returns.
  engine::InputField* field = ui::CreateInputField(scene, name, parent, "");
  ui::RectOf(field->transform())->Pin({0.5f, 1}, {0.5f, 0.5f}, size, at);
  field->contentType = engine::InputField::ContentType::Phone;
  if (field->textComponent != nullptr) {
    field->textComponent->fontSize = 56;
    field->textComponent->color = theme::INK;
  }
  // The placeholder is held as a more general type, so the cast checks that it is a text. If it
  // isn't, the field still works but shows no translated hint.
  if (auto* placeholder = dynamic_cast<engine::Text*>(field->placeholder)) {
    placeholder->fontSize = 52;
    placeholder->color = theme::HINT_INK;
    auto* bound = placeholder->gameObject().AddComponent<KeyBoundText>();
    bound->textLabel = placeholder;
    bound->key = placeholderKey;
  }
  (void)assets;
  return field;
}

// Only the look is set here, with no options added; the country codes reach the menu separately as
// the contents of country_codes.json. The box spans -460 to -200 across, which leaves 30 before
// the mobile field that starts at -170 on the same row.
engine::Dropdown* DialCodes(engine::Scene& scene, engine::Transform* parent, Assets& assets) {
  engine::Dropdown* dropdown = ui::CreateDropdown(scene, "CountryCodeDropdown", parent);
  ui::RectOf(dropdown->transform())->Pin({0.5f, 1}, {0.5f, 0.5f}, {260, 130}, {-330, -440});
  if (auto* frame = dropdown->GetComponent<engine::Image>()) frame->sprite = assets.SpriteAt("ui/button_enabled.svg");
  if (dropdown->captionText != nullptr) {
    dropdown->captionText->fontSize = 52;
    dropdown->captionText->color = theme::GREEN_BUTTON_INK;
    dropdown->captionText->alignment = engine::TextAnchor::MiddleCenter;
  }
  dropdown->itemHeight = 120;
  dropdown->itemFontSize = 50;
  return dropdown;
}

// Fills the panel with the form for a player who isn't linked yet. This view and the account view
// both stretch over the same panel, so they overlap if shown together; the menu gets each one's
// object to switch them.
void BuildLoginView(engine::Scene& scene, engine::Transform* panel, Assets& assets, AccountMenu& menu) {
  engine::RectTransform* view = ui::CreateUiObject(scene, "LoginUi", panel);
  view->Stretch();
  engine::Transform* t = &view->transform();
  KeyLabel(scene, "Title", t, "Link Account", {700, 120}, {0, -110}, 76);
  KeyLabel(scene, "Description", t, "Link Account Description", {900, 170}, {0, -265}, 44);
  menu.countryCodeDropdown = DialCodes(scene, t, assets);
  menu.mobileInput = Field(scene, "MobileInput", t, assets, "Mobile Number", {620, 130}, {140, -440});
  menu.mobileInput->characterLimit = 20;
  menu.pinInput = Field(scene, "PinInput", t, assets, "PIN", {400, 130}, {-250, -600});
  menu.pinInput->contentType = engine::InputField::ContentType::IntegerNumber;
  menu.pinInput->characterLimit = 6;
  // No key is passed because the menu receives this label as resendPinButtonText and sets its
  // wording. The smaller font below replaces the 48 that TextButton gives.
  menu.resendPinButton = TextButton(scene, "ResendPinButton", t, assets, nullptr, {460, 130}, {230, -600});
  menu.resendPinButtonText = menu.resendPinButton->GetComponentInChildren<engine::Text>(true);
  if (menu.resendPinButtonText != nullptr) menu.resendPinButtonText->fontSize = 40;
  menu.loginButton = TextButton(scene, "LoginButton", t, assets, "Login", {460, 150}, {0, -800});
  AccountMenu* m = &menu;
  menu.loginButton->onClick.AddListener([m] { m->OnLoginButtonClick(); });
  menu.resendPinButton->onClick.AddListener([m] { m->OnResendPinButtonClick(); });
  // Either field can change whether the buttons may be used, so both run the same check. The new
  // text is ignored, since the menu has both fields at hand.
  menu.mobileInput->onValueChanged.AddListener([m](const std::string&) { m->CheckInputsToEnableButtons(); });
  menu.pinInput->onValueChanged.AddListener([m](const std::string&) { m->CheckInputsToEnableButtons(); });
  menu.loginUi = &view->gameObject();
}

// The other view of the same panel. Its information text starts empty and without a key, as its
// content depends on the account.
void BuildAccountView(engine::Scene& scene, engine::Transform* panel, Assets& assets, AccountMenu& menu) {
  engine::RectTransform* view = ui::CreateUiObject(scene, "AccountUi", panel);
  view->Stretch();
  KeyLabel(scene, "Title", &view->transform(), "Account", {700, 120}, {0, -110}, 76);
  engine::Image* icon = ui::CreateImage(scene, "LinkedIcon", &view->transform(), engine::Color::White(),
                                        assets.SpriteAt("ui/icon_account.svg"));
  PinAt(icon->transform(), {0.5f, 1}, {180, 180}, {0, -330});
  // The icon is only a picture, so it must not take touches.
  icon->raycastTarget = false;
  menu.accountInformationText = Label(scene, "AccountInformation", &view->transform(), {900, 260}, {0, -600}, 52);
  menu.accountUi = &view->gameObject();
}

// Reads the whole file into a string. A file that can't be opened logs an error and gives an empty
// string, the same result as an empty file, so callers can tell the two apart only by the log.
std::string ReadResource(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    engine::Log::Error("Resource not found: " + file.string());
    return {};
  }
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Sets up the frame, then both views, then the data and channels, and registers the menu last. The
// two view builders fill the widget fields of the menu made here, so the component has to be added
// to the root before they run.
AccountMenu* BuildAccount(engine::Scene& scene, engine::Canvas& canvas, Assets& assets, MenuManager& manager) {
  engine::Transform* panel = nullptr;
  engine::RectTransform* root = Screen(scene, "AccountMenu", canvas, assets, {1040, 1000}, panel);
  auto* menu = root->gameObject().AddComponent<AccountMenu>();
  engine::Button* close = ui::CreateButton(scene, "CloseButton", panel, "");
  // Measured from the panel's top right corner. On the 1040 wide panel the button covers 365 to
  // 495 right of the middle, just clear of the 700 wide titles, which end at 350.
  ui::RectOf(close->transform())->Pin({1, 1}, {0.5f, 0.5f}, {130, 130}, {-90, -90});
  if (auto* image = close->GetComponent<engine::Image>()) {
    image->sprite = assets.SpriteAt("ui/icon_close.svg");
    image->preserveAspect = true;
  }
  close->onClick.AddListener([menu] { menu->CloseMenu(); });
  BuildLoginView(scene, panel, assets, *menu);
  BuildAccountView(scene, panel, assets, *menu);

  menu->countryCodes = ReadResource(assets.assetsFolder / "country_codes.json");
  menu->playerPrefSO = &assets.playerPrefSO;
  menu->localization = assets.localization;
  menu->networkLoginEvent = &assets.channels.networkLoginEvent;
  menu->networkSendPhonePinEvent = &assets.channels.networkSendPhonePinEvent;
  menu->networkAuthEvent = &assets.channels.networkAuthEvent;
  menu->SetCanCloseWithAndroidBackButton(true);
  Listen(assets.channels.refreshPlayerInfoEvent, menu, &AccountMenu::RefreshPlayerInfo);
  Listen(assets.channels.networkSendPinSuccessEvent, menu, &AccountMenu::OnNetworkSendPinSuccessEvent);
  Register(*menu, assets.menus.accountMenuID, assets, manager);
  return menu;
}

// Hangs the button on the HUD itself, so it shows and hides with it. Its corner lies 36 in and 345
// down from the HUD's top left.
void BuildAccountButton(engine::Scene& scene, InGameUi& hud, Assets& assets) {
  engine::Button* button = ui::CreateButton(scene, "AccountButton", &hud.transform(), "");
  if (auto* image = button->GetComponent<engine::Image>()) {
    image->sprite = assets.SpriteAt("ui/icon_account.svg");
    image->preserveAspect = true;
  }
  engine::RectTransform* rect = ui::RectOf(button->transform());
  rect->Pin({0, 1}, {0, 1}, {120, 120}, {36, -345});
  // The lambda copies these two pointers, as the locals are gone by the time of a click. The
  // identifier's value is read at the click, and the account screen opens through the same channel
  // as other menus.
  StringGameEvent* openMenu = &assets.channels.openMenuEvent;
  const StringVariable* id = &assets.menus.accountMenuID;
  button->onClick.AddListener([openMenu, id] { openMenu->Raise(id->Value); });
}

// Copies the server addresses from the assets at this moment, so a server chosen afterwards
// wouldn't reach the manager.
NetworkManager* BuildNetwork(engine::Scene& scene, Assets& assets) {
  NetworkManager* network = AddNetworkManager(*scene.CreateGameObject("NetworkManager"),
                                              {.gameStateSO = &assets.gameStateSO,
                                               .playerPrefSO = &assets.playerPrefSO,
                                               .httpClient = &assets.httpClient,
                                               .messageMenuID = &assets.menus.messageMenuID,
                                               .blockerID = &assets.menus.blockerMenuID},
                                              assets.channels);
  network->localization = assets.localization;
  // A build without a purchase service leaves the signer unset. The signer belongs to that
  // service, which therefore has to outlive the manager.
  if (assets.services.purchaseService) network->receiptSigner = &assets.services.purchaseService->Signer();
  network->SetBaseUrls(assets.serverBaseUrls);
  return network;
}

// Connects the finished parts to the channels. It uses the preloader and the game scene without a
// check, relying on the early return in BuildBackend. Each listener is tied to the object of the
// part it calls.
void Wire(Assets& assets, SceneParts& parts) {
  ChannelCatalogue& c = assets.channels;
  Preloader* preloader = parts.preloader;
  preloader->localization = assets.localization;
  // A linked account fetches, settles and uploads its record in the foreground.
  Listen(preloader->gameObject(), c.networkAuthSuccessEvent, [preloader] { preloader->PreloadData(false); });
  GameScene* loop = parts.gameScene;
  GameEvent* refresh = &c.refreshPlayerInfoEvent;
  Listen(loop->gameObject(), c.userReplacedEvent, [loop, refresh] {
    // The stage is rebuilt for the new user first, so whoever answers the refresh, the account
    // screen among them, no longer sees the old one.
    loop->InitStage();
    refresh->Raise();
  });
}

// Covers the texts that exist at the time of the call, so it has to run after a screen is
// complete; a text added later would need its own FollowLanguage call.
void FollowLanguageOf(engine::Component& root, Assets& assets) {
  for (engine::Text* text : root.gameObject().GetComponentsInChildren<engine::Text>(true))
    FollowLanguage(*text, assets);
}

}  // namespace

// The network manager is made in any case, even when the early return skips the screens. Those
// need the menu manager to register with, and Wire needs the preloader and the game scene, so if
// one is missing none of the rest is built and syncDataMenu and accountMenu stay as they were.
// Only the account button depends on the HUD, so without one the account screen still exists but
// has no button here to open it.
void BuildBackend(engine::Scene& scene, Assets& assets, SceneParts& parts) {
  parts.networkManager = BuildNetwork(scene, assets);
  if (parts.menuManager == nullptr || parts.preloader == nullptr || parts.gameScene == nullptr) return;
  engine::Canvas* canvas = ui::CreateCanvas(scene, "BackendCanvas", BACKEND_SORT_ORDER);
  parts.syncDataMenu = BuildSyncData(scene, *canvas, assets, *parts.menuManager);
  parts.accountMenu = BuildAccount(scene, *canvas, assets, *parts.menuManager);
  if (parts.inGameUi != nullptr) BuildAccountButton(scene, *parts.inGameUi, assets);
  FollowLanguageOf(*parts.syncDataMenu, assets);
  FollowLanguageOf(*parts.accountMenu, assets);
  Wire(assets, parts);
}

}  // namespace driftline
