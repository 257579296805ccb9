#pragma once

namespace engine {

// sin and cos from additions, multiplications and floor alone, so that they give the same
// bits on every machine (the C library picks a different routine per processor, and a
// rotated sprite then lands a pixel apart). Within 1e-10 of the true values; for placing
// and turning what is drawn.
double SteadySine(double x);
double SteadyCosine(double x);
inline float SteadySine(float x) { return static_cast<float>(SteadySine(static_cast<double>(x))); }
inline float SteadyCosine(float x) { return static_cast<float>(SteadyCosine(static_cast<double>(x))); }

}  // namespace engine
