#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "platform/lock.h"
#include "platform/variant.h"

namespace tavrix {

// The values of a queue, list or struct, with everything those three do alike. Threads may share one; no other object
// is called, or released, under its lock. A position outside the values is DISP_E_BADINDEX.
class ValueSequence {
public:
    enum class End { kHead, kTail };

    LONG Count() const;
    std::optional<Variant> At(size_t position) const;
    std::vector<Variant> Snapshot() const;
    HRESULT GetItems(VARIANT* items) const;

    // Empty when there are no values.
    Variant Peek(End end) const;
    Variant Take(End end);

    HRESULT Add(End end, const VARIANT& value);
    HRESULT Insert(size_t position, const VARIANT& value);
    HRESULT Replace(size_t position, const VARIANT& value);
    HRESULT Remove(size_t position);
    // Leaves `count` empty values. Never throws.
    HRESULT Reset(size_t count = 0);
    void Sort(bool ascending);

    HRESULT Join(BSTR separator, BSTR* text) const;
    // Appends.
    HRESULT Split(BSTR text, BSTR separator);

    // As records with an end marker; loading appends. Neither throws.
    HRESULT Save(IStream* stream) const;
    HRESULT Load(IStream* stream);

private:
    mutable CriticalSection lock_;
    std::deque<Variant> values_;
};

}  // namespace tavrix
