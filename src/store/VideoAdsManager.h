#pragma once
#include <string>

#include "device/AdService.h"
#include "engine/scene/Component.h"
#include "primitives/GameDelegate.h"

namespace driftline {

// The one component that talks to the ad service: initialises it, answers whether a video
// is ready, shows one and runs the owner's reward callback when it was watched to the end.
// The reward itself is always the owner's.
class VideoAdsManager : public engine::ComponentOf<VideoAdsManager>, public device::AdServiceListener {
 public:
  // Readiness checks a button makes, one second apart.
  static constexpr int WAIT_READY_SECONDS = 3;

  struct References {
    device::AdService* adService = nullptr;
  };
  explicit VideoAdsManager(const References& required);
  VideoAdsManager(const VideoAdsManager&) = default;
  ~VideoAdsManager() override;

  // Settings: the placement shown and the game's identifier at the service.
  std::string placementId = "rewardedVideo";
  std::string adServiceGameId;

  bool IsReady() const;
  // Keeps the callback (replacing an earlier one) and shows the placement.
  void ShowAds(GameDelegate afterVideoAdFinishedFunc);
  // From ShowAds until the video's end is reported.
  bool IsShowing() const { return showing_; }

  void OnAdReady(std::string_view placement) override;
  void OnAdError(std::string_view message) override;
  void OnVideoStart(std::string_view placement) override;
  void OnVideoFinished(std::string_view placement, device::ShowResult result) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  device::AdService* const adService_;
  GameDelegate afterVideoAdFinishedFunc_;
  bool showing_ = false;
};

}  // namespace driftline
