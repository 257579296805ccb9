/*
 * Runs one ad placement through a repeating cycle driven by the time passed to Pump: load, ready,
 * show, load again. Initialize starts the load timer, Pump counts it down, Show hands the video to
 * the player, and the player's callback queues the finish and starts the next load. Pump advances
 * the player before it drains the queue, so a video that ends is reported in that same pump.
 */
#include "device/LocalAdService.h"

#include <fmt/format.h>

#include <utility>

namespace device {

const char* ShowResultName(ShowResult result) {
  switch (result) {
    case ShowResult::Failed: return "Failed";
    case ShowResult::Skipped: return "Skipped";
    case ShowResult::Finished: return "Finished";
  }
  return "Unknown";
}

void ScriptedAdVideos::Play(std::string_view, Done done) {
  done_ = std::move(done);
  left_ = playSeconds;
  ++played_;
}

void ScriptedAdVideos::Pump(double seconds) {
  if (!done_) return;
  left_ -= seconds;
  if (left_ > 0) return;
  ShowResult result = defaultOutcome;
  if (!outcomes.empty()) {
    result = outcomes.front();
    outcomes.pop_front();
  }
  // Emptied before the call, because the callback may start another Play, whose new callback must
  // not be cleared afterwards.
  Done done = std::exchange(done_, {});
  done(result);
}

LocalAdService::LocalAdService(AdSettings settings, AdVideoPlayer* player)
    : settings_(std::move(settings)), player_(player) {}

void LocalAdService::Initialize(std::string_view gameId, bool) {
  if (initialized_) return;
  // A refused id leaves initialized_ false, so a later call with the right one still works.
  if (gameId.empty() || gameId != settings_.gameId) {
    Post([id = std::string(gameId)](AdServiceListener& l) {
      l.OnAdError(fmt::format("Ad service: unknown game identifier '{}'", id));
    });
    return;
  }
  initialized_ = true;
  StartLoading();
}

void LocalAdService::StartLoading() {
  ready_ = false;
  loading_ = true;
  loadLeft_ = settings_.loadSeconds;
}

void LocalAdService::Show(std::string_view placement) {
  std::string name(placement);
  if (!initialized_ || !ready_ || showing_ || placement != settings_.placement || player_ == nullptr) {
    // A playing video also means ready_ is false, so showing_ is tested first to give the exact
    // reason. The last text also covers a missing player.
    const char* why = !initialized_                      ? "the service is not initialised"
                      : placement != settings_.placement ? "unknown placement"
                      : showing_                         ? "a video is already playing"
                                                         : "no video is ready";
    Post([name, why](AdServiceListener& l) {
      l.OnAdError(fmt::format("Ad service: cannot show '{}': {}", name, why));
      l.OnVideoFinished(name, ShowResult::Failed);
    });
    return;
  }
  ready_ = false;
  showing_ = true;
  Post([name](AdServiceListener& l) { l.OnVideoStart(name); });
  // The flags and the start call are set before Play, so even a player that answers at once
  // reports start before finish.
  player_->Play(placement, [this, name](ShowResult result) {
    showing_ = false;
    Post([name, result](AdServiceListener& l) { l.OnVideoFinished(name, result); });
    StartLoading();
  });
}

void LocalAdService::Pump(double seconds) {
  if (player_ != nullptr) player_->Pump(seconds);
  if (loading_) {
    loadLeft_ -= seconds;
    // With the time used up but no video to play, loading_ stays true and each later pump asks
    // again.
    if (loadLeft_ <= 0 && player_ != nullptr && player_->HasVideo()) {
      loading_ = false;
      ready_ = true;
      Post([placement = settings_.placement](AdServiceListener& l) { l.OnAdReady(placement); });
    }
  }
  // Calls posted while delivering wait for the next pump.
  for (std::size_t n = pending_.size(); n > 0 && !pending_.empty(); --n) {
    auto call = std::move(pending_.front());
    pending_.pop_front();
    if (listener_ != nullptr) call(*listener_);
  }
}

void LocalAdService::Post(std::function<void(AdServiceListener&)> call) { pending_.push_back(std::move(call)); }

}  // namespace device
