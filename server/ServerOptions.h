#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ApiServer.h"

namespace driftline::server {

enum class ServerCommand { Serve, Help, Revisions, Restore };

// The command line, every value checked.
struct ServerOptions {
  ServerCommand command = ServerCommand::Serve;
  std::string helpText;
  std::string host = "127.0.0.1";
  int port = 9004;
  std::string database = "sqlite:driftline-server.db";
  std::string smsOutbox;
  std::string smsWebhook;
  size_t databaseConnections = 32;
  ApiSettings api;
  std::string phone;  // revisions, restore
  int64_t revision = 0;  // restore

  // Throws std::invalid_argument with the reason for a value that cannot be used.
  static ServerOptions Parse(int argc, const char* const* argv);
};

// Two to four numbers joined by dots, as the game compares versions.
bool IsVersionText(const std::string& text);

}  // namespace driftline::server
