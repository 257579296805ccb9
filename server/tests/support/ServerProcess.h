#pragma once
#include <chrono>
#include <string>
#include <vector>

namespace serversupport {

// The built driftline-server run as an operator runs it: standard output and error kept.
class ServerProcess {
 public:
  explicit ServerProcess(const std::vector<std::string>& arguments);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Waits for "listening on …"; the port, or 0 when the program ended or did not say it in time.
  int WaitUntilListening(std::chrono::seconds timeout = std::chrono::seconds(30));
  void Signal(int signal) const;
  // The exit code, or 128 + the signal that ended it; killed after the timeout.
  int Finish(std::chrono::seconds timeout = std::chrono::seconds(30));

  std::string out;
  std::string err;

 private:
  bool ReadSome(int timeoutMs);

  int pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  bool finished_ = false;
};

// Runs the program to its end: exit code, with out and err filled.
int RunServerProgram(const std::vector<std::string>& arguments, std::string& out, std::string& err);

}  // namespace serversupport
