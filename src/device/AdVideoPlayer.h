#pragma once
#include <deque>
#include <functional>
#include <string_view>

#include "device/AdService.h"

namespace device {

// What plays a video of the local ad service: a panel in the window, or a script.
class AdVideoPlayer {
 public:
  using Done = std::function<void(ShowResult)>;
  virtual ~AdVideoPlayer() = default;
  // Whether the next load finds a video to play.
  virtual bool HasVideo() const = 0;
  // Starts a video; `done` runs once, with how it ended, on the main thread.
  virtual void Play(std::string_view placement, Done done) = 0;
  virtual void Pump(double seconds) = 0;
};

// Headless and in tests: each video ends after `playSeconds` with the next outcome of the
// script, or `defaultOutcome` once the script is used up.
class ScriptedAdVideos final : public AdVideoPlayer {
 public:
  bool hasVideo = true;
  double playSeconds = 0;
  ShowResult defaultOutcome = ShowResult::Finished;
  std::deque<ShowResult> outcomes;

  bool HasVideo() const override { return hasVideo; }
  void Play(std::string_view placement, Done done) override;
  void Pump(double seconds) override;
  bool Playing() const { return static_cast<bool>(done_); }
  int Played() const { return played_; }

 private:
  Done done_;
  double left_ = 0;
  int played_ = 0;
};

}  // namespace device
