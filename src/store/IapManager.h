#pragma once
#include <string_view>

#include "device/PurchaseService.h"
#include "engine/scene/Component.h"
#include "primitives/GameEvents.h"

namespace driftline {

class IapCollection;
class PlayerPrefSO;
struct PurchaseParams;

// Connects the game to the store: initialises it at start and credits each purchase it
// reports. A purchase is confirmed to the store only once its gems and receipt are saved
// in the record, so one lost in between comes back at the next start; a TransactionID the
// record already holds is confirmed without crediting it again.
class IapManager : public engine::ComponentOf<IapManager>, public device::PurchaseListener {
 public:
  struct References {
    device::PurchaseService* purchaseService = nullptr;
    PlayerPrefSO* playerPrefSO = nullptr;
    const IapCollection* iapCollection = nullptr;
  };
  explicit IapManager(const References& required);
  IapManager(const IapManager&) = default;
  ~IapManager() override;

  GameEvent* onIapInitializedEvent = nullptr;
  BoolGameEvent* networkSaveMeEvent = nullptr;
  GameEvent* updateGemEvent = nullptr;

  // The store, once it is initialised; none before.
  device::PurchaseService* StoreController() const { return storeController_; }

  void OnInitialized() override;
  void OnInitializeFailed(device::InitializationFailureReason reason) override;
  device::PurchaseProcessingResult ProcessPurchase(const device::Product& product) override;
  void OnPurchaseFailed(const device::Product& product, device::PurchaseFailureReason reason) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  void ConsumeProduct(const device::Product& product);
  bool HoldsReceipt(std::string_view transactionID) const;

  device::PurchaseService* const purchaseService_;
  PlayerPrefSO* const playerPrefSO_;
  const IapCollection* const iapCollection_;
  device::PurchaseService* storeController_ = nullptr;
};

}  // namespace driftline
