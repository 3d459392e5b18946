/*
 * Holds one cookie as either a plain value or a set of sub-keys, and gives scripts a reading and a
 * writing interface to it. Parse fills it from request text without marking it as changed; the
 * setters all go through Change, which marks it, and FormatIfChanged then produces the header
 * text. In value_, plain text is stored decoded but sub-keys are stored as encoded pairs, and
 * entries_ being empty or not tells which of the two applies.
 */
#include "server/pages/cookie.h"

#include "server/http/response_writer.h"
#include "server/http/url_text.h"
#include "server/pages/expiry_date.h"
#include "server/pages/form_text.h"

namespace tavrix {
namespace {

std::string Encode(std::wstring_view text) {
    return EncodeUrlText(Narrow(text));
}

// A semicolon would end the attribute and begin another one.
std::string AttributeText(BSTR text) {
    // The check runs before the setter calls Change, so refused text leaves the old attribute in
    // place.
    std::string narrow = Narrow(ViewOf(text));
    RequireHeaderText(narrow);
    if (narrow.find(';') != std::string::npos) throw DispatchError(kHeaderError);
    return narrow;
}

}  // namespace

// Item's key is optional: without one, a script gets the cookie's whole value.
const InterfaceRow kReadCookieMembers[] = {
    Get<&IReadCookie::get_Item>(L"Item", DISPID_VALUE, Optional()),
    Get<&IReadCookie::get_HasKeys>(L"HasKeys", 0x60020001),
    Get<&IReadCookie::get__NewEnum>(L"_NewEnum", DISPID_NEWENUM),
    Get<&IReadCookie::get_Count>(L"Count", 0x60020003),
    Get<&IReadCookie::get_Key>(L"Key", 0x60020004),
    Get<&IReadCookie::get_Items>(L"Items", 0x60020005),
    Get<&IReadCookie::get_Keys>(L"Keys", 0x60020006),
};

CKivTypeInfo IReadCookie::type_info(kIid, L"IReadCookie", kReadCookieMembers);

const InterfaceRow kWriteCookieMembers[] = {
    Put<&IWriteCookie::put_Item>(L"Item", DISPID_VALUE, Optional()),
    Put<&IWriteCookie::put_Expires>(L"Expires", 0x60020001),
    Put<&IWriteCookie::put_Domain>(L"Domain", 0x60020002),
    Put<&IWriteCookie::put_Path>(L"Path", 0x60020003),
    Put<&IWriteCookie::put_Secure>(L"Secure", 0x60020004),
    Get<&IWriteCookie::get_HasKeys>(L"HasKeys", 0x60020005),
    Get<&IWriteCookie::get__NewEnum>(L"_NewEnum", DISPID_NEWENUM),
    Get<&IWriteCookie::get_Items>(L"Items", 0x60020008),
    Get<&IWriteCookie::get_Keys>(L"Keys", 0x60020009),
};

CKivTypeInfo IWriteCookie::type_info(kIid, L"IWriteCookie", kWriteCookieMembers);

template <typename T>
HRESULT CKivReadCookie::Change(T& attribute, T value) {
    // SetItem calls this with the lock already held, which works because a critical section can be
    // entered again by its owner.
    ScopedLock lock(lock_);
    attribute = std::move(value);
    changed_ = true;
    return S_OK;
}

// The writing side is a separate object that forwards to the cookie. It holds a reference to the
// cookie, but the cookie holds none to it, so there is no cycle and a writer can outlive the
// caller's own reference.
class CKivReadCookie::Companion : public Scriptable<IWriteCookie> {
public:
    explicit Companion(CKivReadCookie* cookie) : cookie_(cookie) {}

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        // Leads back from the writer to the cookie itself, as the cookie's QueryInterface leads
        // here.
        return iid == IReadCookie::kIid ? cookie_->QueryInterface(iid, out) : Scriptable::QueryInterface(iid, out);
    }

    STDMETHODIMP put_Item(VARIANT key, BSTR value) override { return cookie_->SetItem(key, ViewOf(value)); }
    STDMETHODIMP put_Expires(Date date) override {
        // A zero date removes the expiry, and a cookie without one lasts for the browser's
        // session.
        return cookie_->Change(cookie_->expires_, date.days == 0 ? "" : FormatExpiryDate(date));
    }
    STDMETHODIMP put_Domain(BSTR domain) override { return cookie_->Change(cookie_->domain_, AttributeText(domain)); }
    STDMETHODIMP put_Path(BSTR path) override { return cookie_->Change(cookie_->path_, AttributeText(path)); }
    STDMETHODIMP put_Secure(VariantBool secure) override {
        return cookie_->Change(cookie_->secure_, secure != kVariantFalse);
    }
    STDMETHODIMP get_HasKeys(VariantBool* has_keys) override { return cookie_->get_HasKeys(has_keys); }
    STDMETHODIMP get__NewEnum(IUnknown** enumerator) override { return cookie_->get__NewEnum(enumerator); }
    STDMETHODIMP get_Items(VARIANT* items) override { return cookie_->get_Items(items); }
    STDMETHODIMP get_Keys(VARIANT* keys) override { return cookie_->get_Keys(keys); }

private:
    const ComPtr<CKivReadCookie> cookie_;
};

ComPtr<CKivReadCookie> CKivReadCookie::SharedEmpty() {
    // Every caller gets this same object, so a change made through one would show for all.
    static const auto empty = MakeObject<CKivReadCookie>();
    return empty;
}

void CKivReadCookie::Parse(std::string_view text) {
    ScopedLock lock(lock_);
    entries_ = {};
    for (const auto& [name, value] : SplitSubKeys(text)) entries_.SetAt(DecodeUrlText(name)) = DecodeUrlText(value);
    // Text without sub-keys is decoded here. Otherwise it is kept encoded, because FormatIfChanged
    // writes it out as it stands.
    value_ = entries_.empty() ? DecodeUrlText(text) : Widen(text);
}

std::optional<std::string> CKivReadCookie::FormatIfChanged(std::wstring_view name) const {
    ScopedLock lock(lock_);
    if (!changed_) return std::nullopt;
    // Encoding the pairs again would also escape their '=' and '&'. A cookie "id" with the
    // sub-keys a=1 and b=2 begins "id=a=1&b=2".
    std::string line = Encode(name) + "=" + (entries_.empty() ? Encode(value_) : Narrow(value_));
    if (!expires_.empty()) line += "; expires=" + expires_;
    if (!domain_.empty()) line += "; domain=" + domain_;
    line += "; path=" + path_;
    if (secure_) line += "; secure";
    return line;
}

ComPtr<IWriteCookie> CKivReadCookie::Writer() {
    return MakeObject<Companion>(this);
}

HRESULT CKivReadCookie::QueryInterface(REFIID iid, void** out) {
    if (iid != IWriteCookie::kIid) return Scriptable::QueryInterface(iid, out);
    // The new writer survives through the reference that a successful query adds; if the query
    // fails, it is destroyed here.
    return CatchStatus([&] { return Writer()->QueryInterface(iid, out); });
}

HRESULT CKivReadCookie::SetItem(const VARIANT& key, std::wstring_view text) {
    std::wstring name;
    // Converted before anything is changed, so a key that can't be a string leaves the cookie as
    // it was.
    if (!IsMissing(key)) RETURN_IF_FAILED(VariantToString(key, &name));
    ScopedLock lock(lock_);
    if (IsMissing(key)) {
        // A plain value discards all sub-keys.
        entries_ = {};
        return Change(value_, std::wstring(text));
    }
    entries_.SetAt(name) = text;
    // The text is rebuilt from all entries: setting b to 2 beside a=1 gives "a=1&b=2". A former
    // plain value is lost with the first sub-key.
    std::string pairs;
    for (const auto& [sub_key, value] : entries_.entries()) {
        pairs += (pairs.empty() ? "" : "&") + Encode(sub_key) + "=" + Encode(value);
    }
    return Change(value_, Widen(pairs));
}

HRESULT CKivReadCookie::get_Item(VARIANT key, VARIANT* value) {
    ScopedLock lock(lock_);
    // For a cookie with sub-keys this is the encoded text of all pairs.
    if (IsMissing(key)) return Variant(value_).MoveTo(value);
    RETURN_IF_FAILED(entries_.GetItem(key, value));
    return S_OK;
}

HRESULT CKivReadCookie::get_HasKeys(VariantBool* has_keys) {
    ScopedLock lock(lock_);
    *has_keys = ToVariantBool(!entries_.empty());
    return S_OK;
}

}  // namespace tavrix
