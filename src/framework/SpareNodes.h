#pragma once
#include <utility>
#include <vector>

namespace driftline {

// Keeps the nodes of a node-based map (std::map, std::unordered_map) that it erases and
// puts them back for new keys, so a map whose entries come and go (an effect per catch, a
// routine per tap) stops allocating once it has held its most entries. A copy (a cloned
// component) starts with no spare nodes.
template <class Map>
class SpareNodes {
 public:
  SpareNodes() = default;
  SpareNodes(const SpareNodes&) {}
  SpareNodes& operator=(const SpareNodes&) { return *this; }

  template <class Key>
  void Erase(Map& map, const Key& key) {
    Keep(map.extract(key));
  }
  void EraseAt(Map& map, typename Map::const_iterator at) { Keep(map.extract(at)); }

  // map[key] = value.
  template <class Key, class Value>
  void Put(Map& map, const Key& key, Value&& value) {
    if (auto found = map.find(key); found != map.end()) {
      found->second = std::forward<Value>(value);
      return;
    }
    if (nodes_.empty()) {
      map.emplace(key, std::forward<Value>(value));
      return;
    }
    typename Map::node_type node = std::move(nodes_.back());
    nodes_.pop_back();
    node.key() = key;
    node.mapped() = std::forward<Value>(value);
    map.insert(std::move(node));
  }

 private:
  void Keep(typename Map::node_type node) {
    if (!node.empty()) nodes_.push_back(std::move(node));
  }

  std::vector<typename Map::node_type> nodes_;
};

}  // namespace driftline
