/*
 * Declares the COM interface through which scripts ask about a browser, and the object that
 * implements it. The object copies the matching record when it is constructed, and from then on
 * every getter is a plain read that is passed through one of the Answer overloads. Nothing in it
 * changes afterwards.
 */
#pragma once

#include <string>

#include "core/object_base.h"
#include "server/pages/browser_table.h"

namespace tavrix {

// The order of the methods is the layout of the vtable, so inserting or moving one breaks callers
// that were compiled against it. A new property also needs a row in kBrowserCapMembers and a
// getter in CKivBrowserCap.
struct IBrowserCap : IDispatch {
    static constexpr IID kIid = InterfaceId("IBrowserCaps");
    static CKivTypeInfo type_info;

    STDMETHOD(get_ActiveXControls)(VariantBool* value) = 0;
    STDMETHOD(get_AOL)(VariantBool* value) = 0;
    STDMETHOD(get_BackgroundSounds)(VariantBool* value) = 0;
    STDMETHOD(get_Beta)(VariantBool* value) = 0;
    STDMETHOD(get_CDF)(VariantBool* value) = 0;
    STDMETHOD(get_Cookies)(VariantBool* value) = 0;
    STDMETHOD(get_Crawler)(VariantBool* value) = 0;
    // The one numeric property: "CSS=2" in the file gives 2, and a missing or unreadable number
    // gives 0.
    STDMETHOD(get_CSSVersion)(short* value) = 0;
    STDMETHOD(get_Frames)(VariantBool* value) = 0;
    STDMETHOD(get_IFrames)(VariantBool* value) = 0;
    STDMETHOD(get_JavaApplets)(VariantBool* value) = 0;
    STDMETHOD(get_JavaScript)(VariantBool* value) = 0;
    // The version properties are text and come back as written, so "05" doesn't turn into "5".
    STDMETHOD(get_MajorVersion)(BSTR* value) = 0;
    STDMETHOD(get_MinorVersion)(BSTR* value) = 0;
    STDMETHOD(get_Name)(BSTR* value) = 0;
    STDMETHOD(get_NetCLR)(VariantBool* value) = 0;
    STDMETHOD(get_Platform)(BSTR* value) = 0;
    STDMETHOD(get_Tables)(VariantBool* value) = 0;
    STDMETHOD(get_Type)(BSTR* value) = 0;
    STDMETHOD(get_VBScript)(VariantBool* value) = 0;
    STDMETHOD(get_Version)(BSTR* value) = 0;
    STDMETHOD(get_WAP)(VariantBool* value) = 0;
    STDMETHOD(get_Win16)(VariantBool* value) = 0;
    STDMETHOD(get_UserAgent)(BSTR* value) = 0;
};

// Request.Browser: what the application's "\browscap.ini" says of one user agent. The file is read once, by the first
// of these objects.
class CKivBrowserCap : public Scriptable<IBrowserCap> {
public:
    // May read the file and wait for another thread that is reading it. A user agent that matches
    // no section gets the default record.
    explicit CKivBrowserCap(std::string user_agent);

    STDMETHODIMP get_ActiveXControls(VariantBool* value) override { return Answer(record_.activex_controls, value); }
    STDMETHODIMP get_AOL(VariantBool* value) override { return Answer(record_.aol, value); }
    STDMETHODIMP get_BackgroundSounds(VariantBool* value) override { return Answer(record_.background_sounds, value); }
    STDMETHODIMP get_Beta(VariantBool* value) override { return Answer(record_.beta, value); }
    STDMETHODIMP get_CDF(VariantBool* value) override { return Answer(record_.cdf, value); }
    STDMETHODIMP get_Cookies(VariantBool* value) override { return Answer(record_.cookies, value); }
    STDMETHODIMP get_Crawler(VariantBool* value) override { return Answer(record_.crawler, value); }
    STDMETHODIMP get_CSSVersion(short* value) override { return Answer(record_.css_version, value); }
    STDMETHODIMP get_Frames(VariantBool* value) override { return Answer(record_.frames, value); }
    STDMETHODIMP get_IFrames(VariantBool* value) override { return Answer(record_.iframes, value); }
    STDMETHODIMP get_JavaApplets(VariantBool* value) override { return Answer(record_.java_applets, value); }
    STDMETHODIMP get_JavaScript(VariantBool* value) override { return Answer(record_.javascript, value); }
    // As usual in COM, a string that is returned belongs to the caller, who frees it.
    STDMETHODIMP get_MajorVersion(BSTR* value) override { return Answer(record_.major_version, value); }
    STDMETHODIMP get_MinorVersion(BSTR* value) override { return Answer(record_.minor_version, value); }
    STDMETHODIMP get_Name(BSTR* value) override { return Answer(record_.name, value); }
    STDMETHODIMP get_NetCLR(VariantBool* value) override { return Answer(record_.net_clr, value); }
    STDMETHODIMP get_Platform(BSTR* value) override { return Answer(record_.platform, value); }
    STDMETHODIMP get_Tables(VariantBool* value) override { return Answer(record_.tables, value); }
    // Not a key of the file: the table derives it from the name and the major version, so "Foo"
    // and "5" give "Foo 5".
    STDMETHODIMP get_Type(BSTR* value) override { return Answer(record_.type, value); }
    STDMETHODIMP get_VBScript(VariantBool* value) override { return Answer(record_.vbscript, value); }
    STDMETHODIMP get_Version(BSTR* value) override { return Answer(record_.version, value); }
    STDMETHODIMP get_WAP(VariantBool* value) override { return Answer(record_.wap, value); }
    STDMETHODIMP get_Win16(VariantBool* value) override { return Answer(record_.win16, value); }
    // What the object was made with, not anything from the file.
    STDMETHODIMP get_UserAgent(BSTR* value) override { return Answer(user_agent_, value); }

private:
    // The types of the field and of the out pointer together select the overload, which lets all
    // getters look alike.
    static HRESULT Answer(bool flag, VariantBool* value);
    static HRESULT Answer(int16_t number, short* value);
    static HRESULT Answer(const std::string& text, BSTR* value);

    // Must be declared before record_, whose initializer searches with it.
    const std::string user_agent_;
    // A copy and not a reference, since the table may be released while scripts still hold this
    // object.
    const BrowserRecord record_;
};

// At shut-down.
void ClearBrowserCapCache();

}  // namespace tavrix
