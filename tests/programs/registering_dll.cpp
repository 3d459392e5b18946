// Leaves a file in the current directory for each call that it gets. It also stands in for the platform's messenger.
#include <fstream>

#include "platform/text.h"

extern "C" HRESULT WINAPI DllRegisterServer() {
    std::ofstream("registered.txt");
    return S_OK;
}

extern "C" HRESULT WINAPI DllUnregisterServer() {
    return DeleteFileA("registered.txt") ? S_OK : E_UNEXPECTED;
}

extern "C" DWORD WINAPI NetMessageBufferSend(LPCWSTR, LPCWSTR target, LPCWSTR, const wchar_t* text, DWORD size) {
    std::ofstream("message.txt") << tavrix::Narrow(target) << ": " << tavrix::Narrow({text, size / sizeof(wchar_t)});
    return 0;
}
