#pragma once
#include <vector>

#include "engine/input/Touch.h"

namespace engine {

// Turns raw finger events (down, move, up, cancel; any number between two frames) into
// the per-frame touch list with phases. Shared by the window's input source and the
// scripted one, so both report phases the same way:
//   - a finger's first frame is Began (with its latest position), later frames are Moved
//     when it moved since the previous frame and Stationary otherwise;
//   - the frame it lifts is Ended (Canceled when the system took it away); it is gone in
//     the next frame;
//   - a finger that lands and lifts between two frames still shows Began, then Ended in
//     the following frame, so a quick tap is never lost;
//   - touches are listed in the order the fingers landed;
//   - events for a finger that is not down are ignored, and a second down of a finger
//     that is down counts as a move.
class TouchTracker {
 public:
  void Down(int fingerId, Vector2 position) { events_.push_back({Kind::Down, fingerId, position}); }
  void Move(int fingerId, Vector2 position) { events_.push_back({Kind::Move, fingerId, position}); }
  void Up(int fingerId, Vector2 position) { events_.push_back({Kind::Up, fingerId, position}); }
  void Up(int fingerId);  // lifts where the finger last was
  void Cancel(int fingerId) { events_.push_back({Kind::Cancel, fingerId, {}, true}); }
  void Clear();

  // Applies the events since the last call and appends this frame's touches to out.
  void Emit(std::vector<Touch>& out);
  int fingersDown() const { return static_cast<int>(fingers_.size()); }

 private:
  enum class Kind { Down, Move, Up, Cancel };
  struct Event {
    Kind kind;
    int fingerId;
    Vector2 position;
    bool keepPosition = false;
  };
  struct Finger {
    int id;
    Vector2 position;
    Vector2 frameStart;
    TouchPhase phase;
  };

  Finger* FindFinger(int id);
  bool Apply(const Event& e);  // false: the event belongs to the next frame

  std::vector<Event> events_;
  std::vector<Event> scratch_;
  std::vector<Finger> fingers_;
};

}  // namespace engine
