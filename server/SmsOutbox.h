#pragma once
#include <mutex>
#include <string>

#include "SmsSender.h"

namespace driftline::server {

// A file of lines "NUMBER PIN", for a player on this machine and for tests. Only its owner
// may read it (0600).
class SmsOutbox : public SmsSender {
 public:
  // Makes the file when it is missing; refuses (std::invalid_argument) one that others may
  // read or that cannot be written.
  explicit SmsOutbox(std::string path);
  void Send(std::string_view phone, std::string_view pin) override;

 private:
  std::string path_;
  std::mutex mutex_;
};

}  // namespace driftline::server
