/*
 * Builds the server from the database upwards and serves it on a background thread until the
 * destructor stops it.
 */
#include "support/TestServer.h"

namespace serversupport {

using namespace driftline::server;

TestServer::TestServer(const std::string& database, ApiSettings settings) : database_(OpenDatabase(database)) {
  pool_ = std::make_unique<ConnectionPool>(*database_, 32);
  storage_ = std::make_unique<Storage>(*pool_);
  storage_->CreateSchema();
  // Reads now at each call, so a test's change of time takes effect at once.
  auto clock = [this] { return now.load(); };
  committer_ = std::make_unique<UploadCommitter>(*database_, clock);
  // Replaces whatever thread count the caller passed.
  settings.threads = 128;
  api_ = std::make_unique<ApiServer>(ApiServer::References{*storage_, *committer_, sms, true, clock}, settings);
  // Binding before the thread starts makes the port known when the constructor returns.
  port_ = api_->Bind("127.0.0.1", 0);
  listener_ = std::thread([this] { api_->Listen(); });
}

TestServer::~TestServer() {
  api_->Stop();
  listener_.join();
  committer_->Stop();
}

httplib::Client TestServer::Client() const {
  httplib::Client client("127.0.0.1", port_);
  client.set_connection_timeout(10, 0);
  client.set_read_timeout(30, 0);
  client.set_tcp_nodelay(true);
  return client;
}

}  // namespace serversupport
