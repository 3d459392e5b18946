#include <gtest/gtest.h>

#include <cmath>

#include "platform/thread.h"
#include "system/collections/variant_keys.h"
#include "system/folder_map.h"
#include "system/ini_file.h"
#include "system/named_locks.h"

namespace tavrix {
namespace {

Variant As(VARTYPE type, std::wstring_view text) {
    Variant value;
    EXPECT_EQ(value.ConvertFrom(Variant(text), type), S_OK);
    return value;
}

TEST(VariantKeys, OrderIsTotal) {
    // Each row is one key, in several forms.
    const std::vector<std::vector<Variant>> ascending = {
        {Variant(), Variant::Null()},
        {As(VT_DECIMAL, L"-79228162514264337593543950335")},
        {As(VT_CY, L"-1.5"), As(VT_DECIMAL, L"-1.500")},
        {As(VT_CY, L"0")},
        {As(VT_DECIMAL, L"0.0000000000000000000000000001")},
        {As(VT_DECIMAL, L"79228162514264337593543950335")},
        {Variant(-HUGE_VAL)},
        {Variant(1.5), As(VT_R4, L"1.5")},
        {Variant(HUGE_VAL)},
        {Variant(std::nan("")), Variant(-std::nan(""))},
        {Variant(Date{0})},
        {Variant(L""), Variant(Bstr())},
        {Variant(L"a"), Variant(L"A")},
        {Variant(true)},
        {Variant(false)},
        {Variant(static_cast<IDispatch*>(nullptr))},
        {Variant(-1), As(VT_UI2, L"65535")},
        {As(VT_I1, L"-1"), As(VT_I8, L"255")},
    };
    for (size_t i = 0; i < ascending.size(); ++i) {
        for (size_t j = 0; j < ascending.size(); ++j) {
            EXPECT_TRUE(CompareVariantKeys(ascending[i].front(), ascending[j].back()) == (i <=> j)) << i << " " << j;
        }
    }
}

TEST(NamedLocks, BelongToTheirThread) {
    NamedLocks locks;
    const auto is_free = [&] {
        bool taken = false;
        Thread([&] {
            locks.Unlock("name");
            taken = locks.TryLock("name");
            locks.ReleaseAll();
        }).Join();
        return taken;
    };
    locks.Lock("Name");
    EXPECT_TRUE(locks.TryLock("NAME"));
    locks.Unlock("name");
    EXPECT_FALSE(is_free());
    locks.Lock("name");
    locks.ReleaseAll();
    EXPECT_TRUE(is_free());
}

TEST(NamedLocks, ExcludeOtherThreads) {
    NamedLocks locks;
    int counter = 0;
    std::vector<Thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int round = 0; round < 200; ++round) {
                locks.Lock("counter");
                const int seen = counter;
                SwitchToThread();
                counter = seen + 1;
                locks.Unlock("counter");
            }
        });
    }
    threads.clear();
    EXPECT_EQ(counter, 800);
}

TEST(FolderMap, ResolvesOnlyWhatLiesInsideAFolder) {
    const auto folders = MakeObject<CKivFolderMap>();
    folders->AddFolder(L"data", LR"(D:\store)");
    EXPECT_EQ(folders->Resolve(LR"(\DATA\x\y.txt)"), LR"(D:\store\x\y.txt)");
    for (const auto* name : {LR"(\data)", LR"(\data\)", LR"(\database\x)", LR"(\data\..\x)", L""}) {
        EXPECT_EQ(folders->Resolve(name), L"");
    }
}

// A name that the file system takes for the folder's must not lead past it to the application's own folder.
TEST(FolderMap, NamesCompareAsTheFileSystemComparesThem) {
    const auto folders = MakeObject<CKivFolderMap>();
    folders->AddFolder(L"caf\u00e9", LR"(D:\store)");
    folders->AddFolder(L"caf\u00e9\\inner", LR"(E:\inner)");
    EXPECT_EQ(folders->Resolve(L"\\CAF\u00c9\\y.txt"), LR"(D:\store\y.txt)");
    EXPECT_EQ(folders->Resolve(L"\\Caf\u00c9\\INNER\\y.txt"), LR"(E:\inner\y.txt)");
    folders->RemoveFolder(L"CAF\u00c9\\inner");
    EXPECT_EQ(folders->Resolve(L"\\caf\u00e9\\inner\\y.txt"), LR"(D:\store\inner\y.txt)");
}

TEST(IniFile, NameIsCutAtTheLastDotOfTheWholePath) {
    EXPECT_EQ(IniFile::PathFor(R"(C:\my.apps\run)"), R"(C:\my.ini)");
    EXPECT_EQ(IniFile::PathFor(R"(C:\apps\run)"), R"(C:\apps\run.ini)");
}

}  // namespace
}  // namespace tavrix
