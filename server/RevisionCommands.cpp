/*
 * Two operator commands on stored revisions: one lists those of an account, the other makes one
 * the newest record again. Both first look up the account by its phone number, write results to
 * out and failures to err, and return 0 or 1 for use as an exit status.
 */
#include "RevisionCommands.h"

#include <fmt/format.h>

#include "engine/runtime/DateTime.h"

namespace driftline::server {

namespace {

std::string UtcText(int64_t seconds) {
  // 0 gives "1970-01-01 00:00:00Z", 20 characters, which is the width of the column in List.
  engine::DateTime time = engine::DateTime::UnixEpoch().AddSeconds(static_cast<double>(seconds));
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}Z", time.Year(), time.Month(), time.Day(), time.Hour(),
                     time.Minute(), time.Second());
}

}  // namespace

int RevisionCommands::List(Storage& storage, std::string_view phone, std::ostream& out, std::ostream& err) {
  auto account = storage.AccountOfPhone(phone);
  if (!account) {
    err << fmt::format("driftline-server: no account has the number {}\n", phone);
    return 1;
  }
  auto revisions = storage.Revisions(*account);
  // The widths here and in the loop below must stay the same, or the headings no longer stand over
  // their columns.
  out << fmt::format("{:>8}  {:<20}  {:<8}  {:<16}  {:>8}\n", "revision", "stored (UTC)", "kept as", "save_id",
                     "bytes");
  for (const Revision& revision : revisions) {
    // An empty save_id is shown as "-", so the row keeps a visible entry in each column.
    out << fmt::format("{:>8}  {:<20}  {:<8}  {:<16}  {:>8}\n", revision.id, UtcText(revision.createdAt), revision.kind,
                       revision.saveId.empty() ? "-" : revision.saveId, revision.bytes);
  }
  // An account without revisions still succeeds: the heading is followed by "0 revisions"; only a
  // count of 1 drops the s.
  out << fmt::format("{} revision{} kept for {}\n", revisions.size(), revisions.size() == 1 ? "" : "s", phone);
  return 0;
}

int RevisionCommands::Restore(Storage& storage, std::string_view phone, int64_t revision, int64_t now,
                              std::ostream& out, std::ostream& err) {
  auto account = storage.AccountOfPhone(phone);
  if (!account) {
    err << fmt::format("driftline-server: no account has the number {}\n", phone);
    return 1;
  }
  // The account goes along with the revision number, and a false answer is reported as a revision
  // this number does not have, with the command that lists the valid ones.
  if (!storage.Restore(*account, revision, now)) {
    err << fmt::format("driftline-server: {} has no revision {} (driftline-server revisions --phone {} lists them)\n",
                       phone, revision, phone);
    return 1;
  }
  out << fmt::format("revision {} is {}'s newest record; the record it replaced is kept as a revision\n", revision,
                     phone);
  return 0;
}

}  // namespace driftline::server
