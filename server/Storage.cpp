/*
 * Keeps accounts, tokens, PINs and players' records in SQL shared by the database engines.
 * CreateSchema must have run before the other methods find their tables. Apart from PutRecord,
 * which works on its caller's connection, the methods take one from the pool, and those that write
 * in several dependent steps wrap them in a SqlTransaction, so returning before Commit undoes
 * them. Expiry is judged against the caller's now, and record bodies that are replaced can live on
 * as revisions, from which Restore brings them back.
 */
#include "Storage.h"

#include <fmt/format.h>

#include "Secrets.h"

namespace driftline::server {

namespace {

// Tables are created only when missing, so an edit to SCHEMA does not alter an existing database;
// the version stored there is what reveals the difference.
constexpr int SCHEMA_VERSION = 1;

// The same tables for every engine; {id} is the engine's self-counting key.
constexpr const char* SCHEMA[] = {
    "CREATE TABLE IF NOT EXISTS server_schema (version BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS accounts (id {id}, phone TEXT NOT NULL UNIQUE, created_at BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS tokens (hash TEXT PRIMARY KEY, account_id BIGINT NOT NULL, expires_at BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS tokens_by_account ON tokens (account_id)",
    "CREATE TABLE IF NOT EXISTS pins (phone TEXT PRIMARY KEY, salt TEXT NOT NULL, hash TEXT NOT NULL, "
    "expires_at BIGINT NOT NULL, tries BIGINT NOT NULL, spent BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS pin_sends (id {id}, phone TEXT NOT NULL, address TEXT NOT NULL, sent_at BIGINT NOT "
    "NULL)",
    "CREATE INDEX IF NOT EXISTS pin_sends_by_phone ON pin_sends (phone, sent_at)",
    "CREATE INDEX IF NOT EXISTS pin_sends_by_address ON pin_sends (address, sent_at)",
    "CREATE TABLE IF NOT EXISTS send_locks (name TEXT PRIMARY KEY)",
    "CREATE TABLE IF NOT EXISTS records (account_id BIGINT PRIMARY KEY, body TEXT NOT NULL, save_id TEXT NOT NULL, "
    "updated_at BIGINT NOT NULL, hourly_at BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS revisions (id {id}, account_id BIGINT NOT NULL, body TEXT NOT NULL, save_id TEXT NOT "
    "NULL, created_at BIGINT NOT NULL, kind TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS revisions_by_account ON revisions (account_id, kind, created_at)",
    "CREATE TABLE IF NOT EXISTS receipt_keys (account_id BIGINT NOT NULL, public_key TEXT NOT NULL, "
    "added_at BIGINT NOT NULL, PRIMARY KEY (account_id, public_key))",
    "CREATE TABLE IF NOT EXISTS credited_receipts (transaction_id TEXT PRIMARY KEY, account_id BIGINT NOT NULL, "
    "product_id TEXT NOT NULL, removes_ads BIGINT NOT NULL, payload_hash TEXT NOT NULL, credited_at BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS credited_receipts_by_account ON credited_receipts (account_id)",
};

// Holds a row lock until the transaction ends, so sends of one number (or one address)
// are counted one transaction after the other on every engine.
void LockName(SqlConnection& connection, std::string_view name) {
  // The update changes nothing but still locks a row that already exists, which DO NOTHING would
  // not do.
  connection.Run("INSERT INTO send_locks (name) VALUES ($1) ON CONFLICT (name) DO UPDATE SET name = excluded.name",
                 {name});
}

int64_t CountSince(SqlConnection& connection, std::string_view column, std::string_view value, int64_t since) {
  // A column name cannot be a bound parameter, so one of two fixed statements is chosen; whatever
  // is not "phone" counts by address.
  std::string sql = column == "phone" ? "SELECT COUNT(*) FROM pin_sends WHERE phone = $1 AND sent_at > $2"
                                      : "SELECT COUNT(*) FROM pin_sends WHERE address = $1 AND sent_at > $2";
  return connection.Run(sql, {value, since}).Integer(0, 0);
}

}  // namespace

// Can run at each start: existing tables stay, and the version is inserted only when none is
// stored. A version mismatch throws before Commit and so rolls back the tables just made.
void Storage::CreateSchema() {
  auto connection = pool_.Acquire();
  Database& database = pool_.Owner();
  SqlTransaction transaction(*connection);
  if (!database.SchemaLock().empty()) connection->Run(database.SchemaLock());
  for (std::string statement : SCHEMA) {
    // Each statement is a copy, so the constant keeps its placeholder; 4 is the length of "{id}".
    if (auto at = statement.find("{id}"); at != std::string::npos) statement.replace(at, 4, database.IdentityColumn());
    connection->Run(statement);
  }
  SqlRows version = connection->Run("SELECT version FROM server_schema");
  if (version.empty()) {
    connection->Run("INSERT INTO server_schema (version) VALUES ($1)", {int64_t{SCHEMA_VERSION}});
  } else if (version.Integer(0, 0) != SCHEMA_VERSION) {
    throw StorageError(fmt::format("the database has schema version {}; this server knows version {}",
                                   version.Integer(0, 0), SCHEMA_VERSION));
  }
  transaction.Commit();
}

// Counts and stores under two locks, so two sends at once cannot both take the last free place.
// Reaching a limit returns before Commit, which leaves the number's present PIN untouched.
PinSendResult Storage::StorePin(std::string_view phone, std::string_view address, std::string_view salt,
                                std::string_view pinHash, int64_t now, const PinSendLimits& limits) {
  auto connection = pool_.Acquire();
  SqlTransaction transaction(*connection);
  // The prefixes keep a number and an address with the same text from sharing a lock row.
  std::string phoneLock = fmt::format("phone:{}", phone);
  std::string addressLock = fmt::format("address:{}", address);
  LockName(*connection, phoneLock);  // always the number first: no two sends wait on each other
  LockName(*connection, addressLock);
  int64_t since = now - limits.windowSeconds;
  // A send exactly one window old no longer counts: with now 10000 and a window of 3600, the row
  // at 6400 goes and the one at 6401 stays.
  connection->Run("DELETE FROM pin_sends WHERE sent_at <= $1 AND (phone = $2 OR address = $3)",
                  {since, phone, address});
  // This send has no row yet, hence >=: with a limit of 5, five earlier rows refuse the sixth.
  if (CountSince(*connection, "phone", phone, since) >= limits.perNumber) return PinSendResult::NumberLimit;
  if (CountSince(*connection, "address", address, since) >= limits.perAddress) return PinSendResult::AddressLimit;
  connection->Run("INSERT INTO pin_sends (phone, address, sent_at) VALUES ($1, $2, $3)", {phone, address, now});
  // There is one row per number, so a new PIN ends the previous one and starts with fresh tries.
  connection->Run(
      "INSERT INTO pins (phone, salt, hash, expires_at, tries, spent) VALUES ($1, $2, $3, $4, 0, 0) "
      "ON CONFLICT (phone) DO UPDATE SET salt = excluded.salt, hash = excluded.hash, "
      "expires_at = excluded.expires_at, tries = 0, spent = 0",
      {phone, salt, pinHash, now + PIN_LIFETIME_SECONDS});
  transaction.Commit();
  return PinSendResult::Sent;
}

// The try is counted before the PIN is compared, in one statement that also returns the new count,
// so guesses made in parallel each use one up. There is no surrounding transaction to roll back,
// so the count stands after a wrong PIN.
PinCheck Storage::CheckPin(std::string_view phone, std::string_view pin, int64_t now) {
  auto connection = pool_.Acquire();
  SqlRows tried = connection->Run(
      "UPDATE pins SET tries = tries + 1 WHERE phone = $1 RETURNING tries, salt, hash, expires_at, spent", {phone});
  if (tried.empty()) return PinCheck::Dead;
  // The count already includes this try, so the try numbered PIN_TRIES is still compared and the
  // next one is dead.
  if (tried.Integer(0, 0) > PIN_TRIES || tried.Integer(0, 3) <= now || tried.Integer(0, 4) != 0) return PinCheck::Dead;
  std::string salt = tried.Text(0, 1);
  if (!Secrets::SameText(Secrets::PinHash(salt, pin), tried.Text(0, 2))) return PinCheck::Wrong;
  // Of two right answers at once, only one finds spent = 0. The salt ties the update to the PIN
  // that was compared: if StorePin replaced it meanwhile, no row matches and the result is Dead.
  SqlRows spent = connection->Run(
      "UPDATE pins SET spent = 1 WHERE phone = $1 AND salt = $2 AND spent = 0 RETURNING phone",
      {phone, std::string_view(salt)});
  return spent.empty() ? PinCheck::Dead : PinCheck::Accepted;
}

int64_t Storage::AccountFor(std::string_view phone, int64_t now) {
  auto connection = pool_.Acquire();
  // An existing number is left alone and its id read by the next statement, so two first logins at
  // once end up with the same account.
  connection->Run("INSERT INTO accounts (phone, created_at) VALUES ($1, $2) ON CONFLICT (phone) DO NOTHING",
                  {phone, now});
  return connection->Run("SELECT id FROM accounts WHERE phone = $1", {phone}).Integer(0, 0);
}

void Storage::StoreToken(std::string_view hash, int64_t accountId, int64_t expiresAt, int64_t now) {
  auto connection = pool_.Acquire();
  SqlTransaction transaction(*connection);
  // Clears only this account's expired tokens; others still valid stay, so an account can hold
  // several.
  connection->Run("DELETE FROM tokens WHERE account_id = $1 AND expires_at <= $2", {accountId, now});
  connection->Run("INSERT INTO tokens (hash, account_id, expires_at) VALUES ($1, $2, $3)",
                  {hash, accountId, expiresAt});
  transaction.Commit();
}

// The old token is not deleted but cut down to a short grace, so requests still using it go on
// working for that time. False means the old token is unknown or expired, and no new one is
// stored.
bool Storage::RotateToken(std::string_view oldHash, std::string_view newHash, int64_t expiresAt, int64_t now) {
  auto connection = pool_.Acquire();
  SqlTransaction transaction(*connection);
  int64_t graceEnd = now + ROTATED_TOKEN_GRACE_SECONDS;
  // The CASE only ever shortens a life: with now 1000 and a grace of 60, an end at 5000 becomes
  // 1060, while one at 1030 stays.
  SqlRows old = connection->Run(
      "UPDATE tokens SET expires_at = CASE WHEN expires_at > $3 THEN $3 ELSE expires_at END "
      "WHERE hash = $1 AND expires_at > $2 RETURNING account_id",
      {oldHash, now, graceEnd});
  if (old.empty()) return false;
  int64_t accountId = old.Integer(0, 0);
  connection->Run("DELETE FROM tokens WHERE account_id = $1 AND expires_at <= $2", {accountId, now});
  connection->Run("INSERT INTO tokens (hash, account_id, expires_at) VALUES ($1, $2, $3)",
                  {newHash, accountId, expiresAt});
  transaction.Commit();
  return true;
}

std::optional<MeRecord> Storage::FindMe(std::string_view tokenHash, int64_t now) {
  auto connection = pool_.Acquire();
  // The LEFT JOIN still returns an account that has no record yet; its body is then NULL, which
  // differs from finding no token.
  SqlRows rows = connection->Run(
      "SELECT t.account_id, a.phone, r.body FROM tokens t JOIN accounts a ON a.id = t.account_id "
      "LEFT JOIN records r ON r.account_id = t.account_id WHERE t.hash = $1 AND t.expires_at > $2",
      {tokenHash, now});
  if (rows.empty()) return std::nullopt;
  MeRecord me;
  me.accountId = rows.Integer(0, 0);
  me.phone = rows.Text(0, 1);
  // Moved as an optional, because Text would turn the NULL into an empty body.
  me.body = std::move(rows.rows[0][2]);
  return me;
}

// The same token test as FindMe, without reading the record's body.
std::optional<Account> Storage::TokenAccount(std::string_view tokenHash, int64_t now) {
  auto connection = pool_.Acquire();
  SqlRows rows = connection->Run(
      "SELECT t.account_id, a.phone FROM tokens t JOIN accounts a ON a.id = t.account_id "
      "WHERE t.hash = $1 AND t.expires_at > $2",
      {tokenHash, now});
  if (rows.empty()) return std::nullopt;
  return Account{rows.Integer(0, 0), rows.Text(0, 1)};
}

// Replaces the account's record, first keeping the old body when another save takes over or the
// hour is up. It opens no transaction, so its steps hold together only within one of the caller's.
void Storage::PutRecord(SqlConnection& connection, int64_t accountId, std::string_view body, std::string_view saveId,
                        int64_t now) {
  // The common case in one statement: the same save going on within the hour.
  SqlRows replaced = connection.Run(
      "UPDATE records SET body = $2, updated_at = $4 WHERE account_id = $1 AND save_id = $3 AND hourly_at > $5 "
      "RETURNING account_id",
      {accountId, body, saveId, now, now - HOURLY_REVISION_SECONDS});
  if (!replaced.empty()) return;
  SqlRows current = connection.Run("SELECT save_id, hourly_at FROM records WHERE account_id = $1", {accountId});
  if (current.empty()) {
    connection.Run("INSERT INTO records (account_id, body, save_id, updated_at, hourly_at) VALUES ($1, $2, $3, $4, $4)",
                   {accountId, body, saveId, now});
    return;
  }
  int64_t hourlyAt = current.Integer(0, 1);
  bool anotherSave = current.Text(0, 0) != saveId;
  // The exact opposite of the first update's condition: with an interval of 3600, hourly_at 1000
  // is due from now 4600 on.
  bool hourDue = now - hourlyAt >= HOURLY_REVISION_SECONDS;
  if (anotherSave || hourDue) {
    // Must run before the update below overwrites the body. The revision is dated by when the old
    // body was written, not by now, and "replaced" wins when both reasons apply.
    connection.Run(
        "INSERT INTO revisions (account_id, body, save_id, created_at, kind) "
        "SELECT account_id, body, save_id, updated_at, $2 FROM records WHERE account_id = $1",
        {accountId, std::string_view(anotherSave ? "replaced" : "hourly")});
  }
  if (hourDue) {
    hourlyAt = now;
    // Only hourly revisions age out here; replaced and restored ones are kept.
    connection.Run("DELETE FROM revisions WHERE account_id = $1 AND kind = 'hourly' AND created_at < $2",
                   {accountId, now - HOURLY_REVISION_DAYS * 24 * 3600});
  }
  // hourly_at moves on only when the hour was due, so a change of save in between does not restart
  // the hour.
  connection.Run("UPDATE records SET body = $2, save_id = $3, updated_at = $4, hourly_at = $5 WHERE account_id = $1",
                 {accountId, body, saveId, now, hourlyAt});
}

// Unlike AccountFor, this never creates an account for an unknown number.
std::optional<int64_t> Storage::AccountOfPhone(std::string_view phone) {
  auto connection = pool_.Acquire();
  SqlRows rows = connection->Run("SELECT id FROM accounts WHERE phone = $1", {phone});
  if (rows.empty()) return std::nullopt;
  return rows.Integer(0, 0);
}

std::vector<Revision> Storage::Revisions(int64_t accountId) {
  auto connection = pool_.Acquire();
  // Asks for the length alone, so listing does not load the bodies.
  SqlRows rows = connection->Run(
      "SELECT id, created_at, kind, save_id, LENGTH(body) FROM revisions WHERE account_id = $1 ORDER BY id",
      {accountId});
  std::vector<Revision> revisions;
  for (size_t r = 0; r < rows.rows.size(); ++r) {
    revisions.push_back({rows.Integer(r, 0), rows.Integer(r, 1), rows.Text(r, 2), rows.Text(r, 3), rows.Integer(r, 4)});
  }
  return revisions;
}

bool Storage::Restore(int64_t accountId, int64_t revisionId, int64_t now) {
  auto connection = pool_.Acquire();
  SqlTransaction transaction(*connection);
  // The account is part of the condition, so a revision belonging to another player counts as not
  // found.
  SqlRows revision = connection->Run("SELECT body, save_id FROM revisions WHERE id = $1 AND account_id = $2",
                                     {revisionId, accountId});
  if (revision.empty()) return false;
  // Keeps the present record as a revision, so a restore can itself be undone; without a record
  // the SELECT inserts nothing.
  connection->Run(
      "INSERT INTO revisions (account_id, body, save_id, created_at, kind) "
      "SELECT account_id, body, save_id, updated_at, 'restored' FROM records WHERE account_id = $1",
      {accountId});
  std::string body = revision.Text(0, 0);
  std::string saveId = revision.Text(0, 1);
  // hourly_at is left out of the update, so an existing record keeps its running hour; a new row
  // takes now for both times.
  connection->Run(
      "INSERT INTO records (account_id, body, save_id, updated_at, hourly_at) VALUES ($1, $2, $3, $4, $4) "
      "ON CONFLICT (account_id) DO UPDATE SET body = excluded.body, save_id = excluded.save_id, "
      "updated_at = excluded.updated_at",
      {accountId, std::string_view(body), std::string_view(saveId), now});
  transaction.Commit();
  return true;
}

}  // namespace driftline::server
