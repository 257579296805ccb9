#pragma once
#include <cstdint>

namespace engine {

// Heap allocations made by this program so far. The global operator new is replaced
// in AllocationCounter.cpp, which a program links only when it calls this function
// (benchmarks, the headless autoplay summary).
std::uint64_t AllocationCount();

}  // namespace engine
