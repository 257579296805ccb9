/*
 * Runs HTTP requests on one libcurl multi handle without blocking. Send checks a request and
 * either adds it to the handle or puts it on a list of refusals; it never calls the handler
 * itself. Pump takes the refusals, lets curl do the work that is ready, turns completed transfers
 * into responses and only then calls the handlers. Each running transfer is owned by the client's
 * list, and curl holds raw pointers into it, so a transfer must leave the multi handle before it
 * is freed.
 */
#include "device/HttpClient.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <exception>
#include <string_view>

#include "engine/runtime/Log.h"

namespace device {

namespace {

// curl keeps pointers to this object, its error buffer and its request body, so it must not move
// while in use; that is why the client holds it by unique_ptr.
struct Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  HttpRequest request;
  std::string responseBody;
  bool tooLarge = false;
  HttpClient::Done done;
  char error[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    // The easy handle goes first because it still refers to the header list, which curl does not
    // copy.
    if (easy != nullptr) curl_easy_cleanup(easy);
    if (headers != nullptr) curl_slist_free_all(headers);
  }
};

// curl calls this for each piece of the body. The limit is checked before appending, so an answer
// of exactly 4 MiB (4,194,304 bytes) passes and one more byte fails.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (transfer->responseBody.size() + bytes > HttpClient::MAX_RESPONSE_BYTES) {
    transfer->tooLarge = true;
    return 0;  // curl ends the transfer with a write error
  }
  transfer->responseBody.append(data, bytes);
  return bytes;
}

// The comparison is case-sensitive, so "get" is refused.
bool KnownMethod(std::string_view method) {
  return method == "GET" || method == "PUT" || method == "POST" || method == "DELETE";
}

bool HttpUrl(std::string_view url) { return url.starts_with("http://") || url.starts_with("https://"); }

HttpResponse Failure(std::string error) {
  HttpResponse response;
  response.error = std::move(error);
  return response;
}

}  // namespace

struct HttpClient::Impl {
  CURLM* multi = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers;
  // Requests that could not start; their failure is delivered by the next Pump.
  std::vector<std::pair<Done, HttpResponse>> refused;

  bool Configure(Transfer& t, const HttpClient& client) {
    CURL* easy = t.easy;
    const HttpRequest& r = t.request;
    for (const auto& [name, value] : r.headers) t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
    // PUT, POST and DELETE get a content type even when the body is empty.
    if (!r.body.empty() || r.method != "GET") {
      std::string type = r.contentType.empty() ? "application/json" : r.contentType;
      t.headers = curl_slist_append(t.headers, ("Content-Type: " + type).c_str());
    }
    t.headers = curl_slist_append(t.headers, "Accept: application/json");
    t.headers = curl_slist_append(t.headers, "Expect:");  // no 100-continue round trip
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);
    // Keeps curl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, client.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, client.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.error);
    if (r.method == "GET") {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
      // The explicit size lets a body contain zero bytes. curl does not copy POSTFIELDS, so the
      // body has to live as long as the transfer. POSTFIELDS alone would send a POST;
      // CUSTOMREQUEST puts the real method in its place.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.c_str());
    }
    return ok;
  }

  HttpResponse Outcome(Transfer& t, CURLcode result) const {
    // Tested first, since curl itself would report only a write error here.
    if (t.tooLarge) return Failure(fmt::format("the answer is larger than {} bytes", MAX_RESPONSE_BYTES));
    if (result != CURLE_OK) {
      return Failure(t.error[0] != '\0' ? std::string(t.error) : std::string(curl_easy_strerror(result)));
    }
    HttpResponse response;
    // Any HTTP status counts as connected, so a 404 or 500 arrives with its status and body and no
    // error.
    response.connected = true;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(t.responseBody);
    return response;
  }

  // Takes the transfer out of curl and hands its ownership to the caller. Removing the handle also
  // invalidates its CURLMsg, so Pump reads the result before calling this.
  std::unique_ptr<Transfer> Take(Transfer* t) {
    curl_multi_remove_handle(multi, t->easy);
    for (auto it = transfers.begin(); it != transfers.end(); ++it) {
      if (it->get() == t) {
        std::unique_ptr<Transfer> owned = std::move(*it);
        transfers.erase(it);
        return owned;
      }
    }
    return nullptr;
  }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
  // The global setup runs once per process, however many clients are made. If it fails, multi
  // stays null and Send refuses each request.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (initialised) impl_->multi = curl_multi_init();
  if (impl_->multi == nullptr) engine::Log::Error("The HTTP client cannot start; requests will fail");
}

HttpClient::~HttpClient() {
  // The easy handles must leave the multi handle before it is cleaned up.
  Abandon();
  if (impl_->multi != nullptr) curl_multi_cleanup(impl_->multi);
}

void HttpClient::Send(HttpRequest request, Done done) {
  if (!KnownMethod(request.method)) {
    impl_->refused.emplace_back(std::move(done), Failure("unsupported method " + request.method));
    return;
  }
  if (!HttpUrl(request.url)) {
    impl_->refused.emplace_back(std::move(done), Failure("not an http:// or https:// address"));
    return;
  }
  auto transfer = std::make_unique<Transfer>();
  transfer->request = std::move(request);
  transfer->done = std::move(done);
  // Without a multi handle easy stays null, and the check below stops before it reaches Configure
  // or curl_multi_add_handle.
  transfer->easy = impl_->multi != nullptr ? curl_easy_init() : nullptr;
  if (transfer->easy == nullptr || !impl_->Configure(*transfer, *this) ||
      curl_multi_add_handle(impl_->multi, transfer->easy) != CURLM_OK) {
    impl_->refused.emplace_back(std::move(transfer->done), Failure("the request could not be set up"));
    return;
  }
  if (debugLog) engine::Log::Info(fmt::format("HTTP {} {}", transfer->request.method, transfer->request.url));
  impl_->transfers.push_back(std::move(transfer));
}

void HttpClient::Pump() {
  // Moved into a local list, so a request refused while the handlers run waits for the next Pump.
  std::vector<std::pair<Done, HttpResponse>> finished = std::move(impl_->refused);
  impl_->refused.clear();
  if (impl_->multi != nullptr && !impl_->transfers.empty()) {
    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(impl_->multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
      HttpResponse response = impl_->Outcome(*t, message->data.result);
      if (debugLog) {
        engine::Log::Info(fmt::format("HTTP {} {}: {}", t->request.method, t->request.url,
                                      response.connected ? std::to_string(response.status) : response.error));
      }
      std::unique_ptr<Transfer> owned = impl_->Take(t);
      finished.emplace_back(std::move(owned->done), std::move(response));
    }
  }
  // After the walk: a handler may send the next request.
  for (auto& [done, response] : finished) {
    // An exception is caught for each handler separately, so the remaining ones still get their
    // outcome.
    try {
      if (done) done(response);
    } catch (const std::exception& e) {
      engine::Log::Error(fmt::format("An HTTP completion handler failed: {}", e.what()));
    }
  }
}

void HttpClient::Abandon() {
  // When multi is null nothing was ever added to transfers, so this loop does not run.
  for (auto& t : impl_->transfers) curl_multi_remove_handle(impl_->multi, t->easy);
  impl_->transfers.clear();
  impl_->refused.clear();
}

// Refused requests count too, since their handlers are still owed a call.
std::size_t HttpClient::InFlight() const { return impl_->transfers.size() + impl_->refused.size(); }

}  // namespace device
