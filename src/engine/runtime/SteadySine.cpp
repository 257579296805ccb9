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

SineCosine SteadySineCosine(double x) {
  constexpr double HALF_PI = PI / 2;
  // Into [-pi/4, pi/4] and a quarter turn q, where sin and cos swap and change sign.
  const double q = std::floor(x / HALF_PI + 0.5);
  const double r = x - q * HALF_PI;
  const double r2 = r * r;
  // Taylor terms up to r^13 and r^14: the first ones left out are below 1e-13 here.
  double s = 1.0 / 6227020800.0;
  double c = -1.0 / 87178291200.0;
  s = s * r2 - 1.0 / 39916800.0;
  c = c * r2 + 1.0 / 479001600.0;
  s = s * r2 + 1.0 / 362880.0;
  c = c * r2 - 1.0 / 3628800.0;
  s = s * r2 - 1.0 / 5040.0;
  c = c * r2 + 1.0 / 40320.0;
  s = s * r2 + 1.0 / 120.0;
  c = c * r2 - 1.0 / 720.0;
  s = s * r2 - 1.0 / 6.0;
  c = c * r2 + 1.0 / 24.0;
  s = (s * r2 + 1.0) * r;
  c = c * r2 - 0.5;
  c = c * r2 + 1.0;
  // q modulo 4 (exact for a whole number); picked without branches, since a drawn heading
  // lands in any quarter.
  const int k = static_cast<int>(q - 4 * std::floor(q * 0.25));
  const double sine = (k & 1) != 0 ? c : s;
  const double cosine = (k & 1) != 0 ? s : c;
  return {(k & 2) != 0 ? -sine : sine, ((k + 1) & 2) != 0 ? -cosine : cosine};
}

}  // namespace engine
