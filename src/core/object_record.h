// The stored form of objects (docs/formats.md). An object needs IPersistStream or IPersistStreamInit to be stored, and
// a creatable class to be read back.
#pragma once

#include <cstdint>

#include "platform/com_object.h"

namespace tavrix {

// What a save or load may do. They are the calling thread's, and stay until it sets others.
enum PersistFlags : uint16_t {
    kPersistObjects = 1,         // Objects may be written and read.
    kPersistAnyClass = 2,        // Also those of classes outside the process's own registry.
    kPersistBackReferences = 4,  // One that is met again is written as a reference to the first.
    kPersistAll = kPersistObjects | kPersistAnyClass | kPersistBackReferences,
};

void SetPersistFlags(uint16_t flags);

enum class ObjectForm {
    kWithClassId,  // Inside a value.
    kDataOnly,     // The outermost object of a Save.
};

// Null is written as the null class id.
HRESULT WriteObject(IUnknown* object, IStream* stream, ObjectForm form);

// Reads an object that was written with its class id, and answers its interface `iid`, or null.
HRESULT ReadObject(IStream* stream, REFIID iid, ComPtr<IUnknown>* object);

// Replaces the content of an object by data that was written without a class id.
HRESULT ReadObject(IStream* stream, IUnknown* object);

// The object's data, with everything allowed, as a byte array.
HRESULT SaveObjectToBytes(IUnknown* object, VARIANT* result);

// A script object `Base` with the persistence face. The class supplies InitNew, Load and Save, which must not throw.
template <typename Base>
class Persistent : public WithFace<Base, IPersistStreamInit, IPersistStream, IPersist> {
public:
    using WithFace<Base, IPersistStreamInit, IPersistStream, IPersist>::WithFace;

    STDMETHODIMP GetClassID(CLSID* id) override {
        if (!id) return E_POINTER;
        *id = this->class_id();
        return S_OK;
    }

    STDMETHODIMP IsDirty() override { return S_OK; }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
};

}  // namespace tavrix
