/*
 * Turns events on the game's channels into HTTP requests and turns the answers into stored state
 * and further events. An operation makes its request with Build and hands it to Send; when Update
 * pumps the client, Complete gives a good body to the operation's own handler and a failure to
 * HandleError. Handlers store what they read before they raise an event, because listeners such as
 * Preloader choose their next step from that state. Uploads of the player's record share one flag:
 * SaveMe sets it, a receipt key may be registered under it, and UploadReturned clears it and
 * starts an upload asked for meanwhile.
 */
#include "backend/NetworkManager.h"

#include <fmt/format.h>

#include <exception>
#include <memory>

#include "backend/WireRecords.h"
#include "core/GameStateSO.h"
#include "core/PlayerPrefSO.h"
#include "core/UserModelJson.h"
#include "device/HttpClient.h"
#include "device/ReceiptSigner.h"
#include "engine/runtime/Log.h"
#include "localization/LocalizationService.h"
#include "primitives/ChannelCatalogue.h"
#include "primitives/Listen.h"
#include "primitives/Require.h"

namespace driftline {

NetworkManager::NetworkManager(const References& required)
    : gameStateSO(required.gameStateSO),
      playerPrefSO(required.playerPrefSO),
      messageMenuID(required.messageMenuID),
      blockerID(required.blockerID),
      http_(required.httpClient) {
  // The methods use these five without testing them, so a missing one has to stop here. The
  // channel pointers are different: each is tested before it is raised and may stay null.
  DRIFTLINE_REQUIRE(gameStateSO != nullptr, "NetworkManager needs gameStateSO");
  DRIFTLINE_REQUIRE(playerPrefSO != nullptr, "NetworkManager needs playerPrefSO");
  DRIFTLINE_REQUIRE(http_ != nullptr, "NetworkManager needs httpClient");
  DRIFTLINE_REQUIRE(messageMenuID != nullptr, "NetworkManager needs messageMenuID");
  DRIFTLINE_REQUIRE(blockerID != nullptr, "NetworkManager needs blockerID");
}

NetworkManager* AddNetworkManager(engine::GameObject& object, const NetworkManager::References& required,
                                  ChannelCatalogue& c) {
  auto* network = object.AddComponent<NetworkManager>(required);
  network->networkSendPinSuccessEvent = &c.networkSendPinSuccessEvent;
  network->networkAuthSuccessEvent = &c.networkAuthSuccessEvent;
  network->networkPreloadSuccessEvent = &c.networkPreloadSuccessEvent;
  network->networkPreloadFailEvent = &c.networkPreloadFailEvent;
  network->networkSaveMeSuccessEvent = &c.networkSaveMeSuccessEvent;
  network->openMenuEvent = &c.openMenuEvent;
  network->closeMenuEvent = &c.closeMenuEvent;
  network->openMenuWithDataEvent = &c.openMenuWithDataEvent;
  network->preloadDataEvent = &c.preloadDataEvent;
  network->refreshPlayerInfoEvent = &c.refreshPlayerInfoEvent;
  // These subscriptions have to exist before Preloader::StartUp runs, since its first preload step
  // is an event on networkGetVersionEvent. localization and receiptSigner are not set here;
  // without a signer no key is registered.
  Listen(c.networkGetVersionEvent, network, &NetworkManager::GetVersion);
  Listen(c.networkRefreshTokenEvent, network, &NetworkManager::RefreshToken);
  Listen(c.networkGetMeEvent, network, &NetworkManager::GetMe);
  Listen(c.networkSaveMeEvent, network, &NetworkManager::SaveMe);
  Listen(c.networkLoginEvent, network, &NetworkManager::Login);
  Listen(c.networkSendPhonePinEvent, network, &NetworkManager::SendPin);
  Listen(c.networkAuthEvent, network, &NetworkManager::Auth);
  return network;
}

std::string NetworkManager::BasePath() const {
  // An environment without an entry gives an empty base, so the request's URL is then the bare
  // path.
  auto it = baseUrls_.find(gameStateSO->CurrentServerEnv());
  return it != baseUrls_.end() ? it->second : std::string();
}

void NetworkManager::Start() {
  // Request logging stays off in every build: the requests carry the token.
  enableNetworkDebugLog = false;
  http_->debugLog = false;
}

void NetworkManager::Update() { http_->Pump(); }

// The handlers of requests still out point here.
void NetworkManager::OnDestroy() { http_->Abandon(); }

device::HttpRequest NetworkManager::Build(const char* method, const std::string& path, bool authorized) const {
  device::HttpRequest request;
  request.method = method;
  request.url = BasePath() + path;
  // The token is read when the request is built; a request already sent keeps the old one when a
  // new token is stored.
  if (authorized) request.headers.emplace_back("Authorization", "Bearer " + playerPrefSO->AccessToken());
  return request;
}

void NetworkManager::Send(device::HttpRequest request, bool isBackground, OnAnswer onAnswer,
                          std::function<void()> after) {
  if (!request.body.empty()) request.contentType = "application/json";
  // Copied at each send, so a change of the flag takes effect with the next request.
  http_->debugLog = enableNetworkDebugLog;
  if (!isBackground && openMenuEvent != nullptr) openMenuEvent->Raise(blockerID->Value);
  http_->Send(std::move(request), [this, isBackground, onAnswer = std::move(onAnswer),
                                   after = std::move(after)](const device::HttpResponse& response) {
    // Complete runs before the follow-up step, on success and on failure alike. A request sent
    // from that step therefore opens the blocker after this one has closed it.
    Complete(response, isBackground, onAnswer);
    if (after) after();
  });
}

void NetworkManager::Complete(const device::HttpResponse& response, bool isBackground, const OnAnswer& onAnswer) {
  // Statuses below 400 count as answered: 204 goes to the handler, 404 to HandleError with the
  // reason "status 404" and the body, which may hold the server's own message.
  if (!response.connected || response.status >= 400) {
    std::string reason = response.connected ? fmt::format("status {}", response.status) : response.error;
    HandleError({std::move(reason), response.body}, isBackground);
  } else {
    // The handler decodes the body and also raises events, so a std::exception from either ends up
    // here. Caught, it cannot skip closing the blocker or the follow-up step, without which
    // uploadInFlight_ would stay set and no upload would go out again.
    try {
      onAnswer(response.body);
    } catch (const std::exception& e) {
      HandleError({e.what(), std::nullopt}, isBackground);
    }
  }
  if (closeMenuEvent != nullptr) closeMenuEvent->Raise(blockerID->Value);
}

void NetworkManager::GetVersion(bool isLoadInBackground) {
  Send(Build("GET", std::string("/api/v1/app/version/") + PLATFORM, false), isLoadInBackground,
       [this, isLoadInBackground](const std::string& body) {
         // Stored before the event: PreloadData runs on it and would ask for the version again if
         // it found none.
         gameStateSO->serverRequiredVersion = ReadVersionResponse(body).version;
         if (networkPreloadSuccessEvent != nullptr) networkPreloadSuccessEvent->Raise(isLoadInBackground);
       });
}

void NetworkManager::RefreshToken(bool isLoadInBackground) {
  Send(Build("GET", "/api/v1/refresh_token", true), isLoadInBackground,
       [this, isLoadInBackground](const std::string& body) {
         playerPrefSO->SetAccessToken(ReadTokenModel(body));
         if (networkPreloadSuccessEvent != nullptr) networkPreloadSuccessEvent->Raise(isLoadInBackground);
       });
}

void NetworkManager::GetMe(bool isLoadInBackground) {
  Send(Build("GET", "/api/v1/me", true), isLoadInBackground, [this, isLoadInBackground](const std::string& body) {
    gameStateSO->tempServerUserModel = UserModelJson::ReadText(body);
    if (networkPreloadSuccessEvent != nullptr) networkPreloadSuccessEvent->Raise(isLoadInBackground);
  });
}

void NetworkManager::SaveMe(bool isSaveInBackground) {
  // Nothing is sent without a valid token or without local changes. UploadReturned relies on this
  // test too: a waiting upload with nothing new to send ends here.
  if (!playerPrefSO->IsAccessTokenValid() || !playerPrefSO->HasLocalUnsavedChanges()) return;
  if (!gameStateSO->isPreloaded) {
    // The record may not go up before it has been compared with the server's. The preload raises
    // networkSaveMeEvent itself once it completes without a conflict, which leads back here with
    // isPreloaded set.
    if (preloadDataEvent != nullptr) preloadDataEvent->Raise(true);
    return;
  }
  if (uploadInFlight_) {
    // One foreground ask makes the next upload a foreground one.
    pendingUploadInBackground_ = pendingUploadInBackground_.value_or(true) && isSaveInBackground;
    return;
  }
  // Set before the key registration, so the flag covers both requests and a second SaveMe cannot
  // slip in between them.
  uploadInFlight_ = true;
  if (NeedsReceiptKey()) {
    RegisterReceiptKey(isSaveInBackground);
    return;
  }
  Upload(isSaveInBackground);
}

bool NetworkManager::NeedsReceiptKey() const {
  // Registration is tied to the token, not done once per run: after token A was registered, a
  // sign-in or refresh that stores B makes the two differ and the key goes up again. A record
  // without receipts never needs it.
  return receiptSigner != nullptr && !playerPrefSO->userModel.ReceiptList().empty() &&
         receiptKeyToken_ != playerPrefSO->AccessToken();
}

// The server checks receipts against the keys of the account only.
void NetworkManager::RegisterReceiptKey(bool isSaveInBackground) {
  std::string error;
  const std::optional<std::string> key = receiptSigner->PublicKey(error);
  if (!key) {
    engine::Log::Warning("The receipt key cannot be read: " + error);
    // An unreadable key does not hold back the player's progress. Going through Upload also
    // matters because its follow-up step clears uploadInFlight_.
    Upload(isSaveInBackground);
    return;
  }
  device::HttpRequest request = Build("PUT", "/api/v1/me/receipt-keys", true);
  request.body = WriteReceiptKeyParams({*key});
  // Carries the outcome from the answer handler to the follow-up step, which runs after a failure
  // too. It is shared because both outlive this method.
  auto registered = std::make_shared<bool>(false);
  // Kept from the time of sending: if the token changes before the answer arrives, the old one is
  // recorded and NeedsReceiptKey asks for another registration.
  const std::string token = playerPrefSO->AccessToken();
  Send(
      std::move(request), isSaveInBackground, [registered](const std::string&) { *registered = true; },
      [this, registered, token, isSaveInBackground] {
        if (!*registered) {
          // The record is not sent after a failed registration. The flag still has to be released,
          // or later saves would only wait.
          UploadReturned();
          return;
        }
        receiptKeyToken_ = token;
        Upload(isSaveInBackground);
      });
}

void NetworkManager::Upload(bool isSaveInBackground) {
  device::HttpRequest request = Build("PUT", "/api/v1/me", true);
  // Written only now, so changes made while the key was being registered are included.
  request.body = UserModelJson::WriteText(playerPrefSO->userModel);
  Send(
      std::move(request), isSaveInBackground,
      [this, isSaveInBackground](const std::string& body) {
        playerPrefSO->InitUserWithServerData(UserModelJson::ReadText(body));
        if (!isSaveInBackground) {
          if (networkSaveMeSuccessEvent != nullptr) networkSaveMeSuccessEvent->Raise();
          if (refreshPlayerInfoEvent != nullptr) refreshPlayerInfoEvent->Raise();
        }
      },
      [this] { UploadReturned(); });
}

void NetworkManager::UploadReturned() {
  // Cleared before SaveMe is called; otherwise that call would only mark another upload as waiting
  // and send nothing.
  uploadInFlight_ = false;
  if (!pendingUploadInBackground_) return;
  const bool background = *pendingUploadInBackground_;
  // Emptied before the call as well, so one ask leads to one further upload and not to an endless
  // series.
  pendingUploadInBackground_.reset();
  SaveMe(background);
}

void NetworkManager::Login(const std::string& platform, const std::string& platformUserId) {
  device::HttpRequest request = Build("POST", "/api/v1/users/login", false);
  request.body = WriteLoginParams({platform, platformUserId, ""});
  Send(std::move(request), false, [this](const std::string& body) {
    ReadLoginResponse(body);
    if (networkSendPinSuccessEvent != nullptr) networkSendPinSuccessEvent->Raise();
  });
}

void NetworkManager::SendPin(const std::string& phone) {
  if (playerPrefSO->IsAccessTokenValid() && networkSendPinSuccessEvent != nullptr) networkSendPinSuccessEvent->Raise();
  device::HttpRequest request = Build("POST", "/api/v1/users/phone_pin", false);
  request.body = WriteSendPhonePinParams({phone});
  Send(std::move(request), false, [this](const std::string& body) {
    ReadLoginResponse(body);
    if (networkSendPinSuccessEvent != nullptr) networkSendPinSuccessEvent->Raise();
  });
}

void NetworkManager::Auth(const std::string& platform, const std::string& platformUserId, const std::string& pin) {
  device::HttpRequest request = Build("POST", "/api/v1/auth", false);
  request.body = WriteLoginParams({platform, platformUserId, pin});
  Send(std::move(request), false, [this](const std::string& body) {
    // The token is stored first, so listeners to the success event already find it.
    playerPrefSO->SetAccessToken(ReadTokenModel(body));
    if (networkAuthSuccessEvent != nullptr) networkAuthSuccessEvent->Raise();
  });
}

std::string NetworkManager::Text(const char* key) const {
  const LocalizationService* service = localization != nullptr ? localization : LocalizationService::Instance();
  // Without a localization service the key itself is shown, so the player still gets a readable
  // text.
  return service != nullptr ? service->GetTextByKey(key) : std::string(key);
}

void NetworkManager::HandleError(const NetworkFailure& err, bool isPreloadInBackground) {
  const std::optional<NetworkError> error = err.responseBody ? ReadNetworkError(*err.responseBody) : std::nullopt;
  std::string message;
  if (!error) {
    message = Text(UNABLE_CONNECT_SERVER_KEY);
  } else if (error->err_code == 401 || error->message == USER_UNAUTHORIZED) {
    engine::Log::Info(error->message);
    message = Text(UNAUTHORIZED_KEY);
    playerPrefSO->SetAccessToken(std::nullopt);
  } else if (error->message.empty()) {
    message = Text(SERVER_ERROR_KEY);
  } else {
    message = error->message;
  }
  if (!err.reason.empty()) engine::Log::Warning("A server request failed: " + err.reason);
  engine::Log::Error(message);
  // Background failures open no dialog; Preloader answers the event by hiding the loading text.
  // Foreground failures are shown to the player instead.
  if (isPreloadInBackground) {
    if (networkPreloadFailEvent != nullptr) networkPreloadFailEvent->Raise();
    return;
  }
  MessageMenuData data;
  data.type = MessageType::AutoClose;
  data.message = message;
  if (openMenuWithDataEvent != nullptr) openMenuWithDataEvent->Raise(messageMenuID->Value, data);
}

}  // namespace driftline
