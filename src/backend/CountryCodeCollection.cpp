/*
 * Turns the JSON text of the country list into models sorted by dial code. One malformed entry
 * throws and abandons the whole list, so a caller never gets part of it.
 */
#include "backend/CountryCodeCollection.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace driftline {

namespace {

// A missing or null field gives ""; another type throws, naming the key.
std::string TextAt(const nlohmann::json& entry, const char* key) {
  auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) return {};
  if (!it->is_string()) throw std::runtime_error(std::string("a country's ") + key + " is not a text");
  return it->get<std::string>();
}

}  // namespace

CountryCodeCollection CountryCodeCollection::Read(std::string_view resourceText) {
  std::string wrapped = "{\"array\":";
  wrapped.append(resourceText);
  wrapped += "}";
  const nlohmann::json json = nlohmann::json::parse(wrapped, nullptr, false);
  // The discarded check comes first because a failed parse leaves nothing to index.
  if (json.is_discarded() || !json["array"].is_array())
    throw std::runtime_error("the country list is not a JSON array");
  CountryCodeCollection collection;
  for (const nlohmann::json& entry : json["array"]) {
    if (!entry.is_object()) throw std::runtime_error("a country is not a JSON object");
    CountryCodeModel country;
    // An id that is missing or not an integer is tolerated, and the model keeps its default.
    if (auto id = entry.find("id"); id != entry.end() && id->is_number_integer()) country.id = id->get<int64_t>();
    country.name = TextAt(entry, "name");
    country.dial_code = TextAt(entry, "dial_code");
    country.code = TextAt(entry, "code");
    country.flag = TextAt(entry, "flag");
    collection.array.push_back(std::move(country));
  }
  // Dial codes compare as text, so "20" comes before "7". Countries that share a code keep the
  // resource's order, which keeps positions such as the menu's default index steady.
  std::stable_sort(collection.array.begin(), collection.array.end(),
                   [](const CountryCodeModel& a, const CountryCodeModel& b) { return a.dial_code < b.dial_code; });
  return collection;
}

}  // namespace driftline
