/*
 * Plays one background track, and effects on players borrowed from a pool. PlaySfx takes a player
 * and starts DoPlaySfx, which waits out the first clip and then either returns the player or goes
 * over to a looping second clip that lasts until StopSfx. PlayContinousSfx builds on both for
 * sounds kept going by repeated calls. Effects are tracked by player instance id and loops also by
 * sound name, so the maps have to change together, and a player's entries go before it returns to
 * the pool.
 */
#include "framework/AudioManager.h"

#include <vector>

#include "core/PlayerPrefSO.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "primitives/AudioSO.h"
#include "primitives/DynamicPoolSO.h"

namespace driftline {

namespace {

// Two assets with the same name count as one sound, in line with the loop maps, which are keyed by
// name.
bool SameSound(const AudioSO* a, const AudioSO* b) {
  return a == b || (a != nullptr && b != nullptr && a->name == b->name);
}

// A missing clip gives a wait of 0 seconds, so DoPlaySfx still runs on and its player is not kept
// for good.
double ClipLength(const engine::AudioClip* clip) { return clip != nullptr && clip->length > 0 ? clip->length : 0; }

}  // namespace

// Pausing notes only the players that were sounding, so coming back does not start one that was
// already silent.
void AudioManager::OnApplicationPause(bool paused) {
  if (!paused) {
    for (engine::AudioSource* source : pausedByApp_) source->UnPause();
    pausedByApp_.clear();
    return;
  }
  auto pause = [this](engine::AudioSource* source) {
    if (source == nullptr || !source->isPlaying()) return;
    source->Pause();
    pausedByApp_.push_back(source);
  };
  pause(bgmAudioSource);
  for (auto& [id, data] : sfxAudioDatas_) pause(data.audioSource);
}

void AudioManager::Init() {
  UpdateBgmVolume();
  UpdateSfxVolume();
  // A second start-up must not leave players of the first one playing for good.
  std::vector<engine::AudioSource*> playing;
  // Collected first, because the map that knows the players is cleared below. The routines are
  // stopped before that too, so none wakes up later and works on a returned player.
  for (auto& [id, data] : sfxAudioDatas_) playing.push_back(data.audioSource);
  for (auto& [id, handle] : playerRoutines_) StopRoutine(handle);
  for (auto& [name, handle] : loopRoutines_) StopRoutine(handle);
  for (auto& [name, handle] : continousLoopRoutines_) StopRoutine(handle);
  sfxAudioDatas_.clear();
  loopAudioSources_.clear();
  loopRoutines_.clear();
  continousSoundIsPlaying_.clear();
  continousLoopRoutines_.clear();
  playerRoutines_.clear();
  for (engine::AudioSource* player : playing) ReturnPlayer(*player);
  // The template is only the pattern for pooled players, so its own object is switched off.
  if (sfxAudioSourceTemplate != nullptr) sfxAudioSourceTemplate->gameObject().SetActive(false);
}

void AudioManager::PlayBgm(const AudioSO* audioSO) {
  if (audioSO == nullptr || bgmAudioSource == nullptr) return;
  // Asking for the track that is already playing lets it run on instead of starting it over.
  if (bgmAudioSource->isPlaying() && SameSound(currentBgm_, audioSO)) return;
  currentBgm_ = audioSO;
  bgmAudioSource->SetClip(audioSO->audioClip);
  // Has to follow the change of currentBgm_, whose volume it reads.
  UpdateBgmVolume();
  bgmAudioSource->Play();
}

void AudioManager::UpdateBgmVolume() {
  if (currentBgm_ == nullptr || bgmAudioSource == nullptr) return;
  // A track volume of 0.5 with a player setting of 0.8 plays at 0.4.
  bgmAudioSource->SetVolume(currentBgm_->volume * BgmVolume());
}

void AudioManager::UpdateSfxVolume() {
  float sfx = SfxVolume();
  for (auto& [id, data] : sfxAudioDatas_) {
    // Same choice as in DoPlaySfx: once the second half loops, its own volume counts and not the
    // first clip's.
    float own = data.isPlayingSecondHalf ? data.audioSO->secondHalfLoopingClipVolume : data.audioSO->volume;
    data.audioSource->SetVolume(own * sfx);
  }
}

void AudioManager::PlaySfx(const AudioSO* audioSO) {
  if (audioSO == nullptr || dynamicPoolSO == nullptr || sfxAudioSourceTemplate == nullptr) return;
  // Played again while it loops: restart it rather than leave the first player looping unreachable.
  if (audioSO->HasSecondHalfLoopingClip()) StopSfx(audioSO);
  engine::AudioSource* player = dynamicPoolSO->GetObjectFromPool(*sfxAudioSourceTemplate, &transform(), SFX_POOL_LIMIT);
  if (player == nullptr) return;
  // The pool may hand out a player that is still listed here. What it was playing is dropped
  // before new entries go in under the same id.
  ForgetPlayer(*player);
  std::int32_t id = player->GetInstanceID();
  // Listed before the routine starts, as DoPlaySfx looks the entry up by this id.
  spareSfxNodes_.Put(sfxAudioDatas_, id, AudioData(audioSO, player));
  engine::RoutineHandle routine = StartRoutine(DoPlaySfx(player, audioSO));
  sparePlayerRoutineNodes_.Put(playerRoutines_, id, routine);
  // Only sounds with a looping half are filed by name, which is how StopSfx finds them. A one-shot
  // sound plays to its end even if StopSfx is called for it.
  if (audioSO->HasSecondHalfLoopingClip()) {
    spareLoopSourceNodes_.Put(loopAudioSources_, audioSO->name, player);
    spareRoutineNodes_.Put(loopRoutines_, audioSO->name, routine);
  }
}

engine::Routine AudioManager::DoPlaySfx(engine::AudioSource* audioSource, const AudioSO* audioSO) {
  std::int32_t id = audioSource->GetInstanceID();
  audioSource->SetClip(audioSO->audioClip);
  // The player may have looped a second half in its last use.
  audioSource->SetLoop(false);
  audioSource->SetVolume(audioSO->volume * SfxVolume());
  audioSource->Play();
  co_await engine::WaitForSeconds{ClipLength(audioSO->audioClip)};
  // The wait is over, so there is nothing left for ForgetPlayer to cancel.
  sparePlayerRoutineNodes_.Erase(playerRoutines_, id);
  if (!audioSO->HasSecondHalfLoopingClip()) {
    spareSfxNodes_.Erase(sfxAudioDatas_, id);
    ReturnPlayer(*audioSource);
    // audioSource is not touched after its return: by the next frame it may be playing another
    // sound.
    co_await engine::NextFrame{};
    co_return;
  }
  audioSource->SetClip(audioSO->secondHalfLoopingClip);
  audioSource->SetLoop(true);
  audioSource->SetVolume(audioSO->secondHalfLoopingClipVolume * SfxVolume());
  audioSource->Play();
  if (auto data = sfxAudioDatas_.find(id); data != sfxAudioDatas_.end()) data->second.isPlayingSecondHalf = true;
}

void AudioManager::StopSfx(const AudioSO* audioSO) {
  if (audioSO == nullptr) return;
  // Stopped first. If the sound ends during its first half, the routine would otherwise wake up
  // later and start the loop on a player that is back in the pool.
  if (auto routine = loopRoutines_.find(audioSO->name); routine != loopRoutines_.end()) {
    StopRoutine(routine->second);
    spareRoutineNodes_.EraseAt(loopRoutines_, routine);
  }
  auto source = loopAudioSources_.find(audioSO->name);
  // Not playing, or a sound without a looping half: there is no player to stop.
  if (source == loopAudioSources_.end()) return;
  engine::AudioSource* player = source->second;
  spareLoopSourceNodes_.EraseAt(loopAudioSources_, source);
  player->Stop();
  spareSfxNodes_.Erase(sfxAudioDatas_, player->GetInstanceID());
  sparePlayerRoutineNodes_.Erase(playerRoutines_, player->GetInstanceID());
  ReturnPlayer(*player);
}

// The first call starts the sound and later ones only restart the countdown. With a countdown of T
// seconds, calls at 0 and T/2 stop the sound at 1.5 T, not at T.
void AudioManager::PlayContinousSfx(const AudioSO* audioSO) {
  if (audioSO == nullptr) return;
  // Called on every tap: the entries stay and are reused, so a steady stream of taps
  // does not allocate (a stopped timer's handle is just left invalid).
  bool isOn = continousSoundIsPlaying_.try_emplace(audioSO->name, false).first->second;
  auto timer = continousLoopRoutines_.find(audioSO->name);
  if (timer == continousLoopRoutines_.end()) {
    timer = continousLoopRoutines_.emplace(audioSO->name, engine::RoutineHandle{}).first;
  }
  if (isOn) {
    StopRoutine(timer->second);
    timer->second = {};
  } else {
    PlaySfx(audioSO);
  }
  timer->second = StartRoutine(StopLoopSound(audioSO));
}

engine::Routine AudioManager::StopLoopSound(const AudioSO* audioSO) {
  // Stays set through the countdown and is cleared only after StopSfx, so a call in between
  // extends the sound instead of playing it again.
  continousSoundIsPlaying_[audioSO->name] = true;
  co_await engine::WaitForSeconds{CONTINUOUS_STOP_SECONDS};
  StopSfx(audioSO);
  continousSoundIsPlaying_[audioSO->name] = false;
  if (auto timer = continousLoopRoutines_.find(audioSO->name); timer != continousLoopRoutines_.end())
    timer->second = {};
}

// A name that was never played counts as silent.
bool AudioManager::IsContinousSoundPlaying(const std::string& name) const {
  auto entry = continousSoundIsPlaying_.find(name);
  return entry != continousSoundIsPlaying_.end() && entry->second;
}

// Without a settings object the factor is 1, which leaves each sound at its own volume.
float AudioManager::SfxVolume() const { return playerPrefSO != nullptr ? playerPrefSO->SfxVolume() : 1; }

float AudioManager::BgmVolume() const { return playerPrefSO != nullptr ? playerPrefSO->BgmVolume() : 1; }

// Clears the records of a player without stopping or returning it, since PlaySfx has just received
// it and is about to use it.
void AudioManager::ForgetPlayer(engine::AudioSource& player) {
  auto data = sfxAudioDatas_.find(player.GetInstanceID());
  if (data == sfxAudioDatas_.end()) return;
  if (auto routine = playerRoutines_.find(player.GetInstanceID()); routine != playerRoutines_.end()) {
    StopRoutine(routine->second);
    sparePlayerRoutineNodes_.EraseAt(playerRoutines_, routine);
  }
  // Refers to the name in the sound itself, not in the map entry.
  const std::string& name = data->second.audioSO->name;
  // The name may belong to another player by now, and that one's loop must stay reachable. The
  // routine needs no second stop: loopRoutines_ holds the same handle as playerRoutines_.
  if (auto loop = loopAudioSources_.find(name); loop != loopAudioSources_.end() && loop->second == &player) {
    spareLoopSourceNodes_.EraseAt(loopAudioSources_, loop);
    spareRoutineNodes_.Erase(loopRoutines_, name);
  }
  // Erased last, because data is read above.
  spareSfxNodes_.EraseAt(sfxAudioDatas_, data);
}

void AudioManager::ReturnPlayer(engine::AudioSource& player) {
  if (dynamicPoolSO != nullptr) dynamicPoolSO->ReturnObjectToPool(&player);
}

}  // namespace driftline
