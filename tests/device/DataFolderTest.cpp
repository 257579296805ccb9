#include "device/DataFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

TEST(DataFolder, FollowsXdgDataHome) {
  const char* old = std::getenv("XDG_DATA_HOME");
  std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(device::DefaultDataFolder(), std::filesystem::path("/tmp/xdg-test/driftline"));
  if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

TEST(DataFolder, AFolderThatCannotBeUsedSaysWhy) {
  std::filesystem::path root = std::filesystem::temp_directory_path() / ("driftline-folder-" + std::to_string(getpid()));
  std::filesystem::create_directories(root);
  std::ofstream(root / "file") << "x";
  struct Case {
    std::filesystem::path folder;
    std::string reason;
  } cases[] = {{root / "file", "it is a file, not a folder"}, {root / "file" / "inside", "Not a directory"}};
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_FALSE(device::EnsureDataFolder(c.folder, &reason)) << c.folder;
    EXPECT_EQ(reason, c.reason) << c.folder;
  }
  std::string reason;
  EXPECT_TRUE(device::EnsureDataFolder(root / "new" / "player", &reason)) << reason;
  EXPECT_TRUE(std::filesystem::is_directory(root / "new" / "player"));
  std::filesystem::remove_all(root);
}
