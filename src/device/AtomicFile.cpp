/*
 * Replaces files whole, reads them with a size limit and moves damaged ones out of the way. A
 * write goes to a hidden temporary file in the target's folder, is flushed, renamed over the
 * target, and the folder is flushed last. Failures come back as a result and an error text built
 * from errno.
 */
#include "device/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>

namespace device {
namespace {

// Reads errno, so it must be called right after the failing call, before another can change it.
std::string SystemError(std::string_view what, std::string_view file) {
  return fmt::format("{} {}: {}", what, file, std::strerror(errno));
}

// One write may take only part of the text: 4 of 10 bytes leaves 6 for the next round. Empty text
// succeeds at once.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Done as far as possible: by now the new file is in place, so a failure here is not reported.
void SyncFolder(const char* folder) {
  const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void IgnoreFileSizeLimitSignal() {
  static std::once_flag once;
  std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
}

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view text, std::string& error) {
  std::string scratch;
  return WriteFileAtomically(file.native(), text, scratch, error);
}

// The folder and name are views into file, so scratch must be a different string.
// "saves/user.json" gives the pattern "saves/.user.json.XXXXXX"; the same folder matters because
// rename cannot cross file systems.
bool WriteFileAtomically(const std::string& file, std::string_view text, std::string& scratch, std::string& error) {
  IgnoreFileSizeLimitSignal();
  const std::size_t slash = file.rfind('/');
  const std::string_view folder = slash == std::string::npos ? std::string_view()
                                                             : std::string_view(file).substr(0, slash);
  const std::string_view name = slash == std::string::npos ? std::string_view(file)
                                                           : std::string_view(file).substr(slash + 1);
  scratch.assign(folder);
  if (slash != std::string::npos) scratch += '/';
  scratch += '.';
  scratch += name;
  scratch += ".XXXXXX";
  // mkstemp replaces the X's in scratch itself, which from here on holds the real name for the
  // rename and the unlink.
  const int fd = ::mkstemp(scratch.data());
  if (fd < 0) {
    error = SystemError("cannot create a file in", folder);
    return false;
  }
  // The flush comes before the rename, or after a crash the target's name could stand for contents
  // that never reached the disk.
  bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
  if (!ok) error = SystemError("cannot write", scratch);
  // Closing can report a late write error. It counts as a failure, but does not replace an earlier
  // message.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = SystemError("cannot write", scratch);
  }
  if (ok && ::rename(scratch.c_str(), file.c_str()) != 0) {
    ok = false;
    error = SystemError("cannot rename into", file);
  }
  if (!ok) {
    ::unlink(scratch.c_str());
    return false;
  }
  // The rename is durable only once the folder's entry is.
  if (slash == std::string::npos) {
    SyncFolder(".");
  } else {
    // For "/user.json" the folder part is empty and the root must be named.
    scratch.assign(slash == 0 ? std::string_view("/") : folder);
    SyncFolder(scratch.c_str());
  }
  return true;
}

bool ReadFileText(const std::filesystem::path& file, std::size_t maxBytes, std::string& text, std::string& error) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = SystemError("cannot open", file.native());
    return false;
  }
  struct stat info {};
  bool ok = false;
  if (::fstat(fd, &info) != 0) {
    error = SystemError("cannot read", file.native());
  } else if (!S_ISREG(info.st_mode)) {
    error = file.string() + " is not a regular file";
  } else if (static_cast<std::size_t>(info.st_size) > maxBytes) {
    error = file.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
  } else {
    text.assign(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    ok = true;
    while (ok && done < text.size()) {
      const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        error = SystemError("cannot read", file.native());
        ok = false;
      }
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    // A file that shrank since fstat gives the shorter text; one that grew is read up to its
    // earlier size.
    text.resize(done);
  }
  ::close(fd);
  return ok;
}

std::filesystem::path SetDamagedFileAside(const std::filesystem::path& file) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path aside = file;
    aside += attempt == 0 ? ".damaged" : ".damaged" + std::to_string(attempt);
    std::error_code error;
    // rename would replace an existing file, so a name that is taken or cannot be checked is
    // passed over. A failed rename ends the search without trying further names.
    if (std::filesystem::exists(aside, error) || error) continue;
    std::filesystem::rename(file, aside, error);
    return error ? std::filesystem::path{} : aside;
  }
  return {};
}

}  // namespace device
