/*
 * Info and Error both go through Write, which cleans the text, stamps it and prints it under one
 * process-wide lock.
 */
#include "Log.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

#include <fmt/chrono.h>
#include <fmt/format.h>

namespace driftline::server {

namespace {

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

void Write(std::string_view level, std::string_view text) {
  // One line a message, whatever a request path carried.
  std::string message(text);
  for (char& c : message) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and be
    // replaced too.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  // Whole seconds, or %S would print a fraction.
  auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  std::string line = fmt::format("{:%Y-%m-%dT%H:%M:%SZ} driftline-server {}: {}\n", now, level, message);
  // Taken after formatting, so threads wait only for the output itself.
  std::lock_guard lock(Lock());
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

void Log::Info(std::string_view message) { Write("info", message); }
void Log::Error(std::string_view message) { Write("error", message); }

}  // namespace driftline::server
