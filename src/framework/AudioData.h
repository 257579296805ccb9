#pragma once

namespace engine {
class AudioSource;
}

namespace driftline {

class AudioSO;

// One effect that is playing: its sound and the pooled player playing it.
class AudioData {
 public:
  AudioData(const AudioSO* sound, engine::AudioSource* source) : audioSO(sound), audioSource(source) {}

  const AudioSO* audioSO;
  engine::AudioSource* audioSource;
  bool isPlayingSecondHalf = false;
};

}  // namespace driftline
