/*
 * Reads typed values out of text rows and rolls back write transactions left uncommitted, whether
 * by an early return or an exception.
 */
#include "SqlConnection.h"

#include <charconv>

namespace driftline::server {

int64_t SqlRows::Integer(size_t row, size_t column) const {
  const std::optional<std::string>& text = At(row, column);
  if (!text) return 0;
  int64_t value = 0;
  auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  // Checking end makes "12a" an error instead of 12.
  if (error != std::errc() || end != text->data() + text->size()) {
    throw StorageError("the database returned a number that does not read as one");
  }
  return value;
}

std::string SqlRows::Text(size_t row, size_t column) const { return At(row, column).value_or(std::string()); }

SqlTransaction::~SqlTransaction() {
  if (!open_) return;
  try {
    connection_.Rollback();
  } catch (const StorageError&) {
    // The connection is gone; the engine drops the transaction with it.
  }
}

void SqlTransaction::Commit() {
  // If this throws, open_ stays true and the destructor still tries a rollback.
  connection_.Commit();
  open_ = false;
}

}  // namespace driftline::server
