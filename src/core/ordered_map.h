#pragma once

#include <algorithm>
#include <ranges>
#include <set>
#include <utility>
#include <vector>

namespace tavrix {

// A map with logarithmic lookup whose entries also have positions: the order of insertion, until it is sorted. An entry
// keeps its address until it is removed. It has no lock; its owner provides one.
template <typename Key, typename Value, typename Less>
class OrderedMap {
public:
    using Entry = std::pair<const Key, Value>;

private:
    struct Node : Entry {
        template <typename Probe>
        Node(Probe&& key, size_t at) : Entry(Key(std::forward<Probe>(key)), Value()), position(at) {}

        // Where it was last seen. Removals only ever move it down from there.
        mutable size_t position;
    };

    struct NodeLess {
        using is_transparent = void;
        static const Key& KeyOf(const Node& node) { return node.first; }
        static const auto& KeyOf(const auto& probe) { return probe; }
        bool operator()(const auto& a, const auto& b) const { return Less()(KeyOf(a), KeyOf(b)); }
    };

    using Tree = std::set<Node, NodeLess>;

public:
    // Holds an entry that was removed, so that the owner can let it die outside its lock.
    using Removed = typename Tree::node_type;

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

    Entry* Find(const auto& key) const {
        const auto found = tree_.find(key);
        return found == tree_.end() ? nullptr : Unlock(*found);
    }

    // The value under the key; a new one, at the last position, when there is none. An old key keeps its spelling.
    template <typename Probe>
    Value& SetAt(Probe&& key) {
        if (Entry* found = Find(key)) return found->second;
        if (order_.size() == order_.capacity()) order_.reserve(order_.size() * 2 + 1);
        order_.push_back(Unlock(*tree_.emplace(std::forward<Probe>(key), order_.size()).first));
        return order_.back()->second;
    }

    size_t PositionOf(const Entry& entry) const {
        size_t& position = static_cast<const Node&>(entry).position;
        position = std::min(position, order_.size() - 1);
        while (order_[position] != &entry) --position;
        return position;
    }

    // Later entries move down one place.
    Removed Remove(const Entry& entry) {
        order_.erase(order_.begin() + PositionOf(entry));
        return tree_.extract(tree_.find(entry.first));
    }

    // Gives the entries the positions of their keys' order.
    void Sort(bool ascending) {
        size_t rank = 0;
        for (const Node& node : tree_) {
            node.position = ascending ? rank++ : size() - ++rank;
            order_[node.position] = Unlock(node);
        }
    }

private:
    // A set guards the whole of an element, but only the key orders it, and that is const by itself.
    static Entry* Unlock(const Node& node) { return const_cast<Node*>(&node); }

    Tree tree_;
    std::vector<Entry*> order_;
};

}  // namespace tavrix
