#pragma once

#include "core/object_base.h"

namespace tavrix {

struct IImage : IDispatch {
    static constexpr IID kIid = InterfaceId("IImage");
    static CKivTypeInfo type_info;

    STDMETHOD(Load)(VARIANT source) = 0;
    STDMETHOD(Save)(VARIANT target, short format) = 0;
};

// "Tavrix.Image": tells whether the platform can decode a picture. It keeps nothing, so there is nothing to save.
class CKivImage : public Scriptable<IImage> {
public:
    static constexpr CLSID kClassId = ClassId("Image");

    CLSID class_id() const override { return kClassId; }

    STDMETHODIMP Load(VARIANT source) override;
    STDMETHODIMP Save(VARIANT, short) override { return S_OK; }
};

}  // namespace tavrix
