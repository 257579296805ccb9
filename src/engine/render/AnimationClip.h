#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Vector.h"

namespace engine {

template <class T>
struct Keyframe {
  float time = 0;
  T value{};
};

// Keys of one property of one object. Keys are kept in time order.
// path names the animated object: "" is the animator's own object, "Body/Tail" a descendant
// reached through direct children by name.
template <class T>
struct AnimationTrack {
  std::string path;
  std::vector<Keyframe<T>> keys;

  AnimationTrack() = default;
  explicit AnimationTrack(std::string objectPath) : path(std::move(objectPath)) {}

  // Inserts in time order (after keys at the same time); returns the track for chaining.
  AnimationTrack& Key(float time, T value) {
    auto at = keys.begin();
    while (at != keys.end() && at->time <= time) ++at;
    keys.insert(at, Keyframe<T>{time, std::move(value)});
    return *this;
  }
};

// An event at a time of a clip: the animator calls the handler bound under functionName.
struct AnimationEvent {
  float time = 0;
  std::string functionName;
};

// A clip as data. Positions, scales, rotations and colours blend linearly between keys and
// hold their first and last values outside them; sprite frames change at their key times.
// Events at times after the duration fire at the end; before 0, at the start.
class AnimationClip {
 public:
  std::string name;
  float duration = 1;  // seconds
  bool loop = false;

 private:
  std::vector<float> eventTimes_;  // beside duration and loop: every frame of a playback reads the three

 public:
  std::vector<AnimationTrack<Vector3>> localPosition;
  std::vector<AnimationTrack<Vector3>> localScale;
  std::vector<AnimationTrack<float>> rotation;  // local degrees about z
  std::vector<AnimationTrack<const Sprite*>> sprite;
  std::vector<AnimationTrack<Color>> color;

  AnimationClip() = default;
  AnimationClip(std::string clipName, float seconds, bool looping = false)
      : name(std::move(clipName)), duration(seconds), loop(looping) {}

  // Track builders: each returns a new track on the given object for its keys.
  AnimationTrack<Vector3>& AddPositionTrack(std::string path = {}) {
    return localPosition.emplace_back(std::move(path));
  }
  AnimationTrack<Vector3>& AddScaleTrack(std::string path = {}) { return localScale.emplace_back(std::move(path)); }
  AnimationTrack<float>& AddRotationTrack(std::string path = {}) { return rotation.emplace_back(std::move(path)); }
  AnimationTrack<const Sprite*>& AddSpriteTrack(std::string path = {}) { return sprite.emplace_back(std::move(path)); }
  AnimationTrack<Color>& AddColorTrack(std::string path = {}) { return color.emplace_back(std::move(path)); }

  // Kept in time order; events at the same time fire in the order they were added.
  AnimationClip& AddEvent(float time, std::string functionName);
  const std::vector<AnimationEvent>& events() const { return events_; }
  // The events' times as added, in the same order: a playback window is tested against these
  // few floats, not against the events and their names.
  const std::vector<float>& eventTimes() const { return eventTimes_; }

  // Every track samples to the same value at every time (each one's keys are equal).
  bool PoseIsTimeless() const;

  // The event time as the animator plays it: clamped to [0, duration].
  float EventTime(const AnimationEvent& event) const;

  static Vector3 Sample(const AnimationTrack<Vector3>& track, float time);
  static float Sample(const AnimationTrack<float>& track, float time);
  static Color Sample(const AnimationTrack<Color>& track, float time);
  static const Sprite* Sample(const AnimationTrack<const Sprite*>& track, float time);

 private:
  std::vector<AnimationEvent> events_;
};

}  // namespace engine
