#pragma once
#include <string>

#include "SmsSender.h"

namespace driftline::server {

// A JSON POST {"phone": …, "pin": …} to an SMS gateway; any answer but 2xx is a failure.
class SmsWebhook : public SmsSender {
 public:
  // Takes http:// or https:// URLs with a host; refuses (std::invalid_argument) others.
  explicit SmsWebhook(const std::string& url);
  void Send(std::string_view phone, std::string_view pin) override;

 private:
  std::string origin_;  // scheme://host[:port]
  std::string path_;
};

}  // namespace driftline::server
