/*
 * Delivers each message to every registered sink in the order added, and implements the console,
 * file and capture sinks. The level helpers funnel into Log::Write, which works on one
 * process-wide state holding the sink list and the nesting depth. Neither is locked, so calls must
 * stay on one thread. ScopedLogSink ties a registration to a C++ scope.
 */
#include "engine/runtime/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "engine/runtime/Clock.h"

namespace engine {
namespace {

// A sink that logs from inside Write would otherwise recurse without end.
constexpr int MAX_NESTING = 4;

struct LogState {
  std::vector<std::shared_ptr<LogSink>> sinks{std::make_shared<ConsoleLogSink>()};
  int nesting = 0;
};

// Never destroyed, so code that logs while the program exits finds the log still there.
LogState& State() {
  static LogState* state = new LogState;
  return *state;
}

// Turns a line feed into a backslash and an n, and a carriage return likewise, so a message can't
// start a false entry in the log file.
std::string EscapeLineBreaks(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  for (const char c : message) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  // Reached only by a value cast from outside the three levels.
  return "info";
}

LogSink::~LogSink() = default;

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
  LogState& state = State();
  // Depth 0 to 3 passes, so a sink that logs on each Write gets four nested messages and the fifth
  // is dropped silently.
  if (state.nesting >= MAX_NESTING) return;
  // A copy, so a sink may add or remove sinks (itself included) while it writes.
  const auto sinks = state.sinks;
  ++state.nesting;
  // The copied pointers keep a sink alive if it is removed during the loop; it still gets this
  // message, while a newly added one starts with the next.
  for (const auto& sink : sinks) sink->Write(level, message);
  --state.nesting;
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
  // Null is dropped here because Write calls through each pointer unchecked.
  if (sink) State().sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  auto& sinks = State().sinks;
  // Matches by pointer and erases every match, so a sink added twice is gone after one call.
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Log::ClearSinks() { State().sinks.clear(); }

void ConsoleLogSink::Write(LogLevel level, std::string_view message) {
  std::string line;
  // The longest prefix, "[warning] ", takes 10 characters and the line feed 1, so 12 spare bytes
  // avoid regrowth.
  line.reserve(message.size() + 12);
  line += '[';
  line += LogLevelName(level);
  line += "] ";
  line += message;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

FileLogSink::FileLogSink(const std::filesystem::path& path, std::uintmax_t rotateAtBytes) {
  std::error_code error;
  // On failure file_size returns the largest value, which passes the comparison; testing the error
  // afterwards keeps a missing file from being renamed.
  if (std::filesystem::file_size(path, error) > rotateAtBytes && !error) {
    std::filesystem::path previous = path;
    previous += ".1";
    std::filesystem::rename(path, previous, error);
  }
  // Append mode keeps earlier entries, and the mode bits apply only when the file is created.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  file_ = ::fdopen(fd, "a");
  // A failed fdopen leaves the descriptor with us; after success fclose closes it too.
  if (file_ == nullptr) ::close(fd);
}

FileLogSink::~FileLogSink() {
  if (file_ != nullptr) std::fclose(file_);
}

void FileLogSink::Write(LogLevel level, std::string_view message) {
  if (file_ == nullptr) return;
  std::string line = Clock::Current().Now().ToRoundTripString();
  line += " [";
  line += LogLevelName(level);
  line += "] ";
  line += EscapeLineBreaks(message);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), file_);
  // Pushes the line out of the stdio buffer, so it isn't lost if the process dies.
  std::fflush(file_);
}

void CaptureLogSink::Write(LogLevel level, std::string_view message) {
  entries_.push_back({level, std::string(message)});
}

bool CaptureLogSink::Contains(LogLevel level, std::string_view text) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
    return entry.level == level && entry.message.find(text) != std::string::npos;
  });
}

bool CaptureLogSink::ContainsAnywhere(std::string_view text) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& entry) { return entry.message.find(text) != std::string::npos; });
}

// Registers the member, since the parameter is empty after the move.
ScopedLogSink::ScopedLogSink(std::shared_ptr<LogSink> sink) : sink_(std::move(sink)) { Log::AddSink(sink_); }

ScopedLogSink::~ScopedLogSink() { Log::RemoveSink(sink_); }

}  // namespace engine
