#pragma once
#include <vector>

#include "engine/audio/AudioOutput.h"

namespace engine {

// No device: headless runs, tests and machines without sound. Keeps track of which sources
// would be heard, so a test can ask what is playing.
class SilentAudioOutput : public AudioOutput {
 public:
  void OnPlay(const AudioSource& source) override;
  void OnPause(const AudioSource& source) override;
  void OnStop(const AudioSource& source) override;
  void OnVolumeChanged(const AudioSource& source) override;
  void OnLoopChanged(const AudioSource& source) override;
  void OnSourceGone(const AudioSource& source) override;

  bool IsSounding(const AudioSource& source) const;
  int soundingCount() const { return static_cast<int>(sounding_.size()); }
  int playCount() const { return playCount_; }  // OnPlay calls so far

 private:
  void Forget(const AudioSource& source);

  std::vector<const AudioSource*> sounding_;
  int playCount_ = 0;
};

}  // namespace engine
