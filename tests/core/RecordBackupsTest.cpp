/*
 * Checks how copies of a player's record are written, pruned and found again, using a real
 * temporary folder, a settable clock and a captured log. The fixture installs the clock and the
 * log sink before it builds the RecordBackups under test, so file names and log entries are
 * predictable. Tests write copies, move the clock between them, then look into the folder or ask
 * for the newest readable copy.
 */
#include "core/RecordBackups.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "engine/runtime/Clock.h"
#include "engine/runtime/Log.h"
#include "support/TempDir.h"
#include "support/ReadFile.h"

namespace driftline {
namespace {

namespace fs = std::filesystem;
using engine::LogLevel;

using testsupport::ReadFile;

// Gives the permission bits, or 0 when stat fails, so a missing file cannot pass a check for 0700
// or 0600.
unsigned ModeOf(const fs::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

std::string RecordWithGold(int gold) { return R"({"gold_str":")" + std::to_string(gold) + R"("})"; }

class RecordBackupsTest : public ::testing::Test {
 protected:
  // Member order matters: folder and backups are built from dir, and the scoped clock and log use
  // the members declared just above them, which are destroyed after them.
  testsupport::TempDir dir;
  fs::path folder = dir.Path() / "backups";
  engine::TestClock clock{engine::DateTime::FromParts(2026, 3, 14, 10, 0, 0, engine::DateTimeKind::Utc), 480};
  engine::ScopedClock scopedClock{clock};
  std::shared_ptr<engine::CaptureLogSink> log = std::make_shared<engine::CaptureLogSink>();
  engine::ScopedLogSink scopedLog{log};
  RecordBackups backups{dir.Path()};
};

TEST_F(RecordBackupsTest, CopiesArePrivateNamedByTheUtcTimeAndTheNewestTenStay) {
  std::ofstream(dir.Path() / "unrelated.json") << "{}";
  // Copy i is written 1.5 * i seconds after 10:00:00. With twelve written and ten kept, the oldest
  // left is i = 2 at 3.0 s and the newest is i = 11 at 16.5 s.
  for (int i = 0; i < 12; ++i) {
    ASSERT_FALSE(backups.Write(RecordWithGold(i)).empty()) << backups.LastError();
    clock.AdvanceSeconds(1.5);
  }
  EXPECT_EQ(ModeOf(folder), 0700u);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // Directory order is unspecified. The time in the names has a fixed width, so sorting by text
  // sorts by time.
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), RecordBackups::KEEP);
  EXPECT_EQ(names.front(), "record-20260314T100003.000Z.json");  // UTC, though local time is 18:00
  EXPECT_EQ(names.back(), "record-20260314T100016.500Z.json");
  EXPECT_EQ(ReadFile(folder / names.back()), RecordWithGold(11));
  for (const std::string& name : names) EXPECT_EQ(ModeOf(folder / name), 0600u) << name;
  EXPECT_TRUE(fs::exists(dir.Path() / "unrelated.json"));
}

// A clock set back (by the player, or a fast-forwarded run on the same folder) must not make
// the copy written last look oldest: it would be found last and pruned first.
TEST_F(RecordBackupsTest, ACopyWrittenAfterTheClockWentBackIsStillTheNewest) {
  backups.Write(RecordWithGold(1));
  clock.AdvanceSeconds(-3600);
  // The clock stands still in this loop, so eleven copies share one time, an hour before the first
  // copy. Their order and distinct names cannot come from the clock alone.
  for (int i = 2; i <= 12; ++i) ASSERT_FALSE(backups.Write(RecordWithGold(i)).empty()) << backups.LastError();
  std::optional<RecordBackups::Found> newest = backups.NewestReadable();
  ASSERT_TRUE(newest.has_value());
  EXPECT_EQ(newest->text, RecordWithGold(12));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), RecordBackups::KEEP);
}

TEST_F(RecordBackupsTest, TheNewestCopyThatReadsIsFoundAndTheOthersAreLeftAlone) {
  backups.Write(RecordWithGold(42));
  clock.AdvanceSeconds(60);
  // Write stores text without requiring that it reads as a record; only the search finds out, and
  // logs a warning naming the file.
  const fs::path broken = backups.Write(R"({"stage":"not a number"})");
  clock.AdvanceSeconds(60);
  const fs::path cut = backups.Write(R"({"gold_str":"9)");

  std::optional<RecordBackups::Found> found = backups.NewestReadable();
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->text, RecordWithGold(42));
  EXPECT_EQ(found->record.gold.ToDouble(), 42);
  EXPECT_TRUE(log->Contains(LogLevel::Warning, broken.filename().string()));
  EXPECT_TRUE(log->Contains(LogLevel::Warning, cut.filename().string()));
  EXPECT_TRUE(fs::exists(broken) && fs::exists(cut));
}

TEST_F(RecordBackupsTest, NoCopiesFindNothing) {
  EXPECT_FALSE(backups.NewestReadable().has_value());
  fs::create_directory(folder);
  std::ofstream(folder / "record-garbage.json") << "\x01\x02";
  EXPECT_FALSE(backups.NewestReadable().has_value());
}

// A folder that cannot be made: said once, and the next copy that can be written is.
TEST_F(RecordBackupsTest, AFailedCopyIsLoggedOnceAndTheNextOneThatCanBeWrittenIs) {
  // A regular file at this path keeps the folder from being created until it is removed below.
  std::ofstream(folder) << "a file where the folder should be";
  EXPECT_TRUE(backups.Write(RecordWithGold(1)).empty());
  EXPECT_TRUE(backups.Write(RecordWithGold(2)).empty());
  EXPECT_FALSE(backups.LastError().empty());
  int errors = 0;
  for (const auto& entry : log->entries()) errors += entry.level == LogLevel::Error;
  EXPECT_EQ(errors, 1);
  fs::remove(folder);
  EXPECT_FALSE(backups.Write(RecordWithGold(3)).empty());
  EXPECT_TRUE(backups.LastError().empty());
}

}  // namespace
}  // namespace driftline
