/*
 * Keeps dated copies of a text in one folder and removes the oldest beyond a set number. A copy's
 * name is prefix, UTC stamp and suffix, and the fixed-width stamp makes text order the same as
 * time order. Write brings the listing up to date, makes the folder if needed, picks a stamp later
 * than the newest copy, writes the file atomically and then trims. The listing is kept in memory,
 * newest first, with the folder's stat data beside it; the folder is listed again when that data
 * differs.
 */
#include "device/BackupFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <system_error>

#include "device/AtomicFile.h"
#include "engine/runtime/DateTime.h"
#include "engine/runtime/Log.h"

namespace device {
namespace {

// Fills from the right with leading zeros: 7 at width 3 gives "007". Higher digits that do not fit
// are dropped, and no terminator is written.
void PutDigits(char* out, int value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

// The range must lie within the text. from_chars would also take a minus sign, so the caller
// checks for digits first.
int DigitsAt(std::string_view text, std::size_t at, std::size_t width) {
  int value = -1;
  std::from_chars(text.data() + at, text.data() + at + width, value);
  return value;
}

// The time a stamp of ours stands for; nullopt for text of another shape or an impossible date.
std::optional<engine::DateTime> TimeOfStamp(std::string_view text) {
  // The length is tested first, which makes the fixed positions valid. An accepted text looks like
  // 20240305T070809.042Z.
  if (text.size() != BackupFolder::STAMP_LENGTH || text[8] != 'T' || text[15] != '.' || text[19] != 'Z') {
    return std::nullopt;
  }
  for (std::size_t i : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 16, 17, 18}) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  const std::optional<engine::DateTime> time = engine::DateTime::TryFromParts(
      DigitsAt(text, 0, 4), DigitsAt(text, 4, 2), DigitsAt(text, 6, 2), DigitsAt(text, 9, 2), DigitsAt(text, 11, 2),
      DigitsAt(text, 13, 2), engine::DateTimeKind::Utc);
  if (!time) return std::nullopt;
  // The parts above stop at seconds, so the milliseconds are added as ticks: ".042" adds 42 times
  // the ticks of one.
  return engine::DateTime(time->Ticks() + DigitsAt(text, 16, 3) * engine::TimeSpan::TICKS_PER_MILLISECOND,
                          engine::DateTimeKind::Utc);
}

// A view into the stamp, so the stamp must outlive it.
std::string_view TextOf(const BackupFolder::Stamp& stamp) { return {stamp.data(), stamp.size()}; }

}  // namespace

// Two missing folders are equal whatever the other fields hold. Device and inode tell a folder
// that was replaced, the two times one whose entries changed.
bool BackupFolder::FolderState::operator==(const FolderState& other) const {
  if (exists != other.exists) return false;
  if (!exists) return true;
  return device == other.device && inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
         modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec &&
         changed.tv_nsec == other.changed.tv_nsec;
}

BackupFolder::BackupFolder(std::filesystem::path folder, std::string prefix, std::string suffix, std::size_t keep)
    : folder_(std::move(folder)),
      folderText_(folder_.native()),
      prefix_(std::move(prefix)),
      suffix_(std::move(suffix)),
      keep_(keep) {
  // Grown once here, so that the copies of a run allocate nothing.
  const std::size_t longest = folderText_.size() + prefix_.size() + STAMP_LENGTH + suffix_.size() + 16;
  // The longest use is the temporary name, which adds a slash, a dot and ".XXXXXX" to the parts: 9
  // characters, within the 16 allowed.
  file_.reserve(longest);
  scratch_.reserve(longest);
  // One more than is kept, because Write inserts the new copy before the oldest is removed.
  copies_.reserve(keep_ + 1);
  std::string ignored;
  // A failure is dropped here, since Write prepares again and reports it.
  Prepare(ignored);
}

// Takes the parts as they stand, without conversion, so the time must already be in UTC.
BackupFolder::Stamp BackupFolder::FixedStampOf(const engine::DateTime& utc) {
  Stamp stamp{};
  char* out = stamp.data();
  PutDigits(out, utc.Year(), 4);
  PutDigits(out + 4, utc.Month(), 2);
  PutDigits(out + 6, utc.Day(), 2);
  out[8] = 'T';
  PutDigits(out + 9, utc.Hour(), 2);
  PutDigits(out + 11, utc.Minute(), 2);
  PutDigits(out + 13, utc.Second(), 2);
  out[15] = '.';
  PutDigits(out + 16, utc.Millisecond(), 3);
  out[19] = 'Z';
  return stamp;
}

std::string BackupFolder::StampOf(const engine::DateTime& utc) { return std::string(TextOf(FixedStampOf(utc))); }

BackupFolder::Stamp BackupFolder::StampAfterNewest(const engine::DateTime& utc) const {
  const Stamp stamp = FixedStampOf(utc);
  // Stamps must strictly rise, or a second write in the same millisecond would replace the first
  // copy, and after the clock is set back a new copy would sort as old. With the newest at 09.042
  // and the clock at or before it, the result is 09.043; ticks carry .999 into the next second.
  if (copies_.empty() || TextOf(stamp) > TextOf(copies_.front())) return stamp;
  // Every listed stamp reads as a time: the listing holds nothing else.
  const engine::DateTime newest = *TimeOfStamp(TextOf(copies_.front()));
  return FixedStampOf(
      engine::DateTime(newest.Ticks() + engine::TimeSpan::TICKS_PER_MILLISECOND, engine::DateTimeKind::Utc));
}

bool BackupFolder::IsCopyName(std::string_view name) const {
  // The exact length keeps prefix and suffix from overlapping in a short name. Files that fail
  // this test are not listed, and so not removed either.
  if (name.size() != prefix_.size() + STAMP_LENGTH + suffix_.size()) return false;
  if (!name.starts_with(prefix_) || !name.ends_with(suffix_)) return false;
  return TimeOfStamp(name.substr(prefix_.size(), STAMP_LENGTH)).has_value();
}

std::vector<BackupFolder::Stamp> BackupFolder::ListCopies() const {
  std::vector<Stamp> copies;
  std::error_code failure;
  // An error ends the walk and leaves what was found so far; a missing folder gives an empty list.
  for (std::filesystem::directory_iterator it(folder_, failure), end; !failure && it != end; it.increment(failure)) {
    const std::string name = it->path().filename().string();
    std::error_code notRegular;
    if (!IsCopyName(name) || !it->is_regular_file(notRegular)) continue;
    Stamp stamp{};
    std::copy_n(name.begin() + static_cast<std::ptrdiff_t>(prefix_.size()), STAMP_LENGTH, stamp.begin());
    copies.push_back(stamp);
  }
  std::sort(copies.begin(), copies.end(), [](const Stamp& a, const Stamp& b) { return TextOf(a) > TextOf(b); });
  return copies;
}

std::vector<std::filesystem::path> BackupFolder::NewestFirst() const {
  std::vector<std::filesystem::path> files;
  std::string name;
  // Reads the folder afresh instead of the kept listing, so it shows the files present now.
  for (const Stamp& stamp : ListCopies()) {
    SetFileName(name, stamp);
    files.emplace_back(name);
  }
  return files;
}

void BackupFolder::SetFileName(std::string& out, const Stamp& stamp) const {
  out.assign(folderText_);
  // "saves/" gets no second slash, and an empty folder leaves a relative name.
  if (!out.empty() && out.back() != '/') out += '/';
  out += prefix_;
  out += TextOf(stamp);
  out += suffix_;
}

bool BackupFolder::StateOf(FolderState& state, int& failure) const {
  struct stat info {};
  state = FolderState{};
  if (::stat(folderText_.c_str(), &info) != 0) {
    failure = errno;
    // A missing folder is a valid state, reported as true with exists false; other errors are
    // failures.
    return failure == ENOENT;
  }
  if (!S_ISDIR(info.st_mode)) {
    failure = EEXIST;
    return false;
  }
  state = FolderState{true, info.st_dev, info.st_ino, info.st_mtim, info.st_ctim};
  return true;
}

// The folder made when missing, and the listing made right when the folder changed.
bool BackupFolder::Prepare(std::string& error) {
  FolderState now;
  int failure = 0;
  if (!StateOf(now, failure)) {
    error = fmt::format("cannot make {}: {}", folderText_, std::strerror(failure));
    hasListing_ = false;
    return false;
  }
  if (hasListing_ && now == listed_) return true;
  // The state was taken before listing, so a change made during the walk can still show as a
  // difference at the next call. For a missing folder the list is empty, and Write makes the
  // folder.
  copies_ = ListCopies();
  // The assignment may have brought a smaller buffer, so the spare room is made again.
  copies_.reserve(std::max(copies_.size(), keep_) + 1);
  listed_ = now;
  hasListing_ = true;
  return true;
}

void BackupFolder::RemoveOldest() {
  while (copies_.size() > keep_) {
    SetFileName(scratch_, copies_.back());
    // Dropped from the list even if the unlink then fails, so the loop ends; such a file comes
    // back when the folder is next listed.
    copies_.pop_back();
    // Already gone (removed by hand) is as good as removed.
    if (::unlink(scratch_.c_str()) != 0 && errno != ENOENT) {
      engine::Log::Warning(fmt::format("Old backup {} could not be removed: {}", scratch_, std::strerror(errno)));
    }
  }
}

// The returned reference is to a member, and the next Write changes its text. On failure none_ is
// returned and error is set.
const std::string& BackupFolder::Write(const engine::DateTime& utc, std::string_view text, std::string& error) {
  if (!Prepare(error)) return none_;
  if (!listed_.exists) {
    int failure = 0;
    // Makes the last level only: a missing parent is an error.
    if (::mkdir(folderText_.c_str(), 0700) == 0) {
      ::chmod(folderText_.c_str(), 0700);  // whatever the umask
      copies_.clear();  // made here, so empty: nothing to list
      hasListing_ = StateOf(listed_, failure) && listed_.exists;
    } else if (errno != EEXIST) {
      error = fmt::format("cannot make {}: {}", folderText_, std::strerror(errno));
      return none_;
    }
    // Made by another run a moment ago: listed as it is.
    if (!hasListing_ || !listed_.exists) {
      hasListing_ = false;
      if (!Prepare(error)) return none_;
    }
  }
  const Stamp stamp = StampAfterNewest(utc);
  SetFileName(file_, stamp);
  if (!WriteFileAtomically(file_, text, scratch_, error)) {
    hasListing_ = false;  // the folder may be other than it was thought to be
    return none_;
  }
  // The stamp is later than the front one, so inserting here keeps the newest-first order without
  // sorting.
  copies_.insert(copies_.begin(), stamp);
  RemoveOldest();
  int failure = 0;
  // Our own write and removals changed the folder's times. Taking the state after them lets the
  // next Prepare keep the listing instead of reading the folder at each write.
  if (!StateOf(listed_, failure)) hasListing_ = false;
  return file_;
}

}  // namespace device
