/*
 * Passes video requests to the ad service and the service's reports back to the owner. Start
 * registers this component as the listener, Update pumps the service, ShowAds stores one callback
 * and asks for the placement, and OnVideoFinished runs that callback only for a video watched to
 * its end. The showing flag spans the time between, and VideoAdsButton ignores presses while it is
 * set.
 */
#include "store/VideoAdsManager.h"

#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "primitives/Require.h"

namespace driftline {

VideoAdsManager::VideoAdsManager(const References& required) : adService_(required.adService) {
  DRIFTLINE_REQUIRE(adService_ != nullptr, "VideoAdsManager needs the ad service");
}

VideoAdsManager::~VideoAdsManager() {
  if (adService_ != nullptr) adService_->SetListener(nullptr);
}

void VideoAdsManager::Start() {
  // Set before Initialize, so that a report made during that call has a listener.
  adService_->SetListener(this);
  adService_->Initialize(adServiceGameId, false);
}

// Videos play on while the game's time is stopped.
void VideoAdsManager::Update() { adService_->Pump(engine::Time::unscaledDeltaTime()); }

bool VideoAdsManager::IsReady() const { return adService_->IsReady(); }

void VideoAdsManager::ShowAds(GameDelegate afterVideoAdFinishedFunc) {
  afterVideoAdFinishedFunc_ = std::move(afterVideoAdFinishedFunc);
  // Set before Show, so that an end reported from inside that call is not overwritten.
  showing_ = true;  // until its end is reported, also when it fails to start
  adService_->Show(placementId);
}

void VideoAdsManager::OnAdReady(std::string_view) {}

void VideoAdsManager::OnAdError(std::string_view message) { engine::Log::Warning(message); }

void VideoAdsManager::OnVideoStart(std::string_view) { showing_ = true; }

void VideoAdsManager::OnVideoFinished(std::string_view, device::ShowResult result) {
  // Cleared for every result, so a failed or skipped video does not block the next one.
  showing_ = false;
  switch (result) {
    case device::ShowResult::Failed: engine::Log::Error("Video failed to show"); return;
    case device::ShowResult::Skipped: engine::Log::Warning("Video was skipped - Do NOT reward the player"); return;
    case device::ShowResult::Finished:
      if (afterVideoAdFinishedFunc_) afterVideoAdFinishedFunc_();
      return;
  }
}

}  // namespace driftline
