#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioOutput.h"

namespace engine {

class AudioClip;

// Plays audio sources through SDL_mixer. Each clip file is loaded once into a Mix_Chunk; each
// playing source holds a mixer channel (more channels are allocated when all are busy, up to
// MAX_CHANNELS); a music source streams its clip as the one music track. Volume, loop, pause,
// resume and stop follow the source. A play from a later time (resume after a seek) starts the
// sound at that time.
class MixerAudioOutput : public AudioOutput {
 public:
  static constexpr int FREQUENCY = 44100;
  static constexpr int START_CHANNELS = 16;
  static constexpr int MAX_CHANNELS = 256;

  // nullptr (with *error) when SDL's audio or the device cannot be opened. Clip paths are
  // relative to soundsFolder.
  static std::unique_ptr<MixerAudioOutput> Open(std::filesystem::path soundsFolder, std::string* error = nullptr);
  ~MixerAudioOutput() override;
  MixerAudioOutput(const MixerAudioOutput&) = delete;
  MixerAudioOutput& operator=(const MixerAudioOutput&) = delete;

  void OnPlay(const AudioSource& source) override;
  void OnPause(const AudioSource& source) override;
  void OnStop(const AudioSource& source) override;
  void OnVolumeChanged(const AudioSource& source) override;
  void OnLoopChanged(const AudioSource& source) override;
  void OnSourceGone(const AudioSource& source) override;

  // The mixer is playing (not paused) this source's sound now.
  bool IsSounding(const AudioSource& source) const;
  // The channel the source holds, -1 when none; its mixer volume 0..128.
  int ChannelOf(const AudioSource& source) const;
  int ChannelVolume(int channel) const;
  int channelCount() const;
  int loadedClipCount() const;  // chunks and music tracks kept
  std::string deviceName() const;

 private:
  MixerAudioOutput();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
