#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <ranges>
#include <utility>
#include <vector>

namespace tavrix {

// A map with logarithmic lookup whose entries also have positions: the order of insertion, until it is sorted. An entry
// keeps its address until it is removed. It has no lock; its owner provides one.
template <typename Key, typename Value, typename Less>
class OrderedMap {
public:
    using Entry = std::pair<const Key, Value>;

    OrderedMap() = default;
    OrderedMap(OrderedMap&&) noexcept = default;
    OrderedMap& operator=(OrderedMap&&) noexcept = default;

    size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }

    // In the order of their positions.
    auto entries() const {
        return order_ | std::views::transform([](const Entry* entry) -> const Entry& { return *entry; });
    }

    // Null past the end; positions start at 0.
    Entry* At(size_t position) const { return position < order_.size() ? order_[position] : nullptr; }

    template <typename Probe>
    Entry* Find(const Probe& key) {
        const auto found = tree_.find(key);
        return found == tree_.end() ? nullptr : &*found;
    }

    template <typename Probe>
    const Entry* Find(const Probe& key) const {
        return const_cast<OrderedMap*>(this)->Find(key);
    }

    // The value under the key; a new one, at the last position, when there is none. An old key keeps its spelling.
    template <typename Probe>
    Value& SetAt(Probe&& key) {
        if (Entry* found = Find(key)) return found->second;
        if (order_.size() == order_.capacity()) order_.reserve(order_.size() * 2 + 1);
        Entry& entry = *tree_.emplace(std::forward<Probe>(key), Value()).first;
        order_.push_back(&entry);
        return entry.second;
    }

    size_t PositionOf(const Entry& entry) const { return std::ranges::find(order_, &entry) - order_.begin(); }

    // Later entries move down one place. What is answered holds the entry, so that the owner can let it die outside
    // its lock.
    auto Remove(const Entry& entry) {
        order_.erase(std::ranges::find(order_, &entry));
        return tree_.extract(entry.first);
    }

    // Gives the entries the positions of their keys' order.
    void Sort(bool ascending) {
        std::ranges::transform(tree_, order_.begin(), [](Entry& entry) { return &entry; });
        if (!ascending) std::ranges::reverse(order_);
    }

private:
    std::map<Key, Value, Less> tree_;
    std::vector<Entry*> order_;
};

}  // namespace tavrix
