// Wine's browser control has no HTML engine, so the tests play the page: they reach the host through the control's
// site, as an engine does.
#include "library/windows/html_window.h"

#include <exdisp.h>
#include <exdispid.h>
#include <gmock/gmock.h>

#include <deque>
#include <fstream>
#include <functional>

#include "platform/dispatch_call.h"
#include "platform/temp_file.h"

namespace tavrix {
namespace {

HWND HandleOf(CKivWindow& window) {
    LONG handle = 0;
    window.get_HWND(&handle);
    return static_cast<HWND>(LongToHandle(handle));
}

std::string TitleOf(CKivWindow& window) {
    char title[64] = "";
    GetWindowTextA(HandleOf(window), title, sizeof title);
    return title;
}

void DispatchPending() {
    for (MSG message; PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&message);
}

// Runs the steps one after the other, each from the message loop that is innermost by then.
void Later(std::function<void()> step) {
    static std::deque<std::function<void()>> steps;
    steps.push_back(std::move(step));
    struct Timer {
        static void CALLBACK Fire(HWND, UINT, UINT_PTR id, DWORD) {
            KillTimer(nullptr, id);
            const auto next = std::move(steps.front());
            steps.pop_front();
            next();
        }
    };
    SetTimer(nullptr, 0, 1, Timer::Fire);
}

CKivHTWindow& ModalWindow() {
    return static_cast<CKivHTWindow&>(*CurrentThread().modal_window);
}

class Page {
public:
    explicit Page(CKivHTWindow& window) {
        EXPECT_EQ(window.get_Browser(browser_.Put()), S_OK);
        TryQuery<IOleObject>(browser_.get())->GetClientSite(site_.Put());
    }

    template <typename Interface>
    ComPtr<Interface> Host() const {
        return TryQuery<Interface>(site_.get());
    }

    Variant CallExternal(const wchar_t* name, std::initializer_list<Variant> arguments = {}) const {
        ComPtr<IDispatch> external;
        Host<IDocHostUIHandler>()->GetExternal(external.Put());
        DISPPARAMS parameters{const_cast<Variant*>(arguments.begin()), nullptr, static_cast<UINT>(arguments.size()), 0};
        Variant result;
        external->Invoke(FindMemberId(external.get(), name), IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                         &parameters, result.Put(), nullptr, nullptr);
        return result;
    }

    void SetTitle(std::wstring_view title) const {
        ComPtr<IConnectionPoint> source;
        ComPtr<IEnumConnections> sinks;
        TryQuery<IConnectionPointContainer>(browser_.get())->FindConnectionPoint(DIID_DWebBrowserEvents2, source.Put());
        ASSERT_EQ(source->EnumConnections(sinks.Put()), S_OK);
        const Variant argument(title);
        // Wine hands the sinks out without a reference.
        for (CONNECTDATA sink; sinks->Next(1, &sink, nullptr) == S_OK;) {
            InvokeById(TryQuery<IDispatch>(sink.pUnk).get(), DISPID_TITLECHANGE, {&argument, 1});
        }
    }

private:
    ComPtr<IDispatch> browser_;
    ComPtr<IOleClientSite> site_;
};

class HtmlWindow : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(window->Open(blank.get(), Variant::Missing()), S_OK); }

    Variant RunDialog(const Variant& argument = Variant::Missing()) {
        Variant result;
        EXPECT_EQ(window->OpenModalDialog(blank.get(), 400, 300, argument, result.Put()), S_OK);
        return result;
    }

    const Bstr blank{L"about:blank"};
    const ComPtr<CKivHTWindow> window = MakeObject<CKivHTWindow>();
};

TEST_F(HtmlWindow, TheCaptionFollowsThePageUntilTheScriptSetsOne) {
    const Page page(*window);
    page.SetTitle(L"page");
    EXPECT_EQ(TitleOf(*window), "page");
    window->put_Title(Bstr(L"script").get());
    page.SetTitle(L"other");
    EXPECT_EQ(TitleOf(*window), "script");
}

TEST_F(HtmlWindow, TheHostAnswersAsADocumentHost) {
    const Page page(*window);
    const auto host = page.Host<IDocHostUIHandler>();
    DOCHOSTUIINFO info{};
    host->GetHostInfo(&info);
    EXPECT_EQ(info.dwFlags, 0x44084u);

    EXPECT_EQ(host->ShowContextMenu(0, nullptr, nullptr, nullptr), S_FALSE);
    window->put_ContextMenu(kVariantFalse);
    EXPECT_EQ(host->ShowContextMenu(0, nullptr, nullptr, nullptr), S_OK);

    ComPtr<IInternetSecurityManager> security;
    ASSERT_EQ(page.Host<IServiceProvider>()->QueryService(SID_SInternetSecurityManager, IID_IInternetSecurityManager,
                                                          security.PutVoid()),
              S_OK);
    EXPECT_EQ(security->MapUrlToZone(L"about:blank", nullptr, 0), INET_E_DEFAULT_ACTION);
}

TEST_F(HtmlWindow, TheControlFillsTheWindowAndClosesItByEnding) {
    window->ResizeTo(321, 234);
    const HWND frame = HandleOf(*window);
    const HWND control = GetWindow(frame, GW_CHILD);
    RECT inside, area;
    GetClientRect(frame, &inside);
    GetClientRect(control, &area);
    EXPECT_TRUE(EqualRect(&inside, &area));

    DestroyWindow(control);
    DispatchPending();
    EXPECT_FALSE(IsWindow(frame));
}

TEST_F(HtmlWindow, APageReadsItsArgumentAndEndsItsDialog) {
    window->put_Visible(kVariantTrue);
    Later([&] {
        const Page page(ModalWindow());
        EXPECT_FALSE(IsWindowEnabled(HandleOf(*window)));
        EXPECT_EQ(page.CallExternal(L"Width").iVal, 400);
        EXPECT_EQ(page.CallExternal(L"ResizAble").boolVal, VARIANT_FALSE);
        page.CallExternal(L"EndDialog", {Variant(page.CallExternal(L"Argument").lVal + 1)});
    });
    EXPECT_EQ(RunDialog(Variant(41)).lVal, 42);
    EXPECT_TRUE(IsWindowEnabled(HandleOf(*window)));
}

TEST_F(HtmlWindow, ModalRunsNest) {
    window->put_Visible(kVariantTrue);
    Later([&] {
        const HWND outer = HandleOf(ModalWindow());
        Later([&] {
            EXPECT_FALSE(IsWindowEnabled(outer));
            ModalWindow().EndDialog(Variant(2));
        });
        const Variant inner = RunDialog();
        EXPECT_TRUE(IsWindowEnabled(outer));
        EXPECT_FALSE(IsWindowEnabled(HandleOf(*window)));
        ModalWindow().EndDialog(inner);
    });
    EXPECT_EQ(RunDialog().lVal, 2);

    // An outer dialog that goes first ends with the inner one, and only then frees its owner.
    Later([&] {
        const HWND outer = HandleOf(ModalWindow());
        Later([&] {
            DestroyWindow(outer);
            EXPECT_FALSE(IsWindowEnabled(HandleOf(*window)));
            ModalWindow().Close();
        });
        RunDialog();
    });
    EXPECT_EQ(RunDialog().vt, VT_EMPTY);
    EXPECT_TRUE(IsWindowEnabled(HandleOf(*window)));
}

TEST_F(HtmlWindow, TheUserIsHeldToItsLimits) {
    const HWND frame = HandleOf(*window);
    window->SetMinTrackSize(100, 50);
    window->SetMaxTrackSize(0, 300);
    MINMAXINFO limits{};
    limits.ptMaxTrackSize = {999, 999};
    SendMessageA(frame, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_THAT((std::array{limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x, limits.ptMaxTrackSize.y}),
                testing::ElementsAre(100, 999, 300));

    window->put_AllowClose(kVariantFalse);
    SendMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(frame));
}

TEST_F(HtmlWindow, TheIconIsMadeFromAPicture) {
    constexpr uint32_t kPixelsAt = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    const std::array<uint32_t, 5 * 3> pixels{};
    const BITMAPFILEHEADER file_header{0x4D42, kPixelsAt + sizeof pixels, 0, 0, kPixelsAt};
    const BITMAPINFOHEADER header{sizeof header, 5, 3, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::wstring path;
    ASSERT_EQ(MakeTemporaryName(&path), S_OK);
    std::ofstream(path.c_str(), std::ios::binary)
        .write(reinterpret_cast<const char*>(&file_header), sizeof file_header)
        .write(reinterpret_cast<const char*>(&header), sizeof header)
        .write(reinterpret_cast<const char*>(&pixels), sizeof pixels);

    window->put_Icon(Bstr(path).get());
    ICONINFO icon{};
    ASSERT_TRUE(GetIconInfo(reinterpret_cast<HICON>(SendMessageA(HandleOf(*window), WM_GETICON, ICON_BIG, 0)), &icon));
    BITMAP colors{};
    GetObjectA(icon.hbmColor, sizeof colors, &colors);
    EXPECT_EQ(std::pair(colors.bmWidth, colors.bmHeight), std::pair(5L, 3L));
}

TEST(Window, TakesItsClassWithIt) {
    char name[64];
    auto window = MakeObject<CKivHTWindow>();
    ASSERT_NE(GetClassNameA(HandleOf(*window), name, sizeof name), 0);
    window.Reset();
    WNDCLASSA description;
    EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(nullptr), name, &description));
}

}  // namespace
}  // namespace tavrix
