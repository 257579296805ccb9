#pragma once
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "companions/FollowerCollection.h"
#include "core/FishCollection.h"
#include "core/GameStateSO.h"
#include "core/NewFishDiscoverySO.h"
#include "core/PlayerPrefSO.h"
#include "core/RecordBackups.h"
#include "core/ServerEnvEnum.h"
#include "device/CredentialStore.h"
#include "device/HttpClient.h"
#include "device/PreferenceStore.h"
#include "device/Settings.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Sprite.h"
#include "game/EnvironmentContent.h"
#include "engine/render/SpriteLibrary.h"
#include "game/LocalizationLanguageSwitch.h"
#include "game/PlatformServices.h"
#include "game/ServerChoice.h"
#include "perks/PerkCollection.h"
#include "primitives/AudioSO.h"
#include "primitives/ChannelCatalogue.h"
#include "primitives/DynamicPoolSO.h"
#include "primitives/StringVariable.h"
#include "store/IapCollection.h"
#include "scenery/EnvironmentCollection.h"

namespace driftline {

class LocalizationService;

// The menu identifiers of the game's screens.
struct MenuIds {
  StringVariable inGameMenuID{"InGameMenu"};
  StringVariable tutorialMenuID{"TutorialMenu"};
  StringVariable idleGoldMenuID{"IdleGoldMenu"};
  StringVariable areaTransitionMenuID{"AreaTransitionMenu"};
  StringVariable rebornMenuID{"RebornMenu"};
  StringVariable messageMenuID{"MessageMenu"};
  StringVariable syncDataMenuID{"SyncDataMenu"};
  StringVariable fishDiscoveryMenuID{"FishDiscoveryMenu"};
  StringVariable blockerMenuID{"Blocker"};
  StringVariable settingsMenuID{"SettingsMenu"};
  StringVariable birdAdsConfirmationMenuID{"BirdAdsConfirmationMenu"};
  StringVariable purchaseMenuID{"PurchaseMenu"};
  StringVariable notEnoughGemMenuID{"NotEnoughGemMenu"};
  StringVariable accountMenuID{"AccountMenu"};
  StringVariable playerUpgradeMenuID{"PlayerUpgradeMenu"};
  StringVariable rebornDisclaimerMenuID{"RebornDisclaimerMenu"};
  StringVariable rebornConfirmationMenuID{"RebornConfirmationMenu"};
  StringVariable fishEncyclopediaMenuID{"FishEncyclopediaMenu"};
  StringVariable fishInfoMenuID{"FishInfoMenu"};
  StringVariable followerMenuID{"FollowerMenu"};
};

// The sounds the composed scene hands out.
struct Sounds {
  engine::AudioClip musicClip;
  engine::AudioClip reelPullClip;
  engine::AudioClip reelLoopClip;
  engine::AudioClip catchClip;
  AudioSO bgm;
  AudioSO attackFish;
  AudioSO fishCaught;
  engine::AudioClip levelUpClip;
  engine::AudioClip newSpeciesClip;
  AudioSO levelUp;
  AudioSO newSpecies;
};

// Everything shared for one run of the game: the stores and the profile, the game state,
// the pools, the catalogues, one channel per row of the catalogue, the menu identifiers,
// the sounds and the sprites. Made before the scene and outliving it.
class Assets {
 public:
  Assets(const std::filesystem::path& dataFolder, const std::filesystem::path& assetsFolder);
  ~Assets();
  Assets(const Assets&) = delete;
  Assets& operator=(const Assets&) = delete;

  // A sprite under assets/sprites, loaded once; the pointer lives as long as the assets.
  const engine::Sprite* SpriteAt(const std::string& file);
  // Before the scene is built.
  void ChooseServer(const ServerChoice& choice);

  std::filesystem::path assetsFolder;
  device::Settings settings;
  device::HttpClient httpClient;
  // The server of each environment for this run.
  std::map<ServerEnvEnum, std::string> serverBaseUrls;
  device::PreferenceStore preferences;
  device::CredentialStore credentials;
  RecordBackups recordBackups;
  PlatformServices services;
  LocalizationService* localization = nullptr;  // the process-wide service, set up here
  std::unique_ptr<LocalizationLanguageSwitch> languageSwitch;

  PlayerPrefSO playerPrefSO;
  GameStateSO gameStateSO;
  DynamicPoolSO dynamicPoolSO;
  FishCollection fishCollection;
  PerkCollection perkCollection;
  IapCollection iapCollection;
  FollowerCollection followerCollection;
  engine::SpriteLibrary followerSkinLibrary;  // the followers' body parts by part and label
  std::deque<engine::Sprite> followerPartSprites;  // its sprites, each pivoted on the frame's centre
  NewFishDiscoverySO newFishDiscoverySO;
  EnvironmentCollection environmentCollection;  // its entries are made with the scene
  std::vector<EnvironmentContent> environmentContent;  // as environments.json authors them
  std::deque<StringVariable> backgroundIDs;  // one per background picture
  ChannelCatalogue channels;
  MenuIds menus;
  Sounds sounds;
  bool contentLoaded = false;  // every catalogue read

 private:
  void LoadContent();
  void SetUpSounds();

  std::deque<engine::Sprite> sprites_;
};

}  // namespace driftline
