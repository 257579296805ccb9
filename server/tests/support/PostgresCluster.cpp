/*
 * Runs a private PostgreSQL for tests by calling initdb and pg_ctl as child processes, and creates
 * databases in it through libpq. Start builds a cluster in a new folder, while Attach wraps one
 * that already runs in a given folder. Shared chooses between them once per process and remembers
 * the outcome, even a failure. Trouble with starting is reported through why, but NewDatabase
 * throws. Ownership decides whether the destructor stops the server and deletes its folder.
 */
#include "support/PostgresCluster.h"

#include <libpq-fe.h>
#include <pwd.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include <fmt/format.h>

namespace serversupport {

namespace {

constexpr const char* USER = "driftline";
constexpr int PORT = 5432;

// The first folder that holds initdb wins, so 15 is preferred to 16 and 17; "" when none does.
std::string Binaries() {
  for (const char* folder :
       {"/usr/lib/postgresql/15/bin", "/usr/lib/postgresql/16/bin", "/usr/lib/postgresql/17/bin"}) {
    if (std::filesystem::exists(std::filesystem::path(folder) / "initdb")) return folder;
  }
  return "";
}

// Runs the command (as the unprivileged user when this is root), output into log; its exit code.
int Run(std::vector<std::string> command, const std::string& log) {
  // initdb and the server refuse to run as root, hence the change of user.
  if (geteuid() == 0) command.insert(command.begin(), {"runuser", "-u", "nobody", "--"});
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      dup2(fd, STDOUT_FILENO);
      dup2(fd, STDERR_FILENO);
    }
    std::vector<char*> argv;
    for (auto& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails. _exit skips the exit handlers and stream buffers that fork
    // copied from the parent; 127 is the shell's code for a command not found.
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) < 0) return -1;
  // A child ended by signal 9 gives 137, so a crash cannot pass for success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The last line that is not empty, or "" when the file cannot be read.
std::string LastLines(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::string last;
  while (std::getline(in, line)) {
    if (!line.empty()) last = line;
  }
  return last;
}

// A host that begins with a slash makes libpq use the Unix socket in that folder.
std::string Connection(const std::string& folder, const std::string& database) {
  return fmt::format("postgresql:///{}?host={}&port={}&user={}", database, folder, PORT, USER);
}

}  // namespace

std::unique_ptr<PostgresCluster> PostgresCluster::Start(std::string& why, bool durable) {
  std::string bin = Binaries();
  if (bin.empty()) {
    why = "PostgreSQL's programs (postgresql-15) are not installed";
    return nullptr;
  }
  if (geteuid() == 0 && getpwnam("nobody") == nullptr) {
    why = "running as root and there is no user nobody to run PostgreSQL";
    return nullptr;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "driftline-pg-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    why = "cannot make a temporary folder";
    return nullptr;
  }
  // The cluster owns the folder from here on, so each early return below also removes it.
  std::unique_ptr<PostgresCluster> cluster(new PostgresCluster(pattern, true));
  const std::string& folder = cluster->folder_;
  std::string log = folder + "/setup.log";
  if (geteuid() == 0) {
    struct passwd* nobody = getpwnam("nobody");
    // mkdtemp gives access to the owner alone, so nobody could not enter root's folder without
    // this.
    if (chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
      why = "cannot give the temporary folder to nobody";
      return nullptr;
    }
  }
  std::string data = folder + "/data";
  if (Run({bin + "/initdb", "-D", data, "-U", USER, "-A", "trust", "-E", "UTF8", "--no-sync", "--no-instructions"},
          log) != 0) {
    // The log must be read before the return, which deletes it together with the folder.
    why = fmt::format("initdb failed: {}", LastLines(log));
    return nullptr;
  }
  // An empty listen_addresses turns TCP off. The port then only names the socket file, so clusters
  // in different folders can share the same number.
  std::string options = fmt::format(
      "-k {} -p {} -c listen_addresses='' -c max_connections=400 -c shared_buffers=128MB{}", folder, PORT,
      durable ? "" : " -c fsync=off");
  // -w makes pg_ctl wait until the server is ready, for at most 60 seconds.
  if (Run({bin + "/pg_ctl", "-D", data, "-l", folder + "/server.log", "-w", "-t", "60", "-o", options, "start"}, log) !=
      0) {
    why = fmt::format("PostgreSQL did not start: {}", LastLines(folder + "/server.log"));
    return nullptr;
  }
  return cluster;
}

std::unique_ptr<PostgresCluster> PostgresCluster::Attach(const std::string& folder, std::string& why) {
  if (!std::filesystem::exists(folder + "/data/postmaster.pid")) {
    why = fmt::format("the test run's PostgreSQL in {} is not running", folder);
    return nullptr;
  }
  return std::unique_ptr<PostgresCluster>(new PostgresCluster(folder, false));
}

PostgresCluster* PostgresCluster::Shared(std::string& why) {
  static std::mutex lock;
  static std::unique_ptr<PostgresCluster> shared;
  static std::string reason;
  static bool tried = false;
  // Held during the first start too, so other threads wait for its result.
  std::lock_guard guard(lock);
  if (!tried) {
    // Set before the attempt: a failure is not retried, and later calls get the same reason.
    tried = true;
    const char* pointer = std::getenv("DRIFTLINE_TEST_POSTGRES");
    if (pointer) {
      std::ifstream in(pointer);
      std::string first;
      std::getline(in, first);
      if (first.starts_with("skip: ")) {
        reason = first.substr(6);
      } else if (first.empty()) {
        reason = fmt::format("the test runner's PostgreSQL did not start ({} is empty)", pointer);
      } else {
        shared = Attach(first, reason);
      }
    } else {
      shared = Start(reason);
    }
  }
  why = reason;
  return shared.get();
}

PostgresCluster::~PostgresCluster() {
  if (owned_) StopFolder(folder_);
}

void PostgresCluster::StopFolder(const std::string& folder) {
  std::string bin = Binaries();
  if (!bin.empty() && std::filesystem::exists(folder + "/data/postmaster.pid")) {
    // Immediate mode skips the shutdown checkpoint, which is no loss as the data is deleted next.
    Run({bin + "/pg_ctl", "-D", folder + "/data", "-m", "immediate", "-w", "stop"}, "/dev/null");
  }
  std::error_code ignored;
  // The error_code form reports a failed removal without throwing, which matters because the
  // destructor comes through here.
  std::filesystem::remove_all(folder, ignored);
}

std::string PostgresCluster::NewDatabase() {
  static std::atomic<int> count{0};
  // The process id keeps names apart when several test processes share one cluster: the second
  // call in process 4321 makes t_4321_2.
  std::string name = fmt::format("t_{}_{}", getpid(), ++count);
  // CREATE DATABASE needs a connection to an existing database, and initdb always makes postgres.
  std::string address = fmt::format("host={} port={} user={} dbname=postgres", folder_, PORT, USER);
  PGconn* connection = PQconnectdb(address.c_str());
  std::string error;
  if (PQstatus(connection) != CONNECTION_OK) {
    error = PQerrorMessage(connection);
  } else {
    PGresult* result = PQexec(connection, fmt::format("CREATE DATABASE {}", name).c_str());
    if (PQresultStatus(result) != PGRES_COMMAND_OK) error = PQresultErrorMessage(result);
    PQclear(result);
  }
  // Needed after a failed connection too; the error text was copied before this frees it.
  PQfinish(connection);
  if (!error.empty()) throw std::runtime_error(fmt::format("cannot make a test database: {}", error));
  return Connection(folder_, name);
}

}  // namespace serversupport
