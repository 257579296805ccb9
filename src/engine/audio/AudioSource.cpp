/*
 * Keeps the playback state of a sound in playing_, paused_ and time_, and tells the current output
 * about changes. State is updated before the output is called, because the output reads it back
 * from the source. Update moves time_ forward through Advance, which wraps a loop or stops the
 * sound at its end.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioOutput.h"
#include "engine/runtime/Time.h"

namespace engine {

AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf<AudioSource>(other),
      playOnAwake(other.playOnAwake),
      isMusic(other.isMusic),
      clip_(other.clip_),
      volume_(other.volume_),
      loop_(other.loop_),
      mute_(other.mute_) {}

AudioSource::~AudioSource() { AudioOutput::Current().OnSourceGone(*this); }

void AudioSource::SetClip(const AudioClip* value) {
  if (value == clip_) return;
  // Stopped before the swap, so the output still sees the old clip in OnStop.
  if (playing_) Stop();
  clip_ = value;
  time_ = 0;
}

void AudioSource::SetVolume(float value) {
  // NaN would pass through the clamp and differ from any stored volume, so it counts as 0.
  float clamped = std::isnan(value) ? 0 : std::clamp(value, 0.0f, 1.0f);
  if (clamped == volume_) return;
  volume_ = clamped;
  // playing_ stays true during a pause, so a paused sound gets the new volume too.
  if (playing_) AudioOutput::Current().OnVolumeChanged(*this);
}

void AudioSource::SetLoop(bool value) {
  if (value == loop_) return;
  loop_ = value;
  if (playing_) AudioOutput::Current().OnLoopChanged(*this);
}

void AudioSource::SetMute(bool value) {
  if (value == mute_) return;
  mute_ = value;
  if (playing_) AudioOutput::Current().OnVolumeChanged(*this);
}

void AudioSource::Play() {
  if (clip_ == nullptr) return;
  time_ = 0;
  playing_ = true;
  paused_ = false;
  AudioOutput::Current().OnPlay(*this);
}

void AudioSource::Stop() {
  bool wasPlaying = playing_;
  playing_ = false;
  paused_ = false;
  time_ = 0;
  // An idle source is reset without bothering the output.
  if (wasPlaying) AudioOutput::Current().OnStop(*this);
}

void AudioSource::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  AudioOutput::Current().OnPause(*this);
}

void AudioSource::UnPause() {
  if (!playing_ || !paused_) return;
  paused_ = false;
  AudioOutput::Current().OnPlay(*this);
}

void AudioSource::SetTime(float seconds) {
  time_ = std::isnan(seconds) ? 0 : std::clamp(seconds, 0.0f, ClipLength());
  // A second OnPlay serves as the seek.
  if (isPlaying()) AudioOutput::Current().OnPlay(*this);
}

void AudioSource::Advance(float seconds) {
  if (!isPlaying() || seconds <= 0) return;
  float length = ClipLength();
  time_ += seconds;
  if (time_ < length) return;
  if (loop_ && length > 0) {
    // Keeps the overshoot: 2.5 s in a 1 s loop goes on at 0.5 s.
    time_ = std::fmod(time_, length);
  } else {
    Stop();
  }
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() { Advance(Time::deltaTime()); }

}  // namespace engine
