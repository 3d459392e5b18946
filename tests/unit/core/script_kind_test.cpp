#include "core/script_kind.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

TEST(ScriptKindOf, TellsTheThreeKindsInAnyCaseTheFileSystemFolds) {
    const std::pair<std::wstring_view, ScriptKind> cases[] = {
        {L"a.kiv", ScriptKind::kScript},
        {L"\\web\\.ASP", ScriptKind::kPage},
        {L"dir\\b.Wsc", ScriptKind::kEvents},
        {L"\\x\\PAGE.aSp", ScriptKind::kPage},
        {L"", ScriptKind::kNone},
        {L".kiv", ScriptKind::kNone},
        {L"a.aspx", ScriptKind::kNone},
        {L"akiv", ScriptKind::kNone},
        {L"a.kiv\\b", ScriptKind::kNone},
        {L"a.asp.txt", ScriptKind::kNone},
        // Fullwidth letters are other letters to the file system.
        {L"a.\xFF41sp", ScriptKind::kNone},
    };
    for (const auto& [name, kind] : cases) {
        EXPECT_EQ(ScriptKindOf(name), kind) << testing::PrintToString(std::wstring(name));
    }
    EXPECT_EQ(ScriptKindOf(std::string_view("\\web\\Default.ASP")), ScriptKind::kPage);
    EXPECT_TRUE(IsScriptFile("x.KIV"));
    EXPECT_FALSE(IsScriptFile("x.txt"));
}

}  // namespace
}  // namespace tavrix
