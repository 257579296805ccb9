/*
 * Renders a scene into an SDL surface held in memory, which callers can then read pixel by pixel
 * or save as a PNG. The constructor builds a chain of surface, software renderer and SceneDrawer,
 * and a drawer exists only when the whole chain succeeded, so the other methods test it before
 * drawing or reporting. Drawing writes straight into the surface's pixels, and the destructor
 * takes the chain down in reverse.
 */
#include "engine/render/sdl/OffscreenRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/render/Screen.h"
#include "engine/render/sdl/SceneDrawer.h"
#include "engine/render/sdl/TextSystem.h"
#include "engine/runtime/PackagedAssets.h"

namespace engine {

struct OffscreenRenderer::Impl {
  int width = 0;
  int height = 0;
  int frames = 0;
  std::string error;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SceneDrawer> drawer;
  // stats() returns a reference, so it needs a lasting object to refer to when there is no drawer.
  DrawStats none;
};

std::filesystem::path OffscreenRenderer::DefaultSpritesFolder() {
  return std::filesystem::path(engine::PackagedAssetsFolder()) / "sprites";
}

OffscreenRenderer::OffscreenRenderer(int width, int height, std::filesystem::path spritesFolder)
    : impl_(std::make_unique<Impl>()) {
  impl_->width = width > 0 ? width : 1;
  impl_->height = height > 0 ? height : 1;
  Screen::SetResolution(impl_->width, impl_->height);
  // The software renderer needs no video subsystem, so this works without a display.
  impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, impl_->width, impl_->height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (impl_->surface != nullptr) impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
  // A null surface also leaves the renderer null, so this one test covers both failures. The
  // drawer stays null, which is what ok() looks at.
  if (impl_->renderer == nullptr) {
    impl_->error = std::string("cannot make the off-screen image: ") + SDL_GetError();
    return;
  }
  impl_->drawer = std::make_unique<SceneDrawer>(impl_->renderer, std::move(spritesFolder), TextSystem::Acquire());
}

OffscreenRenderer::~OffscreenRenderer() {
  impl_->drawer.reset();  // its textures belong to the renderer
  // The renderer draws into the surface, so it has to go first.
  if (impl_->renderer != nullptr) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->surface != nullptr) SDL_FreeSurface(impl_->surface);
}

bool OffscreenRenderer::ok() const { return impl_->drawer != nullptr; }
const std::string& OffscreenRenderer::error() const { return impl_->error; }
int OffscreenRenderer::width() const { return impl_->width; }
int OffscreenRenderer::height() const { return impl_->height; }
int OffscreenRenderer::framesRendered() const { return impl_->frames; }
const DrawStats& OffscreenRenderer::stats() const { return impl_->drawer ? impl_->drawer->stats() : impl_->none; }

int OffscreenRenderer::spriteLoads() const { return impl_->drawer ? impl_->drawer->sprites().loadCount() : 0; }
int OffscreenRenderer::textLayouts() const { return impl_->drawer ? impl_->drawer->texts().layoutCount() : 0; }

void OffscreenRenderer::SetClearColor(Color color) {
  if (impl_->drawer) impl_->drawer->clearColor = color;
}

void OffscreenRenderer::SetWorldLineSource(WorldLineSource source) {
  if (impl_->drawer) impl_->drawer->lineSource = std::move(source);
}

void OffscreenRenderer::Render(Scene& scene, const Camera* camera) {
  if (!impl_->drawer) return;
  // Screen is global and may have been changed since construction, so the size is set again for
  // each frame.
  Screen::SetResolution(impl_->width, impl_->height);
  impl_->drawer->Draw(scene, camera, impl_->width, impl_->height);
  // Presenting flushes SDL's queued draw commands, so the surface holds the finished frame.
  SDL_RenderPresent(impl_->renderer);
  ++impl_->frames;
}

OffscreenRenderer::Pixel OffscreenRenderer::PixelAt(int x, int y) const {
  SDL_Surface* s = impl_->surface;
  // Surface rows run from the top, so y is flipped: in an image 100 high, y 0 reads row 99.
  int row = impl_->height - 1 - y;
  if (s == nullptr || x < 0 || x >= impl_->width || row < 0 || row >= impl_->height) return {};
  const auto* bytes = static_cast<const Uint8*>(s->pixels);
  Uint32 value = *reinterpret_cast<const Uint32*>(bytes + row * s->pitch + x * 4);
  Pixel p;
  SDL_GetRGBA(value, s->format, &p.r, &p.g, &p.b, &p.a);
  return p;
}

bool OffscreenRenderer::SavePng(const std::filesystem::path& file) {
  if (impl_->surface == nullptr) return false;
  if (IMG_SavePNG(impl_->surface, file.string().c_str()) != 0) {
    impl_->error = "cannot write " + file.string() + ": " + IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace engine
