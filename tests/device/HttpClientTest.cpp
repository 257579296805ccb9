/*
 * Runs the HTTP client against a small server on the loopback address and checks that each request
 * ends in one outcome, delivered from Pump and not from Send. A test queues requests with Send,
 * whose handlers append to a vector, then PumpUntil drives the client until enough outcomes
 * arrived. An outcome is either an answer, with connected set and any status, or a failure, with
 * connected false and an error text.
 */
#include "device/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "support/LoopbackServer.h"

namespace {

using testsupport::LoopbackServer;
using Reply = LoopbackServer::Reply;

// Pumps as a frame loop would until the outcomes arrived or five seconds passed.
std::vector<device::HttpResponse> PumpUntil(device::HttpClient& client, std::vector<device::HttpResponse>& outcomes,
                                            std::size_t count) {
  // The steady clock cannot jump when the system time is set. Running out of time is no failure
  // here; the caller's check of the outcome count finds it.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (outcomes.size() < count && std::chrono::steady_clock::now() < deadline) {
    // The vector grows through handlers that run inside this call, so without it the loop would
    // only wait for the deadline.
    client.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return outcomes;
}

Reply Answer(int status, std::string body) {
  Reply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

device::HttpRequest Get(std::string url, std::string method = "GET") {
  device::HttpRequest request;
  request.method = std::move(method);
  request.url = std::move(url);
  return request;
}

device::HttpClient::Done Into(std::vector<device::HttpResponse>& outcomes) {
  // The vector is captured by reference, so it must still exist whenever Pump may run the handler.
  return [&outcomes](const device::HttpResponse& r) { outcomes.push_back(r); };
}

TEST(HttpClientTest, SendsMethodHeadersAndBodyAndDeliversTheAnswerOnlyWhenPumped) {
  LoopbackServer server([](const LoopbackServer::Request&) { return Answer(200, R"({"ok":1})"); });
  device::HttpClient client;
  std::vector<device::HttpResponse> outcomes;
  device::HttpRequest put = Get(server.BaseUrl() + "/api/v1/me", "PUT");
  put.headers = {{"Authorization", "Bearer abc"}};
  put.body = R"({"level":3})";
  put.contentType = "application/json";
  client.Send(put, Into(outcomes));
  EXPECT_TRUE(outcomes.empty()) << "an outcome arrives only from Pump";

  PumpUntil(client, outcomes, 1);
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_TRUE(outcomes[0].connected);
  EXPECT_EQ(outcomes[0].status, 200);
  EXPECT_EQ(outcomes[0].body, R"({"ok":1})");
  ASSERT_EQ(server.Requests().size(), 1u);
  const LoopbackServer::Request seen = server.Requests()[0];
  EXPECT_EQ(seen.method, "PUT");
  EXPECT_EQ(seen.path, "/api/v1/me");
  // The server's record is looked up by lower-case names, although the request spelled them with
  // capitals.
  EXPECT_EQ(seen.headers.at("authorization"), "Bearer abc");
  EXPECT_EQ(seen.headers.at("content-type"), "application/json");
  EXPECT_EQ(seen.body, R"({"level":3})");
  // A delivered request no longer counts as in flight.
  EXPECT_EQ(client.InFlight(), 0u);
}

TEST(HttpClientTest, AnErrorStatusIsAnAnswerWithItsBody) {
  LoopbackServer server([](const LoopbackServer::Request&) { return Answer(500, "oops"); });
  device::HttpClient client;
  std::vector<device::HttpResponse> outcomes;
  client.Send(Get(server.BaseUrl() + "/x"), Into(outcomes));
  PumpUntil(client, outcomes, 1);
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_TRUE(outcomes[0].connected);
  EXPECT_EQ(outcomes[0].status, 500);
  EXPECT_EQ(outcomes[0].body, "oops");
}

struct BrokenCase {
  const char* name;
  Reply reply;
};

// Each ends in exactly one failure without an answer, and the client stays usable.
TEST(HttpClientTest, EveryBrokenAnswerIsOneFailure) {
  std::vector<BrokenCase> cases = {
      {"garbage instead of HTTP", Answer(200, "")},
      {"hung up without a word", Answer(200, "")},
      {"later than the timeout", Answer(200, "{}")},
  };
  // Holds no status line, so the client cannot read it as an answer.
  cases[0].reply.raw = "\x01\x02 not http at all\r\n\r\n";
  cases[1].reply.hangUp = true;
  // Due 1500 ms after the request, against a total timeout of 300 ms, so the client gives up long
  // before it comes.
  cases[2].reply.delayMs = 1500;
  for (const BrokenCase& c : cases) {
    LoopbackServer server([&c](const LoopbackServer::Request&) { return c.reply; });
    device::HttpClient client;
    client.totalTimeoutMs = 300;
    std::vector<device::HttpResponse> outcomes;
    client.Send(Get(server.BaseUrl() + "/x"), Into(outcomes));
    PumpUntil(client, outcomes, 1);
    // PumpUntil stops at the first outcome. Waiting a little and pumping once more gives a wrongly
    // repeated one the chance to appear before the count is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    client.Pump();
    ASSERT_EQ(outcomes.size(), 1u) << c.name;
    EXPECT_FALSE(outcomes[0].connected) << c.name;
    EXPECT_FALSE(outcomes[0].error.empty()) << c.name;
    EXPECT_TRUE(outcomes[0].body.empty()) << c.name;
  }
}

TEST(HttpClientTest, ARefusedConnectionAndABadAddressFailLaterNotInsideSend) {
  device::HttpClient client;
  std::vector<device::HttpResponse> outcomes;
  // Three different failures: a port where nobody listens, a scheme that is not HTTP, and a method
  // the client does not take.
  client.Send(Get("http://127.0.0.1:" + std::to_string(testsupport::ClosedLoopbackPort()) + "/x"), Into(outcomes));
  client.Send(Get("ftp://127.0.0.1/x"), Into(outcomes));
  client.Send(Get("http://127.0.0.1/x", "PATCH"), Into(outcomes));
  // Even a request that could be refused at a glance must wait for Pump, so callers never have
  // their handler run inside Send.
  EXPECT_TRUE(outcomes.empty());
  PumpUntil(client, outcomes, 3);
  ASSERT_EQ(outcomes.size(), 3u);
  for (const device::HttpResponse& r : outcomes) {
    EXPECT_FALSE(r.connected);
    EXPECT_FALSE(r.error.empty());
  }
}

TEST(HttpClientTest, AnAnswerTooLargeForARecordFails) {
  LoopbackServer server([](const LoopbackServer::Request&) {
    // Ten bytes over the limit. The whole answer becomes a failure; it is not handed over cut
    // short.
    return Answer(200, std::string(device::HttpClient::MAX_RESPONSE_BYTES + 10, 'x'));
  });
  device::HttpClient client;
  std::vector<device::HttpResponse> outcomes;
  client.Send(Get(server.BaseUrl() + "/big"), Into(outcomes));
  PumpUntil(client, outcomes, 1);
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_FALSE(outcomes[0].connected);
}

TEST(HttpClientTest, AHandlerMaySendTheNextRequestAndAThrowingOneCostsNoOtherOutcome) {
  LoopbackServer server([](const LoopbackServer::Request& r) { return Answer(200, r.path); });
  device::HttpClient client;
  std::vector<device::HttpResponse> outcomes;
  client.Send(Get(server.BaseUrl() + "/first"), [&](const device::HttpResponse& r) {
    outcomes.push_back(r);
    // Sends while Pump is still running this handler, so Pump has to cope with a request being
    // added during delivery.
    client.Send(Get(server.BaseUrl() + "/second"), Into(outcomes));
    // Thrown after the second request is queued. Pump must keep the exception to itself, or it
    // would leave PumpUntil and end the test before the second outcome.
    throw std::runtime_error("handler failed");
  });
  PumpUntil(client, outcomes, 2);
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(outcomes[0].body, "/first");
  EXPECT_EQ(outcomes[1].body, "/second");
}

}  // namespace
