#pragma once
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "Database.h"

namespace driftline::server {

// At most a fixed number of connections, made as they are needed and handed to one
// request at a time; a connection that broke is dropped instead of returned.
class ConnectionPool {
 public:
  class Lease {
   public:
    Lease(ConnectionPool& pool, std::unique_ptr<SqlConnection> connection)
        : pool_(&pool), connection_(std::move(connection)) {}
    ~Lease() {
      if (connection_) pool_->Return(std::move(connection_));
    }
    Lease(Lease&& other) noexcept = default;
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Lease& operator=(Lease&&) = delete;

    SqlConnection& operator*() { return *connection_; }
    SqlConnection* operator->() { return connection_.get(); }

   private:
    ConnectionPool* pool_;
    std::unique_ptr<SqlConnection> connection_;
  };

  ConnectionPool(Database& database, size_t capacity);

  // Waits while every connection is in use. Throws StorageError when a new one cannot be made.
  Lease Acquire();
  Database& Owner() { return database_; }

 private:
  void Return(std::unique_ptr<SqlConnection> connection);

  Database& database_;
  size_t capacity_;
  size_t made_ = 0;
  std::vector<std::unique_ptr<SqlConnection>> idle_;
  std::mutex mutex_;
  std::condition_variable returned_;
};

}  // namespace driftline::server
