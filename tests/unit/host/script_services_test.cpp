// Transactions and the script debugger, against stand-ins for the two services that Wine lacks.
#include <gmock/gmock.h>

#include <bit>

#include "core/api_hook.h"
#include "core/class_registry.h"
#include "host/script/script.h"
#include "host/script/script_context.h"
#include "host/script/script_directives.h"
#include "host/shell.h"
#include "system/inert_services.h"
#include "system/system.h"

namespace tavrix {
namespace {

using testing::ElementsAreArray;

std::vector<std::wstring> calls;

HRESULT Note(std::wstring call) {
    calls.push_back(std::move(call));
    return S_OK;
}

class Log : public CKivSafeObject {
    static const DispatchMap kMembers;
    const DispatchMap& members() const override { return kMembers; }
    void Add(const std::wstring& text) { Note(text); }
};

const DispatchMap Log::kMembers = {Method<&Log::Add>(L"Add")};

// An object of an interface with dozens of members, of which only those given to On are ever called.
template <typename Interface>
class StandIn {
public:
    StandIn() {
        table_[0] = reinterpret_cast<void*>(QueryInterface);
        table_[1] = table_[2] = reinterpret_cast<void*>(Count);
    }

    template <typename Declarer, typename... Parameters, typename Body>
    void On(HRESULT (STDMETHODCALLTYPE Declarer::*member)(Parameters...), Body) {
        const size_t slot = std::bit_cast<std::array<uintptr_t, 2>>(member)[0] / sizeof(void*);
        table_[slot] = reinterpret_cast<void*>(Call<Body, Parameters...>);
    }

    Interface* get() { return reinterpret_cast<Interface*>(this); }

    void RegisterAs(REFCLSID class_id) {
        ClassRegistry::Register(L"", class_id,
                                MakeObject<CKivClassFactory>([this] { return ComPtr<IUnknown>(get()); }));
    }

private:
    template <typename Body, typename... Parameters>
    static HRESULT STDMETHODCALLTYPE Call(void*, Parameters... arguments) {
        return Body()(arguments...);
    }
    static HRESULT STDMETHODCALLTYPE QueryInterface(void* self, REFIID, void** out) {
        *out = self;
        return S_OK;
    }
    static ULONG STDMETHODCALLTYPE Count(void*) { return 1; }

    void** face_ = table_;
    void* table_[64] = {};
};

class ScriptServices : public testing::Test, InertServices {
protected:
    void SetUp() override {
        calls.clear();
        SetCurrentSystem(MakeObject<CKivSystem>(static_cast<InertServices&>(*this)));
    }

    void TearDown() override {
        SetCurrentSystem(nullptr);
        ApiHook::PatchImports(false);
    }

    static LONG Run(const ScriptSettings& settings, const std::wstring& source) {
        const auto script = MakeObject<CKivScript>();
        script->settings() = settings;
        script->SetSource(source);
        script->AddNameItem(L"Notes", MakeObject<Log>().get());
        script->AddNameItem(L"Shell", CKivShell::Instance().dispatch());
        return script->Run();
    }
};

TEST_F(ScriptServices, TransactionFollowsTheScriptsVote) {
    static HRESULT commit_status;
    static StandIn<ITransactionContext> transaction;
    transaction.On(&ITransactionContext::CreateInstance, [](BSTR prog_id, VARIANT* object) {
        EXPECT_STREQ(prog_id, L"Tavrix.ScriptContext");
        return Variant(MakeObject<CKivScriptContext>()).MoveTo(object);
    });
    transaction.On(&ITransactionContext::Commit, [] { return Note(L"Commit") | commit_status; });
    transaction.On(&ITransactionContext::Abort, [] { return Note(L"Abort"); });
    transaction.RegisterAs(kTransactionContextClass);

    const struct {
        std::wstring body;
        HRESULT commit_status;
        LONG result;
        std::vector<std::wstring> calls;
    } cases[] = {
        {L"", S_OK, 0, {L"Commit", L"committed"}},
        {L"ObjectContext.SetAbort : ObjectContext.SetCommit", S_OK, 0, {L"Commit", L"committed"}},
        {L"ObjectContext.SetAbort", S_OK, 0, {L"aborted", L"Abort"}},
        {L"Shell.Quit 5", S_OK, 5, {L"aborted", L"Abort"}},
        {L"Err.Raise 5", S_OK, -1, {L"aborted", L"Abort"}},
        {L"", E_FAIL, 0, {L"Commit", L"aborted", L"Abort"}},
    };
    const std::wstring events =
        LR"(
        Sub OnTransactionCommit : Notes.Add "committed" : End Sub
        Sub OnTransactionAbort : Notes.Add "aborted" : End Sub)";
    for (const auto& row : cases) {
        calls.clear();
        commit_status = row.commit_status;
        EXPECT_EQ(Run({.transaction = TransactionMode::kRequired}, row.body + events), row.result) << row.body;
        EXPECT_THAT(calls, ElementsAreArray(row.calls)) << row.body;
    }
}

TEST_F(ScriptServices, DebuggerLearnsOfTheApplicationOnceAndOfEachScript) {
    static StandIn<IDebugApplication> application;
    application.On(&IDebugApplication::SetName, [](LPCOLESTR name) { return Note(name); });
    application.On(&IDebugApplication::CauseBreak, [] { return Note(L"CauseBreak"); });

    static StandIn<IDebugDocumentHelper> document;
    document.On(&IDebugDocumentHelper::Init, [](IDebugApplication* owner, LPCOLESTR, LPCOLESTR, TEXT_DOC_ATTR kind) {
        return owner == application.get() && kind == TEXT_DOC_ATTR_READONLY ? S_OK : E_FAIL;
    });
    document.On(&IDebugDocumentHelper::Attach, [](IDebugDocumentHelper*) { return Note(L"Attach"); });
    document.On(&IDebugDocumentHelper::AddUnicodeText, [](LPCOLESTR text) { return Note(text); });
    document.On(&IDebugDocumentHelper::Detach, [] { return Note(L"Detach"); });

    static StandIn<IProcessDebugManager> manager;
    manager.On(&IProcessDebugManager::CreateApplication,
               [](IDebugApplication** out) { return ComPtr(application.get()).CopyTo(out); });
    manager.On(&IProcessDebugManager::CreateDebugDocumentHelper,
               [](IUnknown*, IDebugDocumentHelper** out) { return ComPtr(document.get()).CopyTo(out); });
    manager.On(&IProcessDebugManager::AddApplication, [](IDebugApplication*, DWORD* cookie) {
        *cookie = 42;
        return S_OK;
    });
    manager.On(&IProcessDebugManager::RemoveApplication, [](DWORD cookie) { return Note(std::to_wstring(cookie)); });
    manager.RegisterAs(kProcessDebugManagerClass);

    Run({}, L"Notes.Add 0");
    Run({.enable_debug = true}, L"Notes.Add 1");
    Run({.step_debug = true}, L"Notes.Add 2");
    SetCurrentSystem(nullptr);
    EXPECT_THAT(calls,
                ElementsAreArray<std::wstring>({L"0", L"Tavrix", L"Attach", L"Notes.Add 1", L"1", L"Detach", L"Attach",
                                                L"Notes.Add 2", L"CauseBreak", L"2", L"Detach", L"42"}));
}

TEST(ScriptDirectives, OnlyTheOpeningLinesCount) {
    const ScriptFileParts parts =
        SplitDirectives(L"\r\n #LANGUAGE  JScript \r\n\n#include\t\"a b\" \n#includes x\n#debug on");
    ASSERT_EQ(parts.directives.size(), 2u);
    EXPECT_EQ(std::pair(parts.directives[0].value, parts.directives[0].line),
              std::pair(std::wstring_view(L"JScript"), 2u));
    EXPECT_EQ(std::pair(parts.directives[1].value, parts.directives[1].line), std::pair(std::wstring_view(L"a b"), 4u));
    EXPECT_EQ(std::pair(parts.code, parts.code_line), std::pair(std::wstring_view(L"#includes x\n#debug on"), 5u));
    EXPECT_EQ(SplitDirectives(L"#debug").code, L"#debug");
}

}  // namespace
}  // namespace tavrix
