#pragma once
#include <filesystem>
#include <map>
#include <string>

namespace driftline::server {

struct Product {
  long long gems = 0;
  bool removesAds = false;
};

// The game's packs (assets/content/iap.json): what a receipt may have bought.
class ProductCatalogue {
 public:
  // Throws std::invalid_argument saying why when the file cannot be read as a catalogue.
  static ProductCatalogue Read(const std::filesystem::path& file);

  const Product* Find(const std::string& productId) const;
  bool empty() const { return products_.empty(); }

 private:
  std::map<std::string, Product> products_;
};

}  // namespace driftline::server
