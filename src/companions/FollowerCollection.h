#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>

#include "companions/FollowerModel.h"
#include "core/IModelCollection.h"
#include "core/PlayerPrefSO.h"

namespace driftline {

// The follower catalogue: the kinds in unlock sequence (ids 1, 2, 3, …), indexed by id, and
// the skin map the actors dress themselves from. It also answers the profile's idle damage
// per second for the owned followers.
class FollowerCollection : public IModelCollection<FollowerModel>, public FollowerDpsSource {
 public:
  // Levels are indexes 0…MAX_LEVEL − 1; the last is the top.
  static constexpr int MAX_LEVEL = 4000;

  using PartLabels = std::map<std::string, std::string, std::less<>>;

  // Handed to every kind by Init, so the formulas read the live record. Not owned.
  const PlayerPrefSO* playerPrefSO = nullptr;
  // Follower id → part name ("body", "ear_r", …) → label ("Light_Blue", "Eyes_Girl", …).
  std::unordered_map<int64_t, PartLabels> followerSkinMap;

  FollowerCollection() = default;
  FollowerCollection(FollowerCollection&&) noexcept = default;
  FollowerCollection& operator=(FollowerCollection&&) noexcept = default;

  // The index by id, then the skin map.
  void Init() override;

  // The label the kind wears on a part (lower-case name); nullptr for an unknown id or part.
  const std::string* SkinLabel(int64_t followerId, std::string_view part) const;

  BigDouble FollowerDps(int64_t followerId, int level) const override;
};

}  // namespace driftline
