#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "localization/LocalizationTable.h"
#include "engine/runtime/PackagedAssets.h"

namespace device {
class PreferenceStore;
}

namespace driftline {

// Turns text keys into the text of the current language. Each language's table is
// <asset root>/Localization/<code>.csv; the game ships "EN", "ZH_CN" and "ZH_TW".
// Main thread only.
class LocalizationService {
 public:
  static constexpr std::string_view PREFERENCE_KEY = "localization";
  static constexpr std::string_view DEFAULT_LANGUAGE = "EN";
  static constexpr std::string_view EMPTY_KEY_TEXT = "[EMPTY]";
  static constexpr std::string_view LANGUAGES[] = {"EN", "ZH_CN", "ZH_TW"};

  using ChangeListenerId = std::uint64_t;

  // Restores the language stored under "localization"; without one it takes the English
  // name of the device language ("English", "Chinese", ...), which falls back to "EN"
  // when no table has that name. The store must outlive the service.
  explicit LocalizationService(device::PreferenceStore& preferences,
                               std::filesystem::path assetRoot = engine::PackagedAssetsFolder(),
                               std::string deviceLanguage = "English");
  ~LocalizationService();
  LocalizationService(const LocalizationService&) = delete;
  LocalizationService& operator=(const LocalizationService&) = delete;

  // "[EMPTY]" for an empty or null key, the key's text, or "[ERROR KEY <key>]".
  // A text of the table stays valid until the next language change; the placeholder
  // texts stay valid for the life of the service. A known key never allocates.
  const std::string& GetTextByKey(std::string_view key) const;
  const std::string& GetTextByKey(const char* key) const;

  // The current language code.
  const std::string& Localization() const { return current_; }
  // Switches the language: loads its table, or "EN" when it has none; stores the
  // requested code under "localization"; then runs the change listeners.
  void SetLocalization(std::string_view code);

  // Listeners run after every language change, in the order they were added. One removed
  // while the others run is not run any more.
  ChangeListenerId AddChangeListener(std::function<void()> listener);
  void RemoveChangeListener(ChangeListenerId id);

  const LocalizationTable& Table() const { return table_; }
  // Taken anew with every table loaded, and never the same for two services: a text
  // GetTextByKey gave under one version is valid for as long as the version stays.
  std::uint64_t TextsVersion() const { return textsVersion_; }

  // The process-wide service. Configure says what to create it from; Instance creates it
  // on first use and keeps it until TearDown, after which it returns nullptr (callers that
  // may run at shutdown test for that). Configuring again after a tear-down re-arms it.
  static void Configure(device::PreferenceStore& preferences,
                        std::filesystem::path assetRoot = engine::PackagedAssetsFolder(),
                        std::string deviceLanguage = "English");
  static LocalizationService* Instance();
  // The service if it has been created, never creating it.
  static LocalizationService* InstanceIfExists();
  static void TearDown();

 private:
  struct Listener {
    ChangeListenerId id;
    std::shared_ptr<std::function<void()>> callback;
  };

  // Nullopt when the code has no table (or is not a plain code).
  std::optional<LocalizationTable> LoadTable(std::string_view code) const;
  void NotifyChange();

  device::PreferenceStore& preferences_;
  std::filesystem::path assetRoot_;
  std::string current_{DEFAULT_LANGUAGE};
  LocalizationTable table_;
  // "[ERROR KEY <key>]" per key asked for; it does not depend on the language.
  mutable TextMap missingKeyTexts_;
  std::vector<Listener> listeners_;
  ChangeListenerId nextListenerId_ = 1;
  std::uint64_t textsVersion_ = 0;
};

}  // namespace driftline
