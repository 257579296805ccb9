/*
 * Runs the audio manager inside a headless engine, stepping time frame by frame, and checks which
 * clip plays on which player and at what volume. Requests go to the manager, which takes effect
 * players from a pool found by the template object; the tests then compare the players, the pool
 * and the manager's own records. The expected volume is the sound's own volume times the profile's
 * setting. When a sound ends or is stopped, its player must be back in the pool and its record
 * gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/PlayerPrefSO.h"
#include "device/CredentialStore.h"
#include "device/PreferenceStore.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/frame/Engine.h"
#include "engine/runtime/Log.h"
#include "framework/AudioManager.h"
#include "primitives/AudioSO.h"
#include "primitives/DynamicPoolSO.h"
#include "support/TempDir.h"

namespace {

using driftline::AudioManager;
using driftline::AudioSO;
using engine::AudioClip;
using engine::AudioSource;

constexpr double FRAME = 1.0 / 16;  // exact in binary, so waits end on the frame they name

// Clips are passed by address and the tests compare them by address, so a clip must outlive the
// sound made from it. A null loop clip gives a sound that plays once and ends.
AudioSO Sound(const char* name, const AudioClip* clip, float volume, const AudioClip* loop = nullptr,
              float loopVolume = 1) {
  AudioSO sound;
  sound.name = name;
  sound.audioClip = clip;
  sound.volume = volume;
  sound.secondHalfLoopingClip = loop;
  sound.secondHalfLoopingClipVolume = loopVolume;
  return sound;
}

// The audio part of the scene as the game composes it: the manager, a music player and the
// effect-player template on their own objects, the real profile on temporary stores.
struct AudioWorld : testing::Test {
  // Members are built top to bottom and destroyed in reverse, so the directory outlives the stores
  // that keep their files in it, and the stores outlive the profile built on them.
  testsupport::TempDir dir;
  device::PreferenceStore preferences{dir.Path() / "preferences.db"};
  device::CredentialStore credentials{dir.Path() / "credentials"};
  driftline::PlayerPrefSO profile{preferences, credentials};
  std::shared_ptr<engine::CaptureLogSink> log = std::make_shared<engine::CaptureLogSink>();
  engine::ScopedLogSink logScope{log};
  engine::Engine engine;
  driftline::DynamicPoolSO pools;

  // The lengths are whole numbers of frames, so each clip ends on a known frame: 0.25 s is 4
  // frames, 0.5 s is 8 and 1 s is 16.
  AudioClip tapClip{"tap", 0.25f};
  AudioClip splashClip{"splash", 1.0f};
  AudioClip reelStartClip{"reel_start", 1.0f};
  AudioClip reelLoopClip{"reel_loop", 0.5f};
  AudioClip themeClip{"theme", 30.0f};
  AudioClip shopThemeClip{"shop_theme", 20.0f};
  AudioSO tap = Sound("Tap", &tapClip, 0.8f);
  AudioSO splash = Sound("Splash", &splashClip, 0.5f);
  AudioSO reel = Sound("Reel", &reelStartClip, 0.6f, &reelLoopClip, 0.3f);
  AudioSO theme = Sound("Theme", &themeClip, 0.8f);
  AudioSO shopTheme = Sound("ShopTheme", &shopThemeClip, 1.0f);

  AudioSource* bgm = nullptr;
  AudioSource* sfxTemplate = nullptr;
  AudioManager* manager = nullptr;

  AudioWorld() {
    engine::Scene& scene = engine.scene();
    bgm = scene.CreateGameObject("Music")->AddComponent<AudioSource>();
    bgm->playOnAwake = false;
    bgm->isMusic = true;
    bgm->SetLoop(true);
    sfxTemplate = scene.CreateGameObject("SfxPlayer")->AddComponent<AudioSource>();
    sfxTemplate->playOnAwake = false;
    manager = scene.CreateGameObject("AudioManager")->AddComponent<AudioManager>();
    manager->dynamicPoolSO = &pools;
    manager->playerPrefSO = &profile;
    manager->bgmAudioSource = bgm;
    manager->sfxAudioSourceTemplate = sfxTemplate;
    // Init comes after the wiring because it works on the wired fields: it switches the template
    // object off, for one.
    manager->Init();
  }

  // Runs whole frames until the time is covered: Step(0.25 - FRAME) runs 3 and a following
  // Step(FRAME) the fourth. The small margin keeps a rounding error in the requested time from
  // adding a frame.
  void Step(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += FRAME) engine.Frame(FRAME);
  }
  // Every effect player ever made: the pool puts them under the manager.
  std::vector<AudioSource*> Players() const { return manager->gameObject().GetComponentsInChildren<AudioSource>(true); }
  // Matches by clip address and leaves out paused players, whose isPlaying is false, so an empty
  // result can also mean that the app is paused.
  std::vector<AudioSource*> PlayingClip(const AudioClip& clip) const {
    std::vector<AudioSource*> found;
    for (AudioSource* p : Players()) {
      if (p->isPlaying() && p->clip() == &clip) found.push_back(p);
    }
    return found;
  }
  // The lookup result is dereferenced directly, so a pool for the template must exist by the time
  // this is called.
  const driftline::DynamicPoolType& Pool() const { return *pools.FindPool(sfxTemplate->gameObject()); }
  // Idle means three things at once: the pool counts the player as free, its object is off, and it
  // stands at the parking position.
  bool IsIdle(const AudioSource* player) const {
    return Pool().IsIdle(player->gameObject()) && !player->gameObject().activeSelf() &&
           player->transform().position() == driftline::DynamicPoolType::PARKING_POSITION;
  }
};

TEST_F(AudioWorld, OneShotPlaysAtItsVolumeAndItsPlayerGoesBackWhenTheClipEnds) {
  EXPECT_FALSE(sfxTemplate->gameObject().activeSelf());  // Init switched the template off
  profile.SetSfxVolume(0.5f);
  manager->PlaySfx(&tap);
  ASSERT_EQ(Players().size(), 1u);
  AudioSource* player = Players()[0];
  EXPECT_EQ(player->clip(), &tapClip);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_FALSE(player->loop());
  // 0.8 of the sound times 0.5 of the setting is 0.4.
  EXPECT_FLOAT_EQ(player->volume(), 0.4f);
  EXPECT_EQ(manager->SfxAudioDatas().count(player->GetInstanceID()), 1u);

  // Three frames in, 0.1875 s of the 0.25 s clip have played, so the player is still taken; the
  // fourth frame frees it.
  Step(0.25 - FRAME);
  EXPECT_FALSE(Pool().IsIdle(player->gameObject()));
  Step(FRAME);
  EXPECT_TRUE(IsIdle(player));
  EXPECT_TRUE(manager->SfxAudioDatas().empty());
  EXPECT_TRUE(manager->LoopAudioSources().empty());  // a sound without loop is never recorded by name
}

TEST_F(AudioWorld, RapidEffectsReuseThePooledPlayers) {
  for (int i = 0; i < 3; ++i) manager->PlaySfx(&tap);
  std::vector<AudioSource*> first = Players();
  ASSERT_EQ(first.size(), 3u);
  // Twice the clip's length, so all three players are back before the next round.
  Step(0.5);
  EXPECT_EQ(Pool().IdleCount(), 3);

  for (int i = 0; i < 3; ++i) manager->PlaySfx(&tap);
  EXPECT_EQ(Players(), first);  // no new player was made
  EXPECT_EQ(PlayingClip(tapClip).size(), 3u);
  EXPECT_EQ(Pool().IdleCount(), 0);
}

// The start clip lasts 1 s and the switch falls on the frame that reaches it. Each half has its
// own volume: 0.6 * 0.5 = 0.3 for the first, then 0.3 * 0.5 = 0.15 for the loop.
TEST_F(AudioWorld, SecondClipLoopsAfterTheFirstUntilStoppedByName) {
  profile.SetSfxVolume(0.5f);
  manager->PlaySfx(&reel);
  AudioSource* player = Players().at(0);
  const auto& data = manager->SfxAudioDatas().at(player->GetInstanceID());
  Step(1.0 - FRAME);
  EXPECT_EQ(player->clip(), &reelStartClip);
  EXPECT_FLOAT_EQ(player->volume(), 0.3f);
  EXPECT_FALSE(data.isPlayingSecondHalf);

  Step(FRAME);
  EXPECT_EQ(player->clip(), &reelLoopClip);
  EXPECT_TRUE(player->loop());
  EXPECT_TRUE(player->isPlaying());
  EXPECT_FLOAT_EQ(player->volume(), 0.15f);
  // The record is looked up again here, so this check does not depend on the earlier reference
  // outliving the switch to the second clip.
  EXPECT_TRUE(manager->SfxAudioDatas().at(player->GetInstanceID()).isPlayingSecondHalf);

  // Ten rounds of the 0.5 s loop clip: the sound does not end by itself.
  Step(5);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(player->clip(), &reelLoopClip);

  AudioSO sameName = Sound("Reel", &splashClip, 1);  // another asset of the same sound
  // This asset has a different clip and no loop, yet it stops the reel. The running loop is found
  // by the sound's name, not by the asset's address or its clips.
  manager->StopSfx(&sameName);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(IsIdle(player));
  EXPECT_TRUE(manager->SfxAudioDatas().empty());
  EXPECT_TRUE(manager->LoopAudioSources().empty());
}

TEST_F(AudioWorld, StopDuringTheFirstClipEndsItAtOnceAndTheLoopNeverStarts) {
  manager->PlaySfx(&reel);
  AudioSource* player = Players().at(0);
  Step(0.5);
  manager->StopSfx(&reel);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(IsIdle(player));

  // Runs to 2.5 s, well past the 1 s mark where the loop would have begun, so a switch left
  // pending by the stop would show up here.
  Step(2);
  EXPECT_TRUE(PlayingClip(reelLoopClip).empty());
  EXPECT_TRUE(IsIdle(player));
  EXPECT_TRUE(manager->SfxAudioDatas().empty());
}

// The stop arrives halfway through the 1 s clip and changes nothing: the player goes on and its
// record stays until the clip ends at 1 s.
TEST_F(AudioWorld, StopLeavesASoundWithoutLoopToEndOnItsOwn) {
  manager->PlaySfx(&splash);
  AudioSource* player = Players().at(0);
  Step(0.5);
  manager->StopSfx(&splash);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(manager->SfxAudioDatas().size(), 1u);
  Step(0.5);
  EXPECT_TRUE(IsIdle(player));
}

TEST_F(AudioWorld, ContinuousRequestsKeepOneSoundGoingUntilHalfASecondAfterTheLast) {
  // A request every 0.125 s for 3 s: the first clip, then its loop, on one player.
  for (int i = 0; i < 24; ++i) {
    // Requests are 0.125 s apart, well inside the half second that keeps the sound alive, so each
    // one extends the same play. The eighth step ends at 1.0 s, where the expected clip changes to
    // the loop.
    manager->PlayContinousSfx(&reel);
    Step(0.125);
    double now = (i + 1) * 0.125;
    ASSERT_EQ(Players().size(), 1u) << "at " << now;
    EXPECT_EQ(PlayingClip(now < 1.0 ? reelStartClip : reelLoopClip).size(), 1u) << "at " << now;
    EXPECT_TRUE(manager->IsContinousSoundPlaying("Reel"));
  }
  // The last request was at 2.875 s: the sound stops at 3.375 s.
  Step(0.375 - FRAME);
  // The loop above ended at 3.0 s, so this is 3.3125 s, one frame before the stop.
  EXPECT_EQ(PlayingClip(reelLoopClip).size(), 1u);
  Step(FRAME);
  EXPECT_TRUE(PlayingClip(reelLoopClip).empty());
  EXPECT_TRUE(IsIdle(Players().at(0)));
  EXPECT_FALSE(manager->IsContinousSoundPlaying("Reel"));

  manager->PlayContinousSfx(&reel);  // a new burst starts from the first clip
  EXPECT_EQ(PlayingClip(reelStartClip).size(), 1u);
  EXPECT_EQ(Players().size(), 1u);
}

// The half-second stop applies to looping sounds only. With requests at 0 and 0.25 s the burst is
// over at 0.75 s, but the clip plays on to its natural end at 1 s. Only then does the next request
// start it again.
TEST_F(AudioWorld, ContinuousSoundWithoutLoopPlaysOncePerBurstAndIsNotCutOff) {
  manager->PlayContinousSfx(&splash);  // 1 s clip
  Step(0.25);
  manager->PlayContinousSfx(&splash);
  Step(0.5);
  EXPECT_EQ(PlayingClip(splashClip).size(), 1u);  // past the first stop timer, still playing
  Step(0.25);
  EXPECT_TRUE(PlayingClip(splashClip).empty());
  manager->PlayContinousSfx(&splash);  // 0.75 s after the last request: a new burst
  EXPECT_EQ(PlayingClip(splashClip).size(), 1u);

  manager->PlayContinousSfx(&splash);  // within the burst: nothing new
  EXPECT_EQ(Players().size(), 1u);
  EXPECT_EQ(manager->SfxAudioDatas().size(), 1u);
}

TEST_F(AudioWorld, VolumeChangesReachMusicAndEveryPlayingEffectIncludingLoops) {
  // Uses the 30 s clip so that this effect is still playing after the reel has reached its loop.
  AudioSO longSplash = Sound("LongSplash", &themeClip, 0.5f);
  manager->PlayBgm(&theme);
  manager->PlaySfx(&longSplash);
  manager->PlaySfx(&reel);
  Step(1.0);  // the reel is in its loop now
  AudioSource* splashPlayer = PlayingClip(themeClip).at(0);
  AudioSource* reelPlayer = PlayingClip(reelLoopClip).at(0);

  struct Case {
    float setting;
    float music, effect, loop;
  };
  // Zero comes first on purpose of the check: volumes must be worked out from the sound's own
  // volume each time. Scaling the player's current volume would leave it stuck at 0 when the
  // setting returns to 1.
  for (Case c : {Case{0, 0, 0, 0}, Case{1, 0.8f, 0.5f, 0.3f}, Case{0.5f, 0.4f, 0.25f, 0.15f}}) {
    profile.SetSfxVolume(c.setting);
    profile.SetBgmVolume(c.setting);
    // The new setting is passed on to sounds already playing by these two calls, so they follow
    // the profile change.
    manager->UpdateSfxVolume();
    manager->UpdateBgmVolume();
    EXPECT_FLOAT_EQ(bgm->volume(), c.music) << c.setting;
    EXPECT_FLOAT_EQ(splashPlayer->volume(), c.effect) << c.setting;
    EXPECT_FLOAT_EQ(reelPlayer->volume(), c.loop) << c.setting;
  }
  // The last case left the setting at 0.5, so the tap starts at 0.8 * 0.5 = 0.4.
  manager->PlaySfx(&tap);  // a new effect starts at the current setting
  EXPECT_FLOAT_EQ(PlayingClip(tapClip).at(0)->volume(), 0.4f);
}

TEST_F(AudioWorld, MusicIsNotRestartedByItsOwnRequestButSwitchesAtOnceToAnother) {
  profile.SetBgmVolume(0.5f);
  manager->PlayBgm(&theme);
  EXPECT_TRUE(bgm->isPlaying());
  EXPECT_EQ(bgm->clip(), &themeClip);
  EXPECT_FLOAT_EQ(bgm->volume(), 0.4f);
  EXPECT_EQ(manager->CurrentBgm(), &theme);

  Step(2);
  manager->PlayBgm(&theme);
  // A restart would have put the time back to 0.
  EXPECT_FLOAT_EQ(bgm->time(), 2.0f);  // still the same play

  bgm->Stop();
  manager->PlayBgm(&theme);  // stopped: the same sound starts again
  EXPECT_TRUE(bgm->isPlaying());
  // Time counts from the second start: 1 s, not 3 s.
  Step(1);
  EXPECT_FLOAT_EQ(bgm->time(), 1.0f);

  manager->PlayBgm(&shopTheme);
  EXPECT_EQ(bgm->clip(), &shopThemeClip);
  EXPECT_FLOAT_EQ(bgm->time(), 0.0f);
  EXPECT_FLOAT_EQ(bgm->volume(), 0.5f);
  EXPECT_TRUE(Players().empty());  // music never takes an effect player
}

TEST_F(AudioWorld, PausingTheAppPausesMusicAndEffectsAndTheReturnResumesThem) {
  manager->PlayBgm(&theme);
  manager->PlaySfx(&reel);
  manager->PlaySfx(&tap);
  // One frame only: the 0.25 s tap must still be playing when the pause comes.
  Step(FRAME);
  std::vector<AudioSource*> effects = PlayingClip(reelStartClip);
  ASSERT_EQ(effects.size(), 1u);
  AudioSource* reelPlayer = effects[0];
  float reelTime = reelPlayer->time();

  // No frame runs between pause and return, so both must act at once, and the reel's time has to
  // be the same afterwards.
  engine.SetPaused(true);
  EXPECT_TRUE(bgm->isPaused());
  EXPECT_TRUE(reelPlayer->isPaused());
  EXPECT_TRUE(PlayingClip(tapClip).empty());
  EXPECT_TRUE(PlayingClip(reelStartClip).empty());

  engine.SetPaused(false);
  EXPECT_TRUE(bgm->isPlaying());
  EXPECT_TRUE(reelPlayer->isPlaying());
  EXPECT_EQ(PlayingClip(tapClip).size(), 1u);
  EXPECT_FLOAT_EQ(reelPlayer->time(), reelTime);  // goes on where it stopped
  EXPECT_EQ(bgm->clip(), &themeClip);
}

// The return may resume only what the pause itself paused; starting the music regardless would
// bring back a track that was stopped before.
TEST_F(AudioWorld, TheReturnLeavesStoppedMusicStopped) {
  manager->PlayBgm(&theme);
  bgm->Stop();
  engine.SetPaused(true);
  engine.SetPaused(false);
  EXPECT_FALSE(bgm->isPlaying());
}

TEST_F(AudioWorld, HandlersIgnoreASoundThatWasNeverSet) {
  manager->PlayBgm(nullptr);
  manager->PlaySfx(nullptr);
  manager->PlayContinousSfx(nullptr);
  manager->StopSfx(nullptr);
  // Gives anything wrongly scheduled by the null requests a second to show itself. No player may
  // have been made either.
  Step(1);
  EXPECT_FALSE(bgm->isPlaying());
  EXPECT_TRUE(Players().empty());
  EXPECT_EQ(manager->CurrentBgm(), nullptr);
}

// At 1.5 s the reel is in its loop. Playing it again must end that loop, because a later stop by
// name is expected to silence the sound completely; a second looping player would go on and stay
// out of the pool.
TEST_F(AudioWorld, PlayingALoopingSoundAgainRestartsItInsteadOfLeavingTheFirstLooping) {
  manager->PlaySfx(&reel);
  Step(1.5);
  manager->PlaySfx(&reel);
  EXPECT_TRUE(PlayingClip(reelLoopClip).empty());
  EXPECT_EQ(PlayingClip(reelStartClip).size(), 1u);
  EXPECT_EQ(manager->SfxAudioDatas().size(), 1u);

  manager->StopSfx(&reel);
  // Longer than the 1 s start clip, so a loop that survived the stop would be heard by now.
  Step(2);
  EXPECT_TRUE(PlayingClip(reelStartClip).empty());
  EXPECT_TRUE(PlayingClip(reelLoopClip).empty());
  EXPECT_EQ(Pool().InUsePool().size(), 0u);
}

TEST_F(AudioWorld, APlayerTakenOverAtTheLimitPlaysItsNewSoundToTheEnd) {
  // Fills the pool to its limit, so the next request cannot get a new player and has to take one
  // in use.
  for (int i = 0; i < AudioManager::SFX_POOL_LIMIT; ++i) manager->PlaySfx(&splash);
  AudioSource* oldest = Players().at(0);
  Step(0.5);
  AudioSO horn = Sound("Horn", &reelStartClip, 1);
  manager->PlaySfx(&horn);  // the pool hands out the oldest player, still playing
  EXPECT_EQ(static_cast<int>(Players().size()), AudioManager::SFX_POOL_LIMIT);
  EXPECT_EQ(oldest->clip(), &reelStartClip);
  // The count stays at the limit because the horn's record takes the place of the record of the
  // splash it cut off.
  EXPECT_EQ(static_cast<int>(manager->SfxAudioDatas().size()), AudioManager::SFX_POOL_LIMIT);

  // At 1.0 s the splashes end while the horn, begun at 0.5 s, is only half through. It must hold
  // its player until 1.5 s.
  Step(0.5);  // the splashes end; the splash that had this player must not take it along
  EXPECT_TRUE(oldest->isPlaying());
  EXPECT_EQ(Pool().InUsePool().size(), 1u);
  EXPECT_EQ(manager->SfxAudioDatas().size(), 1u);
  Step(0.5);
  EXPECT_TRUE(IsIdle(oldest));
  EXPECT_TRUE(manager->SfxAudioDatas().empty());
}

}  // namespace
