/*
 * Loads the packs from a JSON file into a map by id, which Find then searches. Read is strict
 * about the file's shape and the ids: the first fault throws, so a catalogue is either complete or
 * not made at all.
 */
#include "ProductCatalogue.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace driftline::server {

ProductCatalogue ProductCatalogue::Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::invalid_argument(fmt::format("the product catalogue {} cannot be read", file.string()));
  std::stringstream text;
  text << in.rdbuf();
  // Parse errors give a discarded value instead of an exception; it is not an object, so the check
  // below refuses it too.
  nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
  auto refuse = [&file](std::string_view why) {
    return std::invalid_argument(fmt::format("the product catalogue {} {}", file.string(), why));
  };
  if (!json.is_object() || !json.contains("packs") || !json["packs"].is_array()) {
    throw refuse("is not JSON with a \"packs\" list");
  }
  ProductCatalogue catalogue;
  for (const auto& pack : json["packs"]) {
    // The order of the tests matters: on a const JSON object, operator[] may only be used with a
    // key that is present.
    if (!pack.is_object() || !pack.contains("id") || !pack["id"].is_string() || pack["id"].get<std::string>().empty()) {
      throw refuse("has a pack without an \"id\"");
    }
    Product product;
    // A pack without an integer "gem" keeps 0 gems, and one without a boolean "is_remove_ads"
    // removes no ads: {"id":"a","gem":80} becomes 80 gems and false.
    if (pack.contains("gem") && pack["gem"].is_number_integer()) product.gems = pack["gem"].get<long long>();
    if (pack.contains("is_remove_ads") && pack["is_remove_ads"].is_boolean()) {
      product.removesAds = pack["is_remove_ads"].get<bool>();
    }
    if (product.gems < 0) throw refuse("has a pack of fewer than no gems");
    // emplace leaves the first entry alone and reports false for a repeated id.
    if (!catalogue.products_.emplace(pack["id"].get<std::string>(), product).second) {
      throw refuse(fmt::format("names the pack \"{}\" twice", pack["id"].get<std::string>()));
    }
  }
  if (catalogue.empty()) throw refuse("has no packs");
  return catalogue;
}

const Product* ProductCatalogue::Find(const std::string& productId) const {
  // The pointer leads into the map, so it must not outlive the catalogue; null means an unknown
  // pack.
  auto it = products_.find(productId);
  return it == products_.end() ? nullptr : &it->second;
}

}  // namespace driftline::server
