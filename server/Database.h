#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "SqlConnection.h"

namespace driftline::server {

// One storage engine: where the data lives and how to reach it. The schema and every
// statement are shared; only these few words differ between engines.
class Database {
 public:
  virtual ~Database() = default;

  virtual std::unique_ptr<SqlConnection> Connect() = 0;
  // A connection for the upload lanes, which commit all the time.
  virtual std::unique_ptr<SqlConnection> ConnectWriter() { return Connect(); }
  virtual std::string_view EngineName() const = 0;
  // The column type of an identifier that the database counts up itself.
  virtual std::string_view IdentityColumn() const = 0;
  // Run first inside the transaction that creates the schema, so two servers starting at
  // once on one database do not both create it.
  virtual std::string_view SchemaLock() const = 0;
  // Write transactions worth running side by side: SQLite has one writer at a time.
  virtual size_t WriteLanes() const = 0;
};

// "sqlite:PATH" or "postgresql://…"; throws std::invalid_argument saying why otherwise,
// StorageError when the database cannot be used (a damaged file among them).
std::unique_ptr<Database> OpenDatabase(std::string_view location);

}  // namespace driftline::server
