/*
 * Checks which locale name the game takes when several sources offer one. The table feeds Choose
 * directly with the SDL name and three environment values, and the last test goes through Current,
 * which reads the real environment, so it saves and restores the variables it changes.
 */
#include "device/DeviceLocale.h"

#include <gtest/gtest.h>

#include <string>

using device::DeviceLocale;

namespace {

// The sources stand in the order Choose weighs them, followed by the name it should return. A null
// pointer is a variable that is not set, as getenv reports it.
struct LocaleCase {
  const char* sdl;
  const char* lcAll;
  const char* lcMessages;
  const char* lang;
  std::string expected;
};

class DeviceLocaleChoice : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(DeviceLocaleChoice, TakesTheFirstThatSpeaks) {
  const LocaleCase& c = GetParam();
  EXPECT_EQ(DeviceLocale::Choose(c.sdl, c.lcAll, c.lcMessages, c.lang), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, DeviceLocaleChoice,
    ::testing::Values(LocaleCase{"zh_TW", "de_DE.UTF-8", "fr_FR", "en_GB", "zh_TW"},  // SDL where it runs
                      LocaleCase{"", "de_DE.UTF-8", "fr_FR", "zh_TW.UTF-8", "de_DE.UTF-8"},
                      LocaleCase{"", nullptr, "fr_FR", "zh_TW.UTF-8", "fr_FR"},
                      LocaleCase{"", "", "", "zh_TW.UTF-8", "zh_TW.UTF-8"},  // empty is unset
                      LocaleCase{"", "C", nullptr, "zh_TW.UTF-8", "C"},  // LC_ALL=C wins, as in POSIX
                      LocaleCase{"", nullptr, nullptr, nullptr, ""}));

TEST(DeviceLocale, WithoutSdlReadsTheEnvironment) {
  // This test program never starts SDL, so the environment decides.
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::string saved[3];
  // Kept apart from the text, because a variable that was set but empty must come back as empty,
  // not unset.
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* value = std::getenv(names[i]);
    had[i] = value != nullptr;
    if (value) saved[i] = value;
  }
  unsetenv("LC_ALL");
  setenv("LC_MESSAGES", "zh_HK.UTF-8", 1);
  // A different name from LC_MESSAGES, so reading LANG first would show.
  setenv("LANG", "en_US.UTF-8", 1);
  EXPECT_EQ(DeviceLocale::Current(), "zh_HK.UTF-8");
  for (int i = 0; i < 3; ++i) {
    if (had[i]) setenv(names[i], saved[i].c_str(), 1);
    else unsetenv(names[i]);
  }
}

}  // namespace
