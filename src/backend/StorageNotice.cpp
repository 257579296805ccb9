#include "backend/StorageNotice.h"

#include "core/PlayerPrefSO.h"
#include "primitives/MessageMenuData.h"
#include "primitives/StringVariable.h"
#include "localization/LocalizationService.h"

namespace driftline {

// Checked every frame: a save can fail at any moment, and the checks cost three flags.
void StorageNotice::Update() {
  if (!begun_ || playerPrefSO == nullptr) return;
  std::string message;
  if (!toldPreferencesDamaged_ && playerPrefSO->PreferencesWereDamaged()) {
    toldPreferencesDamaged_ = true;
    Add(message, playerPrefSO->UserSource() == RecordSource::New ? DATA_LOST_KEY : DATA_RESTORED_KEY);
  }
  if (!toldCredentialsDamaged_ && playerPrefSO->CredentialsWereDamaged()) {
    toldCredentialsDamaged_ = true;
    Add(message, SIGN_IN_DATA_LOST_KEY);
  }
  if (!toldCannotSave_ && !playerPrefSO->SaveProblem().empty()) {
    toldCannotSave_ = true;
    Add(message, CANNOT_SAVE_KEY);
  }
  if (message.empty() || openMenuWithDataEvent == nullptr || messageMenuID == nullptr) return;
  MessageMenuData data;
  data.type = MessageType::Close;
  data.message = std::move(message);
  openMenuWithDataEvent->Raise(messageMenuID->Value, data);
}

// One dialog at a time: notices of the same frame share it, one line each.
void StorageNotice::Add(std::string& message, const char* key) const {
  if (!message.empty()) message += '\n';
  message += localization != nullptr ? localization->GetTextByKey(key) : std::string(key);
}

}  // namespace driftline
