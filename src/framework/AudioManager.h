#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/runtime/Routine.h"
#include "engine/scene/Component.h"
#include "framework/AudioData.h"
#include "framework/SpareNodes.h"

namespace engine {
class AudioSource;
}

namespace driftline {

class AudioSO;
class DynamicPoolSO;
class PlayerPrefSO;

// The one component that plays sound: music on one player, effects on pooled one-shot players
// (children of the manager). An effect with a looping second clip goes on looping until
// StopSfx; a continuous effect keeps going while requests arrive less than
// CONTINUOUS_STOP_SECONDS apart and stops that long after the last one. Every volume is the
// sound's own volume times the profile's music or effects volume. Sounds are told apart by name.
// Handlers ignore a null sound: a raiser whose sound was never set stays silent.
class AudioManager : public engine::ComponentOf<AudioManager> {
 public:
  static constexpr int SFX_POOL_LIMIT = 100;
  static constexpr double CONTINUOUS_STOP_SECONDS = 0.5;

  DynamicPoolSO* dynamicPoolSO = nullptr;
  PlayerPrefSO* playerPrefSO = nullptr;  // sfxVolume, bgmVolume; 1 when unset
  engine::AudioSource* bgmAudioSource = nullptr;  // its loop flag is the composition's
  engine::AudioSource* sfxAudioSourceTemplate = nullptr;

  // Applies both volumes, forgets every effect (giving its player back) and switches the
  // effect-player template off.
  void Init();
  // Nothing when this sound is already the music and playing; otherwise switches at once.
  void PlayBgm(const AudioSO* audioSO);
  void PlaySfx(const AudioSO* audioSO);
  void PlayContinousSfx(const AudioSO* audioSO);
  // Stops a sound with a looping second clip (its first clip too, if still playing).
  // Sounds without a loop end on their own and are left alone.
  void StopSfx(const AudioSO* audioSO);
  void UpdateSfxVolume();
  void UpdateBgmVolume();
  // The app in the background is quiet: music and effects pause and go on where they were.
  void OnApplicationPause(bool paused) override;

  const AudioSO* CurrentBgm() const { return currentBgm_; }
  // Every effect playing, by its player's instance id.
  const std::unordered_map<std::int32_t, AudioData>& SfxAudioDatas() const { return sfxAudioDatas_; }
  // Sounds with a looping second clip that are playing, by name.
  const std::unordered_map<std::string, engine::AudioSource*>& LoopAudioSources() const { return loopAudioSources_; }
  bool IsContinousSoundPlaying(const std::string& name) const;

 private:
  engine::Routine DoPlaySfx(engine::AudioSource* audioSource, const AudioSO* audioSO);
  engine::Routine StopLoopSound(const AudioSO* audioSO);

  float SfxVolume() const;
  float BgmVolume() const;
  // A player the pool took over while it still played: its old effect ends here.
  void ForgetPlayer(engine::AudioSource& player);
  void ReturnPlayer(engine::AudioSource& player);

  const AudioSO* currentBgm_ = nullptr;
  std::vector<engine::AudioSource*> pausedByApp_;  // resumed on the return, and only these
  std::unordered_map<std::int32_t, AudioData> sfxAudioDatas_;
  std::unordered_map<std::string, engine::AudioSource*> loopAudioSources_;
  std::unordered_map<std::string, engine::RoutineHandle> loopRoutines_;
  std::unordered_map<std::string, bool> continousSoundIsPlaying_;
  std::unordered_map<std::string, engine::RoutineHandle> continousLoopRoutines_;
  // The play routine of each player in use, so a taken-over player's old routine can end.
  std::unordered_map<std::int32_t, engine::RoutineHandle> playerRoutines_;
  // Every effect adds and removes entries; their nodes are reused.
  SpareNodes<std::unordered_map<std::int32_t, AudioData>> spareSfxNodes_;
  SpareNodes<std::unordered_map<std::string, engine::AudioSource*>> spareLoopSourceNodes_;
  SpareNodes<std::unordered_map<std::string, engine::RoutineHandle>> spareRoutineNodes_;
  SpareNodes<std::unordered_map<std::int32_t, engine::RoutineHandle>> sparePlayerRoutineNodes_;
};

}  // namespace driftline
