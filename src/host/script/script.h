#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/safe_object.h"
#include "host/script/script_error_object.h"
#include "host/script/script_site.h"

namespace tavrix {

// What Load answers besides 0.
inline constexpr LONG kScriptNotFound = 404;
inline constexpr LONG kScriptLoadFailed = 500;

// A path as a script means it: relative to the folder of the calling thread's script unless it begins with a backslash.
// Nothing for one that can name no file.
std::optional<std::string> ResolveScriptPath(std::string_view path);

// "Tavrix.Script": one program, assembled from a file and its includes, and run once. Server pages and components
// derive from it and read their files in their own way. One thread at a time uses it.
class CKivScript : public CKivSafeObject {
public:
    ~CKivScript() override { site_->CloseEngine(); }

    // They hold for the next Load, whose directives may change them.
    ScriptSettings& settings() { return settings_; }

    // Never null; every Load and Close makes a new one.
    const ComPtr<CKivScriptSite>& site() const { return site_; }

    // Of the last Load or Run that failed.
    const ScriptFailure& failure() const { return failure_; }

    // Reads the file through the current file source and compiles it: 0, kScriptNotFound or kScriptLoadFailed.
    LONG Load(const std::string& path);
    // Compiles the text as it stands, without directives.
    void SetSource(const std::wstring& text);

    void AddNameItem(const std::wstring& name, IDispatch* object) { site_->AddNamedItem(name, object); }
    void SetGlobalObjects() { site_->InheritNamedItems(); }

    // Runs the program to its end, end events included: 0, kScriptErrorResult or the code given to Quit.
    LONG Run();

    // An override lets go of what it holds of the script first.
    virtual void Close();

    ComPtr<CKivScriptError> GetLastError() const;

protected:
    static const DispatchMap kMembers;
    const DispatchMap& members() const override { return kMembers; }

    // The steps of Load. AppendSource is given each file's bytes, and builds the program with the four functions below;
    // it and AfterCompile, which comes once the whole program has compiled, answer whether all is well.
    virtual void BeforeLoad() {}
    virtual bool AppendSource(std::string_view bytes);
    virtual bool AfterCompile() { return true; }

    // Appends another file's program, for a directive in this line of the current file.
    bool ExpandInclude(std::string_view path, uint32_t line);
    // Says that what is appended next begins at this line of the current file.
    void AddLineMap(uint32_t line);
    // Appends the code and a line end.
    void AppendProgram(std::wstring_view code);
    void SetParseError(std::string description, uint32_t line);

    // Takes the site's failure as the script's own.
    void KeepSiteFailure() { failure_ = site_->failure(); }

private:
    // The program while its files are being read.
    struct Assembly {
        std::wstring program;
        uint32_t line_count = 0;
        LineMap lines;
        std::vector<std::string> open_files;  // The innermost is the current file.
    };

    void ReplaceSite();
    LONG AppendFile(const std::string& path);
    bool Compile(const std::string& file);

    std::string Language() const { return settings_.language; }
    void SetLanguage(const std::string& language) { settings_.language = language; }
    bool EnableDebug() const { return settings_.enable_debug; }
    void SetEnableDebug(bool on) { settings_.enable_debug = on; }
    bool StepDebug() const { return settings_.step_debug; }
    void SetStepDebug(bool on) { settings_.step_debug = on; }
    LONG Transaction() const { return static_cast<LONG>(settings_.transaction); }
    void SetTransaction(LONG mode) { settings_.transaction = static_cast<TransactionMode>(mode); }

    ScriptSettings settings_;
    ComPtr<CKivScriptSite> site_ = MakeObject<CKivScriptSite>();
    ScriptFailure failure_;
    Assembly assembly_;
};

}  // namespace tavrix
