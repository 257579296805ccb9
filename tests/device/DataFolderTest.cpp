#include "device/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/TempDir.h"

TEST(DataFolder, FollowsXdgDataHome) {
  const char* old = std::getenv("XDG_DATA_HOME");
  std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(device::DefaultDataFolder(), std::filesystem::path("/tmp/xdg-test/driftline"));
  if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

// Only a folder the game creates is made private; one the player made keeps its modes.
TEST(DataFolder, SetsModesOnlyOnAFolderItCreates) {
  namespace fs = std::filesystem;
  testsupport::TempDir dir;
  const fs::path made = dir.Path() / "new" / "driftline";
  ASSERT_TRUE(device::EnsureDataFolder(made));
  EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all);

  const fs::path players = dir.Path() / "players";
  fs::create_directory(players);
  const fs::perms chosen = fs::perms::owner_read | fs::perms::owner_exec;
  fs::permissions(players, chosen);
  EXPECT_TRUE(device::EnsureDataFolder(players));
  EXPECT_EQ(fs::status(players).permissions(), chosen);
  fs::permissions(players, fs::perms::owner_all);
}
