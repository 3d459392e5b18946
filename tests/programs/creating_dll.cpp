// A COM server whose objects are "Tavrix.Queue", which it can only find through hooks in its own import table.
#include "platform/com_object.h"
#include "platform/status.h"

namespace tavrix {
namespace {

class QueueFactory : public ComObject<IClassFactory> {
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        CLSID class_id;
        RETURN_IF_FAILED(CLSIDFromProgID(L"Tavrix.Queue", &class_id));
        return CoCreateInstance(class_id, outer, CLSCTX_ALL, iid, out);
    }

    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

}  // namespace
}  // namespace tavrix

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID, REFIID iid, void** out) {
    return tavrix::MakeObject<tavrix::QueueFactory>()->QueryInterface(iid, out);
}
