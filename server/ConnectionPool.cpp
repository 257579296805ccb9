/*
 * Acquire lends an idle connection or opens one, and the Lease's destructor hands it back through
 * Return, which wakes one waiter.
 */
#include "ConnectionPool.h"

#include <stdexcept>

namespace driftline::server {

ConnectionPool::ConnectionPool(Database& database, size_t capacity) : database_(database), capacity_(capacity) {
  if (capacity_ == 0) throw std::invalid_argument("a connection pool needs room for one connection");
}

ConnectionPool::Lease ConnectionPool::Acquire() {
  std::unique_lock lock(mutex_);
  returned_.wait(lock, [&] { return !idle_.empty() || made_ < capacity_; });
  if (!idle_.empty()) {
    auto connection = std::move(idle_.back());
    idle_.pop_back();
    return Lease(*this, std::move(connection));
  }
  // The place is counted before the lock is let go, so other threads cannot pass capacity_ while
  // Connect runs; if it throws, the place is given back and a waiter woken to try.
  ++made_;
  lock.unlock();
  try {
    return Lease(*this, database_.Connect());
  } catch (...) {
    std::lock_guard relock(mutex_);
    --made_;
    returned_.notify_one();
    throw;
  }
}

void ConnectionPool::Return(std::unique_ptr<SqlConnection> connection) {
  std::lock_guard lock(mutex_);
  if (connection->IsUsable()) {
    idle_.push_back(std::move(connection));
  } else {
    // The freed place also ends a wait: the woken thread opens a new connection.
    --made_;
  }
  returned_.notify_one();
}

}  // namespace driftline::server
