// A collection's values as a run of stored records. No lock need be held meanwhile, which matters: an item that is a
// collection takes its own, and two that hold each other would otherwise wait for each other.
#pragma once

#include <functional>
#include <span>

#include "platform/variant.h"

namespace tavrix {

HRESULT WriteRecords(std::span<const Variant> values, IStream* stream);

// With the end marker behind them.
HRESULT WriteRecordList(std::span<const Variant> values, IStream* stream);

// Hands over each record up to the end marker, and stops at the first failure of either side. Never throws.
HRESULT ReadRecordList(IStream* stream, const std::function<HRESULT(Variant)>& take);

}  // namespace tavrix
