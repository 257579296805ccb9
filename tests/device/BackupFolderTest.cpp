#include "device/BackupFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "engine/runtime/DateTime.h"
#include "engine/runtime/Log.h"
#include "support/ReadFile.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using device::BackupFolder;
using engine::DateTime;
using engine::DateTimeKind;
using engine::LogLevel;

constexpr std::size_t KEEP = 4;

DateTime At(int hour, int minute, int second) {
  return DateTime::FromParts(2026, 3, 14, hour, minute, second, DateTimeKind::Utc);
}

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class BackupFolderTest : public ::testing::Test {
 protected:
  fs::path Write(BackupFolder& folder, const DateTime& utc, const std::string& text) {
    std::string error;
    fs::path file = folder.Write(utc, text, error);
    EXPECT_FALSE(file.empty()) << error;
    return file;
  }
  std::size_t Copies() const {
    const std::vector<std::string> names = NamesIn(path);
    return static_cast<std::size_t>(std::count_if(names.begin(), names.end(), [](const std::string& name) {
      return name.starts_with("copy-") && name.ends_with(".txt") && name.find(' ') == std::string::npos &&
             name != "copy-garbage.txt";
    }));
  }

  testsupport::TempDir dir;
  fs::path path = dir.Path() / "copies";
  std::shared_ptr<engine::CaptureLogSink> log = std::make_shared<engine::CaptureLogSink>();
  engine::ScopedLogSink scopedLog{log};
  BackupFolder folder{path, "copy-", ".txt", KEEP};
};

TEST_F(BackupFolderTest, StampsAreFixedSizeAndSortAsTheTimesDo) {
  EXPECT_EQ(BackupFolder::StampOf(At(10, 0, 0)), "20260314T100000.000Z");
  const DateTime later(At(9, 59, 59).Ticks() + 123 * engine::TimeSpan::TICKS_PER_MILLISECOND, DateTimeKind::Utc);
  EXPECT_EQ(BackupFolder::StampOf(later), "20260314T095959.123Z");
  EXPECT_LT(BackupFolder::StampOf(later), BackupFolder::StampOf(At(10, 0, 0)));
}

// Names that share the prefix and the suffix but hold no stamp were never written here: they
// are left alone, and they neither push a copy out nor hide which copy is newest.
TEST_F(BackupFolderTest, ANameWithoutAStampIsNotACopy) {
  fs::create_directory(path);
  std::ofstream(path / "copy-garbage.txt") << "not a copy";
  std::ofstream(path / "copy-0 (mine).txt") << "a file of the player's";
  for (int i = 0; i < 6; ++i) Write(folder, At(10, 0, i), "copy " + std::to_string(i));
  const std::vector<fs::path> newest = folder.NewestFirst();
  ASSERT_EQ(newest.size(), KEEP);
  EXPECT_EQ(testsupport::ReadFile(newest.front()), "copy 5");
  EXPECT_EQ(testsupport::ReadFile(path / "copy-garbage.txt"), "not a copy");
  EXPECT_EQ(testsupport::ReadFile(path / "copy-0 (mine).txt"), "a file of the player's");
  EXPECT_EQ(Copies(), KEEP);
}

TEST_F(BackupFolderTest, AfterTheClockWentBackWithAStrayFileTheLastCopyIsStillNewest) {
  fs::create_directory(path);
  std::ofstream(path / "copy-garbage.txt") << "not a copy";
  Write(folder, At(10, 0, 0), "first");
  Write(folder, At(9, 0, 0), "second");
  ASSERT_FALSE(folder.NewestFirst().empty());
  EXPECT_EQ(testsupport::ReadFile(folder.NewestFirst().front()), "second");
}

// Another run on the same folder (an import, a second window) writes copies of its own. The
// copies it made count, and one stamped ahead of this run's clock still sorts behind the
// copy this run writes next.
TEST_F(BackupFolderTest, CopiesWrittenBehindItsBackAreCountedAndStayOlder) {
  Write(folder, At(10, 0, 0), "mine 1");
  Write(folder, At(10, 0, 1), "mine 2");
  BackupFolder other(path, "copy-", ".txt", KEEP);
  for (int i = 0; i < 3; ++i) Write(other, At(11, 0, i), "theirs");
  const fs::path mine = Write(folder, At(10, 0, 2), "mine 3");
  EXPECT_EQ(folder.NewestFirst().front(), mine);
  EXPECT_EQ(Copies(), KEEP);
  EXPECT_GT(mine.filename().string(), "copy-20260314T110002.000Z.txt");
}

TEST_F(BackupFolderTest, AFileCopiedInByHandIsCountedAsACopy) {
  Write(folder, At(10, 0, 0), "mine 1");
  for (int i = 0; i < 5; ++i) std::ofstream(path / ("copy-20260314T08000" + std::to_string(i) + ".000Z.txt")) << "old";
  Write(folder, At(10, 0, 1), "mine 2");
  EXPECT_EQ(Copies(), KEEP);
  EXPECT_EQ(testsupport::ReadFile(folder.NewestFirst().front()), "mine 2");
}

// The folder removed, or copies deleted by hand, between two copies: the next copy is written
// into a fresh private folder, and nothing is said of copies that are gone already.
TEST_F(BackupFolderTest, AFolderOrCopiesRemovedBehindItsBackAreMadeGoodQuietly) {
  for (int i = 0; i < 3; ++i) Write(folder, At(10, 0, i), "before");
  fs::remove_all(path);
  Write(folder, At(10, 1, 0), "after");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(Copies(), 1u);

  for (int i = 1; i < 6; ++i) Write(folder, At(10, 1, i), "again");
  for (const fs::path& copy : folder.NewestFirst()) fs::remove(copy);
  for (int i = 0; i < 6; ++i) Write(folder, At(10, 2, i), "last");
  EXPECT_EQ(Copies(), KEEP);
  EXPECT_FALSE(log->Contains(LogLevel::Warning, "could not be removed"));
}

// A file where the folder should be: refused with the reason, and copies resume once it is gone.
TEST_F(BackupFolderTest, AFileInTheFoldersPlaceIsRefusedUntilItGoes) {
  Write(folder, At(10, 0, 0), "before");
  fs::remove_all(path);
  std::ofstream(path) << "in the way";
  std::string error;
  EXPECT_TRUE(folder.Write(At(10, 0, 1), "refused", error).empty());
  EXPECT_NE(error.find(path.string()), std::string::npos) << error;
  fs::remove(path);
  Write(folder, At(10, 0, 2), "after");
  EXPECT_EQ(Copies(), 1u);
}

// A directory named like a copy is not a copy and is never removed.
TEST_F(BackupFolderTest, ADirectoryNamedLikeACopyIsLeftAlone) {
  fs::create_directories(path / "copy-20260314T080000.000Z.txt");
  for (int i = 0; i < 6; ++i) Write(folder, At(10, 0, i), "copy");
  EXPECT_TRUE(fs::is_directory(path / "copy-20260314T080000.000Z.txt"));
  EXPECT_EQ(folder.NewestFirst().size(), KEEP);
}

}  // namespace
