/*
 * Builds a small scene that shows the engine's sprites, particles, interface and sound at work.
 * The constructor loads the click sound and then builds the world and the canvas once; from there
 * the components Bob, Swim and MeterDemo move things in their own Update. LoadSprite keeps every
 * sprite in sprites_, and the renderers and images work with plain pointers to them. BuildWorld
 * also remembers the rod's tip and the bait's eyelet, between which CollectLines draws the fishing
 * line.
 */
#include "DemoScene.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// Rocks its object on the swell: up and down, and a little from side to side.
class Bob : public engine::ComponentOf<Bob> {
 public:
  float height = 0.07f;
  float tilt = 2.5f;
  float speed = 1.7f;

 protected:
  // The position at Start becomes the centre of the motion. Update sets the position from it each
  // time, so a later move by other code would be overwritten.
  void Start() override { rest_ = transform().localPosition(); }
  void Update() override {
    // Computed from the total time instead of adding up small steps, so the object cannot drift
    // away from its rest position.
    auto t = static_cast<float>(engine::Time::time()) * speed;
    transform().SetLocalPosition(rest_ + Vector3{0, std::sin(t) * height, 0});
    // The factor 0.63 gives the tilt a slower rhythm than the rise: at speed 1.7 the bob takes
    // about 3.7 s and the tilt about 5.9 s, so the two do not move in step.
    transform().SetLocalRotation(std::sin(t * 0.63f) * tilt);
  }

 private:
  Vector3 rest_;
};

// Swims left across the view and comes round again from the right.
class Swim : public engine::ComponentOf<Swim> {
 public:
  float speed = 0.6f;
  float wrapAt = 3.2f;

 protected:
  void Update() override {
    Vector3 p = transform().position();
    p.x -= speed * engine::Time::deltaTime();
    // Jumps from the left limit to the right one and keeps the height. At a speed of 0.35 the 6.4
    // units across take about 18 s.
    if (p.x < -wrapAt) p.x = wrapAt;
    // Adding p.x shifts the phase, so fish at different places do not rise and sink together.
    p.y += std::sin(static_cast<float>(engine::Time::time()) * 2 + p.x) * 0.002f;
    transform().SetPosition(p);
  }
};

// Runs a horizontal meter up and down, with its label.
class MeterDemo : public engine::ComponentOf<MeterDemo> {
 public:
  engine::Image* fill = nullptr;
  engine::Text* label = nullptr;

 protected:
  // Uses fill and label without a check, so both must be set before the first Update.
  void Update() override {
    // Swings between 0.05 and 0.95, so the meter gets neither quite empty nor quite full; one full
    // swing takes about 12.6 s.
    float f = 0.5f + 0.45f * std::sin(static_cast<float>(engine::Time::time()) * 0.5f);
    fill->SetFillAmount(f);
    // Only the whole number is computed and the ".5K" is fixed text: a fill of 0.5 gives 125 and
    // shows "125.5K".
    int metres = static_cast<int>(std::lround(f * 250));
    label->SetText(std::to_string(metres) + ".5K <size=44>米 · Metres Left</size >");
  }
};

}  // namespace

DemoScene::DemoScene(const std::filesystem::path& assetsFolder) : assets_(assetsFolder) {
  // Without a readable sound file click_ stays as it was constructed, and the scene is built all
  // the same.
  if (auto clip = engine::AudioClip::FromWavFile("button_click", assets_ / "sounds" / "button_click.wav",
                                                 "button_click.wav")) {
    click_ = *clip;
  }
  BuildWorld();
  BuildCanvas();
}

// Makes a new sprite on every call, even for a path loaded before. An image whose size cannot be
// read is taken as 256 x 256.
const engine::Sprite* DemoScene::LoadSprite(const std::string& path, float pixelsPerUnit) {
  Vector2 size = engine::Sprite::ReadImageSize(assets_ / "sprites" / path).value_or(Vector2{256, 256});
  // Each sprite has its own heap allocation, so the pointers handed out stay valid while sprites_
  // grows.
  sprites_.push_back(std::make_unique<engine::Sprite>(path, path, size, pixelsPerUnit));
  return sprites_.back().get();
}

void DemoScene::BuildWorld() {
  engine::Scene& scene = engine_.scene();
  scene.CreateGameObject("EventSystem")->AddComponent<engine::EventSystem>();
  engine::GameObject* camera = scene.CreateGameObject("Main Camera");
  camera->transform().SetPosition({0, 0, -10});
  camera->AddComponent<engine::Camera>();

  // The backdrop fills the 10-unit-tall view; its horizon sits 35% down.
  const engine::Sprite* backdrop = LoadSprite("backgrounds/bg_pacific_day.svg", 1344.0f / 10);
  scene.CreateGameObject("Backdrop")->AddComponent<engine::SpriteRenderer>(backdrop, -10);

  engine::GameObject* boat = scene.CreateGameObject("Boat");
  boat->transform().SetPosition({0.2f, 1.05f, 0});
  boat->AddComponent<Bob>();
  boat->AddComponent<engine::SpriteRenderer>(LoadSprite("boat.svg"), 2);
  // The alpaca hangs on the boat, the rod on the alpaca and the tip on the rod, so the one Bob on
  // the boat rocks them all, and the line's upper end with them.
  engine::GameObject* alpaca = scene.CreateGameObject("Alpaca", &boat->transform());
  alpaca->transform().SetLocalPosition({-0.25f, 0.62f, 0});
  alpaca->AddComponent<engine::SpriteRenderer>(LoadSprite("alpaca_idle.svg"), 1);
  // The rod's handle (20, 36 of its art) in the alpaca's hoof (206, 176 of its art).
  engine::GameObject* rod = scene.CreateGameObject("Rod", &alpaca->transform());
  rod->transform().SetLocalPosition({1.25f, 0.13f, 0});
  rod->transform().SetLocalRotation(28);
  rod->AddComponent<engine::SpriteRenderer>(LoadSprite("rod.svg"), 3);
  engine::GameObject* tip = scene.CreateGameObject("Rod Tip", &rod->transform());
  tip->transform().SetLocalPosition({0.96f, 0.02f, 0});
  rodTip_ = &tip->transform();

  engine::GameObject* bait = scene.CreateGameObject("Bait");
  bait->transform().SetPosition({1.85f, -1.6f, 0});
  engine::GameObject* eyelet = scene.CreateGameObject("Eyelet", &bait->transform());
  eyelet->transform().SetLocalPosition({0, 0.26f, 0});  // the line ties on at (32, 6) of the art
  // The eyelet is remembered, not the bait itself, so the line ends 0.26 above the bait's centre
  // and follows its bobbing.
  bait_ = &eyelet->transform();
  Bob* bob = bait->AddComponent<Bob>();
  bob->height = 0.05f;
  bob->speed = 2.3f;
  bait->AddComponent<engine::SpriteRenderer>(LoadSprite("bait.svg"), 4);

  const char* fish[] = {"fish/fish_coral_snapper.svg", "fish/fish_tidal_tuna.svg", "fish/fish_starry_puffer.svg",
                        "fish/fish_lantern_fish.svg"};
  const Vector3 places[] = {{-0.8f, -0.9f, 0}, {1.6f, -2.2f, 0}, {-1.4f, -3.3f, 0}, {0.9f, -4.1f, 0}};
  // Runs over both arrays above, so the count of 4 must change along with them. The scale
  // alternates between 0.8 and 0.7, and the speeds rise from 0.35 by 0.15 to 0.8, so the fish do
  // not swim in formation.
  for (int i = 0; i < 4; ++i) {
    engine::GameObject* f = scene.CreateGameObject("Fish");
    f->transform().SetPosition(places[i]);
    float scale = 0.8f - 0.1f * static_cast<float>(i % 2);
    f->transform().SetLocalScale({scale, scale, 1});
    f->AddComponent<engine::SpriteRenderer>(LoadSprite(fish[i]), 0);
    f->AddComponent<Swim>()->speed = 0.35f + 0.15f * static_cast<float>(i);
  }

  engine::GameObject* bubbles = scene.CreateGameObject("Bubbles");
  bubbles->transform().SetPosition({-0.9f, -4.6f, 0});
  auto* ps = bubbles->AddComponent<engine::ParticleSystem>();
  ps->sprite = LoadSprite("particles/bubble.svg");
  ps->emissionRate = 3;
  ps->startLifetime = {2.5f, 3.5f};
  ps->startSpeed = {0.5f, 0.8f};
  ps->startSize = {0.12f, 0.22f};
  ps->spreadAngle = 30;
  ps->endColor = engine::Color::White().WithAlpha(0.2f);
  ps->sortingOrder = 1;
  ps->worldSpace = true;
}

void DemoScene::BuildCanvas() {
  namespace ui = engine::ui;
  engine::Scene& scene = engine_.scene();
  engine::Canvas* canvas = ui::CreateCanvas(scene, "Canvas");
  engine::Transform* root = &canvas->transform();

  engine::Image* panel = ui::CreateImage(scene, "Title Panel", root, engine::Color::White().WithAlpha(0.92f),
                                         LoadSprite("ui/panel.svg"));
  panel->GetComponent<engine::RectTransform>()->Pin({0.5f, 1}, {0.5f, 1}, {1000, 430}, {0, -150});
  engine::Text* title = ui::CreateText(scene, "Title", &panel->transform(), "Driftline", 150);
  title->alignment = engine::TextAnchor::MiddleCenter;
  title->color = {0.23f, 0.32f, 0.45f, 1};
  title->GetComponent<engine::RectTransform>()->Pin({0.5f, 1}, {0.5f, 1}, {960, 200}, {0, -40});
  engine::Text* chinese = ui::CreateText(scene, "Title ZH", &panel->transform(), "漂流钓鱼 · 羊驼的小船", 72);
  chinese->fontFamily = engine::FontFamily::Chinese;
  chinese->alignment = engine::TextAnchor::MiddleCenter;
  chinese->color = {0.42f, 0.31f, 0.24f, 1};
  // Sits just below the title: that one starts at -40 and is 200 high, ending at -240, and this
  // one runs from -250 to -370 within the panel's 430.
  chinese->GetComponent<engine::RectTransform>()->Pin({0.5f, 1}, {0.5f, 1}, {960, 120}, {0, -250});

  engine::Image* frame = ui::CreateImage(scene, "Meter", root, engine::Color::White(),
                                         LoadSprite("ui/meter_frame.svg"));
  frame->GetComponent<engine::RectTransform>()->Pin({0.5f, 0}, {0.5f, 0}, {900, 112}, {0, 600});
  engine::Image* fill = ui::CreateImage(scene, "Fill", &frame->transform(), engine::Color::White(),
                                        LoadSprite("ui/meter_fill.svg"));
  // MeterDemo drives the picture through its fill amount, which calls for the Filled type.
  fill->type = engine::Image::Type::Filled;
  fill->GetComponent<engine::RectTransform>()->Stretch();
  // Starts empty, because MeterDemo writes the text on each Update.
  engine::Text* metres = ui::CreateText(scene, "Metres", root, "", 64);
  metres->alignment = engine::TextAnchor::MiddleCenter;
  metres->color = {0.16f, 0.2f, 0.3f, 1};
  metres->GetComponent<engine::RectTransform>()->Pin({0.5f, 0}, {0.5f, 0}, {1100, 100}, {0, 480});
  auto* meter = frame->gameObject().AddComponent<MeterDemo>();
  meter->fill = fill;
  meter->label = metres;

  engine::Button* button = ui::CreateButton(scene, "Sound Button", root, "Play a sound");
  button->GetComponent<engine::Image>()->sprite = LoadSprite("ui/button_enabled.svg");
  button->GetComponent<engine::RectTransform>()->Pin({0.5f, 0}, {0.5f, 0}, {640, 220}, {0, 220});
  // Relies on CreateButton putting the label first among the button's children; another order
  // there would break this lookup.
  engine::Text* label = button->transform().GetChild(0)->gameObject().GetComponent<engine::Text>();
  label->fontSize = 72;
  label->color = {0.12f, 0.3f, 0.14f, 1};
  // Points at the member click_, which the constructor fills before it calls BuildCanvas.
  auto* sound = button->gameObject().AddComponent<engine::AudioSource>(&click_);
  sound->playOnAwake = false;
  // The lambda keeps a plain pointer; the source sits on the same object as the button that calls
  // it.
  button->onClick.AddListener([sound] { sound->Play(); });

  engine::Text* hint = ui::CreateText(scene, "Hint", root, "Tap the button · 点一下按钮", 48);
  hint->fontFamily = engine::FontFamily::Latin;
  hint->alignment = engine::TextAnchor::MiddleCenter;
  hint->color = {0.35f, 0.27f, 0.2f, 1};
  hint->GetComponent<engine::RectTransform>()->Pin({0.5f, 0}, {0.5f, 0}, {1100, 90}, {0, 90});
}

// Appends to out without clearing it. Both positions are read afresh on each call, so the line
// follows the rocking rod and the bobbing bait.
void DemoScene::CollectLines(std::vector<engine::WorldLine>& out) const {
  out.push_back({Vector2(rodTip_->position()), Vector2(bait_->position()), 0.025f, {0.12f, 0.12f, 0.16f, 1}, 3});
}
