#pragma once
#include <string>
#include <string_view>

namespace device {

// Decimal and group separators for numbers shown to the player. The process-wide current
// format is the invariant one until the game sets another; nothing here touches the C locale.
struct NumberFormat {
  std::string decimalSeparator = ".";
  std::string groupSeparator = ",";

  static const NumberFormat& Current();
  static void SetCurrent(NumberFormat format);

  static NumberFormat Invariant();
  // "de_DE", "de-DE", "de_DE.UTF-8", "de_DE@euro" or just "de"; unknown names, "C" and
  // "POSIX" give the invariant format.
  static NumberFormat FromLocaleName(std::string_view name);
  // From LC_ALL, LC_NUMERIC or LANG, the first that is set.
  static NumberFormat FromEnvironment();

  friend bool operator==(const NumberFormat&, const NumberFormat&) = default;
};

}  // namespace device
