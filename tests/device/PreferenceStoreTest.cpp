#include "device/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/Log.h"
#include "support/TempDir.h"

using device::PreferenceStore;
using engine::CaptureLogSink;
using engine::LogLevel;

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class PreferenceStoreTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  std::filesystem::path file = dir.path() / "preferences.db";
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

TEST_F(PreferenceStoreTest, DamagedFileIsLeftAloneAndTheStoreRunsInMemory) {
  const std::string garbage = "this is not a database, but it is the player's file\n" + std::string(4096, '\x7f');
  std::ofstream(file, std::ios::binary) << garbage;

  PreferenceStore store(file);
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_TRUE(log->Contains(LogLevel::Error, "could not be opened"));
  store.SetString("user", "{}");
  store.SetInt("flag", 1);
  EXPECT_EQ(store.GetString("user"), "{}");
  EXPECT_EQ(store.GetInt("flag"), 1);
  store.DeleteKey("flag");
  EXPECT_FALSE(store.HasKey("flag"));

  EXPECT_EQ(ReadFile(file), garbage);
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path(), file) << "unexpected file " << entry.path();
  }
}

TEST_F(PreferenceStoreTest, UnreachableFolderRunsInMemory) {
  PreferenceStore store(dir.path() / "no such folder" / "preferences.db");
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_TRUE(log->Contains(LogLevel::Error, "could not be opened"));
  store.SetFloat("bgm_volume", 0.25f);
  EXPECT_EQ(store.GetFloat("bgm_volume"), 0.25f);
}
