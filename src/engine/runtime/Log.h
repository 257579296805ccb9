#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// "info", "warning" or "error".
std::string_view LogLevelName(LogLevel level);

class LogSink {
 public:
  virtual ~LogSink();
  virtual void Write(LogLevel level, std::string_view message) = 0;
};

// The platform log. Static and main-thread only; messages are formatted by the caller
// (fmt::format). A console sink is installed at start; sinks may be added or removed
// at any time, also from inside a sink's Write.
class Log {
 public:
  using Level = LogLevel;

  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  static void AddSink(std::shared_ptr<LogSink> sink);
  static void RemoveSink(const std::shared_ptr<LogSink>& sink);
  static void ClearSinks();  // also removes the start-up console sink

  Log() = delete;
};

// "[warning] message" lines on stderr.
class ConsoleLogSink : public LogSink {
 public:
  void Write(LogLevel level, std::string_view message) override;
};

// Appends "<round-trip local time> [level] message" lines to a file (created 0600),
// flushed per line; line breaks inside a message are written as \n so one entry is one line.
// A file already larger than rotateAtBytes is first renamed to "<name>.1" (replacing the
// previous one), so the log of a long-lived install stays small.
// A file that cannot be opened makes the sink silent (IsOpen() is false).
class FileLogSink : public LogSink {
 public:
  static constexpr std::uintmax_t DEFAULT_ROTATE_AT_BYTES = 1 << 20;

  explicit FileLogSink(const std::filesystem::path& path, std::uintmax_t rotateAtBytes = DEFAULT_ROTATE_AT_BYTES);
  ~FileLogSink() override;
  FileLogSink(const FileLogSink&) = delete;
  FileLogSink& operator=(const FileLogSink&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  void Write(LogLevel level, std::string_view message) override;

 private:
  std::FILE* file_ = nullptr;
};

// Keeps every entry, for tests.
class CaptureLogSink : public LogSink {
 public:
  struct Entry {
    LogLevel level;
    std::string message;
  };

  void Write(LogLevel level, std::string_view message) override;
  const std::vector<Entry>& entries() const { return entries_; }
  // True when an entry of that level contains the text.
  bool Contains(LogLevel level, std::string_view text) const;
  // True when any entry of any level contains the text.
  bool ContainsAnywhere(std::string_view text) const;
  void Clear() { entries_.clear(); }

 private:
  std::vector<Entry> entries_;
};

// Adds a sink for the lifetime of this object.
class ScopedLogSink {
 public:
  explicit ScopedLogSink(std::shared_ptr<LogSink> sink);
  ~ScopedLogSink();
  ScopedLogSink(const ScopedLogSink&) = delete;
  ScopedLogSink& operator=(const ScopedLogSink&) = delete;

 private:
  std::shared_ptr<LogSink> sink_;
};

}  // namespace engine
