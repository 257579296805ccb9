#include "device/ServiceSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TempDir.h"
#include "engine/runtime/PackagedAssets.h"

namespace device {
namespace {

constexpr const char* VALID = R"({
  "ads": {"game_id": "driftline-local", "placement": "rewardedVideo", "load_seconds": 1.5},
  "store": {"name": "Driftline Test Store", "currency": "USD", "currency_symbol": "$",
            "products": [{"id": "gem_pack_1", "type": "consumable", "price": "0.99"},
                         {"id": "remove_ads", "type": "non_consumable", "price": "12.00"}]}
})";

std::string With(std::string_view from, std::string_view to) {
  std::string text = VALID;
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(ServiceSettingsTest, ReadsEveryValue) {
  ServiceSettings settings;
  std::string error;
  ASSERT_TRUE(ServiceSettings::Parse(VALID, settings, error)) << error;
  EXPECT_EQ(settings.ads.gameId, "driftline-local");
  EXPECT_EQ(settings.ads.placement, "rewardedVideo");
  EXPECT_DOUBLE_EQ(settings.ads.loadSeconds, 1.5);
  EXPECT_EQ(settings.store.name, "Driftline Test Store");
  ASSERT_EQ(settings.store.products.size(), 2u);
  EXPECT_EQ(settings.store.products[1].id, "remove_ads");
  EXPECT_EQ(settings.store.products[1].type, ProductType::NonConsumable);
  EXPECT_EQ(settings.store.products[1].price, "12.00");
}

TEST(ServiceSettingsTest, RefusesABadValueSayingWhich) {
  struct Case {
    std::string text;
    const char* named;
  };
  const Case cases[] = {
      {"[]", "settings must be an object"},
      {"{", "not JSON"},
      {With(R"("load_seconds": 1.5)", R"("load_seconds": -1)"), "ads.load_seconds"},
      {With(R"("load_seconds": 1.5)", R"("load_seconds": "1")"), "ads.load_seconds"},
      {With(R"("game_id": "driftline-local")", R"("game_id": "")"), "ads.game_id"},
      {With(R"("placement": "rewardedVideo", )", ""), "ads.placement is missing"},
      {With(R"("currency": "USD")", R"("currency": "usd")"), "store.currency"},
      {With(R"("price": "0.99")", R"("price": "0.9")"), "store.products[0].price"},
      {With(R"("price": "0.99")", R"("price": 0.99)"), "store.products[0].price"},
      {With(R"("type": "consumable")", R"("type": "subscription")"), "store.products[0].type"},
      {With(R"("id": "remove_ads")", R"("id": "gem_pack_1")"), "'gem_pack_1' is listed twice"},
      {With(R"("id": "gem_pack_1")", R"("id": "../x")"), "store.products[0].id"},
      {With(R"("products": [)", R"("products": [], "old": [)"), "store.old is not a setting"},
      {With(R"("load_seconds": 1.5)", R"("load_seconds": 1.5, "test_mode": true)"), "ads.test_mode is not a setting"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ServiceSettings settings;
    settings.ads.gameId = "kept";
    std::string error;
    EXPECT_FALSE(ServiceSettings::Parse(c.text, settings, error));
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
    EXPECT_EQ(settings.ads.gameId, "kept");
  }
}

TEST(ServiceSettingsTest, TheShippedFileReadsAndAMissingOneSaysWhere) {
  ServiceSettings settings;
  std::string error;
  EXPECT_TRUE(
      ServiceSettings::Read(std::filesystem::path(engine::PackagedAssetsFolder()) / "services.json", settings, error))
      << error;
  testsupport::TempDir folder;
  EXPECT_FALSE(ServiceSettings::Read(folder.Path() / "services.json", settings, error));
  EXPECT_NE(error.find("services.json"), std::string::npos) << error;
}

}  // namespace
}  // namespace device
