/*
 * Finds packs by identifier through pointers into iapModels, so Init must run before Get and again
 * after that vector changes.
 */
#include "store/IapCollection.h"

#include "engine/runtime/Log.h"

namespace driftline {

void IapCollection::Init() {
  iapModelDict_.clear();
  for (const IapModel& model : iapModels) {
    if (!iapModelDict_.emplace(model.id, &model).second) engine::Log::Error("Duplicate IAP ID: " + model.id);
  }
}

const IapModel* IapCollection::Get(std::string_view iapID) const {
  const auto it = iapModelDict_.find(iapID);
  return it != iapModelDict_.end() ? it->second : nullptr;
}

}  // namespace driftline
