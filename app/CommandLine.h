#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "AutoplayStrategy.h"
#include "ScriptedTap.h"

// What the command line asks for, every value checked and every option used.
struct CommandLine {
  static constexpr double MAX_AUTOPLAY_SECONDS = 10'000'000;
  static constexpr double MAX_TAPS_PER_SECOND = 60;
  static constexpr int MIN_SIDE = 64;
  static constexpr int MAX_SIDE = 8192;
  static constexpr int MAX_FRAMES = 600'000'000;  // as long as the longest autoplay
  static constexpr int SCREENSHOT_FRAMES = 120;
  static constexpr int HEADLESS_FRAMES = 600;

  std::filesystem::path dataFolder;  // empty: not given
  bool headless = false;
  std::optional<double> autoplaySeconds;
  double tapsPerSecond = 8;
  driftline::AutoplayStrategy strategy = driftline::AutoplayStrategy::Spend;
  std::optional<std::uint32_t> seed;
  std::filesystem::path screenshot;  // empty: no screenshot
  std::optional<int> frames;
  int width = 414;
  int height = 896;
  std::vector<ScriptedTap> taps;
  bool demo = false;
  bool printRecord = false;
  std::filesystem::path exportRecord;  // empty: not given
  std::filesystem::path importRecord;  // empty: not given
  std::optional<std::string> serverUrl;  // the base URL of the server for this run

  int ScreenshotFrames() const { return frames.value_or(SCREENSHOT_FRAMES); }
  int HeadlessFrames() const { return frames.value_or(HEADLESS_FRAMES); }
};

// Options to run, or a text to print and the exit code: help and version go to standard
// output with 0, a refused command line to standard error with 2, saying why.
struct ParsedCommandLine {
  std::optional<CommandLine> options;
  int exitCode = 0;
  std::string output;
  std::string error;
};

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);
