/*
 * Appends each PIN as a line to a file that is opened and closed anew for every send. The
 * constructor opens it once as a trial, so an unusable path or too wide a mode shows before the
 * first send.
 */
#include "SmsOutbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fmt/format.h>

namespace driftline::server {

namespace {

int OpenOutbox(const std::string& path) {
  // The mode 0600 applies only when the file is created, so the constructor checks an existing one
  // itself. O_NOFOLLOW makes a symbolic link at the path's end fail.
  return open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

}  // namespace

SmsOutbox::SmsOutbox(std::string path) : path_(std::move(path)) {
  int fd = OpenOutbox(path_);
  if (fd < 0) throw std::invalid_argument(fmt::format("cannot write {}: {}", path_, std::strerror(errno)));
  struct stat info {};
  int status = fstat(fd, &info);
  close(fd);
  if (status != 0 || !S_ISREG(info.st_mode)) throw std::invalid_argument(fmt::format("{} is not a file", path_));
  if ((info.st_mode & 077) != 0) {
    throw std::invalid_argument(
        fmt::format("{} may be read by others (mode {:o}); it must be 0600", path_, info.st_mode & 0777));
  }
}

void SmsOutbox::Send(std::string_view phone, std::string_view pin) {
  std::string line = fmt::format("{} {}\n", phone, pin);
  std::lock_guard lock(mutex_);
  int fd = OpenOutbox(path_);
  if (fd < 0) throw std::runtime_error(fmt::format("cannot write the SMS outbox: {}", std::strerror(errno)));
  ssize_t written = write(fd, line.data(), line.size());
  // Kept before close, which may overwrite errno.
  int error = errno;
  close(fd);
  if (written != static_cast<ssize_t>(line.size())) {
    throw std::runtime_error(fmt::format("cannot write the SMS outbox: {}", std::strerror(error)));
  }
}

}  // namespace driftline::server
