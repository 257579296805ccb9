// driftline-server-load: PUT and GET /api/v1/me at many keep-alive connections, a fixed
// number of requests each, against a driftline-server it starts itself on loopback (SQLite
// or a PostgreSQL of its own, durable). Prints requests a second and p50/p99 latency, then
// the storage a player needs a day. Targets with SQLite: 20,000 uploads and 50,000
// downloads a second, p99 under 10 ms.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "ConnectionPool.h"
#include "Database.h"
#include "Storage.h"
#include "UploadCommitter.h"
#include "support/Api.h"
#include "support/Outbox.h"
#include "support/PostgresCluster.h"
#include "support/ServerProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

// One keep-alive HTTP/1.1 connection, one request at a time, as a game client holds it.
class Connection {
 public:
  // Opens a blocking TCP socket to the given port on the loopback address. The port and the
  // address go into the structure in network byte order, hence htons and htonl.
  explicit Connection(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    // Requests go out at once instead of waiting to be merged with later data, a delay that would
    // show up in the latencies.
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("cannot connect to the server");
    }
  }
  ~Connection() { close(fd_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The status of the answer; 0 when the connection broke.
  int Exchange(const std::string& request) {
    // send may take only part of the request, so the loop goes on from the first unsent byte.
    // MSG_NOSIGNAL turns a write to a closed connection into an error return, where SIGPIPE would
    // end the whole process.
    for (size_t sent = 0; sent < request.size();) {
      ssize_t n = send(fd_, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return 0;
      sent += static_cast<size_t>(n);
    }
    // Starting empty is right only because one request is outstanding at a time: the previous
    // answer was read to its end, so nothing of this one can be in the buffer yet.
    buffer_.clear();
    size_t headerEnd = std::string::npos;
    // The whole buffer is searched after each read, as the blank line that ends the headers can be
    // split between two reads.
    while ((headerEnd = buffer_.find("\r\n\r\n")) == std::string::npos) {
      if (!Receive()) return 0;
    }
    size_t length = 0;
    size_t at = buffer_.find("Content-Length: ");
    // 16 is the length of "Content-Length: ", and stoul stops at the carriage return after the
    // digits. A match past the headers belongs to the body and is ignored; without the header the
    // body counts as empty.
    if (at != std::string::npos && at < headerEnd) length = std::stoul(buffer_.substr(at + 16, 12));
    // The answer ends after the headers, the 4 bytes of the blank line and the body: with
    // headerEnd 120 and length 500, at 624 bytes. A body left unread would be taken for the start
    // of the next answer.
    while (buffer_.size() < headerEnd + 4 + length) {
      if (!Receive()) return 0;
    }
    // The status follows the 9 characters of "HTTP/1.1 ", and atoi stops at the space behind it.
    return buffer_.size() > 12 ? std::atoi(buffer_.c_str() + 9) : 0;
  }

 private:
  // Appends whatever one recv delivers, at most 16384 bytes. False means the peer closed (0) or
  // the read failed (negative); Exchange reports both as status 0.
  bool Receive() {
    char chunk[16384];
    ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<size_t>(n));
    return true;
  }

  int fd_;
  std::string buffer_;
};

struct Phase {
  double seconds = 0;
  // Sorted ascending by Drive, which Report relies on to pick percentiles by index. Failed
  // requests have an entry here too.
  std::vector<double> latenciesMs;
  int errors = 0;
};

// requests requests in all, shared by the connections; each connection sends its own.
Phase Drive(int port, const std::vector<std::vector<std::string>>& requests, int total) {
  // Threads draw request numbers from this one counter, so a fast connection sends more than a
  // slow one while the sum stays at total.
  std::atomic<int> next{0};
  // One list per thread, so recording a latency needs no lock; the outer vector keeps its size
  // while the threads run.
  std::vector<std::vector<double>> latencies(requests.size());
  std::atomic<int> errors{0};
  std::vector<std::thread> threads;
  auto start = Clock::now();
  for (size_t c = 0; c < requests.size(); ++c) {
    threads.emplace_back([&, c] {
      Connection connection(port);
      // The even share plus some slack, to keep reallocation out of the measured loop: 200,000
      // requests over 64 connections reserve 3,125 + 16 entries.
      latencies[c].reserve(static_cast<size_t>(total) / requests.size() + 16);
      for (int i; (i = next++) < total;) {
        const std::string& request = requests[c][static_cast<size_t>(i) % requests[c].size()];
        auto sent = Clock::now();
        int status = connection.Exchange(request);
        latencies[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        if (status != 200) ++errors;
        // A broken connection is not reopened: its request counts as an error and the other
        // threads draw the numbers that remain.
        if (status == 0) return;
      }
    });
  }
  // The threads hold references to this function's locals, and the lists and the error count are
  // complete only after the last join.
  for (auto& thread : threads) thread.join();
  Phase phase;
  phase.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (auto& list : latencies) phase.latenciesMs.insert(phase.latenciesMs.end(), list.begin(), list.end());
  std::sort(phase.latenciesMs.begin(), phase.latenciesMs.end());
  phase.errors = errors;
  return phase;
}

void Report(const char* what, const Phase& phase) {
  // Takes the sample at the truncated index q * (n - 1): of 200,000 samples, p99 is the one at
  // index 197,999.
  auto at = [&](double q) {
    return phase.latenciesMs.empty() ? 0.0 : phase.latenciesMs[static_cast<size_t>(q * (phase.latenciesMs.size() - 1))];
  };
  std::printf("%s: %zu requests in %.2f s = %.0f/s; p50 %.2f ms, p99 %.2f ms; %d errors\n", what,
              phase.latenciesMs.size(), phase.seconds, phase.latenciesMs.size() / phase.seconds, at(0.5), at(0.99),
              phase.errors);
}

std::string Request(const std::string& method, const std::string& token, const std::string& body) {
  std::string request = fmt::format("{} /api/v1/me HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer {}\r\n", method,
                                    token);
  if (!body.empty()) {
    request += fmt::format("Content-Type: application/json\r\nContent-Length: {}\r\n", body.size());
  }
  return request + "\r\n" + body;
}

// One player's day through the storage itself, on a clock of its own: an upload every
// ten seconds for the hours played.
void ReportStorage(const std::filesystem::path& folder, int hours) {
  auto database = driftline::server::OpenDatabase("sqlite:" + (folder / "day.db").string());
  driftline::server::ConnectionPool pool(*database, 2);
  driftline::server::Storage storage(pool);
  storage.CreateSchema();
  int64_t now = 1'800'000'000;
  // The clock reads now by reference, so each step of the loop below also moves the committer's
  // time.
  driftline::server::UploadCommitter committer(*database, [&] { return now; });
  int64_t account = storage.AccountFor("852-91234567", now);
  std::string record;
  for (int upload = 0; upload < hours * 360; ++upload, now += 10) {
    // The integer division comes first, so the record's progress rises by 10 once every 36
    // uploads, or six minutes: upload 35 gives 0, upload 36 gives 10.
    record = serversupport::PlayedRecord(upload / 36 * 10, "daysave000000001");
    committer.Commit(account, record, "daysave000000001");
  }
  committer.Stop();
  auto connection = database->Connect();
  auto rows = connection->Run("SELECT COUNT(*), COALESCE(SUM(LENGTH(body)), 0) FROM revisions");
  int64_t kept = rows.Integer(0, 0);
  int64_t bytes = rows.Integer(0, 1);
  std::printf(
      "storage: a %zu-byte record uploaded every 10 s for %d h of play keeps %lld revisions (%lld bytes) a day; "
      "with 30 days of hourly revisions an active player holds about %.0f KB\n",
      record.size(), hours, static_cast<long long>(kept), static_cast<long long>(bytes),
      (30.0 * bytes + record.size()) / 1024.0);
}

int Cores() {
  // Counts the cores this process may run on, which can be fewer than the machine has; 0 when the
  // mask cannot be read.
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("driftline-server-load: PUT and GET /api/v1/me on loopback, then the storage a player needs a day");
  std::string engine = "sqlite";
  int connections = 64;
  int requests = 200'000;
  int hours = 3;
  app.add_option("--engine", engine, "sqlite or postgresql (default sqlite)")
      ->check(CLI::IsMember({"sqlite", "postgresql"}));
  app.add_option("--connections", connections, "Keep-alive connections, one player each (default 64)")
      ->check(CLI::Range(1, 1000));
  app.add_option("--requests", requests, "Requests of each kind (default 200000)")->check(CLI::Range(1, 100'000'000));
  app.add_option("--hours", hours, "Hours a player plays a day, for the storage figure (default 3)")
      ->check(CLI::Range(1, 24));
  CLI11_PARSE(app, argc, argv);

  std::string pattern = (std::filesystem::temp_directory_path() / "driftline-load-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  std::filesystem::path folder = pattern;
  // Declared before the server, so on an early return the cluster is destroyed after it.
  std::unique_ptr<serversupport::PostgresCluster> cluster;
  std::string database = "sqlite:" + (folder / "server.db").string();
  if (engine == "postgresql") {
    std::string why;
    cluster = serversupport::PostgresCluster::Start(why, true);
    if (!cluster) {
      std::fprintf(stderr, "driftline-server-load: PostgreSQL cannot start: %s\n", why.c_str());
      return 1;
    }
    database = cluster->NewDatabase();
  }
  std::string outbox = (folder / "outbox").string();
  // Port 0 lets the system choose a free port, which WaitUntilListening returns. The PIN limit is
  // raised because all the players log in from the same address. Database connections follow the
  // load up to 300: 64 for 64 connections, 300 for 1,000.
  serversupport::ServerProcess server({"--listen", "127.0.0.1:0", "--database", database, "--sms-outbox", outbox,
                                       "--pin-sends-per-address", "1000000", "--threads",
                                       std::to_string(connections + 16), "--database-connections",
                                       std::to_string(std::min(connections, 300))});
  int port = server.WaitUntilListening();
  if (port == 0) {
    std::fprintf(stderr, "driftline-server-load: the server did not start: %s\n", server.err.c_str());
    return 1;
  }
  httplib::Client client("127.0.0.1", port);
  client.set_tcp_nodelay(true);
  std::vector<std::vector<std::string>> puts(static_cast<size_t>(connections));
  std::vector<std::vector<std::string>> gets(static_cast<size_t>(connections));
  for (int c = 0; c < connections; ++c) {
    std::string phone = fmt::format("61-4{:08}", c);
    // The login has to come first: it leaves the PIN in the outbox, where the next call picks it
    // up to obtain the token.
    serversupport::Call(client, "POST", "/api/v1/users/login", serversupport::LoginBody(phone).dump());
    auto auth = serversupport::Call(
        client, "POST", "/api/v1/auth",
        serversupport::LoginBody(phone, serversupport::PinFromOutbox(outbox, phone)).dump());
    std::string token = auth.json.value("token", "");
    // Eight different records per player, so that uploads vary: player 3 gets 300 to 370 in steps
    // of 10, below player 4's 400.
    for (int r = 0; r < 8; ++r) {
      puts[c].push_back(
          Request("PUT", token, serversupport::PlayedRecord(c * 100 + r * 10, fmt::format("load{:012}", c))));
    }
    gets[c].push_back(Request("GET", token, ""));
  }
  std::printf("driftline-server-load: %d cores usable (%u in the machine), %s, %d connections\n", Cores(),
              std::thread::hardware_concurrency(), engine.c_str(), connections);
  // Uploads run before downloads, so the GET phase works against records already stored. Each
  // warm-up's result is dropped.
  Drive(port, puts, connections * 20);  // warm up
  Report("PUT /api/v1/me", Drive(port, puts, requests));
  Drive(port, gets, connections * 20);
  Report("GET /api/v1/me", Drive(port, gets, requests));
  // The server ends before the storage figure is worked out, and before its database cluster and
  // folder go. ReportStorage uses SQLite whichever engine was chosen.
  server.Signal(SIGTERM);
  server.Finish();
  ReportStorage(folder, hours);
  cluster.reset();
  std::filesystem::remove_all(folder);
  return 0;
}
