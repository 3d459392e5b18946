// The ways in which the gatherers, which mostly hold narrow text, add items.
#pragma once

#include <optional>
#include <string_view>

#include "library/sysinfo/sys_info_item.h"
#include "platform/text.h"

namespace tavrix {

// Adds nothing without a value.
inline void AddItem(SysInfoItems& items, std::string_view name, std::optional<std::string_view> value) {
    if (value) items.push_back({Widen(name), Widen(*value)});
}

// Names its items `prefix` followed by 0, 1, 2 and so on.
class NumberedItems {
public:
    NumberedItems(SysInfoItems& items, std::string_view prefix) : items_(items), prefix_(prefix) {}

    void Add(std::string_view value) { AddItem(items_, prefix_ + std::to_string(count_++), value); }

private:
    SysInfoItems& items_;
    const std::string prefix_;
    int count_ = 0;
};

}  // namespace tavrix
