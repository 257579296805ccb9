#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace device {

// One request as the game builds it. A body is sent with its content type; no body, none.
struct HttpRequest {
  std::string method = "GET";  // GET, PUT, POST or DELETE
  std::string url;  // http:// or https://
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string contentType;  // set when there is a body
};

// How one request ended. connected is false when no HTTP answer came (refused, timed out,
// cut off, a bad URL); then status is 0 and error says why.
struct HttpResponse {
  bool connected = false;
  long status = 0;
  std::string body;
  std::string error;
};

// HTTP over libcurl's multi interface, driven from the main thread: Send queues a transfer,
// Pump (once a frame) moves every transfer on without waiting and delivers the finished
// ones. So every outcome arrives later, on the thread that pumps, exactly once per request;
// nothing is retried and no thread of ours runs. Transfers still running when the client is
// destroyed end without an outcome.
class HttpClient {
 public:
  using Done = std::function<void(const HttpResponse&)>;

  // Ours, since a phone on a bad network would otherwise wait for the system's minutes.
  static constexpr long DEFAULT_CONNECT_TIMEOUT_MS = 10'000;
  static constexpr long DEFAULT_TOTAL_TIMEOUT_MS = 30'000;
  // An answer larger than this is cut off and fails: the game's records are far smaller.
  static constexpr std::size_t MAX_RESPONSE_BYTES = 4u << 20;

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  void Send(HttpRequest request, Done done);
  void Pump();
  std::size_t InFlight() const;
  // Ends every transfer without an outcome: their handlers are about to go away.
  void Abandon();

  // Logs method, URL and status of each request; never headers or bodies, which carry the
  // token and the player's record.
  bool debugLog = false;
  long connectTimeoutMs = DEFAULT_CONNECT_TIMEOUT_MS;
  long totalTimeoutMs = DEFAULT_TOTAL_TIMEOUT_MS;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace device
