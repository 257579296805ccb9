/*
 * Checks the sprite files in the packaged assets folder from two sides. One test walks the folder
 * and puts each SVG it finds through SvgProblem and Rasterise, so a new sprite is covered without
 * being listed. It cannot notice that a file is absent, which is why the other test looks for a
 * fixed list of names.
 */
#include "SvgCheck.h"
#include "engine/runtime/PackagedAssets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace driftline {
namespace {

// Gives an empty list when the folder does not exist, where the directory iterator would throw.
// The caller must treat empty as a failure, or its loop would pass without checking a file.
std::vector<std::filesystem::path> ShippedSprites() {
  std::vector<std::filesystem::path> found;
  auto root = std::filesystem::path(engine::PackagedAssetsFolder()) / "sprites";
  if (!std::filesystem::exists(root)) return found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() && entry.path().extension() == ".svg") found.push_back(entry.path());
  }
  // Directory iteration has no set order, so sorting keeps the order of failures the same on each
  // machine.
  std::sort(found.begin(), found.end());
  return found;
}

// Every shipped sprite keeps to what SDL_image draws and renders to something visible at the
// size its width and height attributes promise.
TEST(SpriteAssetsTest, EverySpriteIsPlainSvgThatRenders) {
  auto sprites = ShippedSprites();
  ASSERT_FALSE(sprites.empty());
  for (const auto& path : sprites) {
    SCOPED_TRACE(path.string());
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(testing::SvgProblem(text), "");
    // The first match in the text counts, and the end of stroke-width=" matches as well. The root
    // element's own width must therefore come before any stroke width.
    size_t w = text.find("width=\""), h = text.find("height=\"");
    ASSERT_NE(w, std::string::npos);
    ASSERT_NE(h, std::string::npos);
    // 7 and 8 are the lengths of width=" and height=", so reading starts at the first digit.
    // std::stoi stops at the closing quote, and throws if no number stands there.
    int width = std::stoi(text.substr(w + 7)), height = std::stoi(text.substr(h + 8));
    testing::Raster r = testing::Rasterise(text);
    EXPECT_EQ(r.width, width);
    EXPECT_EQ(r.height, height);
    EXPECT_TRUE(r.AnyVisible());
  }
}

TEST(SpriteAssetsTest, TheSpritesTheGameNamesAreThere) {
  auto root = std::filesystem::path(engine::PackagedAssetsFolder()) / "sprites";
  // Names are relative to the sprites folder and have no extension; a slash leads into a
  // subfolder.
  for (const char* name : {"alpaca_idle",
                           "alpaca_pull",
                           "alpaca_blink",
                           "alpaca_happy",
                           "alpaca_wave",
                           "boat",
                           "rod",
                           "bait",
                           "line_segment",
                           "particles/splash",
                           "particles/sparkle",
                           "particles/coin",
                           "ui/panel",
                           "ui/button_enabled",
                           "ui/button_disabled",
                           "ui/button_pressed",
                           "ui/meter_frame",
                           "ui/meter_fill",
                           "ui/icon_gold",
                           "ui/icon_gems",
                           "ui/icon_stage",
                           "ui/icon_settings",
                           "ui/icon_sound_on",
                           "ui/icon_sound_off",
                           "ui/icon_close",
                           "ui/icon_back",
                           "scenery/bird_0",
                           "scenery/bird_1"}) {
    EXPECT_TRUE(std::filesystem::exists(root / (std::string(name) + ".svg"))) << name;
  }
  // every fishing location has a day and a night background
  for (const char* location : {"pacific", "nile", "swamp", "japan", "arctic"}) {
    for (const char* time : {"day", "night"}) {
      // Builds names such as bg_nile_day.svg, ten in all from five locations and two times of day.
      auto file = root / "backgrounds" / (std::string("bg_") + location + "_" + time + ".svg");
      EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
  }
}

}  // namespace
}  // namespace driftline
