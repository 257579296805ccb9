#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/PlayerPrefSO.h"
#include "device/CredentialStore.h"
#include "device/PreferenceStore.h"
#include "engine/frame/Engine.h"
#include "engine/scene/Scene.h"
#include "localization/LocalizationService.h"
#include "primitives/GameEvent.h"
#include "primitives/Listen.h"
#include "support/TempDir.h"

namespace driftline::screenstest {

// A scene, a profile on temporary stores, and a localisation service over small tables:
// the three game languages and "FR", a table the game does not offer.
class ScreensFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto folder = dir.Path() / "assets" / "Localization";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "EN.csv") << "Key,EN\nNileRiver,Nile River\nSeaOfJapan,Sea of Japan\n"
                                        "Game Notation,Game Notation\nChinese Units,Chinese Units\n";
    std::ofstream(folder / "ZH_CN.csv") << "Key,ZH_CN\nNileRiver,尼罗河\nSeaOfJapan,日本海\n"
                                           "Game Notation,游戏记数\nChinese Units,中文单位\n";
    std::ofstream(folder / "ZH_TW.csv") << "Key,ZH_TW\nNileRiver,尼羅河\nSeaOfJapan,日本海\n";
    std::ofstream(folder / "FR.csv") << "Key,FR\nNileRiver,Nil\n";
    service.emplace(preferences, dir.Path() / "assets");
    profile.ResetState();
  }

  engine::GameObject* Object(const char* name, engine::GameObject* parent = nullptr) {
    return Scene().CreateGameObject(name, parent != nullptr ? &parent->transform() : nullptr);
  }

  // Writes the name of the channel into raised at every raise.
  void Record(GameEvent& channel, std::string name) {
    Listen(*probe, channel, [this, name] { raised.push_back(name); });
  }

  engine::Scene& Scene() { return engine.scene(); }
  void Frame() { engine.Frame(1.0 / 60); }

  testsupport::TempDir dir;
  device::PreferenceStore preferences{dir.Path() / "preferences.db"};
  device::CredentialStore credentials{dir.Path() / "credentials"};
  PlayerPrefSO profile{preferences, credentials};
  std::optional<LocalizationService> service;  // made once the tables are written
  engine::Engine engine;
  engine::GameObject* probe = engine.scene().CreateGameObject("Probe");
  std::vector<std::string> raised;
};

}  // namespace driftline::screenstest
