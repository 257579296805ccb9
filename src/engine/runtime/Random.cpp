/*
 * Forwards the static calls to one shared RandomStream. Draws and seed reads pass through
 * Generator(), which seeds from the system on first use unless InitState ran earlier.
 */
#include "engine/runtime/Random.h"

#include <random>

#include "engine/runtime/RandomStream.h"

namespace engine {
namespace {

struct State {
  RandomStream stream;
  bool seeded = false;
};

State& GlobalState() {
  static State state;
  return state;
}

RandomStream& Generator() {
  State& state = GlobalState();
  if (!state.seeded) Random::InitState(std::random_device{}());
  return state.stream;
}

}  // namespace

void Random::InitState(uint32_t seed) {
  // Uses GlobalState() because Generator() calls this function while still unseeded.
  GlobalState().stream.Seed(seed);
  GlobalState().seeded = true;
}

// May itself trigger the seeding, so the seed returned is the one later draws follow.
uint32_t Random::CurrentSeed() { return Generator().SeedValue(); }

uint32_t Random::NextUInt() { return Generator().NextUInt(); }
float Random::Value() { return Generator().Value(); }
float Random::Range(float minInclusive, float maxInclusive) { return Generator().Range(minInclusive, maxInclusive); }
int Random::Range(int minInclusive, int maxExclusive) { return Generator().Range(minInclusive, maxExclusive); }

}  // namespace engine
