/*
 * Checks which decimal and group separators follow from a locale name, how the environment picks
 * that name, and that the current format stays invariant until one is set. The current format and
 * the environment belong to the whole process, so each test that changes them puts them back.
 */
#include "device/NumberFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using device::NumberFormat;

TEST(NumberFormat, LocaleNamesGiveTheirSeparators) {
  const struct {
    const char* name;
    const char* decimal;
    const char* group;
  } cases[] = {
      {"en_US", ".", ","},      {"zh_CN", ".", ","},      {"zh_TW.UTF-8", ".", ","},
      {"de_DE", ",", "."},      {"de-DE", ",", "."},      {"de_DE.UTF-8@euro", ",", "."},
      {"DE_de", ",", "."},      {"de", ",", "."},         {"de_CH", ".", "\u2019"},
      {"fr_FR", ",", "\u202F"}, {"fr_CA", ",", "\u00A0"}, {"ru_RU.UTF-8", ",", "\u00A0"},
      {"pt_BR", ",", "."},      {"pt_PT", ",", "\u00A0"}, {"es_MX", ".", ","},
      {"C", ".", ","},          {"POSIX", ".", ","},      {"", ".", ","},
      {"xx_YY", ".", ","},      {"_", ".", ","},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const NumberFormat format = NumberFormat::FromLocaleName(c.name);
    EXPECT_EQ(format.decimalSeparator, c.decimal);
    EXPECT_EQ(format.groupSeparator, c.group);
  }
}

TEST(NumberFormat, CurrentIsInvariantUntilSet) {
  EXPECT_EQ(NumberFormat::Current(), NumberFormat::Invariant());
  EXPECT_EQ(NumberFormat::Current().decimalSeparator, ".");
  EXPECT_EQ(NumberFormat::Current().groupSeparator, ",");
  NumberFormat::SetCurrent(NumberFormat::FromLocaleName("de_DE"));
  EXPECT_EQ(NumberFormat::Current().decimalSeparator, ",");
  // Set back by hand, since the current format would otherwise carry over into later tests.
  NumberFormat::SetCurrent(NumberFormat::Invariant());
  EXPECT_EQ(NumberFormat::Current(), NumberFormat::Invariant());
}

namespace {

// Restores one variable when the scope ends, even if an assertion leaves the test early. The name
// is kept as a pointer, so it must outlive the object, as a literal does.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const char* name) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
  }
  ~ScopedEnvironment() {
    if (saved_) setenv(name_, saved_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty means the variable was not set, which is different from one set to an empty string.
  std::optional<std::string> saved_;
};

}  // namespace

TEST(NumberFormat, EnvironmentPrefersLcAllThenLcNumericThenLang) {
  // Created before the first change, so they hold the values from outside the test.
  ScopedEnvironment all("LC_ALL"), numeric("LC_NUMERIC"), lang("LANG");
  unsetenv("LC_ALL");
  unsetenv("LC_NUMERIC");
  setenv("LANG", "fr_FR.UTF-8", 1);
  EXPECT_EQ(NumberFormat::FromEnvironment().groupSeparator, "\u202F");
  setenv("LC_NUMERIC", "de_DE.UTF-8", 1);
  // LANG still names French, so "." shows that LC_NUMERIC was preferred.
  EXPECT_EQ(NumberFormat::FromEnvironment().groupSeparator, ".");
  setenv("LC_ALL", "en_US.UTF-8", 1);
  EXPECT_EQ(NumberFormat::FromEnvironment(), NumberFormat::Invariant());
  setenv("LC_ALL", "", 1);  // an empty variable counts as unset
  // With LC_ALL empty the choice falls back to LC_NUMERIC, still German, and gives "." again.
  EXPECT_EQ(NumberFormat::FromEnvironment().groupSeparator, ".");
  unsetenv("LC_ALL");
  unsetenv("LC_NUMERIC");
  unsetenv("LANG");
  EXPECT_EQ(NumberFormat::FromEnvironment(), NumberFormat::Invariant());
}
