#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include "platform/com_object.h"

#include <activscp.h>

namespace tavrix {

class GlobalMembers;

// One Active Scripting engine, and the only place that knows where Wine's engines differ from those of Windows:
//
//  1. They can't be interrupted. The call on one of our objects during which a script was ended then fails, which
//     unwinds the script; one that swallows the errors and keeps calling is left by a jump after a few of them, and is
//     never entered again.
//  2. They can't assign to a named item's default member, so there the names are properties of one global item.
//  3. They don't turn an exception's 16-bit code into an error number, so there it gets one.
//  4. Their C runtime counts every use of its locale on counters that all threads share, and they compare names with it
//     all the time, so engines that run at once on several processors wait for each other's caches. There their
//     comparisons are given the thread's locale, which the runtime then leaves uncounted.
//
// Only Interrupt may be called from another thread than the one that made the engine.
class ScriptEngine : public ComObject<IUnknown> {
public:
    enum class Interruption { kSilent, kRaisesError };

    // Null for a language that no engine speaks. The site must answer GetItemInfo for a name with FindOwnItem first.
    static ComPtr<ScriptEngine> Create(std::string_view language, IActiveScriptSite* site);

    ScriptEngine(ComPtr<IActiveScript> engine, ComPtr<IActiveScriptParse> parser);
    ~ScriptEngine() override;

    void AddNamedItem(const std::wstring& name, IDispatch* object);
    IDispatch* FindOwnItem(std::wstring_view name) const;

    HRESULT Parse(const std::wstring& program);
    // Starting runs the global code, so it belongs inside Call.
    HRESULT SetState(SCRIPTSTATE state);
    ComPtr<IDispatch> ScriptDispatch();

    // Every call that may run this engine's script code goes through here. The action must own nothing, since the
    // engine may be left past it; the answer is then E_ABORT.
    HRESULT Call(const std::function<HRESULT()>& action);

    // Stops whatever this engine is running now.
    void Interrupt(Interruption kind);

    // Whether a script had to be left by force.
    bool was_abandoned() const { return abandoned_; }
    // How often that has happened on the calling thread. What such a script held may never be released.
    static unsigned AbandonedOnThisThread();

    // Asked for by the script itself, it happens when the outermost Call is over.
    void Close();

private:
    class Frame;

    const ComPtr<IActiveScript> engine_;
    const ComPtr<IActiveScriptParse> parser_;
    ComPtr<GlobalMembers> global_members_;
    bool is_vbscript_ = false;
    unsigned calls_in_progress_ = 0;
    bool close_is_due_ = false;
    std::atomic<uint64_t> stopped_at_ = 0;
    std::atomic<bool> abandoned_ = false;
};

}  // namespace tavrix
