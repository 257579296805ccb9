#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Database.h"

namespace driftline::server {

// Uploads committed in groups: every upload that arrives while a group commits joins the
// next, and each caller is answered only once its own group has been committed, so one
// commit (one fsync) serves many players. Engines that write in parallel get several lanes,
// each with its own connection; a player's uploads always take the same lane, in order.
class UploadCommitter {
 public:
  static constexpr size_t MOST_IN_GROUP = 512;

  // now gives the Unix seconds stamped on the records.
  UploadCommitter(Database& database, std::function<int64_t()> now);
  ~UploadCommitter();
  UploadCommitter(const UploadCommitter&) = delete;
  UploadCommitter& operator=(const UploadCommitter&) = delete;

  // Blocks until committed; throws StorageError when it was not.
  void Commit(int64_t accountId, std::string body, std::string saveId);
  // Commits what waits, then refuses new uploads.
  void Stop();

 private:
  struct Upload {
    Upload(int64_t account, std::string text, std::string save)
        : accountId(account), body(std::move(text)), saveId(std::move(save)) {}

    int64_t accountId;
    std::string body;
    std::string saveId;
    std::string error;
    // Its own, so a commit wakes only its caller. Not a semaphore: its waiter spins through
    // sched_yield first, and 64 waiting callers took the processor from the writer.
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
  };
  struct Lane {
    std::unique_ptr<SqlConnection> connection;
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<Upload*> waiting;
    bool stopping = false;
    std::thread thread;
    // Committed uploads whose callers are still to be woken, by a thread of their own:
    // waking a group's callers one by one took the writer a third of its time.
    std::mutex answerMutex;
    std::condition_variable committed;
    std::vector<Upload*> answering;
    bool finished = false;
    std::thread answerer;
  };

  void Run(Lane& lane);
  void HandOver(Lane& lane, const std::deque<Upload*>& group);
  void Answer(Lane& lane);
  void CommitGroup(Lane& lane, std::deque<Upload*>& group);
  bool TryCommit(Lane& lane, std::deque<Upload*>& group);
  void Upkeep(Lane& lane);

  Database& database_;
  std::function<int64_t()> now_;
  std::vector<std::unique_ptr<Lane>> lanes_;
};

}  // namespace driftline::server
