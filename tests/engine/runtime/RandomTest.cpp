/*
 * Checks the random numbers for exact repeatability and for their ranges. The process-wide
 * generator keeps its state between calls, so each test seeds it first and does not depend on the
 * order in which tests run. Fixed seeds also make the checks on spread repeatable, since the same
 * draws come up in each run.
 */
#include "engine/runtime/Random.h"

#include "engine/runtime/RandomStream.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

using engine::Random;

// Sequences computed independently of this code (xoshiro128** seeded through splitmix64),
// so a change of generator or seeding, or a platform difference, shows up here.
TEST(Random, SeedGivesTheDocumentedSequence) {
  Random::InitState(0);
  for (const uint32_t expected : {3737715805u, 2584255861u, 2876756834u, 3286328325u, 1553311962u}) {
    EXPECT_EQ(Random::NextUInt(), expected);
  }
  Random::InitState(42);
  for (const uint32_t expected : {1776835114u, 4165204688u, 17111135u, 2317295270u, 2792088233u}) {
    EXPECT_EQ(Random::NextUInt(), expected);
  }
  Random::InitState(42);
  std::vector<int> draws;
  for (int i = 0; i < 10; ++i) draws.push_back(Random::Range(0, 10));
  EXPECT_EQ(draws, (std::vector<int>{4, 9, 0, 5, 6, 5, 6, 5, 8, 6}));
  // The seed reported is the one given to InitState, even after ten draws.
  EXPECT_EQ(Random::CurrentSeed(), 42u);
}

// A stream of its own gives the documented sequence of its seed and leaves the process-wide
// one where it was.
TEST(Random, AStreamOfItsOwnDoesNotMoveTheSharedSequence) {
  Random::InitState(42);
  engine::RandomStream own(0);
  for (const uint32_t expected : {3737715805u, 2584255861u, 2876756834u}) EXPECT_EQ(own.NextUInt(), expected);
  // These draws would shift the shared sequence by 50 places if the two shared any state; the next
  // line expects it at its first number.
  for (int i = 0; i < 50; ++i) own.Range(-1.0f, 1.0f);
  for (const uint32_t expected : {1776835114u, 4165204688u, 17111135u}) EXPECT_EQ(Random::NextUInt(), expected);
}

TEST(Random, ReseedingRepeatsTheSequence) {
  Random::InitState(7);
  std::vector<float> first;
  for (int i = 0; i < 100; ++i) first.push_back(Random::Range(-2.5f, 9.0f));
  Random::InitState(7);
  // Exact equality is intended: the same seed must give the same floats to the last bit.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(Random::Range(-2.5f, 9.0f), first[static_cast<size_t>(i)]);
  Random::InitState(8);
  EXPECT_NE(Random::Range(-2.5f, 9.0f), first[0]);
}

TEST(Random, IntRangeExcludesTheUpperEnd) {
  Random::InitState(1);
  // {0, 1} can give only 0, and {5, 62} has 57 values, each of which must turn up within 5000
  // draws.
  struct {
    int low, high;
  } ranges[] = {{-3, 4}, {0, 1}, {0, 2}, {5, 62}};
  for (const auto& r : ranges) {
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
      const int value = Random::Range(r.low, r.high);
      ASSERT_GE(value, r.low);
      ASSERT_LT(value, r.high);
      seen.insert(value);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(r.high - r.low)) << r.low << ".." << r.high;
  }
  // An empty or reversed integer range returns its first argument.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);
  // The widest span does not overflow.
  for (int i = 0; i < 1000; ++i) {
    // The span is 4294967295, which fits 32 unsigned bits but not an int, so a signed subtraction
    // would overflow.
    const int value = Random::Range(INT_MIN, INT_MAX);
    ASSERT_LT(value, INT_MAX);
  }
}

TEST(Random, FloatRangeStaysWithinBothEnds) {
  Random::InitState(3);
  // Floats may come with their ends reversed, as in {0.3f, -0.1f}, and still draw from between
  // them. The upper end is allowed here, unlike for integers.
  struct {
    float low, high;
  } ranges[] = {{0.0f, 1.0f}, {-0.1f, 0.3f}, {0.3f, -0.1f}, {1e-7f, 2e-7f}, {-1e30f, 1e30f}};
  for (const auto& r : ranges) {
    const float low = std::min(r.low, r.high);
    const float high = std::max(r.low, r.high);
    // Each starts at the opposite end, so that draws can only move them outward.
    float smallest = high, largest = low;
    for (int i = 0; i < 20000; ++i) {
      const float value = Random::Range(r.low, r.high);
      ASSERT_GE(value, low);
      ASSERT_LE(value, high);
      smallest = std::min(smallest, value);
      largest = std::max(largest, value);
    }
    // The draws spread over the whole range.
    EXPECT_LT(smallest, low + (high - low) * 0.01f);
    EXPECT_GT(largest, high - (high - low) * 0.01f);
  }
  EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
  for (int i = 0; i < 1000; ++i) {
    const float value = Random::Value();
    ASSERT_GE(value, 0.0f);
    ASSERT_LE(value, 1.0f);
  }
}
