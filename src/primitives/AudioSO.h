#pragma once
#include <string>

namespace engine {
class AudioClip;
}

namespace driftline {

// A sound description asset: a clip with its volume and, optionally, a second clip that
// loops after the first has played once. Sounds are told apart by name: two assets with the
// same name count as one sound for stopping and for continuous play.
class AudioSO {
 public:
  std::string name;
  const engine::AudioClip* audioClip = nullptr;
  float volume = 1;
  const engine::AudioClip* secondHalfLoopingClip = nullptr;
  float secondHalfLoopingClipVolume = 1;

  bool HasSecondHalfLoopingClip() const { return secondHalfLoopingClip != nullptr; }
};

}  // namespace driftline
