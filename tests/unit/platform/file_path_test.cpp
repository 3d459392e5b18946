#include "platform/file_path.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/temp_file.h"

namespace tavrix {
namespace {

// A file whose name and whose folder's name are no 8.3 names, so that Windows knows both by short names as well.
class CanonicalPath : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(MakeTemporaryName(&base_), S_OK);
        ASSERT_TRUE(RemoveFile(base_));
        folder_ = base_ + L"\\Long Folder Name";
        file_ = folder_ + L"\\Folder Events.wsc";
        ASSERT_TRUE(CreateDirectoryW(base_.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
        std::ofstream(file_.c_str()) << "events";
    }

    void TearDown() override {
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
        EXPECT_NE(std::wstring_view(short_path, length), path);
        return {short_path, length};
    }

    std::wstring base_;
    std::wstring folder_;
    std::wstring file_;
};

TEST_F(CanonicalPath, EverySpellingOfAFileIsOne) {
    const std::wstring canonical = Canonical(file_);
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
    EXPECT_EQ(Canonical(ShortPath(folder_) + L"\\New\\events.wsc"), Canonical(folder_ + L"\\new\\Events.WSC"));
    // Not the drive's current folder.
    const std::wstring root = base_.substr(0, base_.find(L'\\') + 1);
    EXPECT_EQ(Canonical(root + L"No Such Folder\\a"), root + L"NO SUCH FOLDER\\A");
}

}  // namespace
}  // namespace tavrix
