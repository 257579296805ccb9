/*
 * Turns the command line into a ServerOptions, or throws std::invalid_argument with the reason.
 * CLI11 writes into the fields by reference and runs each option's own check during the parse;
 * rules that span several options are settled after it. Help and the two subcommands return early,
 * so the listen address and the certificate pair are looked at only when the server is to run.
 */
#include "ServerOptions.h"

#include <arpa/inet.h>

#include <charconv>
#include <stdexcept>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "PhoneNumber.h"

namespace driftline::server {

namespace {

// inet_pton reads numeric addresses only and never looks up a name. The buffer has the size of the
// larger IPv6 form and serves both families.
bool IsAddress(const std::string& host) {
  unsigned char buffer[sizeof(in6_addr)];
  return inet_pton(AF_INET, host.c_str(), buffer) == 1 || inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

// HOST:PORT, [IPv6]:PORT; the host is an address or "localhost", the port 0 (any free one) to 65535.
void ParseListen(const std::string& text, ServerOptions& options) {
  // The last colon separates the port, because an IPv6 host has colons of its own: "[::1]:9004"
  // splits into "[::1]" and "9004".
  size_t colon = text.rfind(':');
  if (colon == std::string::npos) throw std::invalid_argument(fmt::format("--listen: \"{}\" is not HOST:PORT", text));
  std::string host = text.substr(0, colon);
  std::string port = text.substr(colon + 1);
  // inet_pton does not accept the brackets, so they come off first; "[]" is left as it is and then
  // fails the address check.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host != "localhost" && !IsAddress(host)) {
    throw std::invalid_argument(fmt::format("--listen: \"{}\" is not an IP address or localhost", host));
  }
  int value = -1;
  auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
  // from_chars stops at the first character that is not a digit without reporting an error, so end
  // must be compared too: "80x" yields 80 but stops before the x.
  if (port.empty() || error != std::errc() || end != port.data() + port.size() || value < 0 || value > 65535) {
    throw std::invalid_argument(fmt::format("--listen: the port \"{}\" is not a number from 0 to 65535", port));
  }
  options.host = host;
  options.port = value;
}

// A CLI11 validator answers with an empty text for a good value and with the complaint otherwise.
std::string CheckVersion(const std::string& text) {
  return IsVersionText(text) ? "" : "two to four numbers joined by dots, such as 1.2.0";
}

std::string CheckPhone(const std::string& text) {
  return PhoneNumber::Parse(text) ? "" : "a dial code, a hyphen and 4 to 15 digits, such as 852-91234567";
}

std::string CheckProxy(const std::string& text) { return IsAddress(text) ? "" : "an IP address"; }

// The main command and both subcommands each get this option, and all of them write the same
// field, so later code need not know where it was given.
void AddDatabase(CLI::App& app, ServerOptions& options) {
  app.add_option("--database", options.database, "sqlite:PATH or postgresql://… (default sqlite:driftline-server.db)");
}

}  // namespace

bool IsVersionText(const std::string& text) {
  int parts = 0;
  size_t start = 0;
  while (true) {
    size_t dot = text.find('.', start);
    std::string_view part = std::string_view(text).substr(start,
                                                          dot == std::string::npos ? std::string::npos : dot - start);
    // An empty part catches doubled and trailing dots: "1.2." ends with a part of no characters.
    // Nine digits at most keep a part within 32 bits.
    if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string_view::npos) return false;
    ++parts;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts >= 2 && parts <= 4;
}

ServerOptions ServerOptions::Parse(int argc, const char* const* argv) {
  ServerOptions options;
  CLI::App app("driftline-server: the game's backend (records, accounts, PINs)", "driftline-server");
  // CLI11's own help flag would end the parse with an exception, which the catch below would turn
  // into an error. The plain flag added next lets help come back as a command.
  app.set_help_flag();
  bool help = false;
  app.add_flag("-h,--help", help, "Print this help and exit");
  std::string listen = "127.0.0.1:9004";
  app.add_option("--listen", listen, "HOST:PORT to listen on (default 127.0.0.1:9004; port 0 picks a free one)");
  AddDatabase(app, options);
  app.add_option("--min-version", options.api.minVersion, "Lowest app version accepted (default 0.1.0)")
      ->check(CLI::Validator(CheckVersion, "VERSION"));
  app.add_option("--sms-outbox", options.smsOutbox, "Append \"NUMBER PIN\" lines to FILE (made 0600)");
  app.add_option("--sms-webhook", options.smsWebhook, "POST {\"phone\",\"pin\"} as JSON to this SMS gateway URL");
  app.add_option("--tls-cert", options.api.tlsCert, "PEM certificate: serve HTTPS (with --tls-key)")
      ->check(CLI::ExistingFile);
  app.add_option("--tls-key", options.api.tlsKey, "PEM private key of --tls-cert")->check(CLI::ExistingFile);
  app.add_option("--threads", options.api.threads, "Request threads; one per open connection (default 128)")
      ->check(CLI::Range(1, 4096));
  app.add_option("--database-connections", options.databaseConnections, "Database connections (default 32)")
      ->check(CLI::Range(1, 1000));
  app.add_option("--token-lifetime", options.api.tokenLifetimeSeconds,
                 "Seconds an access token lives (default 30 days)")
      ->check(CLI::Range(int64_t{1}, int64_t{366} * 24 * 3600));
  app.add_option("--pin-sends-per-address", options.api.pinLimits.perAddress,
                 "PIN sends an hour from one client address (default 20; 5 an hour per number)")
      ->check(CLI::Range(1, 1'000'000));
  app.add_option("--product-catalogue", options.api.productCatalogue,
                 "The game's packs, which receipts are checked against (default the build's content/iap.json)")
      ->check(CLI::ExistingFile);
  app.add_option("--trusted-proxy", options.api.trustedProxies,
                 "Address of a load balancer whose X-Forwarded-For names the client (repeatable)")
      ->check(CLI::Validator(CheckProxy, "ADDRESS"));

  CLI::App* revisions = app.add_subcommand("revisions", "List the kept revisions of a player's record");
  AddDatabase(*revisions, options);
  revisions->add_option("--phone", options.phone, "The account's number, DIAL-NUMBER")
      ->required()
      ->check(CLI::Validator(CheckPhone, "PHONE"));
  CLI::App* restore = app.add_subcommand("restore", "Make a kept revision the player's newest record");
  AddDatabase(*restore, options);
  restore->add_option("--phone", options.phone, "The account's number, DIAL-NUMBER")
      ->required()
      ->check(CLI::Validator(CheckPhone, "PHONE"));
  restore->add_option("--revision", options.revision, "The revision's number, as revisions lists it")
      ->required()
      ->check(CLI::PositiveNumber);
  // No subcommand at all is valid and leaves the command at its default, Serve.
  app.require_subcommand(0, 1);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    throw std::invalid_argument(error.what());
  }
  if (help) {
    options.command = ServerCommand::Help;
    // The mode All also prints the options of the subcommands.
    options.helpText = app.help("", CLI::AppFormatMode::All);
    return options;
  }
  if (revisions->parsed() || restore->parsed()) {
    options.command = revisions->parsed() ? ServerCommand::Revisions : ServerCommand::Restore;
    bool serverOption = false;
    // get_options lists the main command's options, not those of a subcommand. So "--database
    // sqlite:a.db revisions" is refused, while "revisions --database sqlite:a.db" passes.
    for (const CLI::Option* option : app.get_options()) serverOption = serverOption || option->count() > 0;
    if (serverOption) {
      throw std::invalid_argument("revisions and restore take --database after their name, and no server option");
    }
    return options;
  }
  ParseListen(listen, options);
  // Differs when exactly one of the two is given; both or neither are accepted.
  if (options.api.tlsCert.empty() != options.api.tlsKey.empty()) {
    throw std::invalid_argument("--tls-cert and --tls-key go together");
  }
  return options;
}

}  // namespace driftline::server
