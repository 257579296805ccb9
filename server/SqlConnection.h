#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace driftline::server {

// A database failure. Its text names the engine's reason, never a parameter's value.
class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A parameter bound to a statement: SQL text never carries a value.
using SqlValue = std::variant<std::nullptr_t, int64_t, std::string_view>;

// Rows as text; a NULL is nullopt.
struct SqlRows {
  std::vector<std::vector<std::optional<std::string>>> rows;

  bool empty() const { return rows.empty(); }
  const std::optional<std::string>& At(size_t row, size_t column) const { return rows.at(row).at(column); }
  int64_t Integer(size_t row, size_t column) const;
  std::string Text(size_t row, size_t column) const;  // "" for NULL
};

// One connection of one engine, used by one thread at a time. Statements name their
// parameters $1, $2, … in the same SQL for every engine.
class SqlConnection {
 public:
  virtual ~SqlConnection() = default;

  // One statement with its parameters bound. Throws StorageError.
  virtual SqlRows Run(std::string_view sql, std::initializer_list<SqlValue> params = {}) = 0;
  // A transaction that will write: SQLite takes the write lock at once, so two writers
  // never deadlock on upgrading a read lock.
  virtual void BeginWrite() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  // False once the connection cannot be used again (the server went away).
  virtual bool IsUsable() const = 0;
  // A writer's upkeep between its transactions, run after their callers were answered.
  virtual void Upkeep() {}
};

// Ends a write transaction that was not committed.
class SqlTransaction {
 public:
  explicit SqlTransaction(SqlConnection& connection) : connection_(connection) { connection_.BeginWrite(); }
  ~SqlTransaction();
  SqlTransaction(const SqlTransaction&) = delete;
  SqlTransaction& operator=(const SqlTransaction&) = delete;

  void Commit();

 private:
  SqlConnection& connection_;
  bool open_ = true;
};

}  // namespace driftline::server
