#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace driftline::server {

// Where a PIN goes to reach the player's phone.
class SmsSender {
 public:
  virtual ~SmsSender() = default;
  // Throws std::runtime_error (without the PIN in its text) when the message did not go out.
  virtual void Send(std::string_view phone, std::string_view pin) = 0;
};

// Every route of the server; a PIN is sent when every route took it.
class SmsRoutes : public SmsSender {
 public:
  void Add(std::unique_ptr<SmsSender> route) { routes_.push_back(std::move(route)); }
  bool empty() const { return routes_.empty(); }
  void Send(std::string_view phone, std::string_view pin) override {
    for (auto& route : routes_) route->Send(phone, pin);
  }

 private:
  std::vector<std::unique_ptr<SmsSender>> routes_;
};

}  // namespace driftline::server
