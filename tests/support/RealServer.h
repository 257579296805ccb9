/*
 * Starts a server program as a child process and learns from its standard output which port it
 * chose. The constructor forks with a pipe as the child's standard output and blocks in
 * WaitForPort until the address line appears; a port of 0 means that none was found. Standard
 * error goes to a log file instead, which Log reads. Stop ends the child and can be called more
 * than once, the destructor being one caller.
 */
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

// The built driftline-server on loopback and an ephemeral port, with its SQLite file and SMS
// outbox in a folder of the test; stopped with SIGTERM when the test is done with it.
class RealServer {
 public:
  RealServer(const std::string& program, const std::filesystem::path& folder, std::vector<std::string> extra = {})
      : outbox_((folder / "sms-outbox").string()), log_((folder / "server.log").string()) {
    std::vector<std::string> args = {
        program,        "--listen", "127.0.0.1:0", "--database", "sqlite:" + (folder / "server.db").string(),
        "--sms-outbox", outbox_};
    args.insert(args.end(), extra.begin(), extra.end());
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("no pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      const int log = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      if (log >= 0) ::dup2(log, STDERR_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      // The pointers lead into the strings of args, which has to stay unchanged until execv; the
      // null pointer ends the list.
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    // With the parent's copy of the write end closed, a child that dies gives end of file on the
    // pipe instead of a wait for the full deadline.
    out_ = out[0];
    port_ = WaitForPort();
  }
  ~RealServer() { Stop(); }
  RealServer(const RealServer&) = delete;
  RealServer& operator=(const RealServer&) = delete;

  bool Running() const { return port_ != 0; }
  int Port() const { return port_; }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
  const std::string& Output() const { return output_; }
  // What the server logged so far (its standard error).
  std::string Log() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The newest PIN the outbox holds for the number; "" when none.
  std::string PinFor(const std::string& phone) const {
    std::ifstream in(outbox_);
    std::string line;
    std::string pin;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string number;
      std::string code;
      if (words >> number >> code && number == phone) pin = code;
    }
    return pin;
  }

  void Stop() {
    // Makes a second call do nothing and keeps kill away from a pid of -1, which would signal
    // every process it may reach.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    if (out_ >= 0) ::close(out_);
    out_ = -1;
  }

 private:
  int WaitForPort() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      const std::size_t at = output_.find("listening on http://127.0.0.1:");
      if (at != std::string::npos) {
        const std::size_t start = at + std::string("listening on http://127.0.0.1:").size();
        const std::size_t end = output_.find_first_not_of("0123456789", start);
        // The port counts only once a character follows its digits: a read may end in ":54" with
        // "321" still to come, and 54 would be wrong.
        if (end != std::string::npos) return std::stoi(output_.substr(start, end - start));
      }
      pollfd wait{out_, POLLIN, 0};
      if (::poll(&wait, 1, 100) <= 0) continue;
      char buffer[512];
      const ssize_t got = ::read(out_, buffer, sizeof buffer);
      if (got <= 0) return 0;
      output_.append(buffer, static_cast<std::size_t>(got));
    }
    return 0;
  }

  std::string outbox_;
  std::string log_;
  int pid_ = -1;
  int out_ = -1;
  int port_ = 0;
  std::string output_;
};

}  // namespace testsupport
