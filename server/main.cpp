#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <thread>

#include <malloc.h>
#include <pthread.h>

#include <fmt/format.h>

#include "ApiServer.h"
#include "ConnectionPool.h"
#include "Database.h"
#include "Log.h"
#include "RevisionCommands.h"
#include "ServerOptions.h"
#include "SmsOutbox.h"
#include "SmsWebhook.h"
#include "Storage.h"
#include "UploadCommitter.h"

namespace {

using namespace driftline::server;

int64_t UnixNow() { return static_cast<int64_t>(std::time(nullptr)); }

sigset_t StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGHUP);
  return signals;
}

int Serve(const ServerOptions& options, Database& database, Storage& storage) {
  SmsRoutes sms;
  if (!options.smsOutbox.empty()) sms.Add(std::make_unique<SmsOutbox>(options.smsOutbox));
  if (!options.smsWebhook.empty()) sms.Add(std::make_unique<SmsWebhook>(options.smsWebhook));
  if (sms.empty()) Log::Info("no --sms-outbox or --sms-webhook: PIN requests are refused");
  UploadCommitter committer(database, UnixNow);
  ApiServer api({storage, committer, sms, !sms.empty(), UnixNow}, options.api);
  int port = api.Bind(options.host, options.port);

  // Stop signals are taken by one thread only, which stops the server from outside it.
  sigset_t signals = StopSignals();
  std::thread stopper([&api, signals] {
    int signal = 0;
    sigwait(&signals, &signal);
    Log::Info(fmt::format("signal {}: stopping", signal));
    api.Stop();
  });
  std::string scheme = options.api.tlsCert.empty() ? "http" : "https";
  std::string host = options.host.find(':') != std::string::npos ? fmt::format("[{}]", options.host) : options.host;
  std::printf("driftline-server: listening on %s://%s:%d (%s)\n", scheme.c_str(), host.c_str(), port,
              std::string(database.EngineName()).c_str());
  std::fflush(stdout);
  api.Listen();
  committer.Stop();
  // A stop that did not come from a signal (the listener failed): wake the stopper.
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  Log::Info("stopped");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ServerOptions options;
  try {
    options = ServerOptions::Parse(argc, argv);
  } catch (const std::invalid_argument& error) {
    std::cerr << "driftline-server: " << error.what() << "\n(driftline-server --help lists the options)\n";
    return 2;
  }
  if (options.command == ServerCommand::Help) {
    std::cout << options.helpText;
    return 0;
  }
  std::signal(SIGPIPE, SIG_IGN);
  // glibc hands freed memory of a thread's arena back at once, and every handing back
  // stops all the request threads for a TLB flush: keep what was freed for reuse.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  sigset_t signals = StopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // every thread made from here on inherits it
  try {
    auto database = OpenDatabase(options.database);
    ConnectionPool pool(*database, options.databaseConnections);
    Storage storage(pool);
    storage.CreateSchema();
    switch (options.command) {
      case ServerCommand::Revisions: return RevisionCommands::List(storage, options.phone, std::cout, std::cerr);
      case ServerCommand::Restore:
        return RevisionCommands::Restore(storage, options.phone, options.revision, UnixNow(), std::cout, std::cerr);
      default: return Serve(options, *database, storage);
    }
  } catch (const std::invalid_argument& error) {
    std::cerr << "driftline-server: " << error.what() << "\n";
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "driftline-server: " << error.what() << "\n";
    return 1;
  }
}
