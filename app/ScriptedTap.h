#pragma once

// A tap of a screenshot run: before frame `frame`, at (x, y) pixels of the picture from its
// top-left corner, as a person points at it.
struct ScriptedTap {
  int frame = 0;
  float x = 0;
  float y = 0;
};
