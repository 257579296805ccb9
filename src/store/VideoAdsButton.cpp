#include "store/VideoAdsButton.h"

#include "engine/scene/CloneMap.h"
#include "engine/scene/GameObject.h"
#include "primitives/Require.h"
#include "store/VideoAdsManager.h"

namespace driftline {

VideoAdsButton::VideoAdsButton(const References& required) : videoAdsManager_(required.videoAdsManager) {
  DRIFTLINE_REQUIRE(videoAdsManager_ != nullptr, "VideoAdsButton needs the video ads manager");
}

void VideoAdsButton::Init(GameDelegate callback) {
  onShowAdsSuccess = std::move(callback);
  ShowLoading(false);
  StopRoutine(videoAdsRoutine_);
  videoAdsRoutine_ = {};
}

// A wait that ended when its object was switched off leaves a stale handle, which is not
// running, so the next press starts a new wait.
void VideoAdsButton::ShowAds() {
  if (IsWaiting() || videoAdsManager_->IsShowing()) return;
  ShowLoading(true);
  videoAdsRoutine_ = StartRoutine(WaitThenShow());
}

engine::Routine VideoAdsButton::WaitThenShow() {
  for (int attempt = 0; attempt < VideoAdsManager::WAIT_READY_SECONDS; ++attempt) {
    if (videoAdsManager_->IsReady()) {
      ShowLoading(false);
      videoAdsRoutine_ = {};
      videoAdsManager_->ShowAds(onShowAdsSuccess);
      co_return;
    }
    co_await engine::WaitForSecondsRealtime{1};
  }
  ShowLoading(false);
  videoAdsRoutine_ = {};
}

void VideoAdsButton::ShowLoading(bool shown) {
  if (loadingText != nullptr) loadingText->SetActive(shown);
}

void VideoAdsButton::RemapReferences(const engine::CloneMap& map) { map.Remap(loadingText); }

}  // namespace driftline
