/*
 * Pins down where the data folder lies and what preparing it does. The default path follows
 * XDG_DATA_HOME, a path that cannot become a folder is refused with a reason, missing parents are
 * created, and modes are set only on a folder the call itself made. The tests work on the real
 * environment and file system, so they use paths of their own and the first puts the variable
 * back.
 */
#include "device/DataFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/TempDir.h"

TEST(DataFolder, FollowsXdgDataHome) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied before setenv, which may invalidate the text getenv points to; afterwards old serves
  // only to tell set from unset.
  std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(device::DefaultDataFolder(), std::filesystem::path("/tmp/xdg-test/driftline"));
  if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

TEST(DataFolder, AFolderThatCannotBeUsedSaysWhy) {
  std::filesystem::path root = std::filesystem::temp_directory_path() /
                               ("driftline-folder-" + std::to_string(getpid()));
  std::filesystem::create_directories(root);
  std::ofstream(root / "file") << "x";
  struct Case {
    std::filesystem::path folder;
    // The second path runs through a regular file, so its reason is the system's wording for
    // ENOTDIR.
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

// Only a folder the game creates is made private; one the player made keeps its modes.
TEST(DataFolder, SetsModesOnlyOnAFolderItCreates) {
  namespace fs = std::filesystem;
  testsupport::TempDir dir;
  const fs::path made = dir.Path() / "new" / "driftline";
  ASSERT_TRUE(device::EnsureDataFolder(made));
  EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all);

  const fs::path players = dir.Path() / "players";
  fs::create_directory(players);
  // Without the write bit these differ from owner_all, so a call that reset the modes would show.
  const fs::perms chosen = fs::perms::owner_read | fs::perms::owner_exec;
  fs::permissions(players, chosen);
  EXPECT_TRUE(device::EnsureDataFolder(players));
  EXPECT_EQ(fs::status(players).permissions(), chosen);
  fs::permissions(players, fs::perms::owner_all);
}
