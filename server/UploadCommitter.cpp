#include "UploadCommitter.h"

#include "Storage.h"

namespace driftline::server {

UploadCommitter::UploadCommitter(Database& database, std::function<int64_t()> now)
    : database_(database), now_(std::move(now)), connection_(database.Connect()), thread_([this] { Run(); }) {}

UploadCommitter::~UploadCommitter() { Stop(); }

void UploadCommitter::Commit(int64_t accountId, std::string body, std::string saveId) {
  Upload upload{accountId, std::move(body), std::move(saveId), false, {}};
  std::unique_lock lock(mutex_);
  if (stopping_) throw StorageError("the server is stopping");
  waiting_.push_back(&upload);
  arrived_.notify_one();
  committed_.wait(lock, [&] { return upload.done; });
  if (!upload.error.empty()) throw StorageError(upload.error);
}

void UploadCommitter::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ && !thread_.joinable()) return;
    stopping_ = true;
  }
  arrived_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void UploadCommitter::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    arrived_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
    if (waiting_.empty()) return;
    std::deque<Upload*> group;
    while (!waiting_.empty() && group.size() < MOST_IN_GROUP) {
      group.push_back(waiting_.front());
      waiting_.pop_front();
    }
    lock.unlock();
    CommitGroup(group);
    lock.lock();
    for (Upload* upload : group) upload->done = true;
    committed_.notify_all();
  }
}

// A group that fails is tried again one upload at a time, so one failure fails only its own.
void UploadCommitter::CommitGroup(std::deque<Upload*>& group) {
  if (TryCommit(group) || group.size() == 1) return;
  for (Upload* upload : group) {
    std::deque<Upload*> alone{upload};
    upload->error.clear();
    TryCommit(alone);
  }
}

bool UploadCommitter::TryCommit(std::deque<Upload*>& group) {
  try {
    if (!connection_ || !connection_->IsUsable()) connection_ = database_.Connect();
    int64_t now = now_();
    SqlTransaction transaction(*connection_);
    for (Upload* upload : group) Storage::PutRecord(*connection_, upload->accountId, upload->body, upload->saveId, now);
    transaction.Commit();
    return true;
  } catch (const StorageError& error) {
    for (Upload* upload : group) upload->error = error.what();
    return false;
  }
}

}  // namespace driftline::server
