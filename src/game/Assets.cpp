/*
 * Builds the state shared by one run: the constructor opens the stores, links the shared objects
 * to each other by plain pointers, then loads the catalogues and the sounds. Catalogue entries are
 * completed in two passes, first the data from the files, then the sprite pointers from SpriteAt.
 * Those pointers lead to members or deque elements of this object, so they hold only as long as it
 * lives.
 */
#include "game/Assets.h"

#include "device/DeviceLocale.h"
#include "engine/runtime/Log.h"
#include "game/ContentLoader.h"
#include "game/IapContentLoader.h"
#include "localization/LocalizationService.h"

namespace driftline {

// Members are built in the order the class declares them, so preferences and credentials must stay
// declared above playerPrefSO, which takes both. The pointers between members are set in the body,
// once every member exists.
Assets::Assets(const std::filesystem::path& dataFolder, const std::filesystem::path& assetRoot)
    : assetsFolder(assetRoot),
      settings(device::Settings::Load(assetRoot)),
      preferences(dataFolder / device::PreferenceStore::FILE_NAME),
      credentials(dataFolder),
      recordBackups(dataFolder),
      services(dataFolder, assetRoot),
      playerPrefSO(preferences, credentials) {
  playerPrefSO.recordBackups = &recordBackups;
  // Configure comes before Instance so that the service has its store and folder. Without an
  // instance no language switch is made.
  LocalizationService::Configure(preferences, assetsFolder);
  localization = LocalizationService::Instance();
  if (localization != nullptr) {
    languageSwitch = std::make_unique<LocalizationLanguageSwitch>(*localization);
    playerPrefSO.localizationService = languageSwitch.get();
  }
  playerPrefSO.deviceLocale = [] { return device::DeviceLocale::Current(); };
  gameStateSO.playerPrefSO = &playerPrefSO;
  gameStateSO.DOWNLOAD_URL = settings.downloadUrl;
  // A default choice fills the map now; a later call replaces all of it.
  ChooseServer({});
  fishCollection.playerPrefSO = &playerPrefSO;
  followerCollection.playerPrefSO = &playerPrefSO;
  playerPrefSO.followerCollection = &followerCollection;
  newFishDiscoverySO.fishDiscoveryMenuID = &menus.fishDiscoveryMenuID;
  newFishDiscoverySO.openMenuEvent = &channels.openMenuEvent;
  LoadContent();
  SetUpSounds();
}

// The body runs before any member is destroyed, so the service goes while the preferences it was
// configured with still exist.
Assets::~Assets() { LocalizationService::TearDown(); }

// Looks the file up by its path as given, subfolder included: "ui/panel.svg" is cached under that
// path and named "panel". The result is never null, as an image whose size can't be read gets 128
// x 128. The deque matters: adding at its end leaves earlier sprites in place, where a vector
// could move them and break the pointers handed out.
const engine::Sprite* Assets::SpriteAt(const std::string& file) {
  for (const engine::Sprite& sprite : sprites_) {
    if (sprite.path == file) return &sprite;
  }
  std::filesystem::path path = assetsFolder / "sprites" / file;
  engine::Vector2 size = engine::Sprite::ReadImageSize(path).value_or(engine::Vector2{128, 128});
  std::string name = std::filesystem::path(file).stem().string();
  return &sprites_.emplace_back(std::move(name), file, size);
}

void Assets::ChooseServer(const ServerChoice& choice) {
  switch (choice.kind) {
    case ServerChoice::Kind::Settings:
      serverBaseUrls = {{ServerEnvEnum::Development, settings.developmentUrl},
                        {ServerEnvEnum::Staging, settings.stagingUrl},
                        {ServerEnvEnum::Production, settings.productionUrl}};
      break;
    // Every environment gets the same address, so the environment picked later makes no
    // difference.
    case ServerChoice::Kind::Offline:
    case ServerChoice::Kind::At:
      serverBaseUrls = {{ServerEnvEnum::Development, choice.baseUrl},
                        {ServerEnvEnum::Staging, choice.baseUrl},
                        {ServerEnvEnum::Production, choice.baseUrl}};
      break;
  }
}

void Assets::LoadContent() {
  ContentLoadReport fish = LoadFishCollection(FishCataloguePath(assetsFolder), fishCollection);
  ContentLoadReport perks = LoadPerkCollection(PerkCataloguePath(assetsFolder), perkCollection);
  LoadIapCollection(IapCataloguePath(assetsFolder), iapCollection);
  LoadEnvironmentContent(EnvironmentCataloguePath(assetsFolder), environmentContent);
  ContentLoadReport followers = LoadFollowerCollection(FollowerCataloguePath(assetsFolder), followerCollection);
  // One entry from each of these three catalogues is enough; the IAP and environment loads don't
  // count.
  contentLoaded = fish.entriesRead > 0 && perks.entriesRead > 0 && followers.entriesRead > 0;

  // Works on a copy, so the sprites reach the collection only through SetArray. The same goes for
  // the fish and perks below.
  std::vector<FollowerModel> kinds = followerCollection.Array();
  for (FollowerModel& model : kinds) {
    model.sprite = SpriteAt(model.spriteFile);
    model.inactiveSprite = SpriteAt(model.inactiveSpriteFile);
  }
  followerCollection.SetArray(std::move(kinds));

  // The catalogue files name their pictures; the sprites live here for the run.
  std::vector<FishModel> species = fishCollection.Array();
  for (FishModel& model : species) model.fishSprite = SpriteAt(model.fishSpriteFile);
  fishCollection.SetArray(std::move(species));

  std::vector<PerkModel> perkModels = perkCollection.Array();
  for (PerkModel& model : perkModels) {
    if (const PerkContent* content = perkCollection.Content(model.id)) {
      // A perk that names no file keeps the icon it had.
      if (!content->iconFile.empty()) model.icon = SpriteAt(content->iconFile);
      if (!content->activeIconFile.empty()) model.activeIcon = SpriteAt(content->activeIconFile);
    }
  }
  perkCollection.SetArray(std::move(perkModels));
}

namespace {

engine::AudioClip ClipAt(const std::filesystem::path& assetsFolder, const std::string& file) {
  std::string name = std::filesystem::path(file).stem().string();
  if (auto clip = engine::AudioClip::FromWavFile(name, assetsFolder / "sounds" / file, file)) return *clip;
  engine::Log::Warning("Sound not found: " + file);
  engine::AudioClip silent(name, 0);
  silent.path = file;
  return silent;
}

}  // namespace

// Each AudioSO points at a clip in the same Sounds object, so that object must not be moved or
// copied afterwards.
void Assets::SetUpSounds() {
  sounds.musicClip = ClipAt(assetsFolder, "music.wav");
  sounds.reelPullClip = ClipAt(assetsFolder, "reel_pull.wav");
  sounds.reelLoopClip = ClipAt(assetsFolder, "reel_loop.wav");
  sounds.catchClip = ClipAt(assetsFolder, "catch.wav");

  sounds.bgm.name = "music";
  sounds.bgm.audioClip = &sounds.musicClip;
  sounds.bgm.volume = 0.6f;
  sounds.attackFish.name = "reel";
  sounds.attackFish.audioClip = &sounds.reelPullClip;
  sounds.attackFish.secondHalfLoopingClip = &sounds.reelLoopClip;
  sounds.attackFish.volume = 0.8f;
  sounds.fishCaught.name = "catch";
  sounds.fishCaught.audioClip = &sounds.catchClip;
  sounds.levelUpClip = ClipAt(assetsFolder, "level_up.wav");
  sounds.newSpeciesClip = ClipAt(assetsFolder, "new_species.wav");
  sounds.levelUp.name = "level_up";
  sounds.levelUp.audioClip = &sounds.levelUpClip;
  sounds.newSpecies.name = "new_species";
  sounds.newSpecies.audioClip = &sounds.newSpeciesClip;
}

}  // namespace driftline
