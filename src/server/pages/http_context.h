#pragma once

#include <string>

#include "server/pages/http_request.h"
#include "server/pages/http_response.h"

namespace tavrix {

// "Server": the services of a page, and the owner of its Request and Response.
class CKivHttpContext : public CKivSafeObject {
public:
    explicit CKivHttpContext(const HttpExchange& exchange);
    // For an event that belongs to no request.
    explicit CKivHttpContext(std::string root) : root_(std::move(root)) {}

    CKivHttpRequest& request() const { return *request_; }
    CKivHttpResponse& response() const { return *response_; }

    // "Response", "Request", "Tavrix" and "Application".
    void AddPageNamedItems(CKivScript& script) const;

    ComPtr<IDispatch> CreateObject(const std::wstring& prog_id) const;
    std::wstring HtmlEncode(const std::wstring& text) const;
    std::string UrlEncode(const std::string& text) const;
    LONG ScriptTimeout() const { return -1; }
    void SetScriptTimeout(const VARIANT&) {}
    void Execute(const VARIANT& path);
    ComPtr<CKivScriptError> GetLastError() const;
    std::string MapPath(const VARIANT& path) const;
    void Transfer(const VARIANT& path);

private:
    static const DispatchMap kMembers;
    const DispatchMap& members() const override { return kMembers; }

    void ExecuteScript(const std::string& path, bool is_page);
    void CopyFileToResponse(const std::string& path);

    const std::string root_;
    const ExchangeLink link_{};
    const ComPtr<CKivHttpRequest> request_ = MakeObject<CKivHttpRequest>(link_);
    const ComPtr<CKivHttpResponse> response_ = MakeObject<CKivHttpResponse>(link_, request_);
};

}  // namespace tavrix
