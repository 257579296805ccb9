/*
 * Gives tests of the server client everything it needs in one process: stores, channels, an engine
 * to run frames and an HTTP server on the loopback. A test installs a handler with Answer, starts
 * a call on network, runs frames until a condition holds, then looks at raised, dialogs or log.
 * The handler is shared with the server and so is read and replaced under handlerMutex. The order
 * of the members is the order in which they are built and, reversed, torn down.
 */
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backend/NetworkManager.h"
#include "core/GameStateSO.h"
#include "core/PlayerPrefSO.h"
#include "device/CredentialStore.h"
#include "device/HttpClient.h"
#include "device/PreferenceStore.h"
#include "engine/frame/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Scene.h"
#include "localization/LocalizationService.h"
#include "primitives/ChannelCatalogue.h"
#include "primitives/Listen.h"
#include "primitives/StringVariable.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"
#include "engine/runtime/PackagedAssets.h"

namespace driftline::backendtest {

// The server client on a scene of its own, against a loopback server whose answers the test
// decides, with a profile on temporary stores and the game's own texts. Every channel the
// client raises is written into raised, in order.
class BackendFixture : public ::testing::Test {
 protected:
  using Reply = testsupport::LoopbackServer::Reply;
  using Request = testsupport::LoopbackServer::Request;
  static constexpr const char* TOKEN = "secret-token-0123456789";
  // Far enough ahead that the token counts as unexpired whenever the tests run.
  static constexpr const char* FAR_EXPIRY = "2099-01-01T00:00:00Z";

  void SetUp() override {
    // Added first, so that what the setup itself logs is captured too.
    engine::Log::AddSink(log);
    profile.ResetState();
    gameState.playerPrefSO = &profile;
    gameState.ResetState();
    network = AddNetworkManager(*engine.scene().CreateGameObject("NetworkManager"),
                                {.gameStateSO = &gameState,
                                 .playerPrefSO = &profile,
                                 .httpClient = &http,
                                 .messageMenuID = &messageMenuID,
                                 .blockerID = &blockerID},
                                channels);
    network->localization = &*service;
    // Points the production environment at the loopback server; this has to happen before a test
    // starts its first call.
    network->SetBaseUrls({{ServerEnvEnum::Production, server.BaseUrl()}});
    // Comes last: events raised while the client is being set up do not appear in raised.
    RecordChannels();
  }
  // Sinks are registered for the whole process, so without this the next test's lines would go
  // into this one's log as well.
  void TearDown() override { engine::Log::RemoveSink(log); }

  static Reply Answer(int status, std::string body) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
  }

  // Takes effect for requests the server handles from now on; one being handled is waited for, as
  // the lock is held during the whole call. A handler must therefore not call this overload, which
  // would deadlock on the mutex. The static one above takes no lock and is the one to build
  // replies with.
  void Answer(std::function<Reply(const Request&)> handler) {
    std::lock_guard lock(handlerMutex);
    handler_ = std::move(handler);
  }

  void GiveToken() { profile.SetAccessToken(TokenModel{0, FAR_EXPIRY, TOKEN}); }

  // Frames, with a little real time between them, until the condition holds or 5 s passed.
  bool FramesUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The condition is tested before the first frame, so one that holds already runs none.
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      // Game time runs ahead of real time here: with at least 1 ms of sleep per frame, 5 s allow
      // at most 5000 frames, about 83 s for the engine.
      engine.Frame(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asked again, so that a condition met by the last frame counts even when the time is up. It
    // must bear being called once more after it held.
    return done();
  }
  // True at once when no request is under way, so start the call first.
  bool FramesUntilIdle() {
    return FramesUntil([this] { return http.InFlight() == 0; });
  }

  // Compares whole entries as RecordChannels writes them, such as "preloadSuccess(true)" or "open
  // MessageMenu".
  bool Raised(const std::string& entry) const {
    for (const std::string& r : raised) {
      if (r == entry) return true;
    }
    return false;
  }

  // Built first and destroyed last, since the stores below keep their files in it.
  testsupport::TempDir dir;
  device::PreferenceStore preferences{dir.Path() / "preferences.db"};
  device::CredentialStore credentials{dir.Path()};
  PlayerPrefSO profile{preferences, credentials};
  std::optional<LocalizationService> service{std::in_place, preferences, engine::PackagedAssetsFolder()};
  GameStateSO gameState;
  ChannelCatalogue channels;
  StringVariable messageMenuID{"MessageMenu"};
  StringVariable blockerID{"Blocker"};
  std::mutex handlerMutex;
  // Until a test installs its own handler, each request is answered with 404 and an empty body.
  std::function<Reply(const Request&)> handler_ = [](const Request&) { return Answer(404, ""); };
  // Declared after the mutex and the handler it uses, so it is gone before they are.
  testsupport::LoopbackServer server{[this](const Request& r) {
    std::lock_guard lock(handlerMutex);
    return handler_(r);
  }};
  device::HttpClient http;
  // Declared after http, so the scene with the client goes before the HttpClient the client points
  // to.
  engine::Engine engine;
  engine::GameObject* probe = engine.scene().CreateGameObject("Probe");
  NetworkManager* network = nullptr;
  std::shared_ptr<engine::CaptureLogSink> log = std::make_shared<engine::CaptureLogSink>();
  std::vector<std::string> raised;
  std::vector<MessageMenuData> dialogs;

 private:
  void RecordChannels() {
    ChannelCatalogue& c = channels;
    // The listeners outlive this method, so they hold their own copy of the name.
    auto flag = [this](BoolGameEvent& channel, std::string name) {
      Listen(*probe, channel, [this, name](bool value) { raised.push_back(name + (value ? "(true)" : "(false)")); });
    };
    auto plain = [this](GameEvent& channel, std::string name) {
      Listen(*probe, channel, [this, name] { raised.push_back(name); });
    };
    auto menu = [this](StringGameEvent& channel, std::string name) {
      Listen(*probe, channel, [this, name](const std::string& id) { raised.push_back(name + " " + id); });
    };
    flag(c.networkPreloadSuccessEvent, "preloadSuccess");
    flag(c.preloadDataEvent, "preloadData");
    plain(c.networkPreloadFailEvent, "preloadFail");
    plain(c.networkSaveMeSuccessEvent, "saveMeSuccess");
    plain(c.refreshPlayerInfoEvent, "refreshPlayerInfo");
    plain(c.networkSendPinSuccessEvent, "sendPinSuccess");
    plain(c.networkAuthSuccessEvent, "authSuccess");
    menu(c.openMenuEvent, "open");
    menu(c.closeMenuEvent, "close");
    // The message alone goes into raised; the whole data is kept in dialogs, in the same order,
    // for checks on the rest.
    Listen(*probe, c.openMenuWithDataEvent, [this](const std::string& id, const MessageMenuData& data) {
      raised.push_back("dialog " + id + ": " + data.message);
      dialogs.push_back(data);
    });
  }
};

}  // namespace driftline::backendtest
