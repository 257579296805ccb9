/*
 * Lists the sources that were told to play and have not since been paused, stopped or destroyed. A
 * repeated OnPlay, as from a restart or a seek, raises playCount_ but adds no second entry, so
 * soundingCount counts sources rather than plays.
 */
#include "engine/audio/SilentAudioOutput.h"

#include <algorithm>

namespace engine {

void SilentAudioOutput::OnPlay(const AudioSource& source) {
  ++playCount_;
  if (!IsSounding(source)) sounding_.push_back(&source);
}
void SilentAudioOutput::OnPause(const AudioSource& source) { Forget(source); }
void SilentAudioOutput::OnStop(const AudioSource& source) { Forget(source); }
void SilentAudioOutput::OnVolumeChanged(const AudioSource&) {}
void SilentAudioOutput::OnLoopChanged(const AudioSource&) {}
void SilentAudioOutput::OnSourceGone(const AudioSource& source) { Forget(source); }

bool SilentAudioOutput::IsSounding(const AudioSource& source) const {
  return std::find(sounding_.begin(), sounding_.end(), &source) != sounding_.end();
}

void SilentAudioOutput::Forget(const AudioSource& source) { std::erase(sounding_, &source); }

}  // namespace engine
