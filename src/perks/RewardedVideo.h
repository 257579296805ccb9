#pragma once
#include "primitives/GameDelegate.h"

namespace driftline {

// What a screen that pays for a watched video needs of its watch-video button: to be made
// ready with the reward, which runs only once a video has been watched to the end. The
// store's VideoAdsButton is one (the composition links it in); tests script one.
class RewardedVideo {
 public:
  virtual ~RewardedVideo() = default;
  virtual void Init(GameDelegate onShowAdsSuccess) = 0;
};

}  // namespace driftline
