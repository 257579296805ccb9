/*
 * Checks moving a record between the preference store in a player's folder and a plain JSON file,
 * in both directions. Each test prepares the store, calls Export or Import with the two paths,
 * then reopens the store, the file or the backups to see what really changed. Much of the weight
 * is on failures: a refused transfer must give its reason and leave the store as it was, and an
 * import must have its backup before it replaces anything.
 */
#include "core/RecordTransfer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "core/PlayerPrefSO.h"
#include "core/RecordBackups.h"
#include "device/PreferenceStore.h"
#include "support/TempDir.h"
#include "support/ReadFile.h"

namespace driftline {
namespace {

namespace fs = std::filesystem;

using testsupport::ReadFile;

class RecordTransferTest : public ::testing::Test {
 protected:
  // The store object lives for this one statement only, so the transfer under test opens the
  // database afresh. The data folder must have been created by the test beforehand.
  void StoreRecord(const std::string& text) {
    device::PreferenceStore(data / "preferences.db").SetString(PlayerPrefSO::USER_KEY, text);
  }
  // The fallback text is no valid record, so a missing key cannot be mistaken for a stored one.
  std::string StoredRecord() {
    return device::PreferenceStore(data / "preferences.db").GetString(PlayerPrefSO::USER_KEY, "(none)");
  }
  // Tests for a folder first, because directory_iterator throws on a missing path. No folder, or a
  // regular file in its place, counts as 0.
  size_t BackupCount() {
    std::error_code ignored;
    if (!fs::is_directory(data / "backups", ignored)) return 0;
    return static_cast<size_t>(std::distance(fs::directory_iterator(data / "backups"), fs::directory_iterator()));
  }

  testsupport::TempDir dir;
  // Only a path: the folder is not created here, so that a test can also start without one. The
  // transfer file lies outside it.
  fs::path data = dir.Path() / "player";
  fs::path file = dir.Path() / "record.json";
  const std::string record = R"({"id":0,"gold_str":"1500","stage":12})";
};

TEST_F(RecordTransferTest, ExportWritesTheStoredRecordToAPrivateFile) {
  fs::create_directory(data);
  StoreRecord(record);
  TransferResult result = RecordTransfer::Export(data, file);
  EXPECT_TRUE(result.ok) << result.message;
  EXPECT_EQ(ReadFile(file), record);
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(RecordTransferTest, ExportWithoutAReadableRecordWritesNothingAndSaysWhy) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    const char* why;
  };
  const Case cases[] = {
      {"no folder", [] {}, "no record is saved"},
      {"no record", [this] { fs::create_directory(data); }, "no record is saved"},
      {"unreadable record",
       [this] {
         fs::create_directory(data);
         StoreRecord(R"({"stage":"x"})");
       },
       "cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a data folder, so nothing stored by the case before can be exported
    // by this one.
    fs::remove_all(data);
    c.prepare();
    // False for the first two cases and true for the third: an export that opened the store
    // carelessly would leave a new database behind in the first two.
    const bool hadStore = fs::exists(data / "preferences.db");
    TransferResult result = RecordTransfer::Export(data, file);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find(c.why), std::string::npos) << result.message;
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(fs::exists(data / "preferences.db"), hadStore);  // an export only reads
  }
}

TEST_F(RecordTransferTest, ImportBacksTheCurrentRecordUpThenTakesTheFile) {
  fs::create_directory(data);
  StoreRecord(R"({"gold_str":"7"})");
  std::ofstream(file) << record;
  TransferResult result = RecordTransfer::Import(data, file);
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_EQ(StoredRecord(), record);
  // An import counts as a local change, so the flag for unsaved changes must be set along with the
  // record.
  EXPECT_EQ(device::PreferenceStore(data / "preferences.db").GetInt(PlayerPrefSO::HAS_LOCAL_UNSAVED_CHANGES_KEY), 1);
  std::optional<RecordBackups::Found> backup = RecordBackups(data).NewestReadable();
  ASSERT_TRUE(backup.has_value());
  EXPECT_EQ(backup->text, R"({"gold_str":"7"})");
  // The message has to name the backup file, which tells the player where the replaced record
  // went.
  EXPECT_NE(result.message.find(backup->file.filename().string()), std::string::npos) << result.message;
}

TEST_F(RecordTransferTest, ABadFileChangesNothingAndSaysWhy) {
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* why;
  };
  const Case cases[] = {
      {"missing", [] {}, "cannot open"},
      {"a folder", [this] { fs::create_directory(file); }, "not a regular file"},
      {"not JSON", [this] { std::ofstream(file) << "gold=9"; }, "not a record"},
      {"cut short", [this] { std::ofstream(file) << R"({"gold_str":"1)"; }, "not a record"},
      {"not an object", [this] { std::ofstream(file) << "[1,2]"; }, "not a record"},
      {"wrong type", [this] { std::ofstream(file) << R"({"stage":"twelve"})"; }, "not a record"},
      {"number too large", [this] { std::ofstream(file) << R"({"stage":1e400})"; }, "not a record"},
      {"too large", [this] { std::ofstream(file) << std::string(RecordBackups::MAX_RECORD_BYTES + 1, ' '); },
       "larger than"},
  };
  fs::create_directory(data);
  StoreRecord(record);
  // The store is filled once, outside the loop, and compared byte for byte after every case, so a
  // change made by any case shows up.
  const std::string before = ReadFile(data / "preferences.db");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // remove_all also clears the folder made by the second case and does not mind a missing path.
    fs::remove_all(file);
    c.make();
    TransferResult result = RecordTransfer::Import(data, file);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find(c.why), std::string::npos) << result.message;
    EXPECT_NE(result.message.find("nothing was changed"), std::string::npos) << result.message;
    EXPECT_EQ(ReadFile(data / "preferences.db"), before);
    // No backup either: the file has to be checked before the current record is copied, or every
    // refused import would add a copy and could push out an older one.
    EXPECT_EQ(BackupCount(), 0u);
  }
}

// When the current record cannot be backed up, the import does not replace it.
TEST_F(RecordTransferTest, AFailedBackupChangesNothing) {
  fs::create_directory(data);
  StoreRecord(R"({"gold_str":"7"})");
  std::ofstream(data / "backups") << "a file where the folder should be";
  std::ofstream(file) << record;
  TransferResult result = RecordTransfer::Import(data, file);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.message.find("could not be backed up"), std::string::npos) << result.message;
  EXPECT_EQ(StoredRecord(), R"({"gold_str":"7"})");
}

}  // namespace
}  // namespace driftline
