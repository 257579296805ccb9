#include "engine/render/sdl/WindowRenderer.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdlib>
#include <string_view>

#include "engine/render/Screen.h"
#include "engine/render/sdl/OffscreenRenderer.h"
#include "engine/render/sdl/SceneDrawer.h"
#include "engine/render/sdl/TextSystem.h"
#include "engine/ui/Canvas.h"

namespace engine {

struct WindowRenderer::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SceneDrawer> drawer;
  WindowViewport viewport;
  bool vsync = false;
  bool videoStarted = false;
  std::string name;
};

namespace {

std::string EnvironmentText(const char* name) {
  const char* value = std::getenv(name);
  return std::string(name) + "=" + (value != nullptr ? value : "");
}

// With no display server behind $DISPLAY SDL falls back to a video driver that draws where
// nobody sees it; such a window counts as none unless SDL was told to use that driver.
std::string InvisibleVideo() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return {};
  std::string name = driver;
  if (name != "offscreen" && name != "dummy") return {};
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (asked != nullptr && std::string_view(asked).find(name) != std::string_view::npos) return {};
  return "no display answers (" + EnvironmentText("DISPLAY") + ", " + EnvironmentText("WAYLAND_DISPLAY") +
         "); SDL could start only its " + name + " video, which nobody sees";
}

// An OpenGL renderer whose GL rasterises on the processor (Mesa's llvmpipe, softpipe or
// swrast, as under Xvfb or without a graphics driver). Its threads wake for every frame of a
// few dozen 2D copies and cost about three times what SDL's own software renderer costs for
// the same picture, which is the one the screenshots draw.
bool DrawsOnTheProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).find("opengl") != 0) return false;
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* name = getString != nullptr ? getString(GL_RENDERER) : nullptr;
  if (name == nullptr) return false;
  std::string_view text(reinterpret_cast<const char*>(name));
  for (std::string_view software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (text.find(software) != std::string_view::npos) return true;
  }
  return false;
}

// A renderer for the window: the accelerated one, unless its GL draws on the processor and the
// player did not name a driver; then SDL's software renderer presenting straight to the window.
SDL_Renderer* MakeRenderer(SDL_Window* window, bool vsync) {
  Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (renderer != nullptr && (asked == nullptr || *asked == '\0') && DrawsOnTheProcessor(renderer)) {
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  if (renderer == nullptr) {
    // The window's own pixels, not a GL texture standing in for them.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  return renderer;
}

}  // namespace

WindowRenderer::WindowRenderer() : impl_(std::make_unique<Impl>()) {}

std::unique_ptr<WindowRenderer> WindowRenderer::Open(const Options& options, std::string* error) {
  auto fail = [error](const char* what) {
    if (error != nullptr) *error = std::string(what) + ": " + SDL_GetError();
    return nullptr;
  };
  std::unique_ptr<WindowRenderer> self(new WindowRenderer());
  Impl& impl = *self->impl_;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start video");
  impl.videoStarted = true;
  if (std::string invisible = InvisibleVideo(); !invisible.empty()) {
    if (error != nullptr) *error = invisible;
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  impl.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                 options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (impl.window == nullptr) return fail("cannot open a window");
  SDL_SetWindowMinimumSize(impl.window, 120, 200);
  impl.renderer = MakeRenderer(impl.window, options.vsync);
  if (impl.renderer == nullptr) return fail("cannot make a renderer");
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(impl.renderer, &info) == 0) {
    impl.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    impl.name = info.name;
  }
  std::filesystem::path sprites = options.spritesFolder.empty() ? OffscreenRenderer::DefaultSpritesFolder()
                                                                : options.spritesFolder;
  impl.drawer = std::make_unique<SceneDrawer>(impl.renderer, sprites, TextSystem::Acquire());
  self->viewport();  // sets Screen before the scene is built
  return self;
}

WindowRenderer::~WindowRenderer() {
  impl_->drawer.reset();
  if (impl_->renderer != nullptr) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->window != nullptr) SDL_DestroyWindow(impl_->window);
  if (impl_->videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

WindowViewport WindowRenderer::viewport() const {
  int outW = 0;
  int outH = 0;
  int pointW = 0;
  int pointH = 0;
  SDL_GetRendererOutputSize(impl_->renderer, &outW, &outH);
  SDL_GetWindowSize(impl_->window, &pointW, &pointH);
  WindowViewport v = LetterboxViewport(outW, outH, Canvas::REFERENCE_WIDTH, Canvas::REFERENCE_HEIGHT);
  v.pixelsPerPoint = pointW > 0 ? static_cast<float>(outW) / static_cast<float>(pointW) : 1;
  impl_->viewport = v;
  Screen::SetResolution(v.width, v.height);
  return v;
}

void WindowRenderer::Render(Scene& scene, const Camera* camera) {
  WindowViewport v = viewport();
  SDL_RenderSetViewport(impl_->renderer, nullptr);
  SDL_SetRenderDrawColor(impl_->renderer, 0, 0, 0, 255);
  SDL_RenderClear(impl_->renderer);  // the bars
  SDL_Rect picture{v.x, v.y, v.width, v.height};
  SDL_RenderSetViewport(impl_->renderer, &picture);
  impl_->drawer->Draw(scene, camera, v.width, v.height);
  SDL_RenderPresent(impl_->renderer);
}

void WindowRenderer::SetWorldLineSource(WorldLineSource source) { impl_->drawer->lineSource = std::move(source); }

bool WindowRenderer::vsync() const { return impl_->vsync; }
std::string WindowRenderer::rendererName() const { return impl_->name; }
const DrawStats& WindowRenderer::stats() const { return impl_->drawer->stats(); }
unsigned WindowRenderer::windowId() const { return SDL_GetWindowID(impl_->window); }

}  // namespace engine
