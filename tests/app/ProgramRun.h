#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

// The built driftline program run as a player would: its standard output read as it comes,
// standard error kept, the environment changed only as asked.
class ProgramRun {
 public:
  using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;  // nullopt: unset

  ProgramRun(const std::vector<std::string>& arguments, const Environment& environment = {}) {
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      dup2(err[1], STDERR_FILENO);
      close(out[0]);
      close(err[0]);
      for (const auto& [name, value] : environment) {
        if (value) setenv(name.c_str(), value->c_str(), 1);
        else unsetenv(name.c_str());
      }
      // A cross-built program runs through the emulator: without binfmt the kernel cannot start it.
      const std::string emulator = DRIFTLINE_EMULATOR;
      std::vector<char*> argv;
      if (!emulator.empty()) argv.push_back(const_cast<char*>(emulator.c_str()));
      argv.push_back(const_cast<char*>(DRIFTLINE_PROGRAM));
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~ProgramRun() {
    if (pid_ > 0 && !finished_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
  }
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Reads until the standard output holds `text`; false when the program ended or the time ran out first.
  bool WaitForOutput(std::string_view text, std::chrono::seconds timeout = std::chrono::seconds(120)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (out.find(text) == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0 || ReadSome(static_cast<int>(left.count())) != Read::Data) return false;
    }
    return true;
  }

  void Signal(int signal) const { kill(pid_, signal); }

  // Waits for the end; the exit code, or 128 + the signal that killed it. A program still
  // running after the timeout is killed (SIGKILL: 137).
  int Finish(std::chrono::seconds timeout = std::chrono::seconds(120)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (Read got = Read::Data; got != Read::End;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      got = left.count() > 0 ? ReadSome(static_cast<int>(left.count())) : Read::Late;
      if (got == Read::Late) {
        kill(pid_, SIGKILL);
        break;
      }
    }
    char buffer[4096];
    for (ssize_t n; (n = read(err_, buffer, sizeof buffer)) > 0;) err.append(buffer, static_cast<size_t>(n));
    int status = 0;
    waitpid(pid_, &status, 0);
    finished_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::string out;
  std::string err;

 private:
  enum class Read { Data, End, Late };

  Read ReadSome(int timeoutMs) {
    pollfd fds[2] = {{out_, POLLIN, 0}, {errOpen_ ? err_ : -1, POLLIN, 0}};
    if (poll(fds, 2, timeoutMs) <= 0) return Read::Late;
    char buffer[4096];
    if (fds[1].revents != 0) {
      ssize_t n = read(err_, buffer, sizeof buffer);
      if (n > 0) err.append(buffer, static_cast<size_t>(n));
      else errOpen_ = false;
    }
    if (fds[0].revents == 0) return Read::Data;
    ssize_t n = read(out_, buffer, sizeof buffer);
    if (n <= 0) return Read::End;
    out.append(buffer, static_cast<size_t>(n));
    return Read::Data;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  bool finished_ = false;
  bool errOpen_ = true;
};

}  // namespace testsupport
