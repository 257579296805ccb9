#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/frame/Engine.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/sdl/OffscreenRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "support/TempDir.h"

namespace engine {
// Found by argument lookup when a test prints a pixel.
inline std::ostream& operator<<(std::ostream& out, const OffscreenRenderer::Pixel& p) {
  return out << "rgb(" << int{p.r} << ", " << int{p.g} << ", " << int{p.b} << ")";
}
}  // namespace engine

namespace presenttest {

using Pixel = engine::OffscreenRenderer::Pixel;

// Colours as the 8-bit pixels they become.
inline Pixel Rgb(int r, int g, int b) {
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 255};
}

inline bool Near(Pixel a, Pixel b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Screen pixels of a region that differ from a colour; empty when none do.
struct Box {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive, origin bottom-left
  bool empty() const { return x1 < x0; }
  int width() const { return x1 - x0 + 1; }
  int height() const { return y1 - y0 + 1; }
};

// An off-screen picture of 414 x 896 (a third of the reference canvas, so one canvas unit is a
// third of a pixel and one world unit 89.6 pixels), a camera at the origin, an event system, a
// canvas, and flat-colour SVG sprites made on the fly.
class PresentWorld {
 public:
  static constexpr int WIDTH = 414;
  static constexpr int HEIGHT = 896;
  static constexpr float PPU = HEIGHT / 10.0f;  // world unit in pixels
  static constexpr float CANVAS = 1.0f / 3;  // canvas unit in pixels

  PresentWorld() : renderer(WIDTH, HEIGHT, dir.Path()) {
    EXPECT_TRUE(renderer.ok()) << renderer.error();
    renderer.SetClearColor(engine::Color::Black());
    engine.SetRenderer(&renderer);
    engine.SetInputSource(&input);
    events = engine::ui::CreateEventSystem(scene());
    engine::GameObject* eye = scene().CreateGameObject("Camera");
    eye->transform().SetPosition({0, 0, -10});
    camera = eye->AddComponent<engine::Camera>();
    canvas = engine::ui::CreateCanvas(scene(), "Canvas");
  }
  ~PresentWorld() { engine::Screen::ResetResolution(); }

  engine::Scene& scene() { return engine.scene(); }
  engine::Transform* root() { return &canvas->transform(); }
  void Frame() { engine.Frame(1.0 / 60); }
  Pixel At(int x, int y) const { return renderer.PixelAt(x, y); }
  Pixel At(engine::Vector2 p) const { return renderer.PixelAt(static_cast<int>(p.x), static_cast<int>(p.y)); }

  // A size x size SVG filled with one colour ("#rrggbb"), one world unit per `size` pixels.
  const engine::Sprite* FlatSprite(const std::string& name, const std::string& fill, int size = 64) {
    std::ofstream(dir.Path() / (name + ".svg"))
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << size << "\" height=\"" << size << "\">"
        << "<rect x=\"0\" y=\"0\" width=\"" << size << "\" height=\"" << size << "\" fill=\"" << fill << "\"/></svg>";
    auto s = static_cast<float>(size);
    sprites.push_back(std::make_unique<engine::Sprite>(name, name + ".svg", engine::Vector2{s, s}, s));
    return sprites.back().get();
  }
  // A sprite from the game's own art.
  const engine::Sprite* ArtSprite(const std::string& path) {
    std::filesystem::path file = engine::OffscreenRenderer::DefaultSpritesFolder() / path;
    engine::Vector2 size = engine::Sprite::ReadImageSize(file).value_or(engine::Vector2{64, 64});
    sprites.push_back(std::make_unique<engine::Sprite>(path, file.string(), size));
    return sprites.back().get();
  }

  engine::SpriteRenderer* WorldSprite(const engine::Sprite* sprite, engine::Vector3 at, int order = 0) {
    engine::GameObject* o = scene().CreateGameObject(sprite->name);
    o->transform().SetPosition(at);
    return o->AddComponent<engine::SpriteRenderer>(sprite, order);
  }

  // World point to screen pixel (origin bottom-left).
  static engine::Vector2 WorldToPixel(engine::Vector2 w) {
    return {WIDTH / 2.0f + w.x * PPU, HEIGHT / 2.0f + w.y * PPU};
  }

  // Pins a widget's rect at a canvas-unit rect measured from the canvas's bottom-left corner.
  static void Place(engine::Component* c, engine::UiRect r) {
    c->GetComponent<engine::RectTransform>()->Pin({0, 0}, {0, 0}, r.size(), r.min());
  }
  static engine::Vector2 CanvasToPixel(engine::Vector2 c) { return c * CANVAS; }

  // The pixels inside [x0, x1] x [y0, y1] that are not the background colour.
  Box Drawn(int x0, int y0, int x1, int y1, Pixel background = Rgb(0, 0, 0), int tolerance = 8) const {
    Box box{x1 + 1, y1 + 1, x0 - 1, y0 - 1};
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        if (Near(At(x, y), background, tolerance)) continue;
        box.x0 = std::min(box.x0, x);
        box.y0 = std::min(box.y0, y);
        box.x1 = std::max(box.x1, x);
        box.y1 = std::max(box.y1, y);
      }
    }
    if (box.x1 < box.x0) return {};
    return box;
  }
  Box DrawnAnywhere(Pixel background = Rgb(0, 0, 0)) const { return Drawn(0, 0, WIDTH - 1, HEIGHT - 1, background); }

  testsupport::TempDir dir;
  std::vector<std::unique_ptr<engine::Sprite>> sprites;
  engine::OffscreenRenderer renderer;
  engine::Engine engine;
  engine::ScriptedInput input;
  engine::EventSystem* events = nullptr;
  engine::Camera* camera = nullptr;
  engine::Canvas* canvas = nullptr;
};

}  // namespace presenttest
