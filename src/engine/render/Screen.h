#pragma once

namespace engine {

// Size of the screen (or the off-screen image) in pixels. Headless runs start at the
// portrait reference size 1242 x 2688; the window sets its own size.
class Screen {
 public:
  static constexpr int DEFAULT_WIDTH = 1242;
  static constexpr int DEFAULT_HEIGHT = 2688;

  static int width() { return width_; }
  static int height() { return height_; }
  // Non-positive sizes are ignored.
  static void SetResolution(int width, int height) {
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
  }
  static void ResetResolution() { SetResolution(DEFAULT_WIDTH, DEFAULT_HEIGHT); }

 private:
  static inline int width_ = DEFAULT_WIDTH;
  static inline int height_ = DEFAULT_HEIGHT;
};

}  // namespace engine
