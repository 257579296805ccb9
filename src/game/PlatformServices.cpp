/*
 * Builds the ad and purchase services from one settings read, on scripted outcomes that a window's
 * panels can replace later.
 */
#include "game/PlatformServices.h"

#include <string>

#include "engine/runtime/Log.h"

namespace driftline {

PlatformServices::PlatformServices(const std::filesystem::path& dataFolder, const std::filesystem::path& assetsFolder) {
  std::string error;
  settingsRead = device::ServiceSettings::Read(assetsFolder / "services.json", settings, error);
  if (!settingsRead) engine::Log::Error("Service settings refused: " + error);
  adService = std::make_unique<device::LocalAdService>(settings.ads, &scriptedVideos);
  purchaseService = std::make_unique<device::LocalPurchaseService>(settings.store, dataFolder, &scriptedPayments);
}

// Members go in reverse order of declaration, so each service goes before the script it points at.
PlatformServices::~PlatformServices() = default;

// Call after setting the panel pointers; a null one leaves its script in place.
void PlatformServices::UsePanels() {
  if (videoPanel != nullptr) adService->SetPlayer(videoPanel);
  if (paymentSheet != nullptr) purchaseService->SetPaymentSheet(paymentSheet);
}

}  // namespace driftline
