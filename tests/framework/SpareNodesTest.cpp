/*
 * Checks that SpareNodes, which keeps the nodes of erased map entries for later insertions, leaves
 * map behaviour unchanged and saves allocations. The map holds the live entries and is passed to
 * each call; allocation counts taken before and after show whether a node was reused.
 */
#include "framework/SpareNodes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_map>

#include "engine/runtime/AllocationCounter.h"

namespace {

using driftline::SpareNodes;

TEST(SpareNodesTest, PutAndEraseKeepMapSemantics) {
  std::unordered_map<int, std::string> map;
  SpareNodes<std::unordered_map<int, std::string>> spare;
  spare.Put(map, 1, "one");
  spare.Put(map, 2, "two");
  spare.Put(map, 1, "uno");  // an existing key is overwritten
  EXPECT_EQ(2u, map.size());
  EXPECT_EQ("uno", map.at(1));
  spare.Erase(map, 1);
  spare.Erase(map, 7);  // absent: nothing happens
  EXPECT_EQ(1u, map.count(2));
  EXPECT_EQ(0u, map.count(1));
  spare.Put(map, 3, "three");  // in the node that held 1
  EXPECT_EQ("three", map.at(3));
  spare.EraseAt(map, map.find(2));
  EXPECT_EQ(1u, map.size());
}

// Entries that come and go, as effects do: after the first round no allocation.
TEST(SpareNodesTest, ComingAndGoingEntriesStopAllocating) {
  std::map<std::string, int> map;
  SpareNodes<std::map<std::string, int>> spare;
  // Too long for the small-string buffer, so the keys would allocate as well if a reused node did
  // not keep its string's storage.
  const std::string names[] = {"a-name-too-long-for-small-strings-1", "a-name-too-long-for-small-strings-2"};
  auto round = [&] {
    for (const std::string& name : names) spare.Put(map, name, 1);
    for (const std::string& name : names) spare.Erase(map, name);
  };
  // Allocates two nodes and leaves both spare for the ten rounds counted next.
  round();
  std::uint64_t before = engine::AllocationCount();
  for (int i = 0; i < 10; ++i) round();
  EXPECT_EQ(before, engine::AllocationCount());
  EXPECT_TRUE(map.empty());
}

TEST(SpareNodesTest, ACopyStartsWithoutSpares) {
  std::unordered_map<int, int> map;
  SpareNodes<std::unordered_map<int, int>> spare;
  spare.Put(map, 1, 1);
  spare.Erase(map, 1);
  SpareNodes<std::unordered_map<int, int>> copy(spare);
  std::unordered_map<int, int> other;
  // Makes the buckets beforehand, so the one allocation counted below is the node.
  other.reserve(8);
  std::uint64_t before = engine::AllocationCount();
  copy.Put(other, 5, 5);
  EXPECT_EQ(before + 1, engine::AllocationCount()) << "a fresh node for the copy";
  EXPECT_EQ(5, other.at(5));
}

}  // namespace
