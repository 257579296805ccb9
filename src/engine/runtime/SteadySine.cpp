#include "engine/runtime/SteadySine.h"

#include <cmath>

namespace engine {

namespace {
constexpr double PI = 3.14159265358979323846;
}  // namespace

double SteadySine(double x) {
  constexpr double TWO_PI = 2 * PI;
  // Into [-pi, pi]: floor and the basic operations round the same everywhere.
  double r = x - TWO_PI * std::floor(x / TWO_PI + 0.5);
  // Into [-pi/2, pi/2], where the series converges fast: sin(pi - r) = sin(r).
  if (r > PI / 2) r = PI - r;
  if (r < -PI / 2) r = -PI - r;
  const double r2 = r * r;
  // Taylor terms up to r^15: the first one left out is below 1e-11 on this interval.
  double sum = 1.0 / 1307674368000.0;
  sum = sum * -r2 + 1.0 / 6227020800.0;
  sum = sum * -r2 + 1.0 / 39916800.0;
  sum = sum * -r2 + 1.0 / 362880.0;
  sum = sum * -r2 + 1.0 / 5040.0;
  sum = sum * -r2 + 1.0 / 120.0;
  sum = sum * -r2 + 1.0 / 6.0;
  sum = sum * -r2 + 1.0;
  return r * sum;
}

double SteadyCosine(double x) { return SteadySine(x + PI / 2); }

}  // namespace engine
