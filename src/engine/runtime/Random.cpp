#include "engine/runtime/Random.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace engine {
namespace {

// xoshiro128** (Blackman and Vigna): 128 bits of state, 32-bit outputs.
struct Xoshiro128 {
  uint32_t s[4] = {};

  static uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

  uint32_t Next() {
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
  }
};

// The state is filled from the seed with splitmix64, which never yields an all-zero state
// from consecutive outputs, so every 32-bit seed (0 included) is usable.
uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

struct State {
  Xoshiro128 generator;
  uint32_t seed = 0;
  bool seeded = false;
};

State& GlobalState() {
  static State state;
  return state;
}

void Seed(State& state, uint32_t seed) {
  uint64_t x = seed;
  const uint64_t a = SplitMix64(x);
  const uint64_t b = SplitMix64(x);
  state.generator.s[0] = static_cast<uint32_t>(a);
  state.generator.s[1] = static_cast<uint32_t>(a >> 32);
  state.generator.s[2] = static_cast<uint32_t>(b);
  state.generator.s[3] = static_cast<uint32_t>(b >> 32);
  state.seed = seed;
  state.seeded = true;
}

Xoshiro128& Generator() {
  State& state = GlobalState();
  if (!state.seeded) Seed(state, std::random_device{}());
  return state.generator;
}

}  // namespace

void Random::InitState(uint32_t seed) { Seed(GlobalState(), seed); }

uint32_t Random::CurrentSeed() {
  Generator();
  return GlobalState().seed;
}

uint32_t Random::NextUInt() { return Generator().Next(); }

float Random::Value() {
  // 24 bits divided by 2^24 - 1: every result is exact and both 0 and 1 can come up.
  return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
  const double t = Value();
  const double value = minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * t;
  if (std::isnan(value)) return minInclusive;
  // Rounding to float must not step outside the requested ends.
  return std::clamp(static_cast<float>(value), std::min(minInclusive, maxInclusive),
                    std::max(minInclusive, maxInclusive));
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Lemire's multiply-and-reject: unbiased, and the same integers on every platform.
  uint64_t product = static_cast<uint64_t>(NextUInt()) * span;
  auto low = static_cast<uint32_t>(product);
  if (low < span) {
    const uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      product = static_cast<uint64_t>(NextUInt()) * span;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(product >> 32));
}

}  // namespace engine
