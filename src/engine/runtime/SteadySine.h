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

// Both at once, as steady and as close, for a heading drawn anew in every call (a particle's):
// one folding and two short series side by side cost about what one SteadySine does. Its
// last bits differ from the pair above, so what must match them keeps to those.
struct SineCosine {
  double sine;
  double cosine;
};
SineCosine SteadySineCosine(double x);

}  // namespace engine
