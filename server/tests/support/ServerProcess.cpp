/*
 * Starts the server program as a child whose standard output and error go into two pipes, and
 * gathers what it prints in out and err. Waiting for the port and waiting for the exit both keep
 * draining the pipes through ReadSome, because a child that fills a pipe blocks. Finish reaps the
 * child and marks it finished; otherwise the destructor kills and reaps it.
 */
#include "support/ServerProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <regex>

namespace serversupport {

ServerProcess::ServerProcess(const std::vector<std::string>& arguments) {
  int out[2];
  int err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return;
  std::vector<std::string> words{DRIFTLINE_SERVER_PROGRAM};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]);
    close(err[0]);
    close(out[1]);
    close(err[1]);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // While the parent holds a write end, reading would never see the end of the pipe after the
  // child exits.
  close(out[1]);
  close(err[1]);
  out_ = out[0];
  err_ = err[0];
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0 && !finished_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) close(out_);
  if (err_ >= 0) close(err_);
}

// True when it read something; a pipe at its end is closed and polled no more.
bool ServerProcess::ReadSome(int timeoutMs) {
  // poll skips negative descriptors, so a pipe already closed can keep its place here.
  pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
  if (out_ < 0 && err_ < 0) return false;
  if (poll(fds, 2, timeoutMs) <= 0) return false;
  char buffer[4096];
  bool got = false;
  for (int i = 0; i < 2; ++i) {
    // A hang-up also sets revents, so an ended pipe gets to read, which returns 0.
    if (fds[i].fd < 0 || fds[i].revents == 0) continue;
    ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
    if (n > 0) {
      (i == 0 ? out : err).append(buffer, static_cast<size_t>(n));
      got = true;
    } else {
      close(fds[i].fd);
      (i == 0 ? out_ : err_) = -1;
    }
  }
  return got;
}

int ServerProcess::WaitUntilListening(std::chrono::seconds timeout) {
  static const std::regex LISTENING(R"(listening on https?://[^ ]*:(\d+))");
  const auto end = std::chrono::steady_clock::now() + timeout;
  std::smatch found;
  while (!std::regex_search(out, found, LISTENING)) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0 || (out_ < 0 && err_ < 0)) return 0;
    ReadSome(static_cast<int>(std::min<int64_t>(left.count(), 100)));
  }
  return std::stoi(found[1]);
}

void ServerProcess::Signal(int signal) const { kill(pid_, signal); }

int ServerProcess::Finish(std::chrono::seconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  // WNOHANG makes waitpid return 0 while the child still runs.
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    ReadSome(20);
  }
  // The child can exit with output still in the pipes; this collects the rest without waiting.
  while (ReadSome(0)) {
  }
  finished_ = true;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int RunServerProgram(const std::vector<std::string>& arguments, std::string& out, std::string& err) {
  ServerProcess run(arguments);
  int code = run.Finish();
  out = run.out;
  err = run.err;
  return code;
}

}  // namespace serversupport
