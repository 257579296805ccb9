/*
 * Each lane runs two threads over one connection. Commit queues a pointer to an upload on its own
 * stack and sleeps; Run drains the queue into one transaction, then HandOver passes the uploads,
 * stored or failed, to Answer, which wakes the callers. Each stage guards its list with its own
 * mutex, so waking callers never holds up the next group. Stopping follows the same path: Run
 * empties its queue, sets finished, and Answer leaves once nothing is left to answer.
 */
#include "UploadCommitter.h"

#include "Storage.h"

namespace driftline::server {

UploadCommitter::UploadCommitter(Database& database, std::function<int64_t()> now)
    : database_(database), now_(std::move(now)) {
  // Every connection is made before any thread starts, so a connect that throws leaves no running
  // thread behind.
  for (size_t i = 0; i < database_.WriteLanes(); ++i) {
    auto lane = std::make_unique<Lane>();
    lane->connection = database_.ConnectWriter();
    lanes_.push_back(std::move(lane));
  }
  for (auto& lane : lanes_) {
    lane->answerer = std::thread([this, &lane = *lane] { Answer(lane); });
    lane->thread = std::thread([this, &lane = *lane] { Run(lane); });
  }
}

UploadCommitter::~UploadCommitter() { Stop(); }

void UploadCommitter::Commit(int64_t accountId, std::string body, std::string saveId) {
  // The unsigned cast keeps the index in range for any id. With 4 lanes, account 10 takes lane 2.
  Lane& lane = *lanes_[static_cast<uint64_t>(accountId) % lanes_.size()];
  Upload upload(accountId, std::move(body), std::move(saveId));
  {
    std::lock_guard lock(lane.mutex);
    // Checked under the mutex Stop sets it with, so an upload is either refused or queued where
    // Run will still find it.
    if (lane.stopping) throw StorageError("the server is stopping");
    lane.waiting.push_back(&upload);
  }
  lane.arrived.notify_one();
  std::unique_lock answer(upload.mutex);
  upload.answered.wait(answer, [&] { return upload.done; });
  if (!upload.error.empty()) throw StorageError(upload.error);
}

void UploadCommitter::Stop() {
  // All lanes are told before any is joined, so they drain side by side. The joinable checks let
  // the destructor call Stop again after an explicit one.
  for (auto& lane : lanes_) {
    std::lock_guard lock(lane->mutex);
    lane->stopping = true;
    lane->arrived.notify_one();
  }
  for (auto& lane : lanes_) {
    if (lane->thread.joinable()) lane->thread.join();
    if (lane->answerer.joinable()) lane->answerer.join();
  }
}

void UploadCommitter::Run(Lane& lane) {
  std::unique_lock lock(lane.mutex);
  while (true) {
    lane.arrived.wait(lock, [&] { return lane.stopping || !lane.waiting.empty(); });
    if (lane.waiting.empty()) break;
    std::deque<Upload*> group;
    while (!lane.waiting.empty() && group.size() < MOST_IN_GROUP) {
      group.push_back(lane.waiting.front());
      lane.waiting.pop_front();
    }
    lock.unlock();
    // The outcome must be in each upload's error before HandOver: after that the caller may wake
    // and the upload be gone.
    CommitGroup(lane, group);
    HandOver(lane, group);
    Upkeep(lane);
    lock.lock();
  }
  lock.unlock();
  std::lock_guard answerLock(lane.answerMutex);
  lane.finished = true;
  lane.committed.notify_one();
}

void UploadCommitter::HandOver(Lane& lane, const std::deque<Upload*>& group) {
  {
    std::lock_guard lock(lane.answerMutex);
    lane.answering.insert(lane.answering.end(), group.begin(), group.end());
  }
  lane.committed.notify_one();
}

void UploadCommitter::Answer(Lane& lane) {
  std::vector<Upload*> answered;
  std::unique_lock lock(lane.answerMutex);
  while (true) {
    lane.committed.wait(lock, [&] { return lane.finished || !lane.answering.empty(); });
    if (lane.answering.empty()) return;
    answered.swap(lane.answering);
    lock.unlock();
    // An upload lives on its caller's stack: woken with its lock held, and not touched after.
    for (Upload* upload : answered) {
      std::lock_guard answer(upload->mutex);
      upload->done = true;
      upload->answered.notify_one();
    }
    answered.clear();
    lock.lock();
  }
}

void UploadCommitter::Upkeep(Lane& lane) {
  try {
    if (lane.connection) lane.connection->Upkeep();
  } catch (const StorageError&) {
    // Tried again after the next group.
  }
}

// A group that fails is tried again one upload at a time, so one failure fails only its own.
void UploadCommitter::CommitGroup(Lane& lane, std::deque<Upload*>& group) {
  if (TryCommit(lane, group) || group.size() == 1) return;
  for (Upload* upload : group) {
    std::deque<Upload*> alone{upload};
    // Clears the group's error, or an upload that succeeds alone would still throw in Commit.
    upload->error.clear();
    TryCommit(lane, alone);
  }
}

bool UploadCommitter::TryCommit(Lane& lane, std::deque<Upload*>& group) {
  try {
    if (!lane.connection || !lane.connection->IsUsable()) lane.connection = database_.ConnectWriter();
    int64_t now = now_();
    SqlTransaction transaction(*lane.connection);
    for (Upload* upload : group) {
      Storage::PutRecord(*lane.connection, upload->accountId, upload->body, upload->saveId, now);
    }
    transaction.Commit();
    return true;
  } catch (const StorageError& error) {
    for (Upload* upload : group) upload->error = error.what();
    return false;
  }
}

}  // namespace driftline::server
