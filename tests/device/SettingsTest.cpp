#include "device/Settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TempDir.h"
#include "engine/runtime/PackagedAssets.h"

namespace {

TEST(SettingsTest, ABaseUrlIsCheckedPartByPart) {
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {
      {"http://127.0.0.1:9004", true},
      {"https://api.example.org/game", true},
      {"http://[::1]:9004", true},
      {"ftp://127.0.0.1", false},
      {"127.0.0.1:9004", false},
      {"http://127.0.0.1:9004/", false},
      {"http://:9004", false},
      {"http://127.0.0.1:0", false},
      {"http://127.0.0.1:70000", false},
      {"http://127.0.0.1:90a4", false},
      {"http://user:secret@127.0.0.1", false},
      {"http://127.0.0.1/a?b=1", false},
      {"http://127.0.0.1/a b", false},
      {"", false},
  };
  for (const Case& c : cases) {
    const auto why = device::Settings::CheckBaseUrl(c.url);
    EXPECT_EQ(!why.has_value(), c.ok) << c.url << ": " << why.value_or("accepted");
  }
}

TEST(SettingsTest, AFileSetsWhatItHoldsAndARefusedValueKeepsTheEarlierOne) {
  testsupport::TempDir folder;
  const auto file = folder.Path() / "settings.json";
  std::ofstream(file) << R"({"server_production": "https://game.example/api", "server_staging": "nope",
                             "download_url": 5, "colour": "blue"})";
  device::Settings settings;
  const std::string staging = settings.stagingUrl;
  const std::string download = settings.downloadUrl;
  const std::vector<std::string> refused = device::Settings::ReadFile(file, settings);
  EXPECT_EQ(settings.productionUrl, "https://game.example/api");
  EXPECT_EQ(settings.stagingUrl, staging);
  EXPECT_EQ(settings.downloadUrl, download);
  ASSERT_EQ(refused.size(), 3u);
  std::string all;
  for (const std::string& r : refused) all += r + "\n";
  EXPECT_NE(all.find("server_staging \"nope\": it must begin with http:// or https://"), std::string::npos) << all;
  EXPECT_NE(all.find("download_url: not a text"), std::string::npos) << all;
  EXPECT_NE(all.find("colour: not a setting"), std::string::npos) << all;
}

TEST(SettingsTest, TheShippedSettingsReadWithoutARefusal) {
  device::Settings settings;
  EXPECT_TRUE(
      device::Settings::ReadFile(std::filesystem::path(engine::PackagedAssetsFolder()) / "settings.json", settings)
          .empty());
  EXPECT_EQ(settings.developmentUrl, "http://127.0.0.1:9004");
}

TEST(SettingsTest, AFileThatIsNotAnObjectIsRefusedWhole) {
  testsupport::TempDir folder;
  const auto file = folder.Path() / "settings.json";
  std::ofstream(file) << "[1, 2";
  device::Settings settings;
  EXPECT_EQ(device::Settings::ReadFile(file, settings), std::vector<std::string>{"the file is not a JSON object"});
}

}  // namespace
