/*
 * Turns the services JSON into a checked ServiceSettings, or into one message naming the first
 * setting at fault. Read loads the text and hands it to Parse, which calls a reader for each
 * section. Each reader runs KeysAre first and then fetches values, so the lookups by key cannot
 * miss. The helpers report a bad value by throwing Invalid, which Parse catches and turns into its
 * error text.
 */
#include "device/ServiceSettings.h"

#include <fmt/format.h>

#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "device/AtomicFile.h"

namespace device {
namespace {

using Json = nlohmann::json;

constexpr std::size_t MAX_SETTINGS_BYTES = 1 << 20;
constexpr double MAX_LOAD_SECONDS = 60;

// Thrown by the readers below and caught in Parse, so it does not leave this file.
struct Invalid {
  std::string why;
};

// Demands exactly the given keys: the first loop refuses extra ones, the second missing ones. The
// path only serves the message, as in "store.products[2].price is missing".
void KeysAre(const Json& object, std::string_view path, std::initializer_list<std::string_view> keys) {
  if (!object.is_object()) throw Invalid{fmt::format("{} must be an object", path)};
  for (const auto& [key, value] : object.items()) {
    bool known = false;
    for (std::string_view k : keys) known = known || key == k;
    if (!known) throw Invalid{fmt::format("{}.{} is not a setting", path, key)};
  }
  for (std::string_view k : keys) {
    if (!object.contains(k)) throw Invalid{fmt::format("{}.{} is missing", path, k)};
  }
}

std::string Text(const Json& object, std::string_view path, const char* key, const char* pattern,
                 const char* expected) {
  const Json& value = object.at(key);
  // regex_match must cover the whole string, so the patterns need no anchors. The type test comes
  // first because get would throw a JSON exception that Parse does not catch.
  if (!value.is_string() || !std::regex_match(value.get<std::string>(), std::regex(pattern))) {
    throw Invalid{fmt::format("{}.{} must be {}, not {}", path, key, expected, value.dump())};
  }
  return value.get<std::string>();
}

AdSettings ReadAds(const Json& ads) {
  KeysAre(ads, "ads", {"game_id", "placement", "load_seconds"});
  AdSettings out;
  out.gameId = Text(ads, "ads", "game_id", "[A-Za-z0-9._-]{1,64}", "1 to 64 letters, digits, '.', '_' or '-'");
  out.placement = Text(ads, "ads", "placement", "[A-Za-z0-9_]{1,64}", "1 to 64 letters, digits or '_'");
  const Json& load = ads.at("load_seconds");
  // Both ends are allowed, so 0 and 60 pass. The message spells out 60 itself and has to change
  // together with MAX_LOAD_SECONDS.
  if (!load.is_number() || !std::isfinite(load.get<double>()) || load.get<double>() < 0 ||
      load.get<double>() > MAX_LOAD_SECONDS) {
    throw Invalid{fmt::format("ads.load_seconds must be a number of seconds from 0 to 60, not {}", load.dump())};
  }
  out.loadSeconds = load.get<double>();
  return out;
}

ProductSettings ReadProduct(const Json& product, std::string_view path) {
  KeysAre(product, path, {"id", "type", "price"});
  ProductSettings out;
  out.id = Text(product, path, "id", "[a-z0-9_.]{1,64}", "1 to 64 small letters, digits, '_' or '.'");
  const std::string type = Text(product, path, "type", "consumable|non_consumable",
                                "\"consumable\" or \"non_consumable\"");
  // Text has let only the two spellings through, so anything else here is "non_consumable".
  out.type = type == "consumable" ? ProductType::Consumable : ProductType::NonConsumable;
  // Exactly two decimals and no leading zeros: "0.99" and "12.50" pass, "00.99" and "1.5" do not,
  // and the highest price is "999999.99".
  out.price = Text(product, path, "price", "(0|[1-9][0-9]{0,5})\\.[0-9]{2}", "a price such as \"0.99\"");
  return out;
}

StoreSettings ReadStore(const Json& store) {
  KeysAre(store, "store", {"name", "currency", "currency_symbol", "products"});
  StoreSettings out;
  out.name = Text(store, "store", "name", "[A-Za-z0-9 _-]{1,64}", "1 to 64 letters, digits, spaces, '_' or '-'");
  out.currency = Text(store, "store", "currency", "[A-Z]{3}", "a three-letter currency code");
  // The limit counts bytes, not characters: a euro sign takes three of the eight in UTF-8.
  out.currencySymbol = Text(store, "store", "currency_symbol", "[^\\x00-\\x1f]{1,8}", "1 to 8 printable bytes");
  const Json& products = store.at("products");
  if (!products.is_array() || products.empty()) throw Invalid{"store.products must be a list of at least one product"};
  std::set<std::string> ids;
  for (std::size_t i = 0; i < products.size(); ++i) {
    ProductSettings product = ReadProduct(products[i], fmt::format("store.products[{}]", i));
    // insert reports false in `second` for an identifier already seen, whatever the type and price
    // of the two entries.
    if (!ids.insert(product.id).second) throw Invalid{fmt::format("store.products: '{}' is listed twice", product.id)};
    out.products.push_back(std::move(product));
  }
  return out;
}

}  // namespace

bool ServiceSettings::Parse(std::string_view text, ServiceSettings& out, std::string& error) {
  // With exceptions turned off, a syntax error gives a discarded value instead of a throw.
  const Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    error = "not JSON";
    return false;
  }
  try {
    KeysAre(json, "settings", {"ads", "store"});
    // Filled apart from `out`, so a file refused halfway leaves the caller's settings as they
    // were.
    ServiceSettings read;
    read.ads = ReadAds(json.at("ads"));
    read.store = ReadStore(json.at("store"));
    out = std::move(read);
    return true;
  } catch (const Invalid& invalid) {
    error = invalid.why;
    return false;
  }
}

bool ServiceSettings::Read(const std::filesystem::path& file, ServiceSettings& out, std::string& error) {
  std::string text;
  if (!ReadFileText(file, MAX_SETTINGS_BYTES, text, error)) return false;
  if (Parse(text, out, error)) return true;
  // Parse knows only the setting, so the file name is put in front here.
  error = fmt::format("{}: {}", file.string(), error);
  return false;
}

}  // namespace device
