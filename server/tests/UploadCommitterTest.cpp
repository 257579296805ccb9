/*
 * Checks that uploads committed in groups still get an answer each, and that SQLite's write-ahead
 * log does not grow without end. FaultyDatabase wraps the real one and hands the committer writer
 * connections that pass through Faults, the state that the test and those connections share.
 * UploadTogether holds the first upload's statement until the others have had time to queue, then
 * lets go, so they can be committed in one transaction. Results are read through the unwrapped
 * database. The log test uses a SQLite database without faults.
 */
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ConnectionPool.h"
#include "Database.h"
#include "Storage.h"
#include "UploadCommitter.h"
#include "support/Engines.h"
#include "support/TempDir.h"

namespace {

using namespace driftline::server;

constexpr int64_t NOW = 1'800'000'000;
constexpr std::string_view POISON = "poison";

// Faults the test turns on: a commit that fails, a statement that fails for one body, and
// a first statement that waits, so the uploads that arrive meanwhile form one group.
struct Faults {
  std::atomic<bool> failCommit{false};
  std::atomic<int> mostInOneTransaction{0};
  std::mutex mutex;
  std::condition_variable opened;
  // Both flags are guarded by mutex. held is never cleared, so one Faults holds a single statement
  // in its life and later ones pass.
  bool holding = false;
  bool held = false;

  void HoldFirstStatement() {
    std::lock_guard lock(mutex);
    holding = true;
  }
  void WaitUntilHeld() {
    // HoldFirstStatement must come before this: held is set only while holding is true, and the
    // wait has no time limit.
    std::unique_lock lock(mutex);
    opened.wait(lock, [&] { return held; });
  }
  void Release() {
    std::lock_guard lock(mutex);
    holding = false;
    opened.notify_all();
  }
  void MaybeHold() {
    std::unique_lock lock(mutex);
    if (!holding || held) return;
    held = true;
    // One condition serves two waits, the test's for held and the statement's for !holding, so all
    // are woken and each checks its own predicate.
    opened.notify_all();
    opened.wait(lock, [&] { return !holding; });
  }
};

class FaultyConnection : public SqlConnection {
 public:
  FaultyConnection(std::unique_ptr<SqlConnection> inner, Faults& faults) : inner_(std::move(inner)), faults_(faults) {}

  SqlRows Run(std::string_view sql, std::initializer_list<SqlValue> params) override {
    for (const SqlValue& value : params) {
      auto* text = std::get_if<std::string_view>(&value);
      // Body makes more than 200 characters and the save id used with it has 4, so 100 tells them
      // apart.
      if (!text || text->size() < 100) continue;  // a body, not a save id
      faults_.MaybeHold();
      // Thrown before the inner connection sees the statement, so the database itself has met no
      // error from it.
      if (text->find(POISON) != std::string_view::npos) throw StorageError("the body was refused");
      if (sql.starts_with("UPDATE") || sql.starts_with("INSERT")) Count();
    }
    return inner_->Run(sql, params);
  }
  void BeginWrite() override {
    bodies_ = 0;
    inner_->BeginWrite();
  }
  void Commit() override {
    // The inner transaction is neither committed nor rolled back at this point; ending it is left
    // to the caller.
    if (faults_.failCommit) throw StorageError("the disk is full");
    inner_->Commit();
  }
  void Rollback() override { inner_->Rollback(); }
  bool IsUsable() const override { return inner_->IsUsable(); }
  void Upkeep() override { inner_->Upkeep(); }

 private:
  void Count() {
    ++bodies_;
    int most = faults_.mostInOneTransaction;
    // Keeps the maximum over all writer connections. With 5 here and 3 stored, 3 becomes 5; if
    // another thread stored 8 first, the failed exchange loads 8 into most and the loop ends, as 5
    // is not above it.
    while (bodies_ > most && !faults_.mostInOneTransaction.compare_exchange_weak(most, bodies_)) {
    }
  }

  std::unique_ptr<SqlConnection> inner_;
  Faults& faults_;
  int bodies_ = 0;
};

class FaultyDatabase : public Database {
 public:
  FaultyDatabase(Database& inner, Faults& faults) : inner_(inner), faults_(faults) {}
  // Plain connections stay unwrapped, so reads meet none of the faults.
  std::unique_ptr<SqlConnection> Connect() override { return inner_.Connect(); }
  std::unique_ptr<SqlConnection> ConnectWriter() override {
    return std::make_unique<FaultyConnection>(inner_.ConnectWriter(), faults_);
  }
  std::string_view EngineName() const override { return inner_.EngineName(); }
  std::string_view IdentityColumn() const override { return inner_.IdentityColumn(); }
  std::string_view SchemaLock() const override { return inner_.SchemaLock(); }
  size_t WriteLanes() const override { return inner_.WriteLanes(); }

 private:
  Database& inner_;
  Faults& faults_;
};

std::string Body(int64_t account, std::string_view extra) {
  return std::string(200, 'x') + "account " + std::to_string(account) + std::string(extra);
}

class UploadCommitterTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    std::string why;
    std::string location = serversupport::NewDatabase(GetParam(), folder.Path(), why);
    if (location.empty()) GTEST_SKIP() << "PostgreSQL cannot run here, so no test of it: " << why;
    database = OpenDatabase(location);
    pool = std::make_unique<ConnectionPool>(*database, 2);
    Storage(*pool).CreateSchema();
    faulty = std::make_unique<FaultyDatabase>(*database, faults);
    committer = std::make_unique<UploadCommitter>(*faulty, [] { return NOW; });
  }

  // The account of the i-th upload: all of them on one lane.
  int64_t Account(int i) const { return 1 + i * static_cast<int64_t>(database->WriteLanes()); }

  // count uploads at once, all but the first arriving while its first statement is held, so
  // they wait as one group; the error of each, "" for committed.
  std::vector<std::string> UploadTogether(int count, int poisoned = -1) {
    faults.HoldFirstStatement();
    std::vector<std::string> errors(static_cast<size_t>(count));
    std::vector<std::thread> threads;
    auto upload = [&](int i) {
      try {
        // With 4 lanes Account gives 1, 5, 9 and so on, which leave the same remainder when
        // divided by the number of lanes.
        committer->Commit(Account(i), Body(Account(i), i == poisoned ? POISON : ""), "save");
      } catch (const StorageError& error) {
        errors[static_cast<size_t>(i)] = std::string("failed: ") + error.what();
      }
    };
    threads.emplace_back(upload, 0);
    faults.WaitUntilHeld();
    for (int i = 1; i < count; ++i) threads.emplace_back(upload, i);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // all of them queued behind it
    faults.Release();
    for (auto& thread : threads) thread.join();
    return errors;
  }

  int64_t StoredRecords() { return database->Connect()->Run("SELECT COUNT(*) FROM records").Integer(0, 0); }

  // Destroyed last to first: the committer goes before faulty, which it was built on, and faulty
  // before the database and the faults it refers to.
  testsupport::TempDir folder;
  Faults faults;
  std::unique_ptr<Database> database;
  std::unique_ptr<ConnectionPool> pool;
  std::unique_ptr<FaultyDatabase> faulty;
  std::unique_ptr<UploadCommitter> committer;
};

TEST_P(UploadCommitterTest, AnUploadThatFailsInAGroupFailsOnlyItself) {
  constexpr int COUNT = 24;
  constexpr int POISONED = 7;
  std::vector<std::string> errors = UploadTogether(COUNT, POISONED);
  // Without a real group the checks below could pass and prove nothing about groups.
  EXPECT_GT(faults.mostInOneTransaction, 1) << "the uploads were committed one by one, not in a group";
  for (int i = 0; i < COUNT; ++i) {
    if (i == POISONED) {
      EXPECT_NE(errors[i], "") << "the refused upload was answered as committed";
    } else {
      EXPECT_EQ(errors[i], "") << "upload " << i << " failed with its neighbour";
    }
  }
  EXPECT_EQ(StoredRecords(), COUNT - 1);
  auto row = database->Connect()->Run("SELECT COUNT(*) FROM records WHERE account_id = $1", {Account(POISONED)});
  EXPECT_EQ(row.Integer(0, 0), 0);
}

TEST_P(UploadCommitterTest, AGroupWhoseCommitFailsAnswersEveryMemberWithAnErrorAndStoresNothing) {
  constexpr int COUNT = 16;
  faults.failCommit = true;
  std::vector<std::string> errors = UploadTogether(COUNT);
  // Statements are counted as they run, before Commit is called, so a group shows here though none
  // was committed.
  EXPECT_GT(faults.mostInOneTransaction, 1) << "the uploads were committed one by one, not in a group";
  for (int i = 0; i < COUNT; ++i) EXPECT_NE(errors[i], "") << "upload " << i << " was answered as committed";
  EXPECT_EQ(StoredRecords(), 0);

  faults.failCommit = false;
  EXPECT_NO_THROW(committer->Commit(Account(3), Body(Account(3), ""), "save")) << "the lane did not recover";
  EXPECT_EQ(StoredRecords(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, UploadCommitterTest, serversupport::ENGINES);

// Frames in the log: the second number of a passive checkpoint's answer.
int64_t LogFrames(Database& database) {
  return database.Connect()->Run("PRAGMA wal_checkpoint(PASSIVE)").Integer(0, 1);
}

TEST(SqliteUploadLog, IsStartedAnewUnderASteadyStreamOfUploadsEvenAfterALongReader) {
  testsupport::TempDir folder;
  auto database = OpenDatabase("sqlite:" + (folder.Path() / "server.db").string());
  ConnectionPool pool(*database, 2);
  Storage(pool).CreateSchema();
  UploadCommitter committer(*database, [] { return NOW; });
  // About 16 frames of 4 KiB an upload, 38,000 frames in all, from many players at once.
  std::string big(60'000, 'r');
  constexpr int UPLOADS = 2'400;
  constexpr int THREADS = 32;
  auto stream = [&](int from, int to) {
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
      threads.emplace_back([&, t] {
        // Thread t takes from + t and every 32nd upload after it, so each i is sent once; i % 50
        // spreads them over accounts 1 to 50.
        for (int i = from + t; i < to; i += THREADS) committer.Commit(1 + i % 50, big + std::to_string(i), "save");
      });
    }
    for (auto& thread : threads) thread.join();
  };
  {
    // A reader on an old snapshot all through the first half: the log cannot start anew.
    auto reader = database->Connect();
    reader->Run("BEGIN");
    // In SQLite a plain BEGIN takes no snapshot; the first read does, so this SELECT is what pins
    // the log.
    reader->Run("SELECT COUNT(*) FROM records");
    stream(0, UPLOADS / 2);
    reader->Run("COMMIT");
  }
  // Then short reads all the time, as the token lookups of the requests.
  std::atomic<bool> streaming{true};
  // Each SELECT is a transaction of its own here, so its snapshot ends with it, unlike the
  // reader's above.
  std::thread lookups([&] {
    auto connection = database->Connect();
    while (streaming) connection->Run("SELECT COUNT(*) FROM records WHERE account_id = $1", {int64_t{1}});
  });
  stream(UPLOADS / 2, UPLOADS);
  streaming = false;
  lookups.join();
  // The second half alone writes about 1,200 * 16 = 19,200 frames, so staying below 10,000 takes a
  // fresh start of the log during it.
  EXPECT_LT(LogFrames(*database), 10'000) << "the log was never started anew";
  auto rows = database->Connect()->Run("SELECT COUNT(*), MIN(LENGTH(body)) FROM records");
  // One record per account is left of the 2,400 uploads, and each body has its 60,000 characters
  // plus the digits of i.
  EXPECT_EQ(rows.Integer(0, 0), 50);
  EXPECT_GE(rows.Integer(0, 1), 60'000);
}

}  // namespace
