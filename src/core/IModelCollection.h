#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/runtime/Log.h"

namespace driftline {

// What start-up needs of every catalogue, whatever its entries: build the index. Start-up
// sits below some catalogues' layers and reaches them through this.
class ModelCatalogue {
 public:
  virtual ~ModelCatalogue() = default;
  virtual void Init() = 0;

 protected:
  ModelCatalogue() = default;
  ModelCatalogue(const ModelCatalogue&) = default;
  ModelCatalogue& operator=(const ModelCatalogue&) = default;
};

// The generic catalogue asset: authored entries (T derives from Model) in authored order,
// and an index by id built once at start and only read afterwards.
//
// The index points into `array`'s storage, so the entries must not be changed or replaced
// behind its back: set them with SetArray (or InitCollection) and index again. Moving a
// catalogue keeps the index valid; copying is not allowed.
template <class T>
class IModelCollection : public ModelCatalogue {
 public:
  IModelCollection() = default;
  IModelCollection(const IModelCollection&) = delete;
  IModelCollection& operator=(const IModelCollection&) = delete;
  IModelCollection(IModelCollection&&) noexcept = default;
  IModelCollection& operator=(IModelCollection&&) noexcept = default;
  virtual ~IModelCollection() = default;

  // Builds the index from the authored entries.
  void Init() override { InitCollection(std::move(array)); }

  // Keeps arr as the entries and indexes them by id. A second entry with an id already
  // indexed is a content error: it is logged and left out of the index (Get finds the
  // first), but stays in Array().
  virtual void InitCollection(std::vector<T> arr) {
    isInit = true;
    array = std::move(arr);
    collection.clear();
    collection.reserve(array.size());
    for (const T& entry : array) {
      if (!collection.emplace(entry.id, &entry).second) {
        engine::Log::Error("Duplicate id " + std::to_string(entry.id) + " in a catalogue");
      }
    }
  }

  // The entry with that id; nullptr when there is none or the index has not been built.
  const T* Get(int64_t id) const {
    if (!isInit) return nullptr;
    auto found = collection.find(id);
    return found == collection.end() ? nullptr : found->second;
  }

  const std::vector<T>& Array() const { return array; }
  // Replaces the authored entries (the content loader); the index waits for the next Init.
  void SetArray(std::vector<T> entries) {
    array = std::move(entries);
    collection.clear();
    isInit = false;
  }

  bool IsInit() const { return isInit; }
  void ResetState() { isInit = false; }

 protected:
  std::unordered_map<int64_t, const T*> collection;
  std::vector<T> array;
  bool isInit = false;
};

}  // namespace driftline
