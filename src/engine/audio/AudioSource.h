#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {

// A sound player on an object. Playback time runs with game time (Update), so a sound and
// a routine waiting for its length stay in step. A clip that does not loop stops by itself
// at its length (isPlaying false, time back to 0); a looping clip wraps around.
// Switching the component or its object off stops it; with playOnAwake, switching it on
// plays it. Every change is told to AudioOutput::Current().
class AudioSource : public ComponentOf<AudioSource> {
 public:
  bool playOnAwake = true;
  bool isMusic = false;  // the output streams it as the one music track

  AudioSource() = default;
  explicit AudioSource(const AudioClip* startClip) : clip_(startClip) {}
  // Copies the settings; the copy is not playing.
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  const AudioClip* clip() const { return clip_; }
  void SetClip(const AudioClip* value);  // a different clip stops what is playing
  float volume() const { return volume_; }
  void SetVolume(float value);  // clamped to 0..1
  bool loop() const { return loop_; }
  void SetLoop(bool value);
  bool mute() const { return mute_; }
  void SetMute(bool value);
  float effectiveVolume() const { return mute_ ? 0 : volume_; }

  void Play();  // from the start; nothing without a clip
  void Stop();  // time back to 0
  void Pause();  // keeps the time
  void UnPause();  // goes on from the time it was paused at
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return playing_ && paused_; }
  float time() const { return time_; }
  void SetTime(float seconds);  // clamped to the clip; a playing source goes on from there

  // Runs playback forward (Update calls it each frame with game time).
  void Advance(float seconds);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  float ClipLength() const { return clip_ != nullptr && clip_->length > 0 ? clip_->length : 0; }

  const AudioClip* clip_ = nullptr;
  float volume_ = 1;
  bool loop_ = false;
  bool mute_ = false;
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0;
};

}  // namespace engine
