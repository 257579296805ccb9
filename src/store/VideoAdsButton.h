#pragma once
#include "engine/runtime/Routine.h"
#include "engine/scene/Component.h"
#include "primitives/GameDelegate.h"

namespace engine {
class GameObject;
}

namespace driftline {

class VideoAdsManager;

// A watch-video button's behaviour: on a press it shows its loading label, waits up to
// WAIT_READY_SECONDS checks for a video, starts it and hands the owner's reward callback
// to the manager. One wait per button; the wait ends once a video has started.
class VideoAdsButton : public engine::ComponentOf<VideoAdsButton> {
 public:
  struct References {
    VideoAdsManager* videoAdsManager = nullptr;
  };
  explicit VideoAdsButton(const References& required);

  engine::GameObject* loadingText = nullptr;
  GameDelegate onShowAdsSuccess;

  // The owner prepares the button: keeps the callback, hides the label, ends a wait.
  void Init(GameDelegate onShowAdsSuccess);
  // The click handler; a press while the button waits does nothing.
  void ShowAds();
  bool IsWaiting() const { return IsRoutineRunning(videoAdsRoutine_); }

  void RemapReferences(const engine::CloneMap& map) override;

 private:
  engine::Routine WaitThenShow();
  void ShowLoading(bool shown);

  VideoAdsManager* const videoAdsManager_;
  engine::RoutineHandle videoAdsRoutine_;
};

}  // namespace driftline
