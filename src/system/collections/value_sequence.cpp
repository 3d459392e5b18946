/*
 * Keeps variants in a deque behind one lock and hands values out by copy or move, so callers hold
 * no reference into the deque. A position is checked under the same lock hold as the change it
 * guards. Values that are replaced, removed or reset end up in a local declared before the lock,
 * so they are destroyed after it is let go. Join and Save work on a Snapshot, so formatting and
 * stream writing run unlocked.
 */
#include "system/collections/value_sequence.h"

#include <algorithm>

#include "core/join_values.h"
#include "platform/safe_array.h"
#include "system/collections/record_list.h"
#include "system/collections/split_text.h"
#include "system/collections/variant_keys.h"

namespace tavrix {

LONG ValueSequence::Count() const {
    ScopedLock lock(lock_);
    return static_cast<LONG>(values_.size());
}

std::optional<Variant> ValueSequence::At(size_t position) const {
    ScopedLock lock(lock_);
    return position < values_.size() ? std::optional(values_[position]) : std::nullopt;
}

std::vector<Variant> ValueSequence::Snapshot() const {
    ScopedLock lock(lock_);
    return {values_.begin(), values_.end()};
}

HRESULT ValueSequence::GetItems(VARIANT* items) const {
    ScopedLock lock(lock_);
    return ReturnCopies(values_, items);
}

Variant ValueSequence::Peek(End end) const {
    ScopedLock lock(lock_);
    if (values_.empty()) return {};
    return end == End::kHead ? values_.front() : values_.back();
}

Variant ValueSequence::Take(End end) {
    ScopedLock lock(lock_);
    if (values_.empty()) return {};
    const auto place = end == End::kHead ? values_.begin() : std::prev(values_.end());
    Variant value = std::move(*place);
    values_.erase(place);
    return value;
}

HRESULT ValueSequence::Add(End end, const VARIANT& value) {
    ScopedLock lock(lock_);
    return Insert(end == End::kHead ? 0 : values_.size(), value);
}

HRESULT ValueSequence::Insert(size_t position, const VARIANT& value) {
    Variant copy;
    RETURN_IF_FAILED(copy.CopyFrom(value));
    ScopedLock lock(lock_);
    // A position equal to the size is allowed and appends: with 3 values, 3 is valid and 4 is not.
    // Replace and Remove stop at 2.
    if (position > values_.size()) return DISP_E_BADINDEX;
    values_.insert(values_.begin() + position, std::move(copy));
    return S_OK;
}

HRESULT ValueSequence::Replace(size_t position, const VARIANT& value) {
    Variant copy;
    RETURN_IF_FAILED(copy.CopyFrom(value));
    ScopedLock lock(lock_);
    if (position >= values_.size()) return DISP_E_BADINDEX;
    // The old value moves into `copy`, which outlives `lock`, so its release runs unlocked.
    std::swap(values_[position], copy);
    return S_OK;
}

HRESULT ValueSequence::Remove(size_t position) {
    Variant removed;
    ScopedLock lock(lock_);
    if (position >= values_.size()) return DISP_E_BADINDEX;
    removed = std::move(values_[position]);
    values_.erase(values_.begin() + position);
    return S_OK;
}

HRESULT ValueSequence::Reset(size_t count) {
    return CatchStatus([&] {
        // Allocated before the lock; after the swap it holds the old values and destroys them once
        // the lock is gone.
        std::deque<Variant> other(count);
        ScopedLock lock(lock_);
        values_.swap(other);
        return S_OK;
    });
}

void ValueSequence::Sort(bool ascending) {
    ScopedLock lock(lock_);
    std::ranges::sort(values_, VariantKeyLess());
    // Reversing the sorted values avoids a second comparison. Equal values have no fixed order
    // among themselves, as the sort is not stable.
    if (!ascending) std::ranges::reverse(values_);
}

HRESULT ValueSequence::Join(BSTR separator, BSTR* text) const {
    std::wstring joined;
    RETURN_IF_FAILED(JoinValues(Snapshot(), ViewOf(separator), &joined));
    return ReturnString(joined, text);
}

HRESULT ValueSequence::Split(BSTR text, BSTR separator) {
    ScopedLock lock(lock_);
    for (const std::wstring_view item : SplitItems(ViewOf(text), ViewOf(separator))) values_.emplace_back(item);
    return S_OK;
}

HRESULT ValueSequence::Save(IStream* stream) const {
    return CatchStatus([&] { return WriteRecordList(Snapshot(), stream); });
}

HRESULT ValueSequence::Load(IStream* stream) {
    return ReadRecordList(stream, [&](Variant value) {
        // The lock is taken per value, so a slow stream does not block other threads, but they can
        // see a partly loaded sequence.
        ScopedLock lock(lock_);
        values_.push_back(std::move(value));
        return S_OK;
    });
}

}  // namespace tavrix
