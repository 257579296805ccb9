#pragma once
#include "engine/scene/Component.h"
#include "primitives/GameEvents.h"

namespace driftline {

class LocalizationService;
class PlayerPrefSO;
class StringVariable;

// Tells the player in the message dialog when stored data was damaged and set aside, and,
// once per run, when progress cannot be saved (the store logs why and saves again as soon
// as it can; the game plays on).
class StorageNotice : public engine::ComponentOf<StorageNotice> {
 public:
  static constexpr const char* DATA_RESTORED_KEY = "Saved Data Restored";
  static constexpr const char* DATA_LOST_KEY = "Saved Data Lost";
  static constexpr const char* SIGN_IN_DATA_LOST_KEY = "Sign In Data Lost";
  static constexpr const char* CANNOT_SAVE_KEY = "Progress Cannot Be Saved";

  PlayerPrefSO* playerPrefSO = nullptr;
  const StringVariable* messageMenuID = nullptr;
  StringMessageMenuDataGameEvent* openMenuWithDataEvent = nullptr;
  const LocalizationService* localization = nullptr;

  // The start-up is done and the dialog can be shown.
  void Begin() { begun_ = true; }

 protected:
  void Update() override;

 private:
  void Add(std::string& message, const char* key) const;

  bool begun_ = false;
  bool toldPreferencesDamaged_ = false;
  bool toldCredentialsDamaged_ = false;
  bool toldCannotSave_ = false;
};

}  // namespace driftline
