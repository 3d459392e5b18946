#pragma once

#include <atomic>
#include <optional>

#include "core/object_record.h"
#include "storage/streams/buffered_stream.h"

namespace tavrix {

struct IBaseStream : IDispatch {
    static constexpr IID kIid = InterfaceId("IBaseStream");
    static CKivTypeInfo type_info;

    STDMETHOD(get_CodePage)(LONG* code_page) = 0;
    STDMETHOD(put_CodePage)(LONG code_page) = 0;
    STDMETHOD(get_EOS)(VariantBool* at_end) = 0;
    STDMETHOD(get_Handle)(LONG* handle) = 0;
    STDMETHOD(get_lastModify)(Date* time) = 0;
    STDMETHOD(get_Position)(double* position) = 0;
    STDMETHOD(put_Position)(double position) = 0;
    STDMETHOD(get_Size)(double* size) = 0;
    STDMETHOD(put_Size)(double size) = 0;
    STDMETHOD(get_Type)(short* type) = 0;
    STDMETHOD(Open)(LONG memory_limit) = 0;
    STDMETHOD(Read)(LONG count, VARIANT* bytes) = 0;
    STDMETHOD(Write)(VARIANT data) = 0;
    STDMETHOD(ReadLine)(BSTR* line) = 0;
    STDMETHOD(WriteLine)(BSTR text) = 0;
    STDMETHOD(WriteBlankLines)(short count) = 0;
    STDMETHOD(ReadRawLine)(VARIANT* bytes) = 0;
    STDMETHOD(ReadText)(LONG count, BSTR* text) = 0;
    STDMETHOD(WriteText)(BSTR text) = 0;
    STDMETHOD(ReadVariant)(short flags, VARIANT* value) = 0;
    STDMETHOD(WriteVariant)(VARIANT value, short flags) = 0;
    STDMETHOD(Close)() = 0;
    STDMETHOD(Attach)(IUnknown* object) = 0;
    STDMETHOD(CopyTo)(VARIANT target, double size) = 0;
    STDMETHOD(CopyFrom)(VARIANT source, double size) = 0;
    STDMETHOD(setEOS)() = 0;
};

// "Tavrix.Stream", and the base of every other stream that scripts see. Such a class adds its own face, as in
// Scriptable<IPipeLine, CKivBaseStream>, and either sets a device or overrides BufferedStream's device operations.
class CKivBaseStream : public Persistent<Scriptable<IBaseStream, BufferedStream>> {
public:
    static constexpr CLSID kClassId = ClassId("Stream");
    static constexpr LONG kDefaultMemoryLimit = 1024 * 1024;

    CLSID class_id() const override { return kClassId; }

    using BufferedStream::CopyTo;
    using BufferedStream::Read;
    using BufferedStream::Write;

    STDMETHODIMP get_CodePage(LONG* code_page) override;
    STDMETHODIMP put_CodePage(LONG code_page) override;
    STDMETHODIMP get_EOS(VariantBool* at_end) override;
    STDMETHODIMP get_Handle(LONG* handle) override;
    STDMETHODIMP get_lastModify(Date* time) override;
    STDMETHODIMP get_Position(double* position) override;
    STDMETHODIMP put_Position(double position) override;
    STDMETHODIMP get_Size(double* size) override;
    STDMETHODIMP put_Size(double size) override;
    STDMETHODIMP get_Type(short* type) override;
    STDMETHODIMP Open(LONG memory_limit) override;
    STDMETHODIMP Read(LONG count, VARIANT* bytes) override;
    STDMETHODIMP Write(VARIANT data) override;
    STDMETHODIMP ReadLine(BSTR* line) override;
    STDMETHODIMP WriteLine(BSTR text) override;
    STDMETHODIMP WriteBlankLines(short count) override;
    STDMETHODIMP ReadRawLine(VARIANT* bytes) override;
    STDMETHODIMP ReadText(LONG count, BSTR* text) override;
    STDMETHODIMP WriteText(BSTR text) override;
    STDMETHODIMP ReadVariant(short flags, VARIANT* value) override;
    STDMETHODIMP WriteVariant(VARIANT value, short flags) override;
    STDMETHODIMP Close() override;
    STDMETHODIMP Attach(IUnknown* object) override;
    STDMETHODIMP CopyTo(VARIANT target, double size) override;
    STDMETHODIMP CopyFrom(VARIANT source, double size) override;
    STDMETHODIMP setEOS() override;

    // Only a memory stream can be stored, and it comes back as a plain stream whatever its class was.
    STDMETHODIMP GetClassID(CLSID* id) override;
    STDMETHODIMP InitNew() override;
    STDMETHODIMP Load(IStream* source) override;
    STDMETHODIMP Save(IStream* target, BOOL) override;

protected:
    void* FindInterface(REFIID iid) override;

private:
    // Of a stream that knows its size and its position and has not passed its end. Too many for a result throws.
    std::optional<LONG> BytesLeft();

    bool IsBehind(IStream* outer);

    std::atomic<UINT> code_page_ = 0;
};

}  // namespace tavrix
