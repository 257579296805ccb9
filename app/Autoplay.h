#pragma once
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "game/ServerChoice.h"
#include "AutoplayStrategy.h"

namespace driftline {

// A headless run of the composed game at full speed: fixed frames of 1/60 s of game time,
// taps through the scripted input at a steady rate, the wall clock advanced with the frames.
struct AutoplayOptions {
  double seconds = 60;
  double tapsPerSecond = 8;
  std::uint32_t seed = 1;
  AutoplayStrategy strategy = AutoplayStrategy::Spend;
  std::filesystem::path assetsFolder;
  std::filesystem::path dataFolder;  // the player's, or a fresh temporary one
  // A fresh player starts on a fixed morning, so that runs with the same seed compare; a
  // player's own data starts at the real time, so that the dates it keeps lie in its present.
  bool startAtRealTime = false;
  std::ostream* progress = nullptr;  // told once the game has started
  driftline::ServerChoice server = driftline::ServerChoice::Offline();
};

struct AutoplaySummary {
  double gameSeconds = 0;
  std::int64_t frames = 0;
  double wallSeconds = 0;
  std::int64_t taps = 0;
  int stage = 0;  // the record's stage index
  std::int64_t fishCaught = 0;  // in this run
  std::int64_t fishInRecord = 0;  // every catch the record counts
  int unlockedStage = 0;
  std::string gold;
  std::string attack;
  std::int64_t followersOwned = 0;
  std::string idleDps;  // the followers' and the automatic pulls', in game notation
  AutoplayStrategy strategy = AutoplayStrategy::Spend;
  std::int64_t levelsBought = 0;
  std::int64_t reborns = 0;
  std::int64_t bossesEntered = 0;
  std::int64_t discoveriesClosed = 0;
  std::int64_t speciesCaught = 0;  // in the record
  std::int64_t speciesInCatalogue = 0;
  std::string largestGold;
  std::int64_t measuredFrames = 0;  // after warm-up
  std::int64_t measuredTaps = 0;
  std::uint64_t allocationsAfterWarmUp = 0;
  // The same split by frame: frames in which a finger landed, and all the others.
  std::int64_t measuredTapFrames = 0;
  std::uint64_t allocationsInTapFrames = 0;
  std::uint64_t allocationsInOtherFrames = 0;
  const char* stoppedBy = nullptr;  // the signal that ended the run early
};

// Stops early, through the pause path, when a stop signal arrives (StopSignals.h).
AutoplaySummary RunAutoplay(const AutoplayOptions& options);
void PrintAutoplaySummary(std::ostream& out, const AutoplaySummary& summary);

}  // namespace driftline
