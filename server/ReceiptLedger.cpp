/*
 * Keeps receipt keys and credited receipts in the database, with a pooled connection for each
 * call. The two writing methods work in a transaction and reach Commit only on success; the early
 * returns leave without it. Both are built for simultaneous calls: AddKey makes them queue on a
 * lock row, while CreditAll relies on the unique transaction_id.
 */
#include "ReceiptLedger.h"

#include <fmt/format.h>

namespace driftline::server {

ReceiptLedger::KeyResult ReceiptLedger::AddKey(int64_t accountId, std::string_view publicKey, int64_t now) {
  auto connection = pool_.Acquire();
  // Declared after the lease, so it is destroyed first, while the connection is still held.
  SqlTransaction transaction(*connection);
  // A row lock, so two devices registering at once are counted one after the other.
  std::string lock = fmt::format("receipt-keys:{}", accountId);
  // DO UPDATE writes the row even if it exists and so locks it until the transaction ends; DO
  // NOTHING would not lock an existing row. The name holds the account, so other accounts do not
  // wait.
  connection->Run("INSERT INTO send_locks (name) VALUES ($1) ON CONFLICT (name) DO UPDATE SET name = excluded.name",
                  {std::string_view(lock)});
  SqlRows known = connection->Run("SELECT 1 FROM receipt_keys WHERE account_id = $1 AND public_key = $2",
                                  {accountId, publicKey});
  // Comes before the count, so an account with all 64 keys can still register one of them again.
  if (!known.empty()) return KeyResult::Known;
  int64_t count = connection->Run("SELECT COUNT(*) FROM receipt_keys WHERE account_id = $1", {accountId}).Integer(0, 0);
  // With 63 keys the new one is added as the 64th; with 64 it is refused.
  if (count >= MOST_KEYS) return KeyResult::TooMany;
  connection->Run("INSERT INTO receipt_keys (account_id, public_key, added_at) VALUES ($1, $2, $3)",
                  {accountId, publicKey, now});
  transaction.Commit();
  return KeyResult::Added;
}

std::vector<std::string> ReceiptLedger::Keys(int64_t accountId) {
  auto connection = pool_.Acquire();
  // No order is asked for, so callers must not rely on one.
  SqlRows rows = connection->Run("SELECT public_key FROM receipt_keys WHERE account_id = $1", {accountId});
  std::vector<std::string> keys;
  for (size_t r = 0; r < rows.rows.size(); ++r) keys.push_back(rows.Text(r, 0));
  return keys;
}

std::map<std::string, ReceiptLedger::Held> ReceiptLedger::Credited(int64_t accountId) {
  auto connection = pool_.Acquire();
  SqlRows rows = connection->Run(
      "SELECT transaction_id, payload_hash, product_id, removes_ads FROM credited_receipts WHERE account_id = $1",
      {accountId});
  std::map<std::string, Held> credited;
  for (size_t r = 0; r < rows.rows.size(); ++r) {
    credited.emplace(rows.Text(r, 0), Held{rows.Text(r, 1), rows.Text(r, 2), rows.Integer(r, 3) != 0});
  }
  return credited;
}

std::optional<ReceiptLedger::Clash> ReceiptLedger::CreditAll(int64_t accountId, const std::vector<Credit>& credits,
                                                             int64_t now) {
  // Spares a connection and a transaction when an upload brings nothing new.
  if (credits.empty()) return std::nullopt;
  auto connection = pool_.Acquire();
  SqlTransaction transaction(*connection);
  for (const Credit& credit : credits) {
    std::string_view id = credit.transactionId;
    std::string_view hash = credit.payloadHash;
    // The key decides between two accounts crediting one receipt at once.
    connection->Run(
        "INSERT INTO credited_receipts (transaction_id, account_id, product_id, removes_ads, payload_hash, "
        "credited_at) "
        "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (transaction_id) DO NOTHING",
        {id, accountId, std::string_view(credit.productId), int64_t{credit.removesAds}, hash, now});
    // After the insert a row surely exists, either this one or an earlier one, and reading it back
    // tells which. If account 7 holds the receipt and account 9 sends it, the insert does nothing
    // and 7 is read: a clash. The same account with the same hash passes, so a repeated upload
    // does no harm.
    SqlRows holder = connection->Run("SELECT account_id, payload_hash FROM credited_receipts WHERE transaction_id = $1",
                                     {id});
    // Leaving before Commit also gives up the credits inserted earlier in this loop.
    if (holder.Integer(0, 0) != accountId) return Clash{credit.transactionId, true};
    if (holder.Text(0, 1) != credit.payloadHash) return Clash{credit.transactionId, false};
  }
  transaction.Commit();
  return std::nullopt;
}

}  // namespace driftline::server
