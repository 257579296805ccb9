#include "Autoplay.h"

#include <chrono>
#include <fmt/format.h>
#include <ostream>
#include <random>

#include "FixedGameClock.h"
#include "core/PlayerPrefSO.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Screen.h"
#include "engine/runtime/AllocationCounter.h"
#include "engine/scene/Scene.h"
#include "game/Game.h"
#include "primitives/Listen.h"

namespace driftline {

namespace {

constexpr double FRAME_SECONDS = 1.0 / 60.0;
constexpr double WARM_UP_SECONDS = 10;
constexpr int TAP_FINGERS = 8;

class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() / fmt::format("driftline-autoplay-{}{}", seed(), seed());
    std::filesystem::create_directories(path_);
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Open water between the alpaca and the HUD's bottom row: no control there.
engine::Vector2 TapPoint() {
  return {engine::Screen::width() * 0.5f, engine::Screen::height() * 0.42f};
}

}  // namespace

AutoplaySummary RunAutoplay(const AutoplayOptions& options) {
  std::optional<TemporaryFolder> temporary;
  std::filesystem::path dataFolder = options.dataFolder;
  if (dataFolder.empty()) {
    temporary.emplace();
    dataFolder = temporary->Path();
  }
  FixedGameClock clock;
  Game game(dataFolder, options.assetsFolder, &clock, options.seed);

  AutoplaySummary summary;
  Listen(*game.Scene().CreateGameObject("AutoplayCounter"), game.Assets().channels.caughtFishEvent,
         [&summary](std::int64_t) { ++summary.fishCaught; });

  const auto totalFrames = static_cast<std::int64_t>(options.seconds / FRAME_SECONDS + 0.5);
  const auto warmUpFrames = std::min<std::int64_t>(totalFrames, static_cast<std::int64_t>(WARM_UP_SECONDS / FRAME_SECONDS));
  const double tapsPerFrame = options.tapsPerSecond * FRAME_SECONDS;
  double tapCredit = 0;
  int finger = 0;
  std::uint64_t allocationsAtWarmUp = 0;
  std::int64_t tapsAtWarmUp = 0;

  auto wallStart = std::chrono::steady_clock::now();
  for (std::int64_t frame = 0; frame < totalFrames; ++frame) {
    if (frame == warmUpFrames) {
      allocationsAtWarmUp = engine::AllocationCount();
      tapsAtWarmUp = summary.taps;
    }
    tapCredit += tapsPerFrame;
    bool tapped = false;
    while (tapCredit >= 1) {
      tapCredit -= 1;
      game.Input().Tap(finger, TapPoint());
      finger = (finger + 1) % TAP_FINGERS;
      ++summary.taps;
      tapped = true;
    }
    clock.AdvanceSeconds(FRAME_SECONDS);
    std::uint64_t before = engine::AllocationCount();
    game.Frame(FRAME_SECONDS);
    if (frame < warmUpFrames) continue;
    std::uint64_t made = engine::AllocationCount() - before;
    if (tapped) {
      ++summary.measuredTapFrames;
      summary.allocationsInTapFrames += made;
    } else {
      summary.allocationsInOtherFrames += made;
    }
  }
  std::uint64_t allocationsAtEnd = engine::AllocationCount();
  summary.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

  summary.frames = totalFrames;
  summary.gameSeconds = static_cast<double>(totalFrames) * FRAME_SECONDS;
  summary.measuredFrames = totalFrames - warmUpFrames;
  summary.measuredTaps = summary.taps - tapsAtWarmUp;
  summary.allocationsAfterWarmUp = summary.measuredFrames > 0 ? allocationsAtEnd - allocationsAtWarmUp : 0;
  const UserModel& user = game.Assets().playerPrefSO.userModel;
  summary.stage = user.stage;
  summary.gold = user.gold.ToGameNotation();
  summary.attack = user.Attack().ToGameNotation();
  return summary;
}

void PrintAutoplaySummary(std::ostream& out, const AutoplaySummary& s) {
  double fps = s.wallSeconds > 0 ? static_cast<double>(s.frames) / s.wallSeconds : 0;
  double ratio = s.wallSeconds > 0 ? s.gameSeconds / s.wallSeconds : 0;
  double perFrame = s.measuredFrames > 0 ? static_cast<double>(s.allocationsAfterWarmUp) / static_cast<double>(s.measuredFrames) : 0;
  double perTap = s.measuredTaps > 0 ? static_cast<double>(s.allocationsAfterWarmUp) / static_cast<double>(s.measuredTaps) : 0;
  out << fmt::format("game time: {:.1f} s ({} frames at 60 per second)\n", s.gameSeconds, s.frames);
  out << fmt::format("wall time: {:.3f} s\n", s.wallSeconds);
  out << fmt::format("frames per wall second: {:.0f}\n", fps);
  out << fmt::format("simulated-to-real ratio: {:.0f}x\n", ratio);
  out << fmt::format("taps: {}\n", s.taps);
  out << fmt::format("stage reached: {} ({}/10, index {})\n", s.stage / 10 + 1, s.stage % 10 + 1, s.stage);
  out << fmt::format("fish caught: {}\n", s.fishCaught);
  out << fmt::format("gold: {}\n", s.gold);
  out << fmt::format("attack: {}\n", s.attack);
  out << fmt::format("heap allocations after warm-up: {} in {} frames and {} taps\n", s.allocationsAfterWarmUp,
                     s.measuredFrames, s.measuredTaps);
  out << fmt::format("heap allocations per frame after warm-up: {:.3f}\n", perFrame);
  out << fmt::format("heap allocations per tap after warm-up: {:.3f}\n", perTap);
  std::int64_t otherFrames = s.measuredFrames - s.measuredTapFrames;
  out << fmt::format("  of which in frames with a tap: {:.3f} per tap frame ({} frames)\n",
                     s.measuredTapFrames > 0 ? static_cast<double>(s.allocationsInTapFrames) / static_cast<double>(s.measuredTapFrames) : 0,
                     s.measuredTapFrames);
  out << fmt::format("  and in the other frames: {:.3f} per frame ({} frames)\n",
                     otherFrames > 0 ? static_cast<double>(s.allocationsInOtherFrames) / static_cast<double>(otherFrames) : 0,
                     otherFrames);
}

}  // namespace driftline
