#include "system/debug_application.h"

#include "core/class_registry.h"

namespace tavrix {

DebugApplication::~DebugApplication() {
    if (application_) manager_->RemoveApplication(cookie_);
}

ComPtr<IDebugApplication> DebugApplication::Get() {
    ScopedLock lock(lock_);
    if (!application_) Announce();
    return application_;
}

ComPtr<IDebugDocumentHelper> DebugApplication::CreateDocument(const wchar_t* name) {
    const ComPtr<IDebugApplication> application = Get();
    ComPtr<IDebugDocumentHelper> document;
    const bool made = application && SUCCEEDED(manager_->CreateDebugDocumentHelper(nullptr, document.Put())) &&
                      SUCCEEDED(document->Init(application.get(), name, name, TEXT_DOC_ATTR_READONLY)) &&
                      SUCCEEDED(document->Attach(nullptr));
    return made ? document : nullptr;
}

HRESULT DebugApplication::Announce() {
    if (!manager_) {
        RETURN_IF_FAILED(HookedCoCreateInstance(kProcessDebugManagerClass, nullptr, CLSCTX_ALL,
                                                IidOf<IProcessDebugManager>(), manager_.PutVoid()));
    }
    ComPtr<IDebugApplication> application;
    RETURN_IF_FAILED(manager_->CreateApplication(application.Put()));
    application->SetName(L"Tavrix");
    RETURN_IF_FAILED(manager_->AddApplication(application.get(), &cookie_));
    application_ = std::move(application);
    return S_OK;
}

}  // namespace tavrix
