#include "device/PreferenceStore.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/Log.h"
#include "support/ReadFile.h"
#include "support/SyncWatch.h"
#include "support/TempDir.h"

using device::PreferenceStore;
using engine::CaptureLogSink;
using engine::LogLevel;

namespace {

using testsupport::ReadFile;

class PreferenceStoreTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  std::filesystem::path file = dir.Path() / "preferences.db";
  std::shared_ptr<CaptureLogSink> log = std::make_shared<CaptureLogSink>();
  engine::ScopedLogSink scopedLog{log};
};

}  // namespace

TEST_F(PreferenceStoreTest, EntriesSurviveReopening) {
  {
    PreferenceStore store(file);
    EXPECT_TRUE(store.IsPersistent());
    store.SetString("user", R"({"id":7,"gold":"1.5E+20"})");
    store.SetInt("has_shown_tutorial", 1);
    store.SetFloat("sfx_volume", 0.35f);
    store.SetInt("has_shown_tutorial", 0);  // overwritten in place
  }
  PreferenceStore store(file);
  EXPECT_EQ(store.GetString("user"), R"({"id":7,"gold":"1.5E+20"})");
  EXPECT_EQ(store.GetInt("has_shown_tutorial", 5), 0);
  EXPECT_EQ(store.GetFloat("sfx_volume", 1), 0.35f);
  EXPECT_FALSE(store.HasKey("bgm_volume"));
  EXPECT_EQ(store.GetFloat("bgm_volume", 1), 1.0f);
  EXPECT_EQ(store.GetString("language", "EN"), "EN");
  for (const auto& entry : log->entries()) EXPECT_NE(entry.level, LogLevel::Error) << entry.message;
}

TEST_F(PreferenceStoreTest, UnusualKeysAndValuesComeBackExactly) {
  const std::string nul("a\0b", 3);
  const std::string big(1 << 20, 'x');
  const std::string sqlKey = "x'); DROP TABLE preferences; --";
  {
    PreferenceStore store(file);
    store.SetString("", "empty key");
    store.SetString("empty", "");
    store.SetString("nul", nul);
    store.SetString(nul, "nul key");
    store.SetString("unicode", "鱼 🐟 Ärger");
    store.SetString(sqlKey, "kept as a key");
    store.SetString("big", big);
    store.SetInt("min", std::numeric_limits<int>::min());
    store.SetInt("max", std::numeric_limits<int>::max());
    store.SetFloat("negative zero", -0.0f);
    store.SetFloat("infinity", std::numeric_limits<float>::infinity());
    store.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  }
  PreferenceStore store(file);
  EXPECT_EQ(store.GetString("", "?"), "empty key");
  EXPECT_TRUE(store.HasKey("empty"));
  EXPECT_EQ(store.GetString("empty", "?"), "");
  EXPECT_EQ(store.GetString("nul"), nul);
  EXPECT_EQ(store.GetString(nul), "nul key");
  EXPECT_EQ(store.GetString("unicode"), "鱼 🐟 Ärger");
  EXPECT_EQ(store.GetString(sqlKey), "kept as a key");
  EXPECT_EQ(store.GetString("big"), big);
  EXPECT_EQ(store.GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(store.GetInt("max"), std::numeric_limits<int>::max());
  EXPECT_TRUE(std::signbit(store.GetFloat("negative zero", 1)));
  EXPECT_EQ(store.GetFloat("infinity"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(store.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
  EXPECT_TRUE(std::isnan(store.GetFloat("nan", 1)));
}

TEST_F(PreferenceStoreTest, GetterOfTheWrongTypeReturnsTheDefault) {
  PreferenceStore store(file);
  store.SetString("text", "12");
  store.SetInt("number", 12);
  store.SetFloat("fraction", 0.5f);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "live" : "reopened");
    EXPECT_EQ(store.GetInt("text", -1), -1);
    EXPECT_EQ(store.GetFloat("text", -1), -1.0f);
    EXPECT_EQ(store.GetString("number", "d"), "d");
    EXPECT_EQ(store.GetFloat("number", -1), -1.0f);
    EXPECT_EQ(store.GetString("fraction", "d"), "d");
    EXPECT_EQ(store.GetInt("fraction", -1), -1);
    EXPECT_TRUE(store.HasKey("text") && store.HasKey("number") && store.HasKey("fraction"));
    store = PreferenceStore(file);
  }
  // A set of another type replaces the entry and its type.
  store.SetFloat("text", 2.5f);
  store = PreferenceStore(file);
  EXPECT_EQ(store.GetFloat("text"), 2.5f);
  EXPECT_EQ(store.GetString("text", "d"), "d");
}

TEST_F(PreferenceStoreTest, DeletedKeysStayDeleted) {
  {
    PreferenceStore store(file);
    store.SetString("token", "x");
    store.SetInt("keep", 3);
    store.DeleteKey("token");
    store.DeleteKey("never there");
    EXPECT_FALSE(store.HasKey("token"));
  }
  PreferenceStore store(file);
  EXPECT_FALSE(store.HasKey("token"));
  EXPECT_EQ(store.GetString("token", "gone"), "gone");
  EXPECT_EQ(store.GetInt("keep"), 3);
}

TEST_F(PreferenceStoreTest, KeysAreListedByPrefixInOrder) {
  {
    PreferenceStore store(file);
    store.SetString("user", "{}");
    store.SetString("user_unreadable_20210314T170509Z_2", "b");
    store.SetString("user_unreadable_20210314T170509Z", "a");
    store.SetInt("user_unreadable_count", 2);
    store.SetString("user_unreadablf", "not it");
    store.SetString("usEr_unreadable_x", "not it either");
  }
  PreferenceStore store(file);
  EXPECT_EQ(store.KeysStartingWith("user_unreadable_"),
            (std::vector<std::string>{"user_unreadable_20210314T170509Z", "user_unreadable_20210314T170509Z_2",
                                      "user_unreadable_count"}));
  EXPECT_EQ(store.KeysStartingWith("none"), std::vector<std::string>{});
  EXPECT_EQ(store.KeysStartingWith("").size(), 6u);
}

// A set that has returned is on disk even when the process dies right after it.
TEST_F(PreferenceStoreTest, SetSurvivesAKilledProcess) {
  EXPECT_EXIT(
      {
        PreferenceStore store(file);
        store.SetString("user", "saved before the crash");
        store.SetInt("has_local_unsaved_change", 1);
        raise(SIGKILL);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  PreferenceStore store(file);
  EXPECT_EQ(store.GetString("user"), "saved before the crash");
  EXPECT_EQ(store.GetInt("has_local_unsaved_change"), 1);
}

// A store with a few pages of entries, closed, so the file itself holds them.
void WriteSomePages(const std::filesystem::path& file) {
  PreferenceStore store(file);
  for (int i = 0; i < 12; ++i)
    store.SetString(fmt::format("filler {}", i), std::string(3000, static_cast<char>('a' + i)));
  store.SetString("language", "ZH_TW");
}

void Truncate(const std::filesystem::path& file, std::uintmax_t size) { std::filesystem::resize_file(file, size); }

void Overwrite(const std::filesystem::path& file, std::uintmax_t offset, const std::string& bytes) {
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(static_cast<std::streamoff>(offset));
  out << bytes;
}

// Every kind of damage: the file is moved aside untouched, under the damaged name, and a
// fresh file is started that keeps what could still be read and every later set.
TEST_F(PreferenceStoreTest, DamagedFileIsMovedAsideAndAFreshOneStarted) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> damage;
  };
  const Case cases[] = {
      {"garbage", [](const auto& f) { std::ofstream(f, std::ios::binary) << std::string(8192, '\x7f'); }},
      {"truncated to half", [](const auto& f) { Truncate(f, std::filesystem::file_size(f) / 2); }},
      {"garbage in the header", [](const auto& f) { Overwrite(f, 0, std::string(100, '\x5a')); }},
      {"garbage in the pages", [](const auto& f) { Overwrite(f, 4096, std::string(8192, '\x01')); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir folder;
    const std::filesystem::path db = folder.Path() / "preferences.db";
    WriteSomePages(db);
    c.damage(db);
    const std::string damaged = ReadFile(db);
    log->Clear();
    {
      PreferenceStore store(db);
      EXPECT_TRUE(store.IsPersistent());
      EXPECT_TRUE(store.SaveError().empty()) << store.SaveError();
      const std::filesystem::path aside = store.DamagedCopy();
      EXPECT_EQ(aside.parent_path(), folder.Path());
      EXPECT_TRUE(
          std::regex_match(aside.filename().string(), std::regex(R"(preferences\.db\.damaged-\d{8}T\d{6}\.\d{3}Z)")))
          << aside;
      EXPECT_EQ(ReadFile(aside), damaged);
      EXPECT_TRUE(log->Contains(LogLevel::Error, aside.filename().string()));
      store.SetInt("after", 7);
    }
    PreferenceStore reopened(db);
    EXPECT_TRUE(reopened.DamagedCopy().empty());
    EXPECT_EQ(reopened.GetInt("after"), 7);
  }
}

// A file whose log was not yet checkpointed goes aside with its -wal and -shm, so the copy
// keeps the last commits.
TEST_F(PreferenceStoreTest, DamagedFileGoesAsideWithItsLog) {
  EXPECT_EXIT(
      {
        PreferenceStore store(file);
        // Enough to checkpoint pages into the file; the last commits stay in the log.
        for (int i = 0; i < 200; ++i) store.SetString(fmt::format("filler {}", i), std::string(12000, 'f'));
        store.SetString("user", "in the log only");
        raise(SIGKILL);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  ASSERT_TRUE(std::filesystem::exists(file.string() + "-wal"));
  const std::string wal = ReadFile(file.string() + "-wal");
  const std::string garbage(std::filesystem::file_size(file), '\x33');
  std::ofstream(file, std::ios::binary) << garbage;

  PreferenceStore store(file);
  const std::string aside = store.DamagedCopy().string();
  ASSERT_FALSE(aside.empty());
  EXPECT_EQ(ReadFile(aside + "-wal"), wal);
  EXPECT_TRUE(std::filesystem::exists(aside + "-shm"));
}

// The rows that still read survive in the fresh file.
TEST_F(PreferenceStoreTest, WhatStillReadsOfADamagedFileIsKept) {
  WriteSomePages(file);
  Overwrite(file, std::filesystem::file_size(file) - 4096, std::string(4096, '\x01'));
  {
    PreferenceStore store(file);
    ASSERT_FALSE(store.DamagedCopy().empty());
  }
  PreferenceStore store(file);
  EXPECT_EQ(store.GetString("filler 0"), std::string(3000, 'a'));
}

// A file damaged while the game runs is found by the next write.
TEST_F(PreferenceStoreTest, DamageFoundByAWriteMovesTheFileAsideAndKeepsEveryEntry) {
  PreferenceStore store(file);
  store.SetString("user", "the record");
  store.SetInt("flag", 1);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  std::ofstream(file, std::ios::binary) << std::string(8192, '\x7f');

  store.SetInt("flag", 2);
  EXPECT_FALSE(store.DamagedCopy().empty());
  EXPECT_TRUE(store.SaveError().empty()) << store.SaveError();
  PreferenceStore reopened(file);
  EXPECT_EQ(reopened.GetString("user"), "the record");
  EXPECT_EQ(reopened.GetInt("flag"), 2);
}

// The log is checkpointed, so it stays small beside a small record.
// Checkpointed at 512 pages of 4 KB at the latest, the log never passes about two megabytes.
TEST_F(PreferenceStoreTest, TheLogStaysSmallUnderSteadySaves) {
  PreferenceStore store(file);
  std::string record(1500, 'r');
  std::uintmax_t largest = 0;
  for (int i = 0; i < 2000; ++i) {
    record[i % record.size()] = static_cast<char>('a' + i % 26);
    store.SetString("user", record);
    largest = std::max(largest, std::filesystem::file_size(file.string() + "-wal"));
  }
  EXPECT_LE(largest, 2200u * 1024u);
}

// A set is in the log at once, so it survives the app dying (another connection reads it),
// but only a sync flushes it to disk: a record saved after every catch must not wait on the
// disk each time. A sync with nothing new flushes nothing.
TEST_F(PreferenceStoreTest, ASetSurvivesTheAppAtOnceAndAPowerCutAfterASync) {
  testsupport::SyncWatch watch;
  {
    PreferenceStore store(file);
    ASSERT_TRUE(store.Sync());
    const int flushes = watch.Flushes();
    for (int i = 0; i < 40; ++i) store.SetString("user", std::string(13000, static_cast<char>('a' + i % 26)));
    EXPECT_EQ(watch.Flushes(), flushes);
    EXPECT_EQ(watch.Unflushed(), "preferences.db-wal");
    EXPECT_EQ(PreferenceStore(file).GetString("user"), std::string(13000, 'n'));

    EXPECT_TRUE(store.Sync());
    EXPECT_EQ(watch.Unflushed(), "");
    const int synced = watch.Flushes();
    EXPECT_TRUE(store.Sync());
    EXPECT_EQ(watch.Flushes(), synced);
  }
  EXPECT_EQ(PreferenceStore(file).GetString("user"), std::string(13000, 'n'));
}

// A store that runs in memory has nothing on disk, and its sync says so.
TEST_F(PreferenceStoreTest, ASyncOfAStoreInMemoryReportsThatNothingIsOnDisk) {
  std::filesystem::create_directory(file);  // a folder where the file should be
  PreferenceStore store(file);
  store.SetString("user", "kept in memory");
  EXPECT_FALSE(store.Sync());
}

// Root is not bound by folder modes; the directory and file-size cases below hold for it.
TEST_F(PreferenceStoreTest, ReadOnlyFolderKeepsTheEntriesAndSavesOnceWritableAgain) {
  if (geteuid() == 0) GTEST_SKIP() << "running as root: folder modes do not bind";
  { PreferenceStore(file).SetString("user", "saved"); }
  std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  PreferenceStore store(file);
  EXPECT_EQ(store.GetString("user"), "saved");
  store.SetString("user", "while read-only");
  EXPECT_FALSE(store.SaveError().empty());
  std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
  store.SetInt("flag", 1);
  EXPECT_TRUE(store.SaveError().empty()) << store.SaveError();
  PreferenceStore reopened(file);
  EXPECT_EQ(reopened.GetString("user"), "while read-only");
  EXPECT_EQ(reopened.GetInt("flag"), 1);
}

// Something that is not a file in the way: the store runs in memory, says why once and
// writes everything as soon as the way is clear.
TEST_F(PreferenceStoreTest, UnusableFileRunsInMemoryAndSavesOnceItCan) {
  std::filesystem::create_directory(file);
  PreferenceStore store(file);
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_FALSE(store.SaveError().empty());
  store.SetString("user", "first");
  store.SetString("user", "second");
  store.SetInt("gone", 1);
  store.DeleteKey("gone");
  int errors = 0;
  for (const auto& entry : log->entries()) errors += entry.level == LogLevel::Error;
  EXPECT_EQ(errors, 1);

  std::filesystem::remove(file);
  store.SetInt("flag", 1);
  EXPECT_TRUE(store.IsPersistent());
  EXPECT_TRUE(store.SaveError().empty()) << store.SaveError();
  EXPECT_TRUE(log->Contains(LogLevel::Info, "saved again"));
  PreferenceStore reopened(file);
  EXPECT_EQ(reopened.GetString("user"), "second");
  EXPECT_EQ(reopened.GetInt("flag"), 1);
  EXPECT_FALSE(reopened.HasKey("gone"));
}

// An existing file that cannot be read at all is never written over during the run.
TEST_F(PreferenceStoreTest, AFileThatGaveNothingIsNotOverwrittenLater) {
  if (geteuid() == 0) GTEST_SKIP() << "running as root: file modes do not bind";
  { PreferenceStore(file).SetString("user", "the player's record"); }
  std::filesystem::permissions(file, std::filesystem::perms::none);
  PreferenceStore store(file);
  EXPECT_FALSE(store.HasKey("user"));
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  store.SetString("user", "{}");
  EXPECT_FALSE(store.SaveError().empty());
  EXPECT_EQ(PreferenceStore(file).GetString("user"), "the player's record");
}

// Under a file-size limit a write that does not fit fails with EFBIG: the store says why,
// the game goes on, and the entry is written once the limit allows it.
TEST_F(PreferenceStoreTest, AWritePastTheFileSizeLimitFailsWithoutEndingTheGame) {
  const std::string big(512 * 1024, 'b');
  EXPECT_EXIT(
      {
        PreferenceStore store(file);
        store.SetString("small", "s");
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t hard = limit.rlim_max;
        limit.rlim_cur = 64 * 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        store.SetString("big", big);
        const bool failed = !store.SaveError().empty() && store.GetString("big") == big;
        limit.rlim_cur = hard;
        setrlimit(RLIMIT_FSIZE, &limit);
        store.SetInt("flag", 1);
        std::exit(failed && store.SaveError().empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  PreferenceStore store(file);
  EXPECT_EQ(store.GetString("big"), big);
  EXPECT_EQ(store.GetInt("flag"), 1);
}

TEST_F(PreferenceStoreTest, UnreachableFolderRunsInMemory) {
  PreferenceStore store(dir.Path() / "no such folder" / "preferences.db");
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_TRUE(log->Contains(LogLevel::Error, "could not be saved"));
  store.SetFloat("bgm_volume", 0.25f);
  EXPECT_EQ(store.GetFloat("bgm_volume"), 0.25f);
}
