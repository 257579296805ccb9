/*
 * Runs the shared SQL on PostgreSQL through libpq. Run prepares each distinct statement once per
 * connection, sends the parameters as text and copies the answer into SqlRows. Statements with and
 * without parameters, and the preparing itself, all end in Take, which frees the result and turns
 * a failure into StorageError. A connection object holds one PGconn from its constructor to its
 * destructor.
 */
#include "PostgresDatabase.h"

#include <libpq-fe.h>

#include <string>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

namespace driftline::server {

namespace {

// libpq's own text, on one line.
std::string Reason(const PGconn* connection) {
  std::string text = PQerrorMessage(connection);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return text;
}

class PostgresConnection : public SqlConnection {
 public:
  explicit PostgresConnection(const std::string& uri) : connection_(PQconnectdb(uri.c_str())) {
    if (PQstatus(connection_) != CONNECTION_OK) {
      // The reason is copied before PQfinish frees the text behind it. PQfinish is called here
      // because the destructor does not run when a constructor throws.
      std::string reason = Reason(connection_);
      PQfinish(connection_);
      throw StorageError(fmt::format("cannot connect to PostgreSQL: {}", reason));
    }
    // Notices (an existing table) are not news.
    PQsetNoticeProcessor(
        connection_, [](void*, const char*) {}, nullptr);
  }

  ~PostgresConnection() override { PQfinish(connection_); }
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  SqlRows Run(std::string_view sql, std::initializer_list<SqlValue> params) override {
    const std::string& name = Prepare(sql, static_cast<int>(params.size()));
    std::vector<std::string> texts;
    std::vector<const char*> values;
    std::vector<int> lengths;
    // values keeps pointers into texts. Without the reserve, a growing vector would move its
    // strings, and the pointers to short ones, stored inside the string object, would dangle.
    texts.reserve(params.size());
    for (const SqlValue& value : params) {
      if (std::holds_alternative<int64_t>(value)) {
        texts.push_back(std::to_string(std::get<int64_t>(value)));
        values.push_back(texts.back().c_str());
      } else if (std::holds_alternative<std::string_view>(value)) {
        texts.emplace_back(std::get<std::string_view>(value));
        values.push_back(texts.back().c_str());
      } else {
        // A null pointer is SQL NULL; the empty text only keeps the three vectors in step, one
        // entry a parameter.
        texts.emplace_back();
        values.push_back(nullptr);
      }
      lengths.push_back(static_cast<int>(texts.back().size()));
    }
    // The null formats send every parameter as text, and the final 0 asks for text back, so
    // integers arrive as digits too.
    PGresult* result = PQexecPrepared(connection_, name.c_str(), static_cast<int>(values.size()), values.data(),
                                      lengths.data(), nullptr, 0);
    return Take(result);
  }

  void BeginWrite() override { Simple("BEGIN"); }
  void Commit() override { Simple("COMMIT"); }
  void Rollback() override {
    // Outside a transaction there is nothing to undo, and PostgreSQL would only answer with a
    // warning.
    if (PQtransactionStatus(connection_) != PQTRANS_IDLE) Simple("ROLLBACK");
  }
  bool IsUsable() const override { return PQstatus(connection_) == CONNECTION_OK; }

 private:
  // Prepared statements belong to one server session, so the map is kept per connection and keyed
  // by the exact SQL text. The returned reference stays valid when the map grows, as unordered_map
  // does not move its elements.
  const std::string& Prepare(std::string_view sql, int count) {
    auto found = statements_.find(std::string(sql));
    if (found != statements_.end()) return found->second;
    // The first statement is s1, the next s2. When preparing fails, Take throws before the map is
    // changed and the number is used again.
    std::string name = fmt::format("s{}", statements_.size() + 1);
    std::string text(sql);
    PGresult* result = PQprepare(connection_, name.c_str(), text.c_str(), count, nullptr);
    Take(result);
    return statements_.emplace(std::move(text), std::move(name)).first->second;
  }

  void Simple(const char* sql) { Take(PQexec(connection_, sql)); }

  SqlRows Take(PGresult* result) {
    // A null result, as libpq gives when it runs out of memory, reads as a fatal error and takes
    // the failure path.
    ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      // The primary message and the state only: the detail may quote a value.
      const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
      const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
      std::string reason = primary ? fmt::format("{} (SQLSTATE {})", primary, state ? state : "?")
                                   : Reason(connection_);
      // primary and state point into the result, so it is cleared only once reason holds a copy.
      PQclear(result);
      throw StorageError(fmt::format("PostgreSQL: {}", reason));
    }
    SqlRows rows;
    // A command without rows, such as BEGIN, gives 0 here and so an empty SqlRows.
    int count = PQntuples(result);
    int columns = PQnfields(result);
    rows.rows.resize(static_cast<size_t>(count));
    for (int r = 0; r < count; ++r) {
      auto& row = rows.rows[static_cast<size_t>(r)];
      row.reserve(static_cast<size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        if (PQgetisnull(result, r, c)) {
          // libpq returns an empty string for NULL as well, so PQgetisnull has to tell them apart
          // first.
          row.emplace_back();
        } else {
          row.emplace_back(std::string(PQgetvalue(result, r, c), static_cast<size_t>(PQgetlength(result, r, c))));
        }
      }
    }
    PQclear(result);
    return rows;
  }

  PGconn* connection_;
  std::unordered_map<std::string, std::string> statements_;
};

}  // namespace

// Opens one connection and drops it at once, so a database that cannot be reached throws here and
// not at the first request.
PostgresDatabase::PostgresDatabase(std::string uri) : uri_(std::move(uri)) { Connect(); }

std::unique_ptr<SqlConnection> PostgresDatabase::Connect() { return std::make_unique<PostgresConnection>(uri_); }

}  // namespace driftline::server
