#pragma once
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>

namespace driftline {

// A headless run of the composed game at full speed: fixed frames of 1/60 s of game time,
// taps through the scripted input at a steady rate, the wall clock advanced with the frames.
struct AutoplayOptions {
  double seconds = 60;
  double tapsPerSecond = 8;
  std::uint32_t seed = 1;
  std::filesystem::path assetsFolder;
  // Empty: a fresh temporary folder, removed afterwards, so every run starts from a new player.
  std::filesystem::path dataFolder;
};

struct AutoplaySummary {
  double gameSeconds = 0;
  std::int64_t frames = 0;
  double wallSeconds = 0;
  std::int64_t taps = 0;
  int stage = 0;  // the record's stage index
  std::int64_t fishCaught = 0;
  std::string gold;
  std::string attack;
  std::int64_t measuredFrames = 0;  // after warm-up
  std::int64_t measuredTaps = 0;
  std::uint64_t allocationsAfterWarmUp = 0;
  // The same split by frame: frames in which a finger landed, and all the others.
  std::int64_t measuredTapFrames = 0;
  std::uint64_t allocationsInTapFrames = 0;
  std::uint64_t allocationsInOtherFrames = 0;
};

AutoplaySummary RunAutoplay(const AutoplayOptions& options);
void PrintAutoplaySummary(std::ostream& out, const AutoplaySummary& summary);

}  // namespace driftline
