#pragma once

#include <string>
#include <vector>

#include "host/script/script.h"
#include "server/pages/http_request.h"

namespace tavrix {

// "Response": a page's output and headers. Once the page has ended it, its members fail.
class CKivHttpResponse : public CKivStream {
public:
    // Makes a script the one whose text blocks are written, and one of those that End ends.
    class [[nodiscard]] ScriptScope : tavrix::NonCopyable {
    public:
        ScriptScope(CKivHttpResponse& response, CKivScript& script) : scripts_(response.scripts_) {
            scripts_.push_back(&script);
        }
        ~ScriptScope() { scripts_.pop_back(); }

    private:
        std::vector<CKivScript*>& scripts_;
    };

    CKivHttpResponse(ExchangeLink link, ComPtr<CKivHttpRequest> request) : link_(link), request_(std::move(request)) {}

    CKivScript& current_script() const { return *scripts_.back(); }
    size_t nesting() const { return scripts_.size(); }
    bool has_ended() const { return ended_; }
    // The file to send in place of the output, if any.
    const std::string& mapped_file() const { return mapped_file_; }

    void Write(const VARIANT& value);
    void WriteBlock(LONG index);
    void Redirect(const std::string& url);
    void MapToFile(const std::string& path);
    void AddHeader(const std::string& name, const std::string& value) { Writer().AddRawHeader(name, value); }
    ComPtr<IDispatch> Cookies() const;
    bool Buffer() const { return Writer().is_buffering(); }
    void SetBuffer(bool on) { Writer().SetBuffering(on); }
    void SetCacheControl(const std::string& value) { Writer().SetResponseHeader("Cache-control", value); }
    void SetContentType(const std::string& value) { Writer().SetResponseHeader("Content-Type", value); }
    void SetContentEncoding(const std::string& name) { Writer().SetContentEncoding(name); }
    void SetExpires(LONG minutes);
    void SetExpiresAbsolute(Date date);
    void SetStatus(const std::string& text) { Writer().SetStatusText(text); }
    void AppendToLog(std::wstring_view) {}
    void BinaryWrite(const VARIANT& data);
    void Clear() { Writer().ClearOutput(); }
    // Ends the calling script, and every page that is waiting for it in Server.Execute.
    void End();
    void Flush() const { Writer().RequireBuffering(); }
    void PICS(const std::string& label) { Writer().SetResponseHeader("PICS-label", label); }
    bool IsClientConnected() const { return !Exchange().socket.Eof() && !Exchange().body.broke_off(); }
    // The connection's socket, lent for as long as the request lasts.
    ComPtr<CKivSocket> Socket();

private:
    static const DispatchMap kMembers;
    const DispatchMap& members() const override { return kMembers; }

    HRESULT OnWrite(ByteSpan bytes, ULONG* written) override;

    HttpExchange& Exchange() const;
    ResponseWriter& Writer() const { return Exchange().response; }

    const ExchangeLink link_;
    const ComPtr<CKivHttpRequest> request_;
    std::vector<CKivScript*> scripts_;  // The innermost last.
    bool ended_ = false;
    std::string mapped_file_;
    ComPtr<CKivSocket> socket_;  // Made on first use.
};

}  // namespace tavrix
