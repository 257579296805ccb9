/*
 * Opens fonts through SDL_ttf on demand, one per face and pixel size, and uses them to measure
 * text and choose a face for a character. Glyph and size queries go through Impl::Get, which
 * returns the cached font, opens it, or gives nullptr once the face is unavailable; measuring then
 * falls back to zero sizes or the first character. Fonts stay open until the FontSet is destroyed.
 */
#include "engine/render/sdl/FontSet.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <unordered_map>

#include "engine/runtime/Log.h"
#include "engine/ui/Utf8.h"

namespace engine {

namespace {
// Coverage does not depend on the size; this one answers glyph questions.
constexpr int COVERAGE_SIZE = 16;
}  // namespace

struct FontSet::Impl {
  std::array<std::string, 2> paths;
  std::array<bool, 2> available{};
  std::array<std::unordered_map<int, TTF_Font*>, 2> fonts;
  mutable std::string scratch;  // SDL_ttf wants NUL-terminated text
  bool ttfStarted = false;

  TTF_Font* Get(FontFace face, int pixelSize) {
    auto index = static_cast<std::size_t>(face);
    if (!available[index]) return nullptr;
    // The clamped size is also the cache key, so all sizes beyond a limit share one font.
    int size = std::clamp(pixelSize, MIN_PIXEL_SIZE, MAX_PIXEL_SIZE);
    auto& bySize = fonts[index];
    if (auto it = bySize.find(size); it != bySize.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(paths[index].c_str(), size);
    if (font == nullptr) {
      Log::Warning(fmt::format("Cannot open font {}: {}", paths[index], TTF_GetError()));
      // One failure switches the face off at every size, also those already open, so the warning
      // appears once and the file is not tried again.
      available[index] = false;
      return nullptr;
    }
    bySize.emplace(size, font);
    return font;
  }

  const char* Terminated(std::string_view text) const {
    // A view need not end in NUL, so the text is copied; the pointer holds until the next call
    // overwrites scratch.
    scratch.assign(text);
    return scratch.c_str();
  }
};

FontSet::FontSet(FontPaths paths) : impl_(std::make_unique<Impl>()) {
  impl_->paths = {std::move(paths.latin), std::move(paths.chinese)};
  impl_->ttfStarted = TTF_Init() == 0;
  if (!impl_->ttfStarted) {
    Log::Warning(fmt::format("Text is not drawn: SDL_ttf did not start: {}", TTF_GetError()));
    return;
  }
  for (std::size_t i = 0; i < impl_->paths.size(); ++i) {
    impl_->available[i] = true;
    impl_->Get(static_cast<FontFace>(i), COVERAGE_SIZE);  // marks a missing file unavailable
  }
}

FontSet::~FontSet() {
  for (auto& bySize : impl_->fonts) {
    // Fonts must be closed while SDL_ttf still runs, so before TTF_Quit.
    for (auto& [size, font] : bySize) TTF_CloseFont(font);
  }
  if (impl_->ttfStarted) TTF_Quit();
}

bool FontSet::IsAvailable(FontFace face) const { return impl_->available[static_cast<std::size_t>(face)]; }

bool FontSet::HasGlyph(FontFace face, char32_t c) const {
  TTF_Font* font = impl_->Get(face, COVERAGE_SIZE);
  return font != nullptr && TTF_GlyphIsProvided32(font, static_cast<Uint32>(c)) != 0;
}

FontFace FontSet::FaceFor(FontFamily family, char32_t c) const {
  FontFace own = FamilyFace(family);
  FontFace other = OtherFace(own);
  if (!IsAvailable(own)) return other;
  // The other face is taken only when it has the character and this one lacks it; a character
  // neither has stays with its own family.
  if (HasGlyph(own, c) || !HasGlyph(other, c)) return own;
  return other;
}

FontMetrics FontSet::Metrics(FontFace face, int pixelSize) const {
  TTF_Font* font = impl_->Get(face, pixelSize);
  if (font == nullptr) return {};
  // SDL_ttf gives the descent as a negative number below the baseline; here it becomes a positive
  // distance.
  return {TTF_FontAscent(font), -TTF_FontDescent(font), TTF_FontLineSkip(font)};
}

int FontSet::MeasureWidth(FontFace face, int pixelSize, std::string_view utf8) const {
  TTF_Font* font = impl_->Get(face, pixelSize);
  if (font == nullptr || utf8.empty()) return 0;
  int w = 0;
  int h = 0;
  if (TTF_SizeUTF8(font, impl_->Terminated(utf8), &w, &h) != 0) return 0;
  return w;
}

std::size_t FontSet::FitBytes(FontFace face, int pixelSize, std::string_view utf8, int maxWidth) const {
  if (utf8.empty()) return 0;
  std::size_t first = utf8::CharLength(utf8, 0);
  TTF_Font* font = impl_->Get(face, pixelSize);
  if (font == nullptr) return first;
  int extent = 0;
  int count = 0;
  if (TTF_MeasureUTF8(font, impl_->Terminated(utf8), std::max(maxWidth, 0), &extent, &count) != 0) return first;
  // SDL_ttf counts characters, not bytes: two fitting characters of three bytes each make 6.
  std::size_t bytes = utf8::PrefixBytes(utf8, static_cast<std::size_t>(std::max(count, 0)));
  // At least one character is returned however narrow the width, so a caller that cuts text piece
  // by piece can move on.
  return std::max(bytes, first);
}

void* FontSet::Font(FontFace face, int pixelSize) const { return impl_->Get(face, pixelSize); }

}  // namespace engine
