#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/runtime/Clock.h"
#include "engine/runtime/DateTime.h"
#include "engine/scene/Vector.h"
#include "game/Game.h"
#include "support/TempDir.h"
#include "engine/runtime/PackagedAssets.h"

namespace driftline::e2e {

// The real game composed headless on a temporary data folder, a test clock (10:00 local,
// daytime) and a seeded generator. Every frame advances the clock by the frame's length.
class GameFixture : public ::testing::Test {
 protected:
  static constexpr double FRAME = 1.0 / 60.0;
  // Open water: below the HUD, away from every control.
  static constexpr engine::Vector2 WATER{621, 1129};

  GameFixture() : clock(engine::DateTime::FromParts(2026, 3, 14, 10, 0, 0, engine::DateTimeKind::Utc), 0) {}

  // Builds the game; it starts in its first frame.
  void BuildGame(std::uint32_t seed = 1) {
    game.reset();
    game = std::make_unique<Game>(folder.Path(), engine::PackagedAssetsFolder(), &clock, seed, server);
    if (deviceLocale) Assets().playerPrefSO.deviceLocale = [locale = *deviceLocale] { return locale; };
  }
  void StartGame(std::uint32_t seed = 1) {
    BuildGame(seed);
    Step(1);
  }
  void QuitGame() { game.reset(); }

  void Step(int frames, double seconds = FRAME) {
    for (int i = 0; i < frames; ++i) {
      clock.AdvanceSeconds(seconds);
      game->Frame(seconds);
    }
  }
  void StepSeconds(double seconds) { Step(static_cast<int>(seconds / FRAME + 0.5)); }

  // One finger lands on the water and lifts in the next frame.
  void Tap(engine::Vector2 at = WATER) {
    game->Input().Tap(0, at);
    Step(2);
  }

  // A first start shows the tutorial; its closing tap pulls no line.
  void DismissTutorial() {
    if (!Assets().playerPrefSO.HasShownTutorial()) Tap();
  }

  // A species caught for the first time shows its dialog over the water; a tap on it closes
  // it and pulls no line. Closes every one that waits.
  void DismissDiscoveries() {
    while (!Assets().newFishDiscoverySO.Pending().empty()) Tap();
  }

  // Every species in the record already, so that no catch opens a discovery dialog.
  void KnowEverySpecies() {
    for (const FishModel& species : Assets().fishCollection.Array()) User().AddFish(species.id, 1, species.rarity);
  }

  driftline::Assets& Assets() { return game->Assets(); }
  const SceneParts& Parts() { return game->Parts(); }
  UserModel& User() { return Assets().playerPrefSO.userModel; }

  testsupport::TempDir folder;
  engine::TestClock clock;
  // The device's language, the same wherever the tests run; nullopt: the system's own.
  std::optional<std::string> deviceLocale = "en_US.UTF-8";
  // No server unless a test names one: every request fails in the frame after it is sent.
  ServerChoice server = ServerChoice::Offline();
  std::unique_ptr<Game> game;
};

}  // namespace driftline::e2e
