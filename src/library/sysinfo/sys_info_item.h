// One named fact about the machine or the application.
#pragma once

#include <string>
#include <vector>

namespace tavrix {

struct SysInfoItem {
    std::wstring name;
    std::wstring value;

    bool operator==(const SysInfoItem&) const = default;
};

using SysInfoItems = std::vector<SysInfoItem>;

}  // namespace tavrix
