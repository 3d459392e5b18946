#include <gtest/gtest.h>

#include "core/class_factory.h"
#include "core/class_registry.h"
#include "core/contents.h"
#include "core/object_base.h"
#include "core/string_list.h"
#include "platform/exception_info.h"
#include "platform/thread.h"
#include "system/collections/arguments.h"

namespace tavrix {
namespace {

struct IProbe : IDispatch {
    static constexpr IID kIid = InterfaceId("IProbe");
    static CKivTypeInfo type_info;

    STDMETHOD(Describe)(BSTR text, short number, VariantBool flag, BSTR* description) = 0;
    STDMETHOD(Fail)(LONG status) = 0;
};

const InterfaceRow kProbeMembers[] = {
    Method<&IProbe::Describe>(L"Describe", 1, Default(7), Default(true)),
    Method<&IProbe::Fail>(L"Fail", 2),
};

CKivTypeInfo IProbe::type_info(kIid, L"IProbe", kProbeMembers);

class Probe : public Scriptable<IProbe> {
    STDMETHODIMP Describe(BSTR text, short number, VariantBool flag, BSTR* description) override {
        return ReturnString(text + std::to_wstring(number) + (flag ? L"+" : L"-"), description);
    }

    STDMETHODIMP Fail(LONG status) override {
        if (status == E_OUTOFMEMORY) throw std::bad_alloc();
        return status == DISP_E_EXCEPTION ? RaiseScriptError(L"It broke.") : status;
    }
};

TEST(ObjectModel, PrivateIdsSpellTheirNames) {
    EXPECT_EQ(InterfaceId("ISimpleDictionary"),
              (GUID{0x94659465, 0x6C65, 0x4469, {0x63, 0x74, 0x69, 0x6F, 0x6E, 0x61, 0x72, 0x79}}));
    EXPECT_EQ(ClassId("Queue"), (GUID{0x94650000, 0, 0, {0, 0, 0, 0x51, 0x75, 0x65, 0x75, 0x65}}));
}

TEST(ObjectModel, FacesShareOneIdentity) {
    const auto object = MakeObject<CKivArguments>();
    for (const IID& iid :
         {IID_IDispatch, IArguments::kIid, IStringList::kIid, IID_IObjectSafety, CKivArguments::kClassId}) {
        ComPtr<IUnknown> face;
        ASSERT_EQ(object->QueryInterface(iid, face.PutVoid()), S_OK);
        EXPECT_EQ(TryQuery<IUnknown>(face.get()).get(), object->unknown());
    }
    ComPtr<IStream> stream;
    EXPECT_EQ(Query(object.get(), &stream), E_NOTIMPL);
    EXPECT_EQ(ObjectCast<CKivArguments>(object->dispatch()), object);
    EXPECT_FALSE(ObjectCast<Probe>(object->dispatch()));
    EXPECT_FALSE(ObjectCast<CKivContents>(object->dispatch()));

    DWORD supported = 0;
    DWORD enabled = 0;
    EXPECT_EQ(object->GetInterfaceSafetyOptions(IID_IStream, &supported, &enabled), S_OK);
    EXPECT_EQ(std::pair(supported, enabled), std::pair(3ul, 1ul));
}

TEST(ObjectModel, ArgumentsAreCountedConvertedAndDefaulted) {
    const Variant text(L"a");
    const struct {
        std::vector<Variant> arguments;
        HRESULT status;
        std::wstring_view result;
    } cases[] = {
        {{text}, S_OK, L"a7+"},
        {{Variant(true), Variant(L"12"), Variant(0)}, S_OK, L"True12-"},
        {{Variant(Bstr()), Variant::Missing(), Variant(false)}, S_OK, L"7-"},
        {{}, DISP_E_PARAMNOTOPTIONAL, L""},
        {{text, text}, DISP_E_TYPEMISMATCH, L""},
        {{text, Variant(70000)}, DISP_E_OVERFLOW, L""},
        {{text, Variant(1), Variant(1), Variant(1)}, DISP_E_BADPARAMCOUNT, L""},
    };
    for (const auto& [arguments, status, expected] : cases) {
        Variant result;
        EXPECT_EQ(InvokeByName(MakeObject<Probe>()->dispatch(), L"dESCRIBE", arguments, &result), status);
        EXPECT_EQ(ViewOf(result.bstrVal), expected);
    }
}

TEST(ObjectModel, FailuresBecomeExceptions) {
    const auto fail = [](HRESULT status, EXCEPINFO* exception) {
        const Variant argument(status);
        return InvokeByName(MakeObject<Probe>()->dispatch(), L"Fail", {&argument, 1}, nullptr, exception);
    };
    ExceptionInfo raised;
    EXPECT_EQ(fail(DISP_E_EXCEPTION, &raised), DISP_E_EXCEPTION);
    EXPECT_EQ(std::tuple(raised.wCode, ViewOf(raised.bstrSource), ViewOf(raised.bstrDescription)),
              std::tuple(0x4005, L"IProbe", L"It broke."));

    ExceptionInfo platform;
    EXPECT_EQ(fail(Win32Status(ERROR_FILE_NOT_FOUND), &platform), DISP_E_EXCEPTION);
    EXPECT_EQ(platform.scode, static_cast<SCODE>(0x80070002));
    EXPECT_FALSE(ViewOf(platform.bstrDescription).empty());

    EXPECT_EQ(fail(E_OUTOFMEMORY, nullptr), E_OUTOFMEMORY);
}

TEST(ObjectModel, TypeInformationDescribesTheRealTable) {
    FUNCDESC* describe = nullptr;
    ASSERT_EQ(IProbe::type_info.GetFuncDesc(0, &describe), S_OK);
    EXPECT_EQ(std::tuple(describe->cParams, describe->cParamsOpt, describe->oVft / sizeof(void*)),
              std::tuple(3, 2, 7u));
    EXPECT_EQ(describe->elemdescFunc.tdesc.vt, VT_BSTR);
    EXPECT_EQ(describe->lprgelemdescParam[1].paramdesc.wParamFlags, 0x31);
    EXPECT_EQ(describe->lprgelemdescParam[1].paramdesc.pparamdescex->varDefaultValue.lVal, 7);
    EXPECT_EQ(IProbe::type_info.GetFuncDesc(2, &describe), DISP_E_MEMBERNOTFOUND);
}

TEST(ObjectModel, WeakReferencesEndWithTheirObject) {
    auto object = MakeObject<CKivStringList>();
    const auto stub = TryQuery<IObjectStub>(object.get());
    const auto weak = TryQuery<IDispStub>(object.get());
    EXPECT_NE(weak, TryQuery<IDispStub>(object.get()));
    Variant count;
    EXPECT_EQ(InvokeByName(weak.get(), L"Count", {}, &count), S_OK);

    object.Reset();
    ComPtr<IDispatch> revived;
    EXPECT_EQ(Query(stub.get(), &revived), E_NOINTERFACE);
    EXPECT_EQ(InvokeById(weak.get(), DISPID_VALUE), E_NOTIMPL);
}

TEST(ObjectModel, DeadCountStaysDeadUnderContention) {
    std::atomic<ULONG> count = 0;
    std::atomic<bool> revived = false;
    const auto hammer = [&] {
        for (int i = 0; i < 200000; ++i) {
            if (AddRefIfAlive(count) != 0) revived = true;
        }
    };
    Thread other(hammer);
    hammer();
    other.Join();
    EXPECT_FALSE(revived);
}

TEST(ObjectModel, FreeThreadedObjectsCrossApartmentsAsThemselves) {
    const auto object = MakeObject<Probe>();
    ComPtr<IStream> packet;
    ASSERT_EQ(CoMarshalInterThreadInterfaceInStream(IID_IDispatch, object->dispatch(), packet.Put()), S_OK);
    ComPtr<IDispatch> received;
    Thread([&] {
        const Apartment apartment;
        CoGetInterfaceAndReleaseStream(packet.Detach(), IID_IDispatch, received.PutVoid());
    }).Join();
    EXPECT_EQ(received.get(), object->dispatch());
    EXPECT_EQ(object->AddRef(), 3u);
    object->Release();

    EXPECT_FALSE(TryQuery<IMarshal>(MakeObject<CKivStringList>().get()));
}

TEST(ObjectModel, OnlyAnotherApartmentIsGivenTheRawPointer) {
    const auto object = MakeObject<Probe>();
    const auto marshal = TryQuery<IMarshal>(object.get());
    ASSERT_TRUE(marshal);
    ComPtr<IUnknown> free_threaded;
    ASSERT_EQ(CoCreateFreeThreadedMarshaler(nullptr, free_threaded.Put()), S_OK);
    CLSID raw_pointer{};
    ASSERT_EQ(TryQuery<IMarshal>(free_threaded.get())
                  ->GetUnmarshalClass(IID_IDispatch, object->dispatch(), MSHCTX_INPROC, nullptr, MSHLFLAGS_NORMAL,
                                      &raw_pointer),
              S_OK);
    const std::pair<DWORD, CLSID> cases[] = {
        {MSHCTX_INPROC, raw_pointer},
        {MSHCTX_CROSSCTX, CLSID_StdMarshal},
        {MSHCTX_LOCAL, CLSID_StdMarshal},
    };
    for (const auto& [context, unmarshaler] : cases) {
        CLSID found{};
        EXPECT_EQ(
            marshal->GetUnmarshalClass(IID_IDispatch, object->dispatch(), context, nullptr, MSHLFLAGS_NORMAL, &found),
            S_OK);
        EXPECT_EQ(found, unmarshaler) << context;
    }
}

TEST(ClassRegistry, ShadowsThePlatformUntilCleared) {
    constexpr CLSID kProbeClass = ClassId("Probe");
    ClassRegistry::Register(L"Scripting.Dictionary", kProbeClass, MakeObject<CKivClassFactory>(CreateObjectOf<Probe>));
    CLSID found;
    ASSERT_EQ(ClassRegistry::CLSIDFromProgID(L"scripting.DICTIONARY", &found), S_OK);
    ComPtr<IUnknown> object;
    EXPECT_EQ(HookedCoCreateInstance(found, nullptr, CLSCTX_ALL, IProbe::kIid, object.PutVoid()), S_OK);
    ComPtr<IUnknown> inner;
    EXPECT_EQ(ClassRegistry::CreateInstance(found, object.get(), IID_IUnknown, inner.PutVoid()), CLASS_E_NOAGGREGATION);

    ClassRegistry::Clear();
    ASSERT_EQ(ClassRegistry::CLSIDFromProgID(L"Scripting.Dictionary", &found), S_OK);
    EXPECT_NE(found, kProbeClass);
}

TEST(Contents, NumbersReadByPositionAndWriteByName) {
    const auto contents = MakeObject<CKivContents>();
    contents->SetItem(Variant(L"Name"), Variant(1));
    contents->SetItem(Variant(0), Variant(2));
    EXPECT_EQ(contents->Item(Variant(L"NAME")).lVal, 1);
    EXPECT_EQ(contents->Item(Variant(0)).lVal, 1);
    EXPECT_EQ(contents->Item(Variant(L"0")).lVal, 2);
    EXPECT_EQ(contents->Item(Variant(-1)).vt, VT_EMPTY);

    contents->Contents()->Remove(Variant(L"name"));
    contents->Contents()->SetReadOnly();
    contents->Contents()->RemoveAll();
    contents->SetItem(Variant(L"new"), Variant(3));
    EXPECT_EQ(contents->Contents()->Key(0) + contents->Contents()->Key(1), L"0");
}

TEST(Contents, SkipStopsAtTheEnd) {
    const auto contents = MakeObject<CKivContents>();
    contents->SetItem(Variant(L"a"), Variant(1));
    contents->SetItem(Variant(L"b"), Variant(2));
    ComPtr<IEnumVARIANT> names;
    ASSERT_EQ(contents->NewEnum()->QueryInterface(IID_IEnumVARIANT, names.PutVoid()), S_OK);
    EXPECT_EQ(names->Skip(1), S_OK);
    EXPECT_EQ(names->Skip(5), S_FALSE);

    // The enumerator waits at the end, where a name added later is found.
    contents->SetItem(Variant(L"c"), Variant(3));
    Variant name;
    ULONG fetched = 0;
    EXPECT_EQ(names->Next(1, name.Put(), &fetched), S_OK);
    EXPECT_EQ(ViewOf(name.bstrVal), L"c");
}

}  // namespace
}  // namespace tavrix
