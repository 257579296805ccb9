#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/ServerEnvEnum.h"
#include "engine/scene/Component.h"
#include "primitives/GameEvents.h"
#include "primitives/StringVariable.h"

namespace device {
class HttpClient;
class ReceiptSigner;
struct HttpRequest;
struct HttpResponse;
}  // namespace device

namespace driftline {

class ChannelCatalogue;
class GameStateSO;
class LocalizationService;
class PlayerPrefSO;

// Why a request failed. Only a failure of the connection or the status carries the
// answer's text; a body that would not decode, or a failure while the answer was handled,
// carries none.
struct NetworkFailure {
  std::string reason;  // for the log; never the body
  std::optional<std::string> responseBody;
};

// The one component that talks to the game's server. Each operation is started by a channel
// and announces its outcome on channels; outcomes arrive in later frames, when Update pumps
// the HTTP client. At most one upload is in flight: an upload asked for meanwhile goes out,
// with the newest record, when the first one has returned.
class NetworkManager : public engine::ComponentOf<NetworkManager> {
 public:
  static constexpr const char* UNABLE_CONNECT_SERVER_KEY = "Unable Connect Server";
  static constexpr const char* UNAUTHORIZED_KEY = "Unauthorized";
  static constexpr const char* SERVER_ERROR_KEY = "Server error has occured";
  static constexpr const char* USER_UNAUTHORIZED = "user_unauthorized";
  static constexpr const char* PLATFORM = "android";

  struct References {
    GameStateSO* gameStateSO = nullptr;
    PlayerPrefSO* playerPrefSO = nullptr;
    device::HttpClient* httpClient = nullptr;
    const StringVariable* messageMenuID = nullptr;
    const StringVariable* blockerID = nullptr;
  };
  explicit NetworkManager(const References& required);

  bool enableNetworkDebugLog = false;
  GameStateSO* const gameStateSO;
  PlayerPrefSO* const playerPrefSO;
  const StringVariable* const messageMenuID;
  const StringVariable* const blockerID;
  const LocalizationService* localization = nullptr;  // the process-wide one when not set
  // The installation's receipt key, registered with the account before the first upload
  // that carries receipts; none: receipts go up unregistered.
  device::ReceiptSigner* receiptSigner = nullptr;

  GameEvent* networkSendPinSuccessEvent = nullptr;
  GameEvent* networkAuthSuccessEvent = nullptr;
  BoolGameEvent* networkPreloadSuccessEvent = nullptr;
  GameEvent* networkPreloadFailEvent = nullptr;
  GameEvent* networkSaveMeSuccessEvent = nullptr;
  StringGameEvent* openMenuEvent = nullptr;
  StringGameEvent* closeMenuEvent = nullptr;
  StringMessageMenuDataGameEvent* openMenuWithDataEvent = nullptr;
  BoolGameEvent* preloadDataEvent = nullptr;
  GameEvent* refreshPlayerInfoEvent = nullptr;

  // The base URL of every environment, without a trailing slash; an empty one leaves the
  // game offline (every request fails at once).
  void SetBaseUrls(std::map<ServerEnvEnum, std::string> urls) { baseUrls_ = std::move(urls); }
  std::string BasePath() const;

  void GetVersion(bool isLoadInBackground);
  void RefreshToken(bool isLoadInBackground);
  void GetMe(bool isLoadInBackground);
  void SaveMe(bool isSaveInBackground);
  void Login(const std::string& platform, const std::string& platformUserId);
  void SendPin(const std::string& phone);
  void Auth(const std::string& platform, const std::string& platformUserId, const std::string& pin);

  void HandleError(const NetworkFailure& err, bool isPreloadInBackground);

  bool IsUploading() const { return uploadInFlight_; }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  using OnAnswer = std::function<void(const std::string& body)>;
  device::HttpRequest Build(const char* method, const std::string& path, bool authorized) const;
  void Send(device::HttpRequest request, bool isBackground, OnAnswer onAnswer, std::function<void()> after = {});
  void Complete(const device::HttpResponse& response, bool isBackground, const OnAnswer& onAnswer);
  void Upload(bool isSaveInBackground);
  bool NeedsReceiptKey() const;
  void RegisterReceiptKey(bool isSaveInBackground);
  void UploadReturned();
  std::string Text(const char* key) const;

  device::HttpClient* const http_;
  std::map<ServerEnvEnum, std::string> baseUrls_;
  bool uploadInFlight_ = false;
  // The token whose account holds this installation's receipt key: a new sign-in (perhaps
  // another account) registers it again.
  std::string receiptKeyToken_;
  std::optional<bool> pendingUploadInBackground_;  // an upload asked for during one in flight
};

// The component as the scene has it: its channels are the catalogue's, and it listens to
// the channels that start its operations.
NetworkManager* AddNetworkManager(engine::GameObject& object, const NetworkManager::References& required,
                                  ChannelCatalogue& channels);

}  // namespace driftline
