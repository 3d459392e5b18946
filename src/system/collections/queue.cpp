/*
 * Describes the queue's members to scripts and answers its count.
 */
#include "system/collections/queue.h"

namespace tavrix {

// Each row ties a name to an id, which a caller may look up once and then reuse, so an id should
// stay with its member. Join and Split use a comma when the script gives no separator.
const InterfaceRow kQueueMembers[] = {
    Get<&IQueue::get_Item>(L"Item", DISPID_VALUE),
    Get<&IQueue::get_Count>(L"Count", 1),
    Get<&IQueue::get_Items>(L"Items", 2),
    Method<&IQueue::AddHead>(L"AddHead", 3),
    Method<&IQueue::AddTail>(L"AddTail", 4),
    Method<&IQueue::GetHead>(L"GetHead", 5),
    Method<&IQueue::GetTail>(L"GetTail", 6),
    Method<&IQueue::RemoveHead>(L"RemoveHead", 7),
    Method<&IQueue::RemoveTail>(L"RemoveTail", 8),
    Method<&IQueue::RemoveAll>(L"RemoveAll", 9),
    Method<&IQueue::Load>(L"Load", 10, DefaultPersistFlags()),
    Method<&IQueue::Save>(L"Save", 11, DefaultPersistFlags()),
    Method<&IQueue::Join>(L"Join", 12, Default(L",")),
    Method<&IQueue::Split>(L"Split", 13, Default(L",")),
};

CKivTypeInfo IQueue::type_info(kIid, L"IQueue", kQueueMembers);

HRESULT CKivQueue::get_Count(LONG* count) {
    *count = values_.Count();
    return S_OK;
}

}  // namespace tavrix
