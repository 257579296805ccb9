#include "device/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(DataFolder, FollowsXdgDataHome) {
  const char* old = std::getenv("XDG_DATA_HOME");
  std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(device::DefaultDataFolder(), std::filesystem::path("/tmp/xdg-test/driftline"));
  if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}
