#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/bytes.h"
#include "platform/lock.h"

#include <wininet.h>

namespace tavrix {

// The `readyState` of a request.
enum class HttpState : short { kNew, kOpened, kHeadersReceived, kReceivingBody, kComplete };

// One request and its response, carried out by WinInet in the background. The body arrives in chunks, and the next is
// asked for when the last has been taken. Any thread may call; failures are thrown.
//
// WinInet may use the buffers after Abort has returned, so it holds a share of the exchange until it lets go of them.
class HttpExchange : NonCopyable {
public:
    struct Target {
        std::string method;
        std::string url;
        std::string user;
        std::string password;
        DWORD flags;
    };

    // One that was never opened is in the state that Abort leaves.
    HttpExchange() = default;
    static std::shared_ptr<HttpExchange> Open(const Target& target);
    // Also ends every wait. The owner of an opened exchange must call it. It doesn't wait for the rest of a body.
    void Abort();

    // Before Send.
    void AddHeader(const std::string& line);
    void SetProxyCredentials(std::string user, std::string password);
    void AppendBody(ByteSpan bytes);

    void Send();
    // Until nothing is under way; false when the time ran out first, or the exchange isn't open.
    bool Wait(DWORD milliseconds = INFINITE);
    // Throws what made the request or the body fail, if anything has.
    void ThrowIfBroken() const;

    HttpState state() const;
    // One of WinInet's HTTP_QUERY items; empty before the headers, and when the response lacks it.
    std::string Query(DWORD item, std::string_view header_name = {}) const;
    uint64_t QueryNumber(DWORD item) const;

    // The bytes that Take has without waiting.
    size_t available() const;
    size_t Take(std::span<uint8_t> destination);
    // Waits until the destination is full or the body has ended.
    size_t Read(std::span<uint8_t> destination);

    static constexpr size_t kChunkSize = 1024;
    // A request that is sent on further fails.
    static constexpr int kMostRedirects = 20;

private:
    static void CloseInternetHandle(HINTERNET handle) { InternetCloseHandle(handle); }
    using Handle = UniqueResource<HINTERNET, CloseInternetHandle>;

    static HINTERNET Session();
    static void CALLBACK StatusCallback(HINTERNET, DWORD_PTR context, DWORD status, void* information, DWORD);

    // The caller of these holds the lock.
    void RequireUnsent() const;
    void OnStarted(BOOL completed);
    void OnCompleted(DWORD error);
    void OnRedirect();
    void OnHeaders();
    void OnChunk();
    void StartRead();
    void Finish(DWORD error);

    mutable CriticalSection lock_;
    ConditionVariable settled_;
    Handle connection_;
    Handle request_;
    HttpState state_ = HttpState::kNew;
    bool is_busy_ = false;  // WinInet has the body or the chunk.
    bool has_headers_ = false;
    int redirects_ = 0;
    DWORD error_ = ERROR_SUCCESS;

    std::string body_;
    bool asks_for_head_ = false;
    uint64_t bytes_promised_ = 0;
    uint64_t bytes_received_ = 0;
    std::array<uint8_t, kChunkSize> chunk_;
    DWORD chunk_size_ = 0;
    ByteSpan unread_;
};

}  // namespace tavrix
