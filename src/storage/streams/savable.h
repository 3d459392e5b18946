#pragma once

#include "core/object_record.h"
#include "core/type_info.h"
#include "platform/status.h"
#include "storage/streams/stream_from_variant.h"

namespace tavrix {

// The default of the flags of every script's Save and Load.
inline Variant DefaultPersistFlags() {
    return Default(static_cast<short>(kPersistAll));
}

// A persistent script object `Base` whose interface has Save and Load for a path, a stream object or bytes.
template <typename Base>
class Savable : public Persistent<Base> {
public:
    STDMETHODIMP Load(VARIANT source, short flags) override {
        ComPtr<IStream> stream;
        RETURN_IF_FAILED(StreamFromVariant(source, &stream, StreamUse::kRead));
        SetPersistFlags(flags);
        return ReadObject(stream.get(), this->unknown());
    }

    STDMETHODIMP Save(VARIANT target, short flags) override {
        ComPtr<IStream> stream;
        RETURN_IF_FAILED(StreamFromVariant(target, &stream, StreamUse::kWrite));
        SetPersistFlags(flags);
        return WriteObject(this->unknown(), stream.get(), ObjectForm::kDataOnly);
    }
};

}  // namespace tavrix
