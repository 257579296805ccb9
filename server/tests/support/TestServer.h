#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>

#include "ApiServer.h"
#include "ConnectionPool.h"
#include "Database.h"
#include "SmsSender.h"
#include "Storage.h"
#include "UploadCommitter.h"

namespace serversupport {

// The PINs the server sent, by number.
class CapturedSms : public driftline::server::SmsSender {
 public:
  void Send(std::string_view phone, std::string_view pin) override {
    std::lock_guard lock(mutex_);
    // Thrown before anything is recorded, so a failed send leaves the last PIN and the count as
    // they were.
    if (failing) throw std::runtime_error("the gateway is down");
    last_[std::string(phone)] = std::string(pin);
    ++sent_;
  }
  std::string Last(const std::string& phone) {
    std::lock_guard lock(mutex_);
    // A number that was sent nothing gives "".
    return last_[phone];
  }
  int Sent() {
    std::lock_guard lock(mutex_);
    return sent_;
  }
  std::atomic<bool> failing{false};

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> last_;
  int sent_ = 0;
};

// The whole server in this process on a free loopback port, on a clock the test moves.
class TestServer {
 public:
  static constexpr int64_t START = 1'800'000'000;  // 2027-01-15 08:00:00 UTC

  explicit TestServer(const std::string& database, driftline::server::ApiSettings settings = {});
  ~TestServer();

  httplib::Client Client() const;
  int Port() const { return port_; }
  driftline::server::Database& Db() { return *database_; }
  driftline::server::Storage& Store() { return *storage_; }

  std::atomic<int64_t> now{START};
  CapturedSms sms;

 private:
  // The order matters: members are destroyed from the last to the first, so each part goes before
  // those it was built on.
  std::unique_ptr<driftline::server::Database> database_;
  std::unique_ptr<driftline::server::ConnectionPool> pool_;
  std::unique_ptr<driftline::server::Storage> storage_;
  std::unique_ptr<driftline::server::UploadCommitter> committer_;
  std::unique_ptr<driftline::server::ApiServer> api_;
  std::thread listener_;
  int port_ = 0;
};

}  // namespace serversupport
