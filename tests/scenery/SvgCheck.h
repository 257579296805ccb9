/*
 * Gives the art tests two independent ways to judge an SVG. SvgProblem scans the text and answers
 * with a readable reason, which a test compares with the empty string. Rasterise draws the same
 * text and returns the pixels as a Raster, so size and transparency can be checked.
 */
#pragma once

// Checks that an SVG text is well-formed XML of the plain kind SDL_image's rasteriser draws:
// balanced tags, quoted attributes, known elements only, numbers that are numbers.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace driftline::testing {

// Empty when fine, else the first problem found.
inline std::string SvgProblem(const std::string& text) {
  static const std::set<std::string> ALLOWED = {
      "svg",  "defs",    "g",        "path",           "circle",         "ellipse", "rect",
      "line", "polygon", "polyline", "linearGradient", "radialGradient", "stop"};
  // These are searched for in the whole text, not just in tags, so an id such as "info" is refused
  // because it contains "inf". "nan" and "inf" are there to catch numbers printed from non-finite
  // floats.
  static const std::vector<std::string> BANNED = {"style=", "class=", "filter", "mask",  "clip-path",
                                                  "href",   "nan",    "inf",    "<text", "<image"};
  for (const std::string& word : BANNED) {
    if (text.find(word) != std::string::npos) return "uses " + word;
  }
  // Names of the elements still open, innermost last. A closing tag must match the last one, so
  // crossed tags such as <g><path></g> are reported.
  std::vector<std::string> open;
  size_t i = 0;
  while ((i = text.find('<', i)) != std::string::npos) {
    // The tag ends at the first '>', so attribute values must not contain that character.
    size_t end = text.find('>', i);
    if (end == std::string::npos) return "unclosed tag";
    std::string tag = text.substr(i + 1, end - i - 1);
    i = end + 1;
    if (tag.empty()) return "empty tag";
    // The XML declaration, doctype and comments have no element name to check and are not closed
    // by a tag.
    if (tag[0] == '?' || tag[0] == '!') continue;
    bool closing = tag[0] == '/';
    bool selfClosing = tag.back() == '/';
    if (closing) tag.erase(0, 1);
    if (selfClosing) tag.pop_back();
    size_t nameEnd = 0;
    while (nameEnd < tag.size() && (std::isalnum(uint8_t(tag[nameEnd])) || tag[nameEnd] == ':')) ++nameEnd;
    std::string name = tag.substr(0, nameEnd);
    if (!ALLOWED.count(name)) return "element <" + name + ">";
    if (closing) {
      if (open.empty() || open.back() != name) return "</" + name + "> closes nothing open";
      open.pop_back();
      continue;
    }
    // attributes: name="value" pairs, all quoted
    size_t a = nameEnd;
    while (a < tag.size()) {
      while (a < tag.size() && std::isspace(uint8_t(tag[a]))) ++a;
      if (a >= tag.size()) break;
      size_t eq = tag.find('=', a);
      if (eq == std::string::npos || eq + 1 >= tag.size() || tag[eq + 1] != '"')
        return "unquoted attribute in <" + name + ">";
      // The search starts two past the '=', beyond the opening quote. In circle r="4" the '=' is
      // at 8, so it starts at 10 and finds the closing quote at 11.
      size_t close = tag.find('"', eq + 2);
      if (close == std::string::npos) return "unterminated attribute in <" + name + ">";
      a = close + 1;
    }
    if (!selfClosing) open.push_back(name);
  }
  if (!open.empty()) return "<" + open.back() + "> never closed";
  return "";
}

struct Raster {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  // Pixels lie row by row, four bytes each, with alpha last: in a picture 10 wide, (2, 1) is pixel
  // 12 and its alpha is byte 51. The coordinates are not checked, so they must lie inside the
  // picture.
  uint8_t Alpha(int x, int y) const { return rgba[size_t((y * width + x) * 4 + 3)]; }
  bool AnyVisible() const {
    for (size_t i = 3; i < rgba.size(); i += 4) {
      if (rgba[i] != 0) return true;
    }
    return false;
  }
};

// Through SDL_image exactly as the game loads a sprite; width 0 when it does not load.
inline Raster Rasterise(const std::string& svg) {
  Raster out;
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
  // The 1 makes SDL_image close rw itself, whether or not loading succeeds, so it must not be
  // closed here.
  SDL_Surface* surface = IMG_Load_RW(rw, 1);
  if (surface == nullptr) return out;
  // RGBA32 means the bytes red, green, blue, alpha in that order on any processor, which Alpha
  // relies on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  if (rgba == nullptr) return out;
  out.width = rgba->w;
  out.height = rgba->h;
  out.rgba.resize(size_t(rgba->w * rgba->h * 4));
  for (int y = 0; y < rgba->h; ++y) {
    // A surface row may be padded, so pitch can exceed four bytes per pixel. Copying row by row
    // leaves the padding out.
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    std::copy(row, row + rgba->w * 4, out.rgba.begin() + long(y * rgba->w * 4));
  }
  SDL_FreeSurface(rgba);
  return out;
}

}  // namespace driftline::testing
