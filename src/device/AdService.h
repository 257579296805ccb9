#pragma once
#include <string>
#include <string_view>

namespace device {

// How a shown video ended, as the ad service reports it.
enum class ShowResult { Failed, Skipped, Finished };

const char* ShowResultName(ShowResult result);

// Hears the ad service; every call arrives on the main thread, from the service's Pump.
class AdServiceListener {
 public:
  virtual ~AdServiceListener() = default;
  virtual void OnAdReady(std::string_view placement) = 0;
  virtual void OnAdError(std::string_view message) = 0;
  virtual void OnVideoStart(std::string_view placement) = 0;
  virtual void OnVideoFinished(std::string_view placement, ShowResult result) = 0;
};

// The platform's rewarded-video service: initialised once with the game's identifier,
// asked whether a video is ready, told to show one placement. A phone build puts the
// platform's own service behind this.
class AdService {
 public:
  virtual ~AdService() = default;
  virtual void SetListener(AdServiceListener* listener) = 0;
  virtual void Initialize(std::string_view gameId, bool testMode) = 0;
  virtual bool IsInitialized() const = 0;
  // For the default placement.
  virtual bool IsReady() const = 0;
  virtual void Show(std::string_view placement) = 0;
  // Delivers what happened since the last call; once a frame.
  virtual void Pump(double seconds) = 0;
};

}  // namespace device
