/*
 * Copies the progression record as text between the preference store of a data folder and a file
 * of its own. In both directions the text must pass RecordBackups::TryRead before it is written. A
 * step that fails returns at once with its message, so the order of the steps decides what a
 * failure leaves behind.
 */
#include "core/RecordTransfer.h"

#include <fmt/format.h>

#include <system_error>

#include "core/PlayerPrefSO.h"
#include "core/RecordBackups.h"
#include "device/AtomicFile.h"
#include "device/DataFolder.h"
#include "device/PreferenceStore.h"

namespace driftline {
namespace {

TransferResult Refused(std::string message) { return {false, std::move(message)}; }

std::filesystem::path PreferencesIn(const std::filesystem::path& dataFolder) {
  return dataFolder / device::PreferenceStore::FILE_NAME;
}

}  // namespace

TransferResult RecordTransfer::Export(const std::filesystem::path& dataFolder, const std::filesystem::path& file) {
  // Taking an error code makes the check below answer false for a path that cannot be examined,
  // where the other overload would throw.
  std::error_code ignored;
  // Opening the store would make a file; an export only reads.
  if (!std::filesystem::is_regular_file(PreferencesIn(dataFolder), ignored)) {
    return Refused(fmt::format("no record is saved in {}", dataFolder.string()));
  }
  device::PreferenceStore preferences(PreferencesIn(dataFolder));
  if (!preferences.HasKey(PlayerPrefSO::USER_KEY)) {
    return Refused(fmt::format("no record is saved in {}", dataFolder.string()));
  }
  const std::string text = preferences.GetString(PlayerPrefSO::USER_KEY);
  std::string error;
  // Only the outcome counts: the parsed record is dropped and the stored text goes out as it is,
  // so updated_at is not stamped anew.
  if (!RecordBackups::TryRead(text, error)) {
    return Refused(
        fmt::format("the record saved in {} cannot be read ({}); nothing was written", dataFolder.string(), error));
  }
  if (!device::WriteFileAtomically(file, text, error)) return Refused(error);
  return {true, fmt::format("the record was written to {}", file.string())};
}

TransferResult RecordTransfer::Import(const std::filesystem::path& dataFolder, const std::filesystem::path& file) {
  std::string text;
  std::string error;
  if (!device::ReadFileText(file, RecordBackups::MAX_RECORD_BYTES, text, error)) {
    return Refused(error + "; nothing was changed");
  }
  if (!RecordBackups::TryRead(text, error)) {
    return Refused(fmt::format("{} is not a record the game can read ({}); nothing was changed", file.string(), error));
  }
  // Reached only once the file has been read and parsed, so a bad file leaves the data folder
  // untouched.
  if (std::string reason; !device::EnsureDataFolder(dataFolder, &reason)) {
    return Refused(
        fmt::format("the data folder {} cannot be used ({}); nothing was changed", dataFolder.string(), reason));
  }
  device::PreferenceStore preferences(PreferencesIn(dataFolder));
  if (!preferences.SaveError().empty()) {
    return Refused(fmt::format("the preferences in {} cannot be written ({}); nothing was changed", dataFolder.string(),
                               preferences.SaveError()));
  }
  std::string kept = "there was no record before";
  // The current text is copied without being parsed, so even a record that does not read is kept
  // before SetString replaces it.
  if (preferences.HasKey(PlayerPrefSO::USER_KEY)) {
    RecordBackups backups(dataFolder);
    // Held by value, since Write returns a reference that lasts only until the next copy.
    const std::filesystem::path copy = backups.Write(preferences.GetString(PlayerPrefSO::USER_KEY));
    if (copy.empty()) {
      return Refused(
          fmt::format("the current record could not be backed up ({}); nothing was changed", backups.LastError()));
    }
    kept = fmt::format("the one before is kept as {}", copy.string());
  }
  preferences.SetString(PlayerPrefSO::USER_KEY, text);
  preferences.SetInt(PlayerPrefSO::HAS_LOCAL_UNSAVED_CHANGES_KEY, 1);
  // The writes have been tried by now, so the message says where the earlier record is instead of
  // promising that nothing changed.
  if (!preferences.SaveError().empty()) {
    return Refused(fmt::format("the record could not be saved ({}); {}", preferences.SaveError(), kept));
  }
  return {true, fmt::format("the record from {} is now the player's; {}", file.string(), kept)};
}

}  // namespace driftline
