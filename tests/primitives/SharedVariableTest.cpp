/*
 * Pins down how the shared variables change and how optional callbacks are called. ApplyChange
 * combines its argument with the current Value, appending for strings and adding for ints, while
 * SetValue discards what was there. SafeInvoke forwards its arguments to a callback that is set
 * and does nothing for an empty one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "primitives/IntVariable.h"
#include "primitives/SafetyAction.h"
#include "primitives/StringVariable.h"

namespace {

using driftline::IntVariable;
using driftline::SafetyAction;
using driftline::StringVariable;

TEST(SharedVariableTest, StringApplyChangeAppendsAndSetValueReplaces) {
  StringVariable id("Menu");
  id.ApplyChange("Settings");
  EXPECT_EQ(id.Value, "MenuSettings");
  id.ApplyChange("");
  EXPECT_EQ(id.Value, "MenuSettings");
  id.SetValue("HUD");
  EXPECT_EQ(id.Value, "HUD");
}

TEST(SharedVariableTest, IntApplyChangeAddsAndWrapsInsteadOfOverflowing) {
  struct Case {
    int start;
    int amount;
    int expected;
  };
  // INT_MAX + 1 has to come out as INT_MIN. Plain signed addition would be undefined behaviour
  // there, so the wrap must be deliberate.
  for (const Case& c :
       {Case{5, -3, 2}, Case{0, 0, 0}, Case{-7, 10, 3}, Case{INT_MAX, 1, INT_MIN}, Case{INT_MIN, -1, INT_MAX}}) {
    IntVariable value(c.start);
    value.ApplyChange(c.amount);
    EXPECT_EQ(value.Value, c.expected) << c.start << " + " << c.amount;
  }
  IntVariable value(9);
  value.SetValue(-4);
  EXPECT_EQ(value.Value, -4);
}

TEST(SafetyActionTest, CallsSetCallbacksWithTheirArgumentsAndSkipsEmptyOnes) {
  std::string calls;
  SafetyAction::SafeInvoke(driftline::GameDelegate([&] { calls += "none "; }));
  SafetyAction::SafeInvoke(std::function<void(int)>([&](int a) { calls += std::to_string(a) + " "; }), 7);
  SafetyAction::SafeInvoke(std::function<void(const std::string&, bool)>(
                               [&](const std::string& s, bool b) { calls += s + (b ? "+" : "-"); }),
                           "two", true);
  EXPECT_EQ(calls, "none 7 two+");

  SafetyAction::SafeInvoke(driftline::GameDelegate());
  // Calling an empty std::function directly throws std::bad_function_call, so getting past these
  // lines is part of the check.
  SafetyAction::SafeInvoke(std::function<void(int)>(), 7);
  SafetyAction::SafeInvoke(std::function<void(int, int)>(), 1, 2);
  EXPECT_EQ(calls, "none 7 two+");
}

}  // namespace
