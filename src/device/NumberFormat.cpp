/*
 * Maps locale names to decimal and group separators through a fixed table, and holds the one
 * format the whole process uses. FromEnvironment picks a name, FromLocaleName splits it into
 * language and region, and Find looks for the region's row before the language's. The shared
 * format has no lock, so SetCurrent must not run while another thread reads it.
 */
#include "device/NumberFormat.h"

#include <cstdlib>

namespace device {
namespace {

// In UTF-8 these take two and three bytes, which is why separators are strings and not single
// characters.
constexpr const char* NBSP = "\u00A0";
constexpr const char* NARROW_NBSP = "\u202F";

// Find compares names exactly, so a row must be spelled the way FromLocaleName builds them.
struct LocaleEntry {
  std::string_view name;  // "ll" for a whole language, "ll_RR" for one region of it
  const char* decimalSeparator;
  const char* groupSeparator;
};

// Common locales only; a language row covers the regions not listed on their own.
// clang-format off
constexpr LocaleEntry LOCALES[] = {
    {"en", ".", ","},         {"zh", ".", ","},          {"ja", ".", ","},
    {"ko", ".", ","},         {"th", ".", ","},          {"he", ".", ","},
    {"hi", ".", ","},         {"ms", ".", ","},          {"fil", ".", ","},
    {"de", ",", "."},         {"de_CH", ".", "\u2019"},  {"es", ",", "."},
    {"es_MX", ".", ","},      {"es_US", ".", ","},       {"it", ",", "."},
    {"it_CH", ".", "\u2019"}, {"nl", ",", "."},          {"pt", ",", "."},
    {"pt_PT", ",", NBSP},     {"id", ",", "."},          {"tr", ",", "."},
    {"da", ",", "."},         {"el", ",", "."},          {"ro", ",", "."},
    {"hr", ",", "."},         {"sl", ",", "."},          {"sr", ",", "."},
    {"vi", ",", "."},         {"fr", ",", NARROW_NBSP},  {"fr_CA", ",", NBSP},
    {"fr_CH", ".", NARROW_NBSP}, {"ru", ",", NBSP},      {"uk", ",", NBSP},
    {"pl", ",", NBSP},        {"cs", ",", NBSP},         {"sk", ",", NBSP},
    {"sv", ",", NBSP},        {"nb", ",", NBSP},         {"no", ",", NBSP},
    {"fi", ",", NBSP},        {"hu", ",", NBSP},         {"bg", ",", NBSP},
    {"lt", ",", NBSP},        {"lv", ",", NBSP},         {"et", ",", NBSP},
};
// clang-format on

// Never destroyed, so numbers can still be formatted while the program exits.
NumberFormat& CurrentFormat() {
  static NumberFormat* format = new NumberFormat;
  return *format;
}

const LocaleEntry* Find(std::string_view name) {
  for (const LocaleEntry& entry : LOCALES) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// Plain ASCII mapping, unaffected by the C locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// Refers to the live format, so a later SetCurrent shows through a reference already held.
const NumberFormat& NumberFormat::Current() { return CurrentFormat(); }

void NumberFormat::SetCurrent(NumberFormat format) { CurrentFormat() = std::move(format); }

NumberFormat NumberFormat::Invariant() { return {}; }

NumberFormat NumberFormat::FromLocaleName(std::string_view name) {
  // "de_DE.UTF-8@euro" -> language "de", region "DE".
  const size_t end = name.find_first_of(".@");
  if (end != std::string_view::npos) name = name.substr(0, end);
  const size_t split = name.find_first_of("_-");
  std::string language;
  for (const char c : name.substr(0, split)) language += Lower(c);
  std::string region;
  if (split != std::string_view::npos) {
    for (const char c : name.substr(split + 1)) region += Upper(c);
  }
  // "de-ch" becomes "de_CH" and has its own row, while "de_AT" has none and falls back to "de",
  // giving "," and ".". "zh-Hans-CN" yields region "HANS-CN", so it also ends at its language.
  const LocaleEntry* entry = region.empty() ? nullptr : Find(language + "_" + region);
  if (entry == nullptr) entry = Find(language);
  if (entry == nullptr) return Invariant();
  return {entry->decimalSeparator, entry->groupSeparator};
}

NumberFormat NumberFormat::FromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    // An empty variable counts as unset. The first non-empty one decides even if its name is
    // unknown: LC_ALL=C gives the invariant format whatever LANG says.
    if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
      return FromLocaleName(value);
    }
  }
  return Invariant();
}

}  // namespace device
