#include "system/object_context.h"

#include "platform/unique_handle.h"

namespace tavrix {
namespace {

constexpr IID kObjectContextIid = {0x51372AE0, 0xCAE7, 0x11CF, {0xBE, 0x81, 0x00, 0xAA, 0x00, 0xA2, 0xFA, 0x25}};

auto GetObjectContextFunction() {
    using Function = HRESULT(WINAPI*)(REFIID, void**);
    static const auto function = FindFunction<Function>(GetModuleHandleA("ole32.dll"), "CoGetObjectContext");
    return function;
}

}  // namespace

bool HasObjectContexts() {
    return GetObjectContextFunction() != nullptr;
}

ComPtr<IObjectContext> CurrentObjectContext() {
    ComPtr<IObjectContext> context;
    if (HasObjectContexts()) GetObjectContextFunction()(kObjectContextIid, context.PutVoid());
    return context;
}

}  // namespace tavrix
