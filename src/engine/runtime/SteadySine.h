#pragma once

namespace engine {

// sin(x) from additions and multiplications alone, so that it gives the same bits on every
// machine (the C library's sinf picks a different routine per processor). Within 1e-7 of
// sin; for motion of the picture, not for physics.
float SteadySine(float x);

}  // namespace engine
