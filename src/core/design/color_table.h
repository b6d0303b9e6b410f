// An insertion-ordered map from a colour value to a record. Enumeration follows the order
// of first insertion; replacing an entry keeps its place. This fixed order is the sewing
// order of colours, so nothing may depend on hash order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace loomgate {

template <typename Value>
class ColorTable {
  public:
    using Entry = std::pair<std::uint32_t, Value>;

    bool contains(std::uint32_t key) const { return index_.count(key) != 0; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    const Value* find(std::uint32_t key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    Value* find(std::uint32_t key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }

    // Adds the key at the end, or replaces the value in place when the key exists.
    void insert_or_assign(std::uint32_t key, Value value) {
        auto it = index_.find(key);
        if (it != index_.end()) {
            entries_[it->second].second = std::move(value);
            return;
        }
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
    }

    void clear() {
        entries_.clear();
        index_.clear();
    }

    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

  private:
    std::vector<Entry> entries_;
    std::unordered_map<std::uint32_t, std::size_t> index_;
};

}  // namespace loomgate
