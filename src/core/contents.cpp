#include "core/contents.h"

namespace tavrix {

const DispatchMap CKivContents::kMembers = {
    Property<&CKivContents::Item, &CKivContents::SetItem>(L"Item").WithId(DISPID_VALUE),
    Property<&CKivContents::Contents>(L"Contents"),
    Property<&CKivContents::NewEnum>(L"_NewEnum").WithId(DISPID_NEWENUM),
};

}  // namespace tavrix
