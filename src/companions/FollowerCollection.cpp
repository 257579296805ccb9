/*
 * Prepares the follower kinds for lookup and answers questions by id. Init gives each kind the
 * player record, then builds the id index and the skin map that the lookups below read.
 */
#include "companions/FollowerCollection.h"

namespace driftline {

void FollowerCollection::Init() {
  for (FollowerModel& model : array) model.playerPrefSO = playerPrefSO;
  IModelCollection<FollowerModel>::Init();
  // emplace never overwrites, so without this a repeated Init would keep the old labels.
  followerSkinMap.clear();
  for (const FollowerModel& model : array) {
    PartLabels labels;
    for (size_t part = 0; part < FOLLOWER_SKIN_PARTS.size(); ++part) {
      labels.emplace(std::string(FOLLOWER_SKIN_PARTS[part]), std::string(model.followerSkinModel.Label(part)));
    }
    // A second kind with the same id keeps the first one's skin, as the index does.
    followerSkinMap.emplace(model.id, std::move(labels));
  }
}

// The pointer leads into followerSkinMap and is good only until Init clears the map.
const std::string* FollowerCollection::SkinLabel(int64_t followerId, std::string_view part) const {
  auto kind = followerSkinMap.find(followerId);
  if (kind == followerSkinMap.end()) return nullptr;
  auto label = kind->second.find(part);
  return label == kind->second.end() ? nullptr : &label->second;
}

BigDouble FollowerCollection::FollowerDps(int64_t followerId, int level) const {
  const FollowerModel* model = Get(followerId);
  return model != nullptr ? model->Dps(level) : BigDouble::Zero;
}

}  // namespace driftline
