#pragma once
#include "engine/scene/Vector.h"

namespace engine {

// Where the game's picture sits in a window: a rect in the window's pixels (origin top-left,
// y down, as the window system reports), and how many pixels one window point is (high-DPI
// screens report mouse positions in points).
struct WindowViewport {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  float pixelsPerPoint = 1;
  int outputWidth = 0;  // the whole window in pixels
  int outputHeight = 0;

  // A window point (mouse position) in screen pixels of the picture: origin bottom-left, y up,
  // like touches. Points outside the picture map outside 0..width / 0..height.
  Vector2 PointToScreen(Vector2 windowPoint) const { return WindowPixelToScreen(windowPoint * pixelsPerPoint); }
  // A screen position on the picture itself, not on a letterbox bar.
  bool OnPicture(Vector2 screen) const {
    return screen.x >= 0 && screen.y >= 0 && screen.x < static_cast<float>(width) &&
           screen.y < static_cast<float>(height);
  }
  Vector2 WindowPixelToScreen(Vector2 pixel) const {
    return {pixel.x - static_cast<float>(x), static_cast<float>(y + height) - pixel.y};
  }
};

// The largest rect of the reference aspect centred in an output of this size: the picture of a
// letterboxed window, with bars on the two spare sides.
inline WindowViewport LetterboxViewport(int outputWidth, int outputHeight, float referenceWidth,
                                        float referenceHeight) {
  WindowViewport v;
  v.outputWidth = outputWidth;
  v.outputHeight = outputHeight;
  if (outputWidth <= 0 || outputHeight <= 0 || referenceWidth <= 0 || referenceHeight <= 0) return v;
  double aspect = static_cast<double>(referenceWidth) / referenceHeight;
  int w = outputWidth;
  int h = static_cast<int>(w / aspect + 0.5);
  if (h > outputHeight) {
    h = outputHeight;
    w = static_cast<int>(h * aspect + 0.5);
  }
  v.width = w < 1 ? 1 : w;
  v.height = h < 1 ? 1 : h;
  v.x = (outputWidth - v.width) / 2;
  v.y = (outputHeight - v.height) / 2;
  return v;
}

}  // namespace engine
