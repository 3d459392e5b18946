#include "core/object_record.h"

#include <optional>
#include <unordered_map>
#include <vector>

#include "core/class_registry.h"
#include "core/script_error.h"
#include "core/stream_io.h"
#include "core/temp_stream.h"

namespace tavrix {

// The objects of one outermost save or load, numbered in the order they were met, which is the same both ways.
class PersistedObjects {
public:
    void Append(ComPtr<IPersistStream> object) {
        indexes_.emplace(object.get(), static_cast<uint32_t>(objects_.size()));
        objects_.push_back(std::move(object));
    }

    IPersistStream* At(uint32_t index) const { return index < objects_.size() ? objects_[index].get() : nullptr; }

    std::optional<uint32_t> IndexOf(IPersistStream* object) const {
        const auto found = indexes_.find(object);
        return found == indexes_.end() ? std::nullopt : std::optional(found->second);
    }

private:
    std::vector<ComPtr<IPersistStream>> objects_;
    std::unordered_map<IPersistStream*, uint32_t> indexes_;
};

namespace {

const CLSID& kBackReference = IID_IPersistStream;

bool IsAllowed(PersistFlags flag) {
    return (CurrentThread().persist_flags & flag) != 0;
}

HRESULT RaiseDuplicateObject() {
    return RaiseScriptError(L"Duplicate object.");
}

// IPersistStreamInit is IPersistStream with one more member at the end, so either serves as the other's pointer.
HRESULT QueryPersistence(IUnknown* object, ComPtr<IPersistStream>* persistence) {
    if (SUCCEEDED(Query(object, persistence))) return S_OK;
    return object->QueryInterface(IID_IPersistStreamInit, persistence->PutVoid());
}

// Runs the object's own Save or Load with the object in the thread's table, which the outermost call makes.
template <typename Action>
HRESULT WithObjectNumbered(const ComPtr<IPersistStream>& object, const Action& action) {
    return CatchStatus([&] {
        PersistedObjects*& table = CurrentThread().persisted_objects;
        PersistedObjects outermost;
        const ScopedValue published(table, table ? table : &outermost);
        table->Append(object);
        return action();
    });
}

HRESULT ReadBackReference(IStream* stream, REFIID iid, ComPtr<IUnknown>* object) {
    if (!IsAllowed(kPersistBackReferences)) return RaiseDuplicateObject();
    uint32_t index = 0;
    RETURN_IF_FAILED(ReadRaw(stream, &index));
    const PersistedObjects* table = CurrentThread().persisted_objects;
    IPersistStream* earlier = table ? table->At(index) : nullptr;
    return earlier ? earlier->QueryInterface(iid, object->PutVoid()) : DISP_E_UNKNOWNINTERFACE;
}

}  // namespace

void SetPersistFlags(uint16_t flags) {
    CurrentThread().persist_flags = flags;
}

HRESULT WriteObject(IUnknown* object, IStream* stream, ObjectForm form) {
    if (!object) return WriteRaw(stream, CLSID_NULL);
    ComPtr<IPersistStream> persistence;
    RETURN_IF_FAILED(QueryPersistence(object, &persistence));
    CLSID class_id;
    RETURN_IF_FAILED(persistence->GetClassID(&class_id));

    const PersistedObjects* table = CurrentThread().persisted_objects;
    const bool with_class_id = form == ObjectForm::kWithClassId;
    if (table || with_class_id) {
        if (!IsAllowed(kPersistObjects)) return E_ACCESSDENIED;
        if (!IsAllowed(kPersistAnyClass) && !ClassRegistry::IsRegistered(class_id)) return E_ACCESSDENIED;
    }
    if (const auto index = table ? table->IndexOf(persistence.get()) : std::nullopt) {
        if (!with_class_id || !IsAllowed(kPersistBackReferences)) return RaiseDuplicateObject();
        RETURN_IF_FAILED(WriteRaw(stream, kBackReference));
        return WriteRaw(stream, *index);
    }

    if (with_class_id) RETURN_IF_FAILED(WriteRaw(stream, class_id));
    return WithObjectNumbered(persistence, [&] { return persistence->Save(stream, TRUE); });
}

HRESULT ReadObject(IStream* stream, REFIID iid, ComPtr<IUnknown>* object) {
    object->Reset();
    CLSID class_id;
    RETURN_IF_FAILED(ReadRaw(stream, &class_id));
    if (class_id == CLSID_NULL) return S_OK;
    if (!IsAllowed(kPersistObjects)) return E_ACCESSDENIED;
    if (class_id == kBackReference) return ReadBackReference(stream, iid, object);

    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(IsAllowed(kPersistAnyClass)
                         ? HookedCoCreateInstance(class_id, nullptr, CLSCTX_ALL, iid, created.PutVoid())
                         : ClassRegistry::CreateInstance(class_id, nullptr, iid, created.PutVoid()));
    RETURN_IF_FAILED(ReadObject(stream, created.get()));
    *object = std::move(created);
    return S_OK;
}

HRESULT ReadObject(IStream* stream, IUnknown* object) {
    if (const auto initializer = TryQuery<IPersistStreamInit>(object)) initializer->InitNew();
    ComPtr<IPersistStream> persistence;
    RETURN_IF_FAILED(QueryPersistence(object, &persistence));
    return WithObjectNumbered(persistence, [&] { return persistence->Load(stream); });
}

HRESULT SaveObjectToBytes(IUnknown* object, VARIANT* result) {
    SetPersistFlags(kPersistAll);
    const auto stream = MakeObject<CKivTempStream>();
    RETURN_IF_FAILED(WriteObject(object, stream.get(), ObjectForm::kDataOnly));
    return StreamToByteArray(stream.get(), result);
}

}  // namespace tavrix
