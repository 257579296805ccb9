#pragma once

namespace engine {

class AudioSource;

// The sound device behind the audio sources. Sources tell the current output what happens
// to them; the output reads the rest (clip, time, loop, effective volume, isMusic) from the
// source it is handed. Everything runs on the main thread.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;

  virtual void OnPlay(const AudioSource& source) = 0;  // starts, or resumes, at source.time()
  virtual void OnPause(const AudioSource& source) = 0;
  virtual void OnStop(const AudioSource& source) = 0;  // also when a clip ends by itself
  virtual void OnVolumeChanged(const AudioSource& source) = 0;  // volume or mute changed
  virtual void OnLoopChanged(const AudioSource& source) = 0;
  virtual void OnSourceGone(const AudioSource& source) = 0;  // forget it; it is being destroyed

  // The output sources report to: the silent output until another is set. Set it before the
  // scene starts playing; sources already playing are not moved over.
  static AudioOutput& Current();
  static void SetCurrent(AudioOutput* output);  // not owned; nullptr: the silent output again
};

}  // namespace engine
