#include "core/enumerator.h"

#include "platform/com_object.h"
#include "platform/status.h"

namespace tavrix {
namespace {

class Enumerator : public ComObject<IEnumVARIANT> {
public:
    Enumerator(ItemAtPosition item_at, ItemCount count, size_t position)
        : item_at_(std::move(item_at)), count_(std::move(count)), position_(position) {}

    STDMETHODIMP Next(ULONG wanted, VARIANT* items, ULONG* fetched) override {
        if (!items || (!fetched && wanted != 1)) return E_INVALIDARG;
        ULONG count = 0;
        const HRESULT status = CatchStatus([&] {
            for (; count < wanted; ++count, ++position_) {
                std::optional<Variant> item = item_at_(position_);
                if (!item) return S_FALSE;
                item->MoveTo(&items[count]);
            }
            return S_OK;
        });
        if (fetched) *fetched = count;
        return status;
    }

    STDMETHODIMP Skip(ULONG count) override {
        const size_t wanted = position_ + std::min<size_t>(count, SIZE_MAX - position_);
        if (!count_) {
            position_ = wanted;
            return S_OK;
        }
        return CatchStatus([&] {
            // An enumerator already past the end, since items went, stays where it is.
            const size_t end = std::max(position_, count_());
            position_ = std::min(wanted, end);
            return position_ == wanted ? S_OK : S_FALSE;
        });
    }

    STDMETHODIMP Reset() override {
        position_ = 0;
        return S_OK;
    }

    STDMETHODIMP Clone(IEnumVARIANT** out) override {
        return CatchStatus([&] { return MakeObject<Enumerator>(item_at_, count_, position_).CopyTo(out); });
    }

private:
    ItemAtPosition item_at_;
    ItemCount count_;
    size_t position_;
};

}  // namespace

ComPtr<IUnknown> MakeEnumerator(ItemAtPosition item_at, ItemCount count) {
    return MakeObject<Enumerator>(std::move(item_at), std::move(count), 0);
}

}  // namespace tavrix
