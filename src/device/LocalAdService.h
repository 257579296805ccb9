#pragma once
#include <deque>
#include <functional>
#include <string>

#include "device/AdService.h"
#include "device/AdVideoPlayer.h"
#include "device/ServiceSettings.h"

namespace device {

// The desktop's ad service: after Initialize it loads a video for its placement (taking
// loadSeconds), reports it ready, plays it through the player when shown, and loads the
// next one once it ended. Listener calls are queued and delivered by Pump, as a phone's
// service calls back later on the main thread, never from inside Show.
class LocalAdService final : public AdService {
 public:
  LocalAdService(AdSettings settings, AdVideoPlayer* player);

  void SetListener(AdServiceListener* listener) override { listener_ = listener; }
  void Initialize(std::string_view gameId, bool testMode) override;
  bool IsInitialized() const override { return initialized_; }
  bool IsReady() const override { return ready_; }
  void Show(std::string_view placement) override;
  void Pump(double seconds) override;

  // The window swaps the script for its video panel.
  void SetPlayer(AdVideoPlayer* player) { player_ = player; }
  const AdSettings& Settings() const { return settings_; }

 private:
  void StartLoading();
  void Post(std::function<void(AdServiceListener&)> call);

  AdSettings settings_;
  AdVideoPlayer* player_;
  AdServiceListener* listener_ = nullptr;
  bool initialized_ = false;
  bool loading_ = false;
  bool ready_ = false;
  bool showing_ = false;
  double loadLeft_ = 0;
  std::deque<std::function<void(AdServiceListener&)>> pending_;
};

}  // namespace device
