#pragma once
#include <filesystem>
#include <memory>

#include "device/AdVideoPlayer.h"
#include "device/LocalAdService.h"
#include "device/LocalPurchaseService.h"
#include "device/PaymentSheet.h"
#include "device/ServiceSettings.h"

namespace driftline {

// The phone services of one run, on their desktop implementations: the rewarded videos
// and the store, with their settings from assets/services.json. Headless and in tests their
// outcomes are scripted here; a window hands them its video panel and payment sheet.
class PlatformServices {
 public:
  PlatformServices(const std::filesystem::path& dataFolder, const std::filesystem::path& assetsFolder);
  ~PlatformServices();
  PlatformServices(const PlatformServices&) = delete;
  PlatformServices& operator=(const PlatformServices&) = delete;

  // False with the reason logged when the settings file was refused; the services then
  // stay uninitialised and the game plays without videos or purchases.
  bool settingsRead = false;
  device::ServiceSettings settings;
  device::ScriptedAdVideos scriptedVideos;
  std::unique_ptr<device::LocalAdService> adService;
  device::ScriptedPayments scriptedPayments;
  std::unique_ptr<device::LocalPurchaseService> purchaseService;
  // The window's own: a video panel and a payment sheet, set by the scene that draws them.
  device::AdVideoPlayer* videoPanel = nullptr;
  device::PaymentSheet* paymentSheet = nullptr;

  // The window's panels instead of the scripts: the player watches and pays.
  void UsePanels();
};

}  // namespace driftline
