/*
 * Checks how LoadIapCollection fills an IapCollection, from the shipped catalogue, from a damaged
 * one and from a path with no file. The shipped packs are also matched by id against the products
 * in the service settings. In the damaged catalogue, bad entries are dropped one by one while the
 * rest load, and each drop is counted in the report.
 */
#include "game/IapContentLoader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "device/ServiceSettings.h"
#include "engine/runtime/Log.h"
#include "store/IapCollection.h"
#include "support/TempDir.h"
#include "engine/runtime/PackagedAssets.h"

namespace driftline {
namespace {

const std::filesystem::path ASSETS = engine::PackagedAssetsFolder();

// Every pack the shop offers is sold by the store, and the best-value pack is one of them.
TEST(IapContentLoaderTest, TheShippedPacksAreAllSoldByTheShippedStore) {
  IapCollection packs;
  ContentLoadReport report = LoadIapCollection(IapCataloguePath(ASSETS), packs);
  EXPECT_TRUE(report.Ok());
  ASSERT_GE(packs.iapModels.size(), 2u);
  device::ServiceSettings settings;
  std::string error;
  ASSERT_TRUE(device::ServiceSettings::Read(ASSETS / "services.json", settings, error)) << error;
  for (const IapModel& pack : packs.iapModels) {
    bool sold = false;
    // The `sold ||` keeps an earlier match, so a later product can't reset it.
    for (const device::ProductSettings& product : settings.store.products) sold = sold || product.id == pack.id;
    EXPECT_TRUE(sold) << pack.id;
    // Get() must hand out the address of the element in iapModels, not of a copy.
    EXPECT_EQ(packs.Get(pack.id), &pack);
  }
  EXPECT_NE(packs.Get("driftline.gems_6500"), nullptr);
  EXPECT_EQ(packs.Get("driftline.gems_7"), nullptr);
}

// Of seven entries, b, c, d, e and the second a are refused, which makes five errors and leaves a
// and f. The first a wins, so its gem count is 100 and not 500. Pack f shows that 0 gems is
// accepted for a pack that removes ads.
TEST(IapContentLoaderTest, ABadOrRepeatedPackIsLeftOutAndLogged) {
  testsupport::TempDir folder;
  const auto file = folder.Path() / "iap.json";
  std::ofstream(file) << R"({"packs": [
    {"id": "a", "gem": 100, "discount": 0, "is_remove_ads": false},
    {"id": "b", "gem": -5, "discount": 0, "is_remove_ads": false},
    {"id": "c", "gem": 10, "discount": 150, "is_remove_ads": false},
    {"id": "d", "gem": 10, "discount": 0, "is_remove_ads": "yes"},
    {"id": "e", "gem": 10, "discount": 0, "is_remove_ads": false, "price": "1.99"},
    {"id": "a", "gem": 500, "discount": 0, "is_remove_ads": false},
    {"id": "f", "gem": 0, "discount": 0, "is_remove_ads": true}]})";
  auto log = std::make_shared<engine::CaptureLogSink>();
  engine::ScopedLogSink scoped(log);
  IapCollection packs;
  ContentLoadReport report = LoadIapCollection(file, packs);
  ASSERT_EQ(packs.iapModels.size(), 2u);
  EXPECT_EQ(packs.Get("a")->gem, 100);
  EXPECT_TRUE(packs.Get("f")->isRemoveAds);
  EXPECT_EQ(report.errors.size(), 5u);
  // Entry numbers count from 0: e is the fifth in the list and is reported as entry 4.
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "entry 4: unknown field 'price'"));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "entry 5: repeated id 'a'"));
}

// The folder is fresh and nothing is written to it, so the path names no file. A lookup in the
// empty collection gives null.
TEST(IapContentLoaderTest, AMissingFileLeavesNoPacks) {
  testsupport::TempDir folder;
  IapCollection packs;
  ContentLoadReport report = LoadIapCollection(folder.Path() / "iap.json", packs);
  EXPECT_FALSE(report.Ok());
  EXPECT_TRUE(packs.iapModels.empty());
  EXPECT_EQ(packs.Get("a"), nullptr);
}

}  // namespace
}  // namespace driftline
