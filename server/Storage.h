#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ConnectionPool.h"

namespace driftline::server {

struct PinSendLimits {
  int perNumber = 5;
  int perAddress = 20;
  int64_t windowSeconds = 3600;
};

enum class PinSendResult { Sent, NumberLimit, AddressLimit };
enum class PinCheck { Accepted, Wrong, Dead };

// The player's record as GET /api/v1/me answers it.
struct MeRecord {
  int64_t accountId = 0;
  std::string phone;
  std::optional<std::string> body;  // none before the first upload
};

struct Account {
  int64_t id = 0;
  std::string phone;
};

struct Revision {
  int64_t id = 0;
  int64_t createdAt = 0;  // Unix seconds: when the record was stored
  std::string kind;  // "replaced", "hourly" or "restored"
  std::string saveId;
  int64_t bytes = 0;
};

// Accounts, tokens, PINs, records and their revisions, in one schema for every engine.
// Every value goes in as a bound parameter. Times are Unix seconds given by the caller.
class Storage {
 public:
  static constexpr int PIN_TRIES = 5;
  static constexpr int64_t PIN_LIFETIME_SECONDS = 10 * 60;
  static constexpr int64_t HOURLY_REVISION_SECONDS = 3600;
  static constexpr int64_t HOURLY_REVISION_DAYS = 30;
  // A refreshed token stays usable this long, so two refreshes racing from one device
  // do not leave it signed out.
  static constexpr int64_t ROTATED_TOKEN_GRACE_SECONDS = 60;

  explicit Storage(ConnectionPool& pool) : pool_(pool) {}

  void CreateSchema();

  // Counts the send against both limits and, when both allow it, makes pinHash (under
  // salt) the number's one live PIN, as one transaction: parallel requests never pass a limit.
  PinSendResult StorePin(std::string_view phone, std::string_view address, std::string_view salt,
                         std::string_view pinHash, int64_t now, const PinSendLimits& limits);
  // Every call is a try, counted before the PIN is compared, so parallel guesses never get
  // more than PIN_TRIES comparisons; an accepted PIN is spent.
  PinCheck CheckPin(std::string_view phone, std::string_view pin, int64_t now);

  // The account the number names, made at its first sign-in.
  int64_t AccountFor(std::string_view phone, int64_t now);
  void StoreToken(std::string_view hash, int64_t accountId, int64_t expiresAt, int64_t now);
  // Replaces a live token by a new one: the old one ends within the grace period.
  bool RotateToken(std::string_view oldHash, std::string_view newHash, int64_t expiresAt, int64_t now);
  std::optional<MeRecord> FindMe(std::string_view tokenHash, int64_t now);
  std::optional<Account> TokenAccount(std::string_view tokenHash, int64_t now);

  // Inside the caller's write transaction: the newest record becomes body; the one it
  // replaces is kept when its save differs, and once an hour of play.
  static void PutRecord(SqlConnection& connection, int64_t accountId, std::string_view body, std::string_view saveId,
                        int64_t now);

  std::optional<int64_t> AccountOfPhone(std::string_view phone);
  std::vector<Revision> Revisions(int64_t accountId);
  // The revision becomes the newest record; the record it replaces is kept. False when the
  // account has no such revision.
  bool Restore(int64_t accountId, int64_t revisionId, int64_t now);

  ConnectionPool& Pool() { return pool_; }

 private:
  ConnectionPool& pool_;
};

}  // namespace driftline::server
