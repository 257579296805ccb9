#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

// The frame times of a scene's late-update passes, and the components parked off its
// late-update list: those whose frames are a matter of time alone while they idle (a culled
// animator in a silent loop). A parked component replays the passes it missed from these
// times when something reads or changes it. Every CATCH_UP_EVERY passes each one catches up
// (it stays parked), so that none needs a pass the record no longer holds.
class LateUpdateParking {
 public:
  // Long enough that a follower hitting every few seconds is mostly woken before its turn
  // comes, and its idle frames are then never played (see Animator::WakeOwing).
  static constexpr std::uint64_t RECORD_SIZE = 2048;
  static constexpr std::uint64_t CATCH_UP_EVERY = 1024;
  static_assert(CATCH_UP_EVERY < RECORD_SIZE);

  struct Times {
    float deltaTime;
    float unscaledDeltaTime;
  };
  using CatchUp = void (*)(Component&);

  // Room for the parked components of a whole game, so that parking does not allocate in play.
  LateUpdateParking();

  // The passes begun so far; the first one is pass 1.
  std::uint64_t passes() const { return passes_; }
  // The oldest pass whose times are still kept.
  std::uint64_t oldestKept() const { return passes_ >= RECORD_SIZE ? passes_ - RECORD_SIZE + 1 : 1; }
  // A pass from oldestKept() to passes().
  const Times& At(std::uint64_t pass) const { return record_[pass % RECORD_SIZE]; }

  // The parked components catch up first when they are due to, then the pass is recorded.
  void BeginPass(float deltaTime, float unscaledDeltaTime);

  void Park(Component& component, CatchUp catchUp);
  void Unpark(Component& component);
  std::size_t parkedCount() const { return parked_.size(); }

 private:
  struct Parked {
    Component* component;
    CatchUp catchUp;
  };

  std::uint64_t passes_ = 0;
  std::array<Times, RECORD_SIZE> record_{};
  std::vector<Parked> parked_;
};

}  // namespace engine
