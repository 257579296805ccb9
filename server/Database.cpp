/*
 * Picks the storage engine by the prefix of the location, matched case-sensitively.
 */
#include "Database.h"

#include <stdexcept>

#include "PostgresDatabase.h"
#include "SqliteDatabase.h"

namespace driftline::server {

std::unique_ptr<Database> OpenDatabase(std::string_view location) {
  constexpr std::string_view SQLITE = "sqlite:";
  // The prefix is cut off here, so "sqlite:data/a.db" opens data/a.db; a PostgreSQL location is
  // passed on whole, because libpq reads the scheme itself.
  if (location.starts_with(SQLITE))
    return std::make_unique<SqliteDatabase>(std::string(location.substr(SQLITE.size())));
  if (location.starts_with("postgresql://") || location.starts_with("postgres://")) {
    return std::make_unique<PostgresDatabase>(std::string(location));
  }
  throw std::invalid_argument("the database is sqlite:PATH or postgresql://…");
}

}  // namespace driftline::server
