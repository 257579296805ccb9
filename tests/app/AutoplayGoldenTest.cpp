// The same game on every machine: half an hour of seeded autoplay stores one record, byte for
// byte, on x86-64 and on arm64 (scripts/test-arm64 runs this test under qemu-aarch64).
//
// A deliberate change of the game's rules or of the record's format changes the hash. Then run
//   build/debug/tests/driftline_tests_app --gtest_filter='AutoplayGoldenTest.*'
// and scripts/test-arm64; when both print the same new hash, put it in GOLDEN_RECORD_SHA256.
#include <gtest/gtest.h>
#include <sodium.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "Autoplay.h"
#include "core/PlayerPrefSO.h"
#include "device/PreferenceStore.h"
#include "support/TempDir.h"
#include "engine/runtime/PackagedAssets.h"

namespace {

constexpr std::string_view GOLDEN_RECORD_SHA256 = "31b702bc7c4bfddffba90a077c4cc37f43cf9145e0c75ace9e5784c315ad28a0";

std::string Sha256Hex(std::string_view text) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  static constexpr char HEX[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : digest) {
    hex += HEX[byte >> 4];
    hex += HEX[byte & 15];
  }
  return hex;
}

// The save time is the one field written from the clock at the moment of saving.
std::string WithoutUpdatedAt(const std::string& recordText) {
  nlohmann::ordered_json record = nlohmann::ordered_json::parse(recordText);
  record.erase("updated_at");
  return record.dump();
}

TEST(AutoplayGoldenTest, HalfAnHourOfSeededAutoplayStoresTheKnownRecord) {
  ASSERT_GE(sodium_init(), 0);
  testsupport::TempDir dataFolder;
  driftline::AutoplayOptions options;
  options.seconds = 30 * 60;
  options.tapsPerSecond = 8;
  options.seed = 1;
  options.assetsFolder = engine::PackagedAssetsFolder();
  options.dataFolder = dataFolder.Path();
  driftline::AutoplaySummary summary = driftline::RunAutoplay(options);
  ASSERT_GT(summary.fishCaught, 0);

  device::PreferenceStore stored(dataFolder.Path() / "preferences.db");
  std::string record = WithoutUpdatedAt(stored.GetString(driftline::PlayerPrefSO::USER_KEY));
  EXPECT_EQ(Sha256Hex(record), GOLDEN_RECORD_SHA256)
      << "The stored record after 30 minutes of autoplay (seed 1, 8 taps a second), its \"updated_at\" "
         "removed and the rest written as compact JSON in its own key order, hashes (SHA-256) to "
      << Sha256Hex(record) << "\nThe record:\n"
      << record;
}

}  // namespace
