#include "store/IapManager.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "core/PlayerPrefSO.h"
#include "core/PurchaseParams.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "primitives/Require.h"
#include "store/IapCollection.h"

namespace driftline {
namespace {

// The three keys of the store's receipt; none when it is not such an object.
std::optional<PurchaseParams> ReadReceipt(std::string_view text) {
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  PurchaseParams params;
  for (auto [key, field] : {std::pair{"Store", &params.Store}, std::pair{"TransactionID", &params.TransactionID},
                            std::pair{"Payload", &params.Payload}}) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_string()) return std::nullopt;
    *field = it->get<std::string>();
  }
  if (params.TransactionID.empty()) return std::nullopt;
  return params;
}

}  // namespace

IapManager::IapManager(const References& required)
    : purchaseService_(required.purchaseService),
      playerPrefSO_(required.playerPrefSO),
      iapCollection_(required.iapCollection) {
  DRIFTLINE_REQUIRE(purchaseService_ != nullptr, "IapManager needs the purchase service");
  DRIFTLINE_REQUIRE(playerPrefSO_ != nullptr, "IapManager needs the profile");
  DRIFTLINE_REQUIRE(iapCollection_ != nullptr, "IapManager needs the gem packs");
}

IapManager::~IapManager() {
  if (purchaseService_ != nullptr) purchaseService_->SetListener(nullptr);
}

void IapManager::Start() { purchaseService_->Initialize(this); }

// Purchases arrive while the game's time is stopped too.
void IapManager::Update() { purchaseService_->Pump(engine::Time::unscaledDeltaTime()); }

void IapManager::OnInitialized() {
  storeController_ = purchaseService_;
  if (onIapInitializedEvent != nullptr) onIapInitializedEvent->Raise();
}

void IapManager::OnInitializeFailed(device::InitializationFailureReason reason) {
  engine::Log::Error(
      fmt::format("Purchasing failed to initialise: {}", device::InitializationFailureReasonName(reason)));
}

// Confirmed later by ConsumeProduct, once the record is saved.
device::PurchaseProcessingResult IapManager::ProcessPurchase(const device::Product& product) {
  ConsumeProduct(product);
  return device::PurchaseProcessingResult::Pending;
}

void IapManager::OnPurchaseFailed(const device::Product& product, device::PurchaseFailureReason reason) {
  // An owned product bought again: its own purchase is credited, once, as any other.
  if (reason == device::PurchaseFailureReason::DuplicateTransaction && product.hasReceipt) {
    ConsumeProduct(product);
    return;
  }
  engine::Log::Info(fmt::format("Purchase of '{}' failed: {}", product.id, device::PurchaseFailureReasonName(reason)));
}

bool IapManager::HoldsReceipt(std::string_view transactionID) const {
  for (const PurchaseParams& receipt : playerPrefSO_->userModel.ReceiptList()) {
    if (receipt.TransactionID == transactionID) return true;
  }
  return false;
}

void IapManager::ConsumeProduct(const device::Product& product) {
  const std::optional<PurchaseParams> receipt = ReadReceipt(product.receipt);
  if (!receipt) {
    engine::Log::Error(fmt::format("Purchase of '{}' has no readable receipt; it stays pending", product.id));
    return;
  }
  const IapModel* pack = iapCollection_->Get(product.id);
  if (pack == nullptr) {
    engine::Log::Error(
        fmt::format("Purchase of unknown product '{}' ({}) stays pending", product.id, receipt->TransactionID));
    return;
  }
  UserModel& user = playerPrefSO_->userModel;
  if (HoldsReceipt(receipt->TransactionID)) {
    engine::Log::Info(fmt::format("Purchase {} was credited before", receipt->TransactionID));
    if (pack->isRemoveAds) user.can_skip_ads = true;
  } else {
    user.gem = user.gem + BigDouble(pack->gem);
    if (pack->isRemoveAds) user.can_skip_ads = true;
    user.AddReceipt(*receipt);
  }
  // On disk before the store hears it is delivered: a power cut must not take the gems back.
  playerPrefSO_->SaveUserDurably();
  if (networkSaveMeEvent != nullptr) networkSaveMeEvent->Raise(true);
  if (updateGemEvent != nullptr) updateGemEvent->Raise();
  // Not kept on disk: the store delivers it again at the next start, by which the record
  // may be saved, and the receipt then tells it apart.
  if (!playerPrefSO_->SaveProblem().empty()) {
    engine::Log::Warning(
        fmt::format("Purchase {} is credited but not saved yet; it stays pending", receipt->TransactionID));
    return;
  }
  purchaseService_->ConfirmPendingPurchase(receipt->TransactionID);
}

}  // namespace driftline
