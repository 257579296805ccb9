/*
 * Edits and samples keyframe clips. Sampling finds the last key at or before the time, then blends
 * towards the next key or, for sprites, takes that key as it is. This relies on keys being in time
 * order; AddEvent keeps the same order for events and the parallel list of their times.
 */
#include "engine/render/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationClip& AnimationClip::AddEvent(float time, std::string functionName) {
  auto at = std::upper_bound(events_.begin(), events_.end(), time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  // Both lists must take the same index, as the animator tests a time in one and reads the name
  // from the other. It is computed before events_ changes, while at is still valid.
  eventTimes_.insert(eventTimes_.begin() + (at - events_.begin()), time);
  events_.insert(at, AnimationEvent{time, std::move(functionName)});
  return *this;
}

namespace {

// Equal keys blend to themselves only when finite and not -0 (a -0 blends to +0).
bool Steady(float a, float b) {
  // -0 == 0 is true, hence the sign tests; infinity also equals itself, but a + (b - a) * t turns
  // it into NaN.
  return a == b && std::isfinite(a) && !(a == 0 && (std::signbit(a) || std::signbit(b)));
}
bool Steady(Vector3 a, Vector3 b) { return Steady(a.x, b.x) && Steady(a.y, b.y) && Steady(a.z, b.z); }
bool Steady(const Color& a, const Color& b) {
  return Steady(a.r, b.r) && Steady(a.g, b.g) && Steady(a.b, b.b) && Steady(a.a, b.a);
}
bool Steady(const Sprite* a, const Sprite* b) { return a == b; }

template <class T>
bool TracksAreTimeless(const std::vector<AnimationTrack<T>>& tracks) {
  for (const AnimationTrack<T>& track : tracks) {
    for (const Keyframe<T>& key : track.keys) {
      // The first key is also checked against itself, so a lone NaN key fails; a track without
      // keys passes.
      if (!Steady(track.keys.front().value, key.value)) return false;
    }
  }
  return true;
}

}  // namespace

bool AnimationClip::PoseIsTimeless() const {
  return TracksAreTimeless(localPosition) && TracksAreTimeless(localScale) && TracksAreTimeless(rotation) &&
         TracksAreTimeless(sprite) && TracksAreTimeless(color);
}

float AnimationClip::EventTime(const AnimationEvent& event) const {
  // A negative duration becomes 0, as std::clamp needs its bounds in order.
  float end = duration > 0 ? duration : 0;
  return std::clamp(event.time, 0.0f, end);
}

namespace {

// Index of the last key at or before time; -1 before the first key. Tracks have a few keys:
// walked in order, as a bisection of them costs more than it saves.
template <class T>
int KeyBefore(const std::vector<Keyframe<T>>& keys, float time) {
  constexpr std::size_t WALKED = 8;
  if (keys.size() > WALKED) {
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float t, const Keyframe<T>& k) { return t < k.time; });
    return static_cast<int>(after - keys.begin()) - 1;
  }
  // For keys at 0, 1, 1 and 2 and time 1 the walk stops at 3 and gives index 2, the later of the
  // equal keys.
  std::size_t after = 0;
  while (after < keys.size() && !(time < keys[after].time)) ++after;
  return static_cast<int>(after) - 1;
}

template <class T, class Blend>
T Interpolate(const std::vector<Keyframe<T>>& keys, float time, Blend blend) {
  if (keys.empty()) return T{};
  int i = KeyBefore(keys, time);
  if (i < 0) return keys.front().value;
  if (i + 1 >= static_cast<int>(keys.size())) return keys.back().value;
  const Keyframe<T>& a = keys[static_cast<std::size_t>(i)];
  const Keyframe<T>& b = keys[static_cast<std::size_t>(i) + 1];
  float span = b.time - a.time;
  // Keys at 1 and 3 sampled at 1.5 give 0.25; the test avoids dividing by a zero span.
  float t = span > 0 ? (time - a.time) / span : 1;
  return blend(a.value, b.value, t);
}

}  // namespace

Vector3 AnimationClip::Sample(const AnimationTrack<Vector3>& track, float time) {
  return Interpolate(track.keys, time, [](Vector3 a, Vector3 b, float t) { return Vector3::Lerp(a, b, t); });
}

float AnimationClip::Sample(const AnimationTrack<float>& track, float time) {
  // Degrees blend as plain numbers without wrapping: halfway from 350 to 10 is 180, not 0.
  return Interpolate(track.keys, time, [](float a, float b, float t) { return a + (b - a) * t; });
}

Color AnimationClip::Sample(const AnimationTrack<Color>& track, float time) {
  return Interpolate(track.keys, time, [](Color a, Color b, float t) { return Color::Lerp(a, b, t); });
}

const Sprite* AnimationClip::Sample(const AnimationTrack<const Sprite*>& track, float time) {
  if (track.keys.empty()) return nullptr;
  int i = KeyBefore(track.keys, time);
  // Before the first key the index is -1, so the first frame is used.
  return track.keys[static_cast<std::size_t>(std::max(i, 0))].value;
}

}  // namespace engine
