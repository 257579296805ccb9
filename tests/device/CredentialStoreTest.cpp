/*
 * Checks how secrets are kept on disk: sealed in an SQLite database, under a key held in a
 * separate file in the same folder. The damage tests share one path: a store writes entries and
 * closes, the database or key file is changed from outside, and a newly opened store reads again.
 * What cannot be unsealed must read as absent with a warning that names the entry. Reopening
 * matters, because a store that is still open could answer from memory.
 */
#include "device/CredentialStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "engine/runtime/Log.h"
#include "support/TempDir.h"
#include "support/ReadFile.h"

using device::CredentialStore;
using engine::CaptureLogSink;
using engine::LogLevel;

namespace {

namespace fs = std::filesystem;

using testsupport::ReadFile;

// Gives just the permission bits. A failed stat gives 0, which then fails the comparison with 0600
// instead of passing unnoticed.
unsigned FileMode(const fs::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// Runs one SQL statement straight on credentials.db, to damage or move entries.
void ExecuteOnDatabase(const fs::path& folder, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((folder / "credentials.db").c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  // The message is copied before sqlite3_free releases it, and the database is closed before the
  // last assertion, because a failing ASSERT_EQ returns from this function at once.
  const std::string message = error != nullptr ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

std::string QueryBlobHex(const fs::path& folder, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open((folder / "credentials.db").c_str(), &db);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  std::string hex;
  // Without a row the result stays empty, so a caller must check for that before comparing. The
  // text belongs to the statement and has to be copied before sqlite3_finalize.
  if (sqlite3_step(statement) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    hex = text != nullptr ? text : "";
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return hex;
}

void FlipCiphertextBit(const fs::path& folder, const char* name) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((folder / "credentials.db").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT ciphertext FROM credentials WHERE name = ?1", -1, &select, nullptr);
  sqlite3_bind_text(select, 1, name, -1, SQLITE_STATIC);
  ASSERT_EQ(sqlite3_step(select), SQLITE_ROW);
  const auto* data = static_cast<const char*>(sqlite3_column_blob(select, 0));
  // Copied because the column memory is gone after sqlite3_finalize. The copy then has to outlive
  // the update statement: with SQLITE_STATIC, SQLite keeps the pointer and copies nothing.
  std::string blob(data, static_cast<size_t>(sqlite3_column_bytes(select, 0)));
  sqlite3_finalize(select);
  // One bit in the middle byte changes while the length stays the same, so a length check alone
  // could not notice the damage.
  blob[blob.size() / 2] ^= 0x01;
  sqlite3_stmt* update = nullptr;
  sqlite3_prepare_v2(db, "UPDATE credentials SET ciphertext = ?1 WHERE name = ?2", -1, &update, nullptr);
  sqlite3_bind_blob(update, 1, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
  sqlite3_bind_text(update, 2, name, -1, SQLITE_STATIC);
  EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
  sqlite3_finalize(update);
  sqlite3_close(db);
}

class CredentialStoreTest : public ::testing::Test {
 protected:
  // The order counts: folder and keyFile are derived from dir, and scopedLog from log.
  testsupport::TempDir dir;
  fs::path folder = dir.Path();
  fs::path keyFile = folder / "credentials.key";
  std::shared_ptr<CaptureLogSink> log = std::make_shared<CaptureLogSink>();
  engine::ScopedLogSink scopedLog{log};

  static constexpr const char* TOKEN = "eyJhbGciOi.SECRET-TOKEN-4f1c9a77.sig";

  // Searches the raw bytes of each regular file below the folder, so the database, its write-ahead
  // log and the key file are covered alike.
  bool AnyFileContains(std::string_view bytes) const {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file() && ReadFile(entry.path()).find(bytes) != std::string::npos) return true;
    }
    return false;
  }

  void ExpectUnreadableWithWarning(const char* key) {
    // Clearing first ensures that the warning comes from the store opened here and not from an
    // earlier step.
    log->Clear();
    CredentialStore store(folder);
    EXPECT_FALSE(store.Get(key).has_value());
    EXPECT_FALSE(store.Has(key));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, std::string("\"") + key + "\""));
    EXPECT_FALSE(log->ContainsAnywhere(TOKEN));
  }
};

}  // namespace

TEST_F(CredentialStoreTest, SecretsSurviveReopeningAndCanBeDeleted) {
  {
    CredentialStore store(folder);
    EXPECT_FALSE(store.Get("token").has_value());
    EXPECT_FALSE(fs::exists(keyFile));  // reading alone makes no key
    store.Set("token", TOKEN);
    store.Set("token_expire", "2030-01-01T00:00:00.0000000Z");
    store.Set("empty", "");
    EXPECT_EQ(store.Get("token"), TOKEN);
  }
  // The store in the block above is closed by now, so these values have to come from disk.
  CredentialStore store(folder);
  EXPECT_EQ(store.Get("token"), TOKEN);
  EXPECT_EQ(store.Get("token_expire"), "2030-01-01T00:00:00.0000000Z");
  EXPECT_EQ(store.Get("empty"), "");
  EXPECT_TRUE(store.Has("token"));
  store.Delete("token");
  // Deleting a name that was never stored must pass without a warning, as the last check of this
  // test confirms.
  store.Delete("never there");
  EXPECT_FALSE(store.Has("token"));
  EXPECT_FALSE(CredentialStore(folder).Get("token").has_value());
  EXPECT_FALSE(log->Contains(LogLevel::Warning, "Credential"));  // absent is not a failure
}

TEST_F(CredentialStoreTest, KeyFileIsPrivate) {
  CredentialStore(folder).Set("token", TOKEN);
  ASSERT_TRUE(fs::exists(keyFile));
  EXPECT_EQ(fs::file_size(keyFile), 32u);
  EXPECT_EQ(FileMode(keyFile), 0600u);
  // Only the key and the database files remain (no leftover temporary key).
  for (const auto& entry : fs::directory_iterator(folder)) {
    // The prefix also admits the -wal and -shm files that SQLite keeps beside a database in
    // write-ahead mode.
    EXPECT_TRUE(entry.path().filename().string().starts_with("credentials.db") || entry.path() == keyFile)
        << entry.path();
  }

  // A key file others could read is made private again.
  fs::permissions(keyFile,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  // Opening and reading is enough to tighten the mode from 0644 to 0600, and the key itself must
  // stay the same for the token to be readable.
  EXPECT_EQ(CredentialStore(folder).Get("token"), TOKEN);
  EXPECT_EQ(FileMode(keyFile), 0600u);
}

TEST_F(CredentialStoreTest, NoSecretIsWrittenInTheClear) {
  {
    CredentialStore store(folder);
    store.Set("token", TOKEN);
    // The overwritten value and the deleted entry are searched for too, since old bytes can linger
    // in database pages or in the log.
    store.Set("token", std::string(TOKEN) + "-renewed");
    store.Set("other", TOKEN);
    store.Delete("other");
    // Checked while the database is open, with its write-ahead log in place.
    EXPECT_FALSE(AnyFileContains(TOKEN));
  }
  EXPECT_FALSE(AnyFileContains(TOKEN));
  // The shorter fragment also finds a token that was written only in part.
  EXPECT_FALSE(AnyFileContains("SECRET-TOKEN"));
  EXPECT_FALSE(log->ContainsAnywhere("SECRET-TOKEN"));
  EXPECT_EQ(CredentialStore(folder).Get("token"), std::string(TOKEN) + "-renewed");
}

TEST_F(CredentialStoreTest, EveryWriteUsesAFreshNonce) {
  CredentialStore store(folder);
  store.Set("token", TOKEN);
  // The nonce comes first: its 48 hex digits stand for 24 bytes, and the ciphertext follows.
  const std::string first = QueryBlobHex(folder, "SELECT hex(nonce) || hex(ciphertext) FROM credentials");
  store.Set("token", TOKEN);
  const std::string second = QueryBlobHex(folder, "SELECT hex(nonce) || hex(ciphertext) FROM credentials");
  ASSERT_FALSE(first.empty());
  // The same text is sealed twice under one key, so a reused nonce would show up as two equal
  // ciphertexts.
  EXPECT_NE(first.substr(0, 48), second.substr(0, 48));
  EXPECT_NE(first.substr(48), second.substr(48));
}

TEST_F(CredentialStoreTest, WrongKeyReadsAsAbsent) {
  CredentialStore(folder).Set("token", TOKEN);
  // The replacement has the expected 32 bytes, so its length gives nothing away and the failure
  // has to come from unsealing.
  std::ofstream(keyFile, std::ios::binary | std::ios::trunc) << std::string(32, 'k');
  ExpectUnreadableWithWarning("token");
}

TEST_F(CredentialStoreTest, DamagedEntryReadsAsAbsent) {
  {
    CredentialStore store(folder);
    store.Set("token", TOKEN);
    store.Set("token_expire", "2030-01-01T00:00:00Z");
    store.Set("short", "x");
  }
  // One flipped bit in the sealed text, a truncated entry and a nonce of the wrong size.
  FlipCiphertextBit(folder, "token");
  ExecuteOnDatabase(folder, "UPDATE credentials SET ciphertext = x'0102' WHERE name = 'short'");
  ExecuteOnDatabase(folder, "UPDATE credentials SET nonce = x'00' WHERE name = 'token_expire'");
  // Each entry is checked against a freshly cleared log, so one warning cannot stand in for
  // another.
  ExpectUnreadableWithWarning("token");
  ExpectUnreadableWithWarning("short");
  ExpectUnreadableWithWarning("token_expire");
}

TEST_F(CredentialStoreTest, EntryMovedToAnotherNameReadsAsAbsent) {
  CredentialStore(folder).Set("token", TOKEN);
  // Nonce, ciphertext and key all still match; only the name differs. The read can fail only if
  // the seal covers the name too, which keeps one secret from passing for another.
  ExecuteOnDatabase(folder,
                    "INSERT INTO credentials (name, nonce, ciphertext) "
                    "SELECT 'token_expire', nonce, ciphertext FROM credentials WHERE name = 'token'");
  ExpectUnreadableWithWarning("token_expire");
  EXPECT_EQ(CredentialStore(folder).Get("token"), TOKEN);
}

TEST_F(CredentialStoreTest, MissingKeyFileReadsAsAbsentAndANewKeyIsMadeOnTheNextWrite) {
  CredentialStore(folder).Set("token", TOKEN);
  CredentialStore(folder).Set("token_expire", "2030");
  fs::remove(keyFile);
  ExpectUnreadableWithWarning("token");

  CredentialStore store(folder);
  // This write makes the new key. Entries written from here on can be read, while older ones stay
  // sealed under the key that is gone.
  store.Set("token", "fresh");
  EXPECT_EQ(store.Get("token"), "fresh");
  EXPECT_EQ(CredentialStore(folder).Get("token"), "fresh");
  EXPECT_EQ(FileMode(keyFile), 0600u);
  ExpectUnreadableWithWarning("token_expire");  // sealed under the lost key
}

TEST_F(CredentialStoreTest, DamagedKeyFileIsSetAsideNotDeleted) {
  CredentialStore(folder).Set("token", TOKEN);
  std::ofstream(keyFile, std::ios::binary | std::ios::trunc) << "short";
  ExpectUnreadableWithWarning("token");

  CredentialStore store(folder);
  // The write needs a 32-byte key and finds 5 bytes, so it moves them to credentials.key.damaged
  // and makes a new key in their place.
  store.Set("token", "fresh");
  EXPECT_EQ(CredentialStore(folder).Get("token"), "fresh");
  EXPECT_EQ(ReadFile(folder / "credentials.key.damaged"), "short");
  EXPECT_EQ(fs::file_size(keyFile), 32u);
}

// The damaged file goes aside untouched; the fresh one keeps new secrets encrypted.
TEST_F(CredentialStoreTest, DamagedDatabaseIsMovedAsideAndAFreshOneStarted) {
  const std::string garbage(8192, '\x5a');
  // These repeated bytes carry no SQLite header, so the file cannot be read as a database.
  std::ofstream(folder / "credentials.db", std::ios::binary) << garbage;
  fs::path aside;
  {
    CredentialStore store(folder);
    // The path is known before any read or write, so the move happens while the store is being
    // opened.
    aside = store.DamagedCopy();
    ASSERT_FALSE(aside.empty());
    EXPECT_TRUE(log->Contains(LogLevel::Error, aside.filename().string()));
    store.Set("token", TOKEN);
    EXPECT_TRUE(store.SaveError().empty()) << store.SaveError();
  }
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(aside.filename().string().rfind("credentials.db.damaged-", 0), 0u) << aside;
  EXPECT_EQ(ReadFile(aside), garbage);
  EXPECT_EQ(CredentialStore(folder).Get("token"), TOKEN);
  EXPECT_FALSE(AnyFileContains(TOKEN));
}

TEST_F(CredentialStoreTest, UnusableDatabaseKeepsSecretsInMemoryAndSavesOnceItCan) {
  // SQLite cannot open a directory as a database, so saving fails until it is removed.
  fs::create_directory(folder / "credentials.db");
  CredentialStore store(folder);
  store.Set("token", TOKEN);
  EXPECT_EQ(store.Get("token"), TOKEN);
  EXPECT_FALSE(store.SaveError().empty());
  fs::remove(folder / "credentials.db");
  // Writing a different entry also saves the token held in memory until now; the new store below
  // reads it from disk.
  store.Set("token_expire", "2030-01-01T00:00:00Z");
  EXPECT_TRUE(store.SaveError().empty()) << store.SaveError();
  EXPECT_EQ(CredentialStore(folder).Get("token"), TOKEN);
  EXPECT_FALSE(log->ContainsAnywhere(TOKEN));
}
