#pragma once
#include <vector>

#include "engine/frame/Engine.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/Widget.h"

namespace uitest {

// A headless engine with scripted input, a screen size, an event system and one canvas.
struct UiWorld {
  engine::Engine engine;
  engine::ScriptedInput input;
  engine::EventSystem* events = nullptr;
  engine::Canvas* canvas = nullptr;

  explicit UiWorld(int width = 1242, int height = 2688, bool withEventSystem = true) {
    engine::Screen::SetResolution(width, height);
    engine.SetInputSource(&input);
    if (withEventSystem) events = engine::ui::CreateEventSystem(scene());
    canvas = engine::ui::CreateCanvas(scene(), "Canvas");
  }
  ~UiWorld() { engine::Screen::ResetResolution(); }

  engine::Scene& scene() { return engine.scene(); }
  engine::Transform* root() { return &canvas->transform(); }
  void Frame() { engine.Frame(1.0 / 60); }

  // A full-stretch or pinned rect child helper: canvas-unit rect from the bottom-left.
  static void Place(engine::Component* c, engine::UiRect r) {
    c->GetComponent<engine::RectTransform>()->Pin({0, 0}, {0, 0}, r.size(), r.min());
  }
  static engine::Vector2 Center(const engine::Widget* w) { return w->screenRect().center(); }

  // Finger 0 lands at the first point, moves through the middle ones (a frame each) and
  // lifts at the last one.
  void Gesture(const std::vector<engine::Vector2>& path, int finger = 0) {
    input.TouchDown(finger, path.front());
    Frame();
    for (std::size_t i = 1; i + 1 < path.size(); ++i) {
      input.Move(finger, path[i]);
      Frame();
    }
    input.Up(finger, path.back());
    Frame();
  }
  void Tap(engine::Vector2 p) { Gesture({p, p}); }
};

}  // namespace uitest
