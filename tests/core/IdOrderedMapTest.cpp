// The record's keyed lists: insertion order, one entry per id, references that survive
// growth, and room kept ahead so that entries added in play allocate nothing.
#include "core/IdOrderedMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/UserModel.h"
#include "engine/runtime/AllocationCounter.h"

namespace {

using driftline::IdOrderedMap;

std::vector<int64_t> Ids(const IdOrderedMap<int>& map) {
  std::vector<int64_t> ids;
  for (const auto& [id, value] : map) ids.push_back(id);
  return ids;
}

TEST(IdOrderedMapTest, KeepsInsertionOrderAndOneEntryPerIdAcrossBlocks) {
  IdOrderedMap<int> map;
  std::vector<int64_t> expected;
  // Ids out of order, over several blocks.
  for (int i = 0; i < 100; ++i) {
    const int64_t id = (i * 37) % 101 + 1000;
    EXPECT_TRUE(map.Insert(id, i));
    expected.push_back(id);
  }
  EXPECT_FALSE(map.Insert(1000, -1));
  EXPECT_EQ(map.Size(), 100u);
  EXPECT_EQ(Ids(map), expected);
  ASSERT_NE(map.Find(expected[63]), nullptr);
  EXPECT_EQ(*map.Find(expected[63]), 63);
  EXPECT_EQ(map.Find(999), nullptr);
  EXPECT_FALSE(map.Contains(2000));
}

TEST(IdOrderedMapTest, ReferencesSurviveGrowthInTheMapAndInACopy) {
  IdOrderedMap<std::string> map;
  map.Insert(1, "first");
  std::string* first = map.Find(1);
  for (int64_t id = 2; id < 200; ++id) map.Insert(id, "entry");
  EXPECT_EQ(map.Find(1), first);
  EXPECT_EQ(*first, "first");

  IdOrderedMap<std::string> copy = map;
  std::string* copied = copy.Find(199);
  for (int64_t id = 200; id < 260; ++id) copy.Insert(id, "more");
  EXPECT_EQ(copy.Find(199), copied);
  EXPECT_EQ(copy.Size(), 259u);
  EXPECT_EQ(map.Size(), 199u);
  EXPECT_EQ(copy.begin()->second, "first");
}

// Room reserved for every entry: adding them, clearing and adding again allocates nothing.
TEST(IdOrderedMapTest, EntriesWithinTheRoomReservedAllocateNothing) {
  IdOrderedMap<int> map;
  map.Reserve(150);
  const std::uint64_t before = engine::AllocationCount();
  for (int64_t id = 150; id > 0; --id) map.Insert(id, static_cast<int>(id));
  map.Clear();
  for (int64_t id = 1; id <= 150; ++id) map.Insert(id, static_cast<int>(id));
  EXPECT_EQ(engine::AllocationCount() - before, 0u);
  EXPECT_EQ(map.Size(), 150u);
  EXPECT_EQ(Ids(map).front(), 1);
}

// A record with room for the catalogues takes every new species and follower without
// allocating.
TEST(IdOrderedMapTest, ARecordWithRoomTakesNewSpeciesAndFollowersWithoutAllocating) {
  driftline::UserModel user = driftline::UserModel::FromJsonText("{}");
  user.Reserve({.fishes = 100, .followers = 40, .perks = 10});
  const std::uint64_t before = engine::AllocationCount();
  for (int64_t fish = 1; fish <= 100; ++fish) user.AddFish(fish, 1.5f, driftline::Rarity::Common);
  for (int64_t follower = 1; follower <= 40; ++follower) user.AddFollower(follower);
  EXPECT_EQ(engine::AllocationCount() - before, 0u);
  EXPECT_EQ(user.UserFishes().Size(), 100u);
  EXPECT_EQ(user.UserFollowers().Size(), 40u);
}

}  // namespace
