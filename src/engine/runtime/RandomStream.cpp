#include "engine/runtime/RandomStream.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// splitmix64 never yields an all-zero state from consecutive outputs.
uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

void RandomStream::Seed(uint32_t seed) {
  uint64_t x = seed;
  const uint64_t a = SplitMix64(x);
  const uint64_t b = SplitMix64(x);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  seed_ = seed;
}

uint32_t RandomStream::NextUInt() {
  const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

float RandomStream::Value() {
  // 24 bits divided by 2^24 - 1: every result is exact and both 0 and 1 can come up.
  return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float RandomStream::Range(float minInclusive, float maxInclusive) {
  const double t = Value();
  const double value = minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * t;
  if (std::isnan(value)) return minInclusive;
  // Rounding to float must not step outside the requested ends.
  return std::clamp(static_cast<float>(value), std::min(minInclusive, maxInclusive),
                    std::max(minInclusive, maxInclusive));
}

int RandomStream::Range(int minInclusive, int maxExclusive) {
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
