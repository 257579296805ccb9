#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ProductCatalogue.h"
#include "ReceiptAudit.h"
#include "ReceiptLedger.h"
#include "SmsSender.h"
#include "Storage.h"
#include "UploadCommitter.h"
#include "engine/runtime/PackagedAssets.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace driftline::server {

struct ApiSettings {
  std::string minVersion = "0.1.0";
  int64_t tokenLifetimeSeconds = 30 * 24 * 3600;
  PinSendLimits pinLimits;
  std::vector<std::string> trustedProxies;  // their X-Forwarded-For names the client
  size_t threads = 128;  // each keep-alive connection holds one while it is open
  std::string tlsCert;
  std::string tlsKey;
  // The packs a receipt may have bought.
  std::filesystem::path productCatalogue = std::filesystem::path(engine::PackagedAssetsFolder()) / "content" /
                                           "iap.json";
};

// The game's REST API over HTTP (or HTTPS with a certificate). Keeps nothing of a player
// between requests: everything is in the storage.
class ApiServer {
 public:
  static constexpr size_t MOST_BODY_BYTES = 256 * 1024;

  struct References {
    Storage& storage;
    UploadCommitter& committer;
    SmsSender& sms;
    bool smsConfigured;
    std::function<int64_t()> now;  // Unix seconds
  };

  // Throws std::invalid_argument when the certificate or key, or the product catalogue,
  // cannot be used.
  ApiServer(const References& references, ApiSettings settings);
  ~ApiServer();
  ApiServer(const ApiServer&) = delete;
  ApiServer& operator=(const ApiServer&) = delete;

  // The port bound (port 0 picks a free one); throws std::runtime_error when it cannot bind.
  int Bind(const std::string& host, int port);
  void Listen();  // until Stop
  void Stop();

 private:
  void Route();
  void Version(const httplib::Request& request, httplib::Response& response);
  void RefreshToken(const httplib::Request& request, httplib::Response& response);
  void GetMe(const httplib::Request& request, httplib::Response& response);
  void PutMe(const httplib::Request& request, httplib::Response& response);
  void PutReceiptKey(const httplib::Request& request, httplib::Response& response);
  void Login(const httplib::Request& request, httplib::Response& response);
  void PhonePin(const httplib::Request& request, httplib::Response& response);
  void Auth(const httplib::Request& request, httplib::Response& response);

  void SendPin(const std::string& phoneText, const httplib::Request& request, httplib::Response& response);
  std::optional<Account> Authorized(const httplib::Request& request, httplib::Response& response);
  std::string TokenBody(const std::string& token, int64_t expiresAt) const;
  std::string ClientAddress(const httplib::Request& request) const;

  References references_;
  ApiSettings settings_;
  ProductCatalogue products_;
  ReceiptLedger receiptLedger_;
  ReceiptAudit receiptAudit_;
  std::unique_ptr<httplib::Server> http_;
};

}  // namespace driftline::server
