#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace device {

// The ad service's settings: the game's identifier at the service, the one placement it
// serves and how long a video takes to load.
struct AdSettings {
  std::string gameId;
  std::string placement;
  double loadSeconds = 0;
};

enum class ProductType { Consumable, NonConsumable };

// One product the store sells: its identifier, kind and price in the store's currency.
struct ProductSettings {
  std::string id;
  ProductType type = ProductType::Consumable;
  std::string price;  // decimal text, "0.99"
};

struct StoreSettings {
  std::string name;  // the receipts' Store
  std::string currency;  // ISO 4217 code
  std::string currencySymbol;
  std::vector<ProductSettings> products;
};

// assets/services.json: {"ads": {...}, "store": {...}}. Every key is required and every
// value checked; an unknown key is refused too, so a misspelt setting is never ignored.
struct ServiceSettings {
  AdSettings ads;
  StoreSettings store;

  // False with the reason (naming the setting) when the text is not a valid settings file.
  static bool Parse(std::string_view text, ServiceSettings& out, std::string& error);
  static bool Read(const std::filesystem::path& file, ServiceSettings& out, std::string& error);
};

}  // namespace device
