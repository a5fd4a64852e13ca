#pragma once

#include <cstddef>
#include <unordered_map>

// A dictionary of dictionaries: first key, then second key, to a value.
// References to inner dictionaries and values stay valid while more are added.
template <class K1, class K2, class V>
class MultiKeyDictionary {
 public:
  using Inner = std::unordered_map<K2, V>;

  // The first key's inner dictionary, added empty when the key is new.
  Inner& operator[](const K1& key1) { return outer_[key1]; }

  bool ContainsKey(const K1& key1) const { return outer_.find(key1) != outer_.end(); }
  bool ContainsKey(const K1& key1, const K2& key2) const {
    const auto it = outer_.find(key1);
    return it != outer_.end() && it->second.find(key2) != it->second.end();
  }

  std::size_t Count() const { return outer_.size(); }
  auto begin() { return outer_.begin(); }
  auto end() { return outer_.end(); }
  auto begin() const { return outer_.begin(); }
  auto end() const { return outer_.end(); }

 private:
  std::unordered_map<K1, Inner> outer_;
};
