/*
 * Checks the two ways a PIN is sent out: SmsOutbox appends it to a private file, and SmsWebhook
 * posts it to an HTTP gateway. The outbox tests look at the file's content and mode in a temporary
 * folder. The webhook tests that send run a small HTTP server on a thread of its own, and what it
 * received is read once Send has returned.
 */
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "SmsOutbox.h"
#include "SmsWebhook.h"
#include "support/ReadFile.h"
#include "support/TempDir.h"

namespace {

using driftline::server::SmsOutbox;
using driftline::server::SmsWebhook;

TEST(SmsOutboxTest, LinesOfNumberAndPinInAFileOnlyItsOwnerReads) {
  testsupport::TempDir folder;
  std::string path = (folder.Path() / "outbox").string();
  SmsOutbox outbox(path);
  outbox.Send("852-91234567", "123456");
  outbox.Send("44-7700900123", "654321");
  EXPECT_EQ(testsupport::ReadFile(path), "852-91234567 123456\n44-7700900123 654321\n");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(SmsOutboxTest, AnOutboxOthersMayReadIsRefused) {
  testsupport::TempDir folder;
  std::string path = (folder.Path() / "outbox").string();
  std::ofstream(path) << "";
  // chmod sets the mode exactly, whatever umask the file was created under.
  chmod(path.c_str(), 0644);
  try {
    SmsOutbox outbox(path);
    FAIL() << "a readable outbox was taken";
  } catch (const std::invalid_argument& error) {
    EXPECT_NE(std::string(error.what()).find("0600"), std::string::npos) << error.what();
  }
  EXPECT_THROW(SmsOutbox((folder.Path() / "missing" / "outbox").string()), std::invalid_argument);
}

// A gateway on loopback that keeps what it was sent.
class Gateway {
 public:
  explicit Gateway(int status) {
    server_.Post("/sms", [this, status](const httplib::Request& request, httplib::Response& response) {
      body = request.body;
      type = request.get_header_value("Content-Type");
      response.status = status;
    });
    // Binding before the thread starts means port is set when the constructor returns.
    port = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~Gateway() {
    // stop makes listen_after_bind return, without which join would wait for ever.
    server_.stop();
    thread_.join();
  }
  std::string body;
  std::string type;
  int port = 0;

 private:
  httplib::Server server_;
  std::thread thread_;
};

TEST(SmsWebhookTest, PostsNumberAndPinAsJson) {
  Gateway gateway(200);
  SmsWebhook webhook("http://127.0.0.1:" + std::to_string(gateway.port) + "/sms");
  webhook.Send("852-91234567", "123456");
  // Parsed values are compared, so key order and spacing in the body do not matter.
  EXPECT_EQ(nlohmann::json::parse(gateway.body), (nlohmann::json{{"phone", "852-91234567"}, {"pin", "123456"}}));
  EXPECT_EQ(gateway.type, "application/json");
}

TEST(SmsWebhookTest, AGatewayThatRefusesOrIsAwayIsAFailureWithoutThePin) {
  Gateway refusing(500);
  // Three failures: status 500 from /sms, 404 from a path with no handler, and no connection on
  // port 1. The last is spelled as std::string because the list's elements must agree in type.
  for (const std::string& url :
       {"http://127.0.0.1:" + std::to_string(refusing.port) + "/sms",
        "http://127.0.0.1:" + std::to_string(refusing.port) + "/elsewhere", std::string("http://127.0.0.1:1/sms")}) {
    try {
      SmsWebhook(url).Send("852-91234567", "987654");
      FAIL() << url;
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()).find("987654"), std::string::npos) << error.what();
    }
  }
}

TEST(SmsWebhookTest, OnlyHttpUrlsWithAHostAreTaken) {
  for (const char* url :
       {"", "ftp://gateway/sms", "gateway/sms", "http://", "http:///sms", "http://user@host/sms", "http://host/a b"}) {
    // Braces are needed: SmsWebhook(url) as a statement would declare a variable named url.
    EXPECT_THROW(SmsWebhook{url}, std::invalid_argument) << url;
  }
  EXPECT_NO_THROW(SmsWebhook("https://sms.example/send"));
  EXPECT_NO_THROW(SmsWebhook("http://127.0.0.1:8080"));
}

}  // namespace
