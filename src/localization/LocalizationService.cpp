/*
 * Looks up texts by key in the current language's table and looks after the one process-wide
 * service. A language change goes through SetLocalization, which the constructor uses too:
 * LoadTable reads the file, the new table replaces the old one whole, a new version number is
 * taken, the requested code is stored and the listeners run last. A lookup that misses gets a
 * cached placeholder, so callers receive a usable reference either way. The static functions share
 * one slot, and Configure has to fill it before Instance can create anything.
 */
#include "localization/LocalizationService.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "device/PreferenceStore.h"
#include "engine/runtime/Log.h"

namespace driftline {
namespace {

// Callers receive a reference, so the text needs static storage; it is built once, on the first
// call.
const std::string& EmptyKeyText() {
  static const std::string text(LocalizationService::EMPTY_KEY_TEXT);
  return text;
}

// A language code names a file, so only plain codes are looked up: a stored or passed-in
// value such as "../x" must not reach outside the tables' folder.
bool IsPlainCode(std::string_view code) {
  // An empty code would name the file ".csv". Dots and slashes are outside the accepted set, so a
  // code is one file name without an extension.
  if (code.empty() || code.size() > 32) return false;
  return std::all_of(code.begin(), code.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

// What Instance builds the service from, plus two flags: tornDown blocks creation until the next
// Configure, and reportedUnconfigured limits the error to one log line.
struct ServiceSlot {
  std::unique_ptr<LocalizationService> service;
  device::PreferenceStore* preferences = nullptr;
  std::filesystem::path assetRoot;
  std::string deviceLanguage;
  bool tornDown = false;
  bool reportedUnconfigured = false;
};

ServiceSlot& Slot() {
  static ServiceSlot slot;
  return slot;
}

// One counter for all services, so two of them cannot share a version. The first value is 1, which
// keeps 0 for a service that has loaded nothing yet.
std::uint64_t NextTextsVersion() {
  static std::uint64_t last = 0;
  return ++last;
}

}  // namespace

LocalizationService::LocalizationService(device::PreferenceStore& preferences, std::filesystem::path assetRoot,
                                         std::string deviceLanguage)
    : preferences_(preferences), assetRoot_(std::move(assetRoot)) {
  // A stored code wins over the device language. SetLocalization writes the code back, so a later
  // service on the same store finds it there and ignores deviceLanguage.
  std::string code = preferences_.HasKey(PREFERENCE_KEY) ? preferences_.GetString(PREFERENCE_KEY)
                                                         : std::move(deviceLanguage);
  SetLocalization(code);
}

LocalizationService::~LocalizationService() = default;

const std::string& LocalizationService::GetTextByKey(std::string_view key) const {
  if (key.empty()) return EmptyKeyText();
  if (const std::string* text = table_.Find(key)) return *text;
  // The cache is mutable because this lookup is const. References into an unordered_map survive a
  // rehash, so texts handed out earlier stay valid as more keys are added. The key "play" gives
  // "[ERROR KEY play]".
  auto missing = missingKeyTexts_.find(key);
  if (missing == missingKeyTexts_.end()) {
    missing = missingKeyTexts_.emplace(std::string(key), fmt::format("[ERROR KEY {0}]", key)).first;
  }
  return missing->second;
}

const std::string& LocalizationService::GetTextByKey(const char* key) const {
  // Building a string_view from a null pointer is undefined, so null is caught before the
  // conversion.
  return key ? GetTextByKey(std::string_view(key)) : EmptyKeyText();
}

void LocalizationService::SetLocalization(std::string_view code) {
  // Copied first because the view may point into current_, as when a caller passes Localization()
  // back in, and current_ is overwritten below.
  const std::string requested(code);
  std::optional<LocalizationTable> table = LoadTable(requested);
  current_ = requested;
  if (!table && requested != DEFAULT_LANGUAGE) {
    // The usual path at creation too: device language names ("English") are not codes.
    current_ = std::string(DEFAULT_LANGUAGE);
    table = LoadTable(DEFAULT_LANGUAGE);
  }
  if (!table) {
    engine::Log::Error(fmt::format("Text table {0} is missing from {1}; every text shows its key", DEFAULT_LANGUAGE,
                                   (assetRoot_ / "Localization").string()));
  }
  // This frees the old table's texts, so references taken from it end here. With no table at all
  // an empty one takes its place, and every lookup then yields a placeholder.
  table_ = table ? std::move(*table) : LocalizationTable();
  textsVersion_ = NextTextsVersion();
  // The requested code is stored, not the fallback: if "ZH_TW" has no table, "EN" is shown but
  // "ZH_TW" is tried again next time.
  preferences_.SetString(PREFERENCE_KEY, requested);
  NotifyChange();
}

std::optional<LocalizationTable> LocalizationService::LoadTable(std::string_view code) const {
  if (!IsPlainCode(code)) return std::nullopt;
  const std::filesystem::path file = assetRoot_ / "Localization" / (std::string(code) + ".csv");
  // Binary mode leaves the line ends untouched; the table's parser splits LF, CRLF and CR itself.
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return LocalizationTable::Parse(text);
}

LocalizationService::ChangeListenerId LocalizationService::AddChangeListener(std::function<void()> listener) {
  // Ids count up and are not reused, so a stale id cannot remove a later listener.
  const ChangeListenerId id = nextListenerId_++;
  listeners_.push_back({id, std::make_shared<std::function<void()>>(std::move(listener))});
  return id;
}

void LocalizationService::RemoveChangeListener(ChangeListenerId id) {
  std::erase_if(listeners_, [id](const Listener& listener) { return listener.id == id; });
}

void LocalizationService::NotifyChange() {
  // Listeners may add or remove listeners (a label destroyed by another's refresh), so
  // walk a copy of the ids and skip any that are gone by their turn.
  std::vector<ChangeListenerId> ids;
  ids.reserve(listeners_.size());
  for (const Listener& listener : listeners_) ids.push_back(listener.id);
  for (const ChangeListenerId id : ids) {
    const auto found = std::find_if(listeners_.begin(), listeners_.end(),
                                    [id](const Listener& listener) { return listener.id == id; });
    if (found == listeners_.end()) continue;
    // This copy keeps the function alive while it runs, even if it removes its own listener or
    // adds one that makes the vector reallocate.
    const std::shared_ptr<std::function<void()>> callback = found->callback;
    if (*callback) (*callback)();
  }
}

void LocalizationService::Configure(device::PreferenceStore& preferences, std::filesystem::path assetRoot,
                                    std::string deviceLanguage) {
  // An existing service is left as it is; new settings take effect only when Instance next creates
  // one. The store is kept by address and must outlive its use here.
  ServiceSlot& slot = Slot();
  slot.preferences = &preferences;
  slot.assetRoot = std::move(assetRoot);
  slot.deviceLanguage = std::move(deviceLanguage);
  slot.tornDown = false;
  slot.reportedUnconfigured = false;
}

LocalizationService* LocalizationService::Instance() {
  ServiceSlot& slot = Slot();
  // After a tear-down the service is null, so this returns nullptr without creating or logging
  // anything.
  if (slot.service || slot.tornDown) return slot.service.get();
  if (!slot.preferences) {
    if (!slot.reportedUnconfigured) {
      engine::Log::Error("Localization service asked for before it was configured");
      slot.reportedUnconfigured = true;
    }
    return nullptr;
  }
  slot.service = std::make_unique<LocalizationService>(*slot.preferences, slot.assetRoot, slot.deviceLanguage);
  return slot.service.get();
}

LocalizationService* LocalizationService::InstanceIfExists() { return Slot().service.get(); }

void LocalizationService::TearDown() {
  ServiceSlot& slot = Slot();
  slot.service.reset();
  slot.preferences = nullptr;
  slot.tornDown = true;
}

}  // namespace driftline
