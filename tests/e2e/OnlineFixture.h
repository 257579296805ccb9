/*
 * Runs the composed game against an HTTP server that the test controls, so that requests travel
 * over real connections. The server keeps a version and a record: an upload replaces the record,
 * and the next download returns it. The fixture can first fill the stores in an offline session;
 * the test then starts the game on the chosen server and runs frames until the answers are in.
 * Test and request handler share the server's state under one mutex.
 */
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/PlayerPrefSO.h"
#include "e2e/GameFixture.h"
#include "engine/runtime/Log.h"
#include "engine/ui/RectTransform.h"
#include "framework/MenuManager.h"
#include "support/LoopbackServer.h"

namespace driftline::e2e {

// A server of the test's making on loopback: it answers the version, the token refresh,
// the record's download and upload as the real one would, keeping the uploaded record, and
// can be told to answer otherwise.
class FakeBackend {
 public:
  using Request = testsupport::LoopbackServer::Request;
  using Reply = testsupport::LoopbackServer::Reply;

  std::string BaseUrl() const { return server_.BaseUrl(); }
  std::vector<Request> Requests() const { return server_.Requests(); }
  // Uploads alone, in the order of the request list, so a test can count them or read the last
  // body.
  std::vector<Request> Puts() const {
    std::vector<Request> puts;
    for (const Request& r : server_.Requests()) {
      if (r.method == "PUT") puts.push_back(r);
    }
    return puts;
  }

  void SetVersion(std::string version) {
    std::lock_guard lock(mutex_);
    version_ = std::move(version);
  }
  void SetRecord(std::string record) {
    std::lock_guard lock(mutex_);
    record_ = std::move(record);
  }
  std::string Record() const {
    std::lock_guard lock(mutex_);
    return record_;
  }
  // Every answer from now on, instead of the usual ones.
  void AnswerEverything(std::function<Reply(const Request&)> answer) {
    // An empty function brings the usual answers back. The function runs with the mutex held, so
    // it must not call the setters or Record(), which would lock it again.
    std::lock_guard lock(mutex_);
    override_ = std::move(answer);
  }

 private:
  static Reply Json(int status, std::string body) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
  }

  Reply Handle(const Request& r) {
    std::lock_guard lock(mutex_);
    if (override_) return override_(r);
    if (r.path == "/api/v1/app/version/android") return Json(200, nlohmann::json{{"version", version_}}.dump());
    if (r.path == "/api/v1/refresh_token") {
      return Json(200, R"({"code":0,"expire":"2099-06-01T00:00:00Z","token":"refreshed-token"})");
    }
    if (r.path == "/api/v1/me" && r.method == "GET") return Json(200, record_);
    if (r.path == "/api/v1/me" && r.method == "PUT") {
      // The answer is the uploaded record plus what the server itself assigns: {"gem":5} comes
      // back with the id 501 and one linked identity, and later downloads return the same.
      nlohmann::json stored = nlohmann::json::parse(r.body);
      stored["id"] = 501;
      stored["user_identities"] = nlohmann::json::array({{{"id", 1}, {"masked_platform_user_id", "852-****4567"}}});
      record_ = stored.dump();
      return Json(200, record_);
    }
    if (r.path == "/api/v1/users/login" || r.path == "/api/v1/users/phone_pin") return Json(200, R"({"status":1})");
    if (r.path == "/api/v1/auth") {
      // A body without a pin counts as a wrong pin and gets the 401 as well.
      if (nlohmann::json::parse(r.body).value("pin", "") != "246810") {
        return Json(401, R"({"err_code":400,"message":"The PIN is not right."})");
      }
      return Json(200, R"({"code":0,"expire":"2099-06-01T00:00:00Z","token":"linked-by-pin"})");
    }
    return Json(404, R"({"err_code":404,"message":"not found"})");
  }

  mutable std::mutex mutex_;
  std::string version_ = "0.1";
  std::string record_ = "{}";
  std::function<Reply(const Request&)> override_;
  // Declared last, so it starts after the members its handler uses and is destroyed before them.
  testsupport::LoopbackServer server_{[this](const Request& r) { return Handle(r); }};
};

// The game against a server over real HTTP on loopback.
class OnlineFixture : public GameFixture {
 protected:
  static constexpr const char* TOKEN = "linked-token-abcdef";

  void SetUp() override { engine::Log::AddSink(log); }
  void TearDown() override {
    // The game closes while the sink is still attached, so what it logs on the way out is captured
    // too.
    QuitGame();
    engine::Log::RemoveSink(log);
  }

  // A player who played offline before: the record and a token in the stores.
  void PlayedBefore(const std::function<void(UserModel&)>& change, bool withToken = true) {
    ServerChoice wanted = server;
    // This first session runs offline, so the server's request list holds nothing from it. The
    // wanted server is put back at the end, and the test starts the game itself.
    server = ServerChoice::Offline();
    StartGame();
    change(User());
    Assets().playerPrefSO.SaveUserInPlayerPref();
    Assets().playerPrefSO.SetHasShownTutorial(true);
    if (withToken) Assets().playerPrefSO.SetAccessToken(TokenModel{0, "2099-01-01T00:00:00Z", TOKEN});
    QuitGame();
    server = wanted;
  }

  // Frames, with a little real time between them, until the condition holds or 5 s passed.
  bool FramesUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      Step(1);
      // The pause gives the network real time to answer. Game time runs ahead meanwhile: 60 rounds
      // make a game second but may take far less real time.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asked once more, because the last frame may have met the condition just as the time ran out.
    return done();
  }
  bool FramesUntilIdle() {
    // True at once when nothing has been sent, so the request has to be under way before this is
    // called.
    return FramesUntil([this] { return Assets().httpClient.InFlight() == 0; });
  }

  bool IsOpen(const std::string& id) {
    const auto& opened = Parts().menuManager->AllOpenedMenus();
    return std::find(opened.begin(), opened.end(), id) != opened.end();
  }
  static engine::Vector2 Centre(const engine::Component& c) {
    engine::UiRect r = c.GetComponent<engine::RectTransform>()->screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }

  std::shared_ptr<engine::CaptureLogSink> log = std::make_shared<engine::CaptureLogSink>();
};

}  // namespace driftline::e2e
