/*
 * Splits the gateway's URL once into origin and path, then posts each PIN with a client made for
 * that one call. Both the constructor and Send report failure by throwing.
 */
#include "SmsWebhook.h"

#include <httplib.h>

#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace driftline::server {

namespace {

constexpr int TIMEOUT_SECONDS = 5;

}  // namespace

SmsWebhook::SmsWebhook(const std::string& url) {
  std::string_view rest(url);
  std::string_view scheme;
  if (rest.starts_with("http://")) {
    scheme = "http://";
  } else if (rest.starts_with("https://")) {
    scheme = "https://";
  } else {
    throw std::invalid_argument("the SMS webhook is an http:// or https:// URL");
  }
  rest.remove_prefix(scheme.size());
  size_t slash = rest.find('/');
  // From "host:8080/send" this takes "host:8080" and leaves "/send" as the path. Without a slash,
  // npos takes everything and the path becomes "/".
  std::string_view authority = rest.substr(0, slash);
  if (authority.empty() || authority.find_first_of(" @?#") != std::string_view::npos) {
    throw std::invalid_argument("the SMS webhook URL needs a host (and no user name)");
  }
  origin_ = fmt::format("{}{}", scheme, authority);
  path_ = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  // The path goes into the HTTP request line, which a blank or a line break would split.
  if (path_.find_first_of(" \r\n") != std::string::npos) throw std::invalid_argument("the SMS webhook path has blanks");
}

void SmsWebhook::Send(std::string_view phone, std::string_view pin) {
  httplib::Client client(origin_);
  // The three limits count separately, so one send can last longer than five seconds.
  client.set_connection_timeout(TIMEOUT_SECONDS, 0);
  client.set_read_timeout(TIMEOUT_SECONDS, 0);
  client.set_write_timeout(TIMEOUT_SECONDS, 0);
  nlohmann::json body = {{"phone", phone}, {"pin", pin}};
  auto result = client.Post(path_, body.dump(), "application/json");
  // Without an answer there is no response object, so this comes before the status is read.
  if (!result)
    throw std::runtime_error(fmt::format("the SMS gateway cannot be reached ({})", httplib::to_string(result.error())));
  if (result->status < 200 || result->status >= 300) {
    throw std::runtime_error(fmt::format("the SMS gateway answered {}", result->status));
  }
}

}  // namespace driftline::server
