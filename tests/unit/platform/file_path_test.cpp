/*
 * Checks path canonicalisation and name folding against real files, with the file system itself as
 * the judge where it can be. The fixture makes a base folder, a folder in it and a file in that
 * one anew for each test, and takes them down from the inside out. Canonical and ShortPath check
 * their own results, so a test can compare what they return directly.
 */
#include "platform/file_path.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/temp_file.h"
#include "platform/unique_handle.h"

namespace tavrix {
namespace {

// A file whose name and whose folder's name are no 8.3 names, so that Windows knows both by short names as well.
class CanonicalPath : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(MakeTemporaryName(&base_), S_OK);
        // The name has to be free before CreateDirectoryW can make a folder of it.
        ASSERT_TRUE(RemoveFile(base_));
        folder_ = base_ + L"\\Long Folder Name";
        file_ = folder_ + L"\\Folder Events.wsc";
        ASSERT_TRUE(CreateDirectoryW(base_.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
        std::ofstream(file_.c_str()) << "events";
    }

    void TearDown() override {
        // RemoveDirectoryW removes only an empty folder, so the file goes first and the base
        // folder last.
        RemoveFile(file_);
        RemoveDirectoryW(folder_.c_str());
        RemoveDirectoryW(base_.c_str());
    }

    static std::wstring Canonical(const std::wstring& path) {
        std::wstring canonical;
        EXPECT_EQ(CanonicalPathOf(path, &canonical), S_OK) << path;
        return canonical;
    }

    static std::wstring ShortPath(const std::wstring& path) {
        wchar_t short_path[MAX_PATH];
        const DWORD length = GetShortPathNameW(path.c_str(), short_path, MAX_PATH);
        EXPECT_GT(length, 0u);
        // GetShortPathNameW gives back the long path where a volume keeps no short names. The
        // tests would then compare a path with itself and prove nothing.
        EXPECT_NE(std::wstring_view(short_path, length), path);
        return {short_path, length};
    }

    std::wstring base_;
    std::wstring folder_;
    std::wstring file_;
};

TEST_F(CanonicalPath, EverySpellingOfAFileIsOne) {
    const std::wstring canonical = Canonical(file_);
    // These differ by short names, case, forward slashes, a step into x and out again though x
    // does not exist, trailing dots and spaces, and a step that stays in place.
    for (const std::wstring& spelling : {
             ShortPath(file_),
             ShortPath(folder_) + L"\\folder events.WSC",
             base_ + L"/long folder name/x/../Folder Events.wsc. .",
             folder_ + L"\\.\\FOLDER EVENTS.WSC",
         }) {
        EXPECT_EQ(Canonical(spelling), canonical) << spelling;
    }
    EXPECT_NE(Canonical(folder_ + L"\\Folder Events.ws"), canonical);
}

TEST_F(CanonicalPath, WhatDoesNotExistYetIsSpelledOutAsFarAsItsFoldersExist) {
    // Only the folder above New exists. Its short name is still resolved, and the rest must come
    // out the same in either case.
    EXPECT_EQ(Canonical(ShortPath(folder_) + L"\\New\\events.wsc"), Canonical(folder_ + L"\\new\\Events.WSC"));
    // Not the drive's current folder.
    const std::wstring root = base_.substr(0, base_.find(L'\\') + 1);
    // The root runs up to and including the first backslash, three characters for a drive path.
    // What does not exist below it is spelled in upper case.
    EXPECT_EQ(Canonical(root + L"No Such Folder\\a"), root + L"NO SUCH FOLDER\\A");
}

// Two names fold alike exactly when the file system takes one for the other, beyond A to Z as well.
TEST_F(CanonicalPath, NamesFoldAsTheFileSystemComparesThem) {
    const std::pair<std::wstring_view, std::wstring_view> cases[] = {
        {L"caf\u00e9", L"CAF\u00c9"},
        {L"\u0101b\u0107", L"\u0100B\u0106"},
        {L"\u03c3\u03c9", L"\u03a3\u03a9"},
        {L"\u0436\u0443\u043a", L"\u0416\u0423\u041a"},
        {L"stra\u00dfe", L"STRASSE"},
        {L"\u0131x", L"IX"},
        {L"\u017fx", L"SX"},
        {L"\u212a", L"k"},
        {L"\ufb01le", L"FILE"},
    };
    for (const auto& [stored, asked] : cases) {
        const std::wstring file = folder_ + L"\\" + std::wstring(stored);
        std::ofstream(file.c_str()) << "x";
        // Only the stored name exists at this point, so opening the other one succeeds just when
        // the file system takes both for the same name.
        const UniqueHandle opened(CreateFileW((folder_ + L"\\" + std::wstring(asked)).c_str(), GENERIC_READ,
                                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_EQ(FoldedFileName(stored) == FoldedFileName(asked), bool(opened)) << std::wstring(asked);
        // Folding maps unit by unit, so the sharp s stays one unit and never grows into SS.
        EXPECT_EQ(FoldedFileName(stored).size(), stored.size());
        RemoveFile(file);
    }
    // Backslashes pass through unchanged, so a whole relative path can be folded at once.
    EXPECT_EQ(FoldedFileName(L"caf\u00e9\\a.asp"), L"CAF\u00c9\\A.ASP");
}

}  // namespace
}  // namespace tavrix
