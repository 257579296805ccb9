#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Database.h"

namespace driftline::server {

// Uploads committed in groups: every upload that arrives while one group commits joins the
// next, and each caller is answered only once its own group has been committed. One
// commit (one fsync) then serves many players.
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
    int64_t accountId;
    std::string body;
    std::string saveId;
    bool done = false;
    std::string error;
  };

  void Run();
  void CommitGroup(std::deque<Upload*>& group);
  bool TryCommit(std::deque<Upload*>& group);

  Database& database_;
  std::function<int64_t()> now_;
  std::unique_ptr<SqlConnection> connection_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::condition_variable committed_;
  std::deque<Upload*> waiting_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace driftline::server
