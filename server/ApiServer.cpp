/*
 * Serves the game's REST API: it answers requests for the app version, sign-in by PIN, token
 * renewal, the player's record and receipt keys. The constructor builds an HTTP or HTTPS server
 * and registers the routes; Bind has to succeed before Listen serves requests, until Stop is
 * called. A handler reads its input through helpers that write the refusal themselves and return
 * an empty optional, so the handler then only has to return. Signing in runs from SendPin, which
 * stores a salted hash and sends the PIN, to Auth, which trades the PIN for a token. Later
 * requests carry that token, and storage is asked for it by hash. Exceptions a handler lets out
 * end in one place that logs them and answers 503 or 500.
 */
#include "ApiServer.h"

#include <httplib.h>

#include <sodium.h>
#include <sys/socket.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "JsonBody.h"
#include "Log.h"
#include "PhoneNumber.h"
#include "Secrets.h"
#include "core/UserModel.h"
#include "core/UserModelJson.h"
#include "engine/runtime/DateTime.h"

namespace driftline::server {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* JSON_TYPE = "application/json";
// One message for every 401, so the answer does not tell a missing or malformed token from one
// that storage does not accept.
constexpr std::string_view UNAUTHORIZED = "user_unauthorized";
constexpr std::string_view MOBILE_PLATFORM = "mobile";
constexpr size_t MOST_REASON_CHARS = 200;

void Reply(httplib::Response& response, int status, const std::string& body) {
  response.status = status;
  response.set_content(body, JSON_TYPE);
}

void Refuse(httplib::Response& response, int status, std::string_view message) {
  Reply(response, status, JsonBody::Error(status, message));
}

// Base64 (standard alphabet, padded) of exactly 32 bytes, as the device writes its key.
bool IsPublicKeyText(const std::string& text) {
  unsigned char key[crypto_sign_PUBLICKEYBYTES];
  size_t length = 0;
  const char* end = nullptr;
  // The encoded length counts a closing NUL, hence the minus one: 32 bytes make 44 characters.
  // Because an end pointer is passed, sodium stops at the first character it cannot decode and
  // still returns 0, so the comparison of end with the end of the text is what refuses trailing
  // characters.
  return text.size() == sodium_base64_encoded_len(sizeof key, sodium_base64_VARIANT_ORIGINAL) - 1 &&
         sodium_base642bin(key, sizeof key, text.data(), text.size(), nullptr, &length, &end,
                           sodium_base64_VARIANT_ORIGINAL) == 0 &&
         end == text.data() + text.size() && length == sizeof key;
}

void RefuseUnauthorized(httplib::Response& response) { Refuse(response, 401, UNAUTHORIZED); }

// An empty result means the 400 is already written, so the caller must return without replying
// again.
std::optional<Json> RequestObject(const httplib::Request& request, httplib::Response& response) {
  std::string why;
  auto json = JsonBody::ParseObject(request.body, why);
  if (!json) Refuse(response, 400, why);
  return json;
}

// The token of "Authorization: Bearer TOKEN" when it has a token's form.
std::optional<std::string> BearerToken(const httplib::Request& request) {
  constexpr std::string_view BEARER = "Bearer ";
  std::string header = request.get_header_value("Authorization");
  // A missing header reads as empty text and fails here too. The form check below keeps malformed
  // tokens from being hashed and looked up.
  if (!std::string_view(header).starts_with(BEARER)) return std::nullopt;
  std::string token = header.substr(BEARER.size());
  if (!Secrets::IsTokenForm(token)) return std::nullopt;
  return token;
}

std::string StatusText(int status) {
  switch (status) {
    case 404: return "Not found";
    case 405: return "Method not allowed";
    // Repeats the value of MOST_BODY_BYTES in words; change the two together.
    case 413: return "The request body is larger than 256 KiB";
    case 414: return "The request address is too long";
    // Server errors get an empty message, as in the exception handler; other statuses that reach
    // this line get the general wording.
    default: return status >= 500 ? "" : "The request cannot be read";
  }
}

// Debian's cpp-httplib listens with a backlog of 5, so a burst of new connections (players
// coming back at once, a load balancer opening its pool) loses some. Listening again on the
// same socket only widens its queue.
void WidenBacklog(int port) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    // Entry names are descriptor numbers, so "12" gives 12. Descriptors that are not sockets fail
    // getsockopt below, and connected sockets report that they are not accepting; both are
    // skipped.
    int fd = std::atoi(entry.path().filename().c_str());
    int accepting = 0;
    socklen_t size = sizeof accepting;
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &size) != 0 || !accepting) continue;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
    // The port sits in a different structure for IPv6 and IPv4 and is in network byte order, so it
    // is converted before the comparison with the bound port.
    int bound = address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port)
                                              : ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    if (bound == port) listen(fd, SOMAXCONN);
  }
}

}  // namespace

// Members are initialised in the order the header declares them, and that order matters: products_
// reads its path from settings_ (the parameter has been moved from by then), and receiptAudit_
// takes the ledger and the catalogue built just before it. The objects in references are held by
// reference and must outlive the server.
ApiServer::ApiServer(const References& references, ApiSettings settings)
    : references_(references),
      settings_(std::move(settings)),
      products_(ProductCatalogue::Read(settings_.productCatalogue)),
      receiptLedger_(references_.storage.Pool()),
      receiptAudit_(receiptLedger_, products_) {
  // A certificate path selects HTTPS; an empty one gives plain HTTP. A pair that does not work
  // throws here, before any port is bound.
  if (!settings_.tlsCert.empty()) {
    auto tls = std::make_unique<httplib::SSLServer>(settings_.tlsCert.c_str(), settings_.tlsKey.c_str());
    if (!tls->is_valid()) throw std::invalid_argument("the TLS certificate and key cannot be used together");
    http_ = std::move(tls);
  } else {
    http_ = std::make_unique<httplib::Server>();
  }
  size_t threads = settings_.threads;
  // The server owns the pool returned here and deletes it. The count is copied into the lambda, so
  // it does not depend on this object.
  http_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  // Without it every keep-alive answer waits for the client's delayed ACK.
  http_->set_tcp_nodelay(true);
  http_->set_keep_alive_max_count(100'000);
  // In seconds: an idle connection is closed after five, which gives its worker thread back to the
  // pool. At the default of 128 threads, a 129th open connection waits for that.
  http_->set_keep_alive_timeout(5);
  http_->set_read_timeout(10);
  http_->set_write_timeout(10);
  // A larger body is answered with 413 before a handler sees it, and the error handler supplies
  // the text.
  http_->set_payload_max_length(MOST_BODY_BYTES);
  // cpp-httplib's own options include SO_REUSEPORT, with which a second server (another
  // database, an old build) would share the port and take half the players unseen.
  http_->set_socket_options([](int socket) {
    // SO_REUSEADDR lets a restarted server bind while connections of the previous run are still in
    // TIME_WAIT.
    int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  });
  Route();
}

// Defined here because the header only forward-declares httplib::Server, and unique_ptr needs the
// complete type to delete it.
ApiServer::~ApiServer() = default;

int ApiServer::Bind(const std::string& host, int port) {
  // Both ways of binding report failure as -1: port 0 returns the port the system picked, any
  // other port returns itself on success.
  int bound = port == 0 ? http_->bind_to_any_port(host) : (http_->bind_to_port(host, port) ? port : -1);
  if (bound <= 0) {
    throw std::runtime_error(
        fmt::format("cannot listen on {}:{} (the port is taken, or the address is not this machine's)", host, port));
  }
  // Has to follow the bind, since it finds the socket by its port among those already listening.
  WidenBacklog(bound);
  return bound;
}

// Blocks the calling thread, so Stop has to come from another one.
void ApiServer::Listen() { http_->listen_after_bind(); }

void ApiServer::Stop() { http_->stop(); }

void ApiServer::Route() {
  using Handler = void (ApiServer::*)(const httplib::Request&, httplib::Response&);
  // Wraps a member function as an httplib handler. The wrapper keeps this, so the server object
  // must stay where it is, and handlers run on several pool threads at once against the same
  // members.
  auto bind = [this](Handler handler) {
    return [this, handler](const httplib::Request& request, httplib::Response& response) {
      (this->*handler)(request, response);
    };
  };
  // The group captures exactly one path segment, which Version reads as matches[1].
  http_->Get(R"(/api/v1/app/version/([^/]+))", bind(&ApiServer::Version));
  http_->Get("/api/v1/refresh_token", bind(&ApiServer::RefreshToken));
  http_->Get("/api/v1/me", bind(&ApiServer::GetMe));
  http_->Put("/api/v1/me", bind(&ApiServer::PutMe));
  http_->Put("/api/v1/me/receipt-keys", bind(&ApiServer::PutReceiptKey));
  http_->Post("/api/v1/users/login", bind(&ApiServer::Login));
  http_->Post("/api/v1/users/phone_pin", bind(&ApiServer::PhonePin));
  http_->Post("/api/v1/auth", bind(&ApiServer::Auth));

  httplib::Server::HandlerWithResponse onError = [](const httplib::Request&, httplib::Response& response) {
    // The library calls this for every status from 400 up, including refusals the handlers wrote.
    // Those have a body and are left alone; an unknown path arrives with 404 and no body and gets
    // "Not found".
    if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    Refuse(response, response.status, StatusText(response.status));
    return httplib::Server::HandlerResponse::Handled;
  };
  http_->set_error_handler(std::move(onError));
  http_->set_exception_handler([](const httplib::Request& request, httplib::Response& response, std::exception_ptr e) {
    std::string reason = "unknown";
    int status = 500;
    try {
      // Rethrown so that the catch clauses can sort it by type: a StorageError becomes 503, the
      // rest stay at 500. The reason goes to the log only.
      std::rethrow_exception(e);
    } catch (const StorageError& error) {
      reason = error.what();
      status = 503;
    } catch (const std::exception& error) {
      reason = error.what();
    } catch (...) {
    }
    Log::Error(fmt::format("{} {} failed: {}", request.method, request.path, reason));
    // An empty message: the game shows its own words for a server error.
    Refuse(response, status, "");
  });
}

void ApiServer::Version(const httplib::Request& request, httplib::Response& response) {
  if (request.matches[1] != "android") {
    Refuse(response, 404, "No app version is kept for this platform");
    return;
  }
  Reply(response, 200, Json{{"version", settings_.minVersion}}.dump());
}

// An empty result means the 401 is already written. Storage is asked only when the header held a
// well-formed token.
std::optional<Account> ApiServer::Authorized(const httplib::Request& request, httplib::Response& response) {
  auto token = BearerToken(request);
  std::optional<Account> account;
  if (token) account = references_.storage.TokenAccount(Secrets::TokenHash(*token), references_.now());
  if (!account) RefuseUnauthorized(response);
  return account;
}

std::string ApiServer::TokenBody(const std::string& token, int64_t expiresAt) const {
  engine::DateTime expiry = engine::DateTime::UnixEpoch().AddSeconds(static_cast<double>(expiresAt));
  return Json{{"code", 0}, {"expire", expiry.ToRoundTripString()}, {"token", token}}.dump();
}

void ApiServer::RefreshToken(const httplib::Request& request, httplib::Response& response) {
  auto old = BearerToken(request);
  int64_t now = references_.now();
  std::string token = Secrets::NewToken();
  int64_t expiresAt = now + settings_.tokenLifetimeSeconds;
  // The old token is exchanged for the new one in a single storage call, which also decides
  // whether the old one is still good, so Authorized is not used here. Storage sees only hashes;
  // the new token itself leaves in the answer.
  if (!old || !references_.storage.RotateToken(Secrets::TokenHash(*old), Secrets::TokenHash(token), expiresAt, now)) {
    RefuseUnauthorized(response);
    return;
  }
  Reply(response, 200, TokenBody(token, expiresAt));
}

namespace {

Json Identities(int64_t accountId, const std::string& phone) {
  auto number = PhoneNumber::Parse(phone);
  // A stored number that does not parse shows as "-", so the identity is still listed.
  return Json::array({Json{{"id", accountId}, {"masked_platform_user_id", number ? number->Masked() : "-"}}});
}

}  // namespace

void ApiServer::GetMe(const httplib::Request& request, httplib::Response& response) {
  auto token = BearerToken(request);
  std::optional<MeRecord> me;
  if (token) me = references_.storage.FindMe(Secrets::TokenHash(*token), references_.now());
  if (!me) {
    RefuseUnauthorized(response);
    return;
  }
  // The stored text is sent as it is, without parsing. It already holds id and user_identities,
  // because PutMe sets them before storing.
  if (me->body) {
    Reply(response, 200, *me->body);
    return;
  }
  // No upload yet: the account's identity and nothing else, so the game keeps its own save.
  Reply(response, 200, Json{{"id", me->accountId}, {"user_identities", Identities(me->accountId, me->phone)}}.dump());
}

void ApiServer::PutMe(const httplib::Request& request, httplib::Response& response) {
  // The token is checked before the body is parsed, so an unauthorised upload costs no parsing.
  auto account = Authorized(request, response);
  if (!account) return;
  auto record = RequestObject(request, response);
  if (!record) return;
  UserModel model;
  try {
    // The model serves to validate the record and to audit its receipts. What gets stored is the
    // uploaded JSON object, not the model written out again.
    model = UserModelJson::Read(*record);
  } catch (const RecordReadError& error) {
    std::string reason = error.what();
    if (reason.size() > MOST_REASON_CHARS) reason.resize(MOST_REASON_CHARS);
    Refuse(response, 422, fmt::format("The record cannot be read: {}", reason));
    return;
  }
  if (auto refusal = receiptAudit_.Check(account->id, model, references_.now())) {
    Refuse(response, refusal->status, refusal->message);
    return;
  }
  (*record)["id"] = account->id;
  (*record)["user_identities"] = Identities(account->id, account->phone);
  std::string saveId = JsonBody::Text(*record, "save_id").value_or("");
  // Dumped after the identity fields are set, so an id sent by the client is replaced by the
  // account's own. The same text is committed and returned, and if Commit throws, the exception
  // handler answers instead of the 200.
  std::string body = record->dump();
  references_.committer.Commit(account->id, body, std::move(saveId));
  Reply(response, 200, body);
}

void ApiServer::PutReceiptKey(const httplib::Request& request, httplib::Response& response) {
  auto account = Authorized(request, response);
  if (!account) return;
  auto params = RequestObject(request, response);
  if (!params) return;
  auto key = JsonBody::Text(*params, "public_key");
  if (!key || !IsPublicKeyText(*key)) {
    Refuse(response, 400, "A receipt key is the base64 text of a 32-byte Ed25519 public key");
    return;
  }
  // Any result other than TooMany is answered with 200 and the key.
  if (receiptLedger_.AddKey(account->id, *key, references_.now()) == ReceiptLedger::KeyResult::TooMany) {
    Refuse(response, 409, "This account holds the receipt keys of too many devices");
    return;
  }
  Reply(response, 200, Json{{"public_key", *key}}.dump());
}

std::string ApiServer::ClientAddress(const httplib::Request& request) const {
  for (const std::string& proxy : settings_.trustedProxies) {
    // The header counts only when the direct peer is a listed proxy. The comparison is of text, so
    // the setting must spell the address as remote_addr does.
    if (proxy != request.remote_addr || !request.has_header("X-Forwarded-For")) continue;
    // The proxy appends the address it saw last.
    std::string forwarded = request.get_header_value("X-Forwarded-For");
    // The last entry is taken: "one, two" gives "two" once its leading space is trimmed. Entries
    // before it were already in the header when the proxy received it. A blank last entry falls
    // through to the peer's own address.
    size_t comma = forwarded.rfind(',');
    std::string last = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
    size_t first = last.find_first_not_of(' ');
    size_t end = last.find_last_not_of(' ');
    if (first != std::string::npos) return last.substr(first, end - first + 1);
  }
  return request.remote_addr;
}

// Shared by Login and PhonePin. The number and the SMS setup are checked before a PIN is made, so
// those refusals store nothing.
void ApiServer::SendPin(const std::string& phoneText, const httplib::Request& request, httplib::Response& response) {
  auto phone = PhoneNumber::Parse(phoneText);
  if (!phone) {
    Refuse(response, 400, "Enter a valid mobile number");
    return;
  }
  if (!references_.smsConfigured) {
    Refuse(response, 503, "This server cannot send PINs");
    return;
  }
  std::string pin = Secrets::NewPin();
  std::string salt = Secrets::NewSalt();
  // Storing comes before sending: this call applies the limits for the number and the client
  // address, and a refusal sends no SMS. Only the salt and the salted hash are handed over, not
  // the PIN.
  PinSendResult sent = references_.storage.StorePin(
      phone->Text(), ClientAddress(request), salt, Secrets::PinHash(salt, pin), references_.now(), settings_.pinLimits);
  if (sent != PinSendResult::Sent) {
    Refuse(response, 429, "Too many PIN requests; try again later");
    return;
  }
  try {
    references_.sms.Send(phone->Text(), pin);
  } catch (const std::runtime_error& error) {
    Log::Error(fmt::format("a PIN was not sent: {}", error.what()));
    Refuse(response, 502, "The PIN could not be sent; try again later");
    return;
  }
  // The PIN goes by SMS only, never in the answer.
  Reply(response, 200, Json{{"status", 0}, {"pin", ""}}.dump());
}

void ApiServer::Login(const httplib::Request& request, httplib::Response& response) {
  auto params = RequestObject(request, response);
  if (!params) return;
  auto platform = JsonBody::Text(*params, "platform");
  auto phone = JsonBody::Text(*params, "platform_user_id");
  if (!platform || *platform != MOBILE_PLATFORM || !phone) {
    Refuse(response, 400, "Sign in with a mobile number");
    return;
  }
  SendPin(*phone, request, response);
}

void ApiServer::PhonePin(const httplib::Request& request, httplib::Response& response) {
  auto params = RequestObject(request, response);
  if (!params) return;
  auto phone = JsonBody::Text(*params, "phone");
  // A missing phone goes on as empty text, leaving the answer to the number check in SendPin.
  SendPin(phone.value_or(""), request, response);
}

void ApiServer::Auth(const httplib::Request& request, httplib::Response& response) {
  auto params = RequestObject(request, response);
  if (!params) return;
  auto platform = JsonBody::Text(*params, "platform");
  auto phoneText = JsonBody::Text(*params, "platform_user_id");
  auto pin = JsonBody::Text(*params, "pin");
  if (!platform || *platform != MOBILE_PLATFORM || !phoneText) {
    Refuse(response, 400, "Sign in with a mobile number");
    return;
  }
  auto phone = PhoneNumber::Parse(*phoneText);
  if (!phone) {
    Refuse(response, 400, "Enter a valid mobile number");
    return;
  }
  // The PIN stays text, so a leading zero counts: "012345" passes, while "12345" and "12345a" are
  // refused before storage is asked.
  if (!pin || pin->size() != 6 || pin->find_first_not_of("0123456789") != std::string::npos) {
    Refuse(response, 400, "The PIN has six digits");
    return;
  }
  // One reading of the clock serves the PIN check, the account and the token's expiry, so they
  // agree on the moment.
  int64_t now = references_.now();
  // Only Accepted may leave the switch, as everything below signs the player in. A new PinCheck
  // value needs its own case that returns, or it would fall through to that code.
  switch (references_.storage.CheckPin(phone->Text(), *pin, now)) {
    case PinCheck::Wrong: Refuse(response, 403, "The PIN is wrong"); return;
    case PinCheck::Dead: Refuse(response, 403, "The PIN has expired; ask for a new one"); return;
    case PinCheck::Accepted: break;
  }
  int64_t accountId = references_.storage.AccountFor(phone->Text(), now);
  std::string token = Secrets::NewToken();
  int64_t expiresAt = now + settings_.tokenLifetimeSeconds;
  // Stored before the reply, so the token is known to storage by the time the client can use it.
  references_.storage.StoreToken(Secrets::TokenHash(token), accountId, expiresAt, now);
  Reply(response, 200, TokenBody(token, expiresAt));
}

}  // namespace driftline::server
