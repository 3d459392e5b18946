#include "storage/files/disk_source.h"

#include <gtest/gtest.h>

#include "platform/file_path.h"
#include "platform/temp_file.h"
#include "platform/unique_handle.h"

namespace tavrix {
namespace {

// A file that exists, reached as \held.txt of the application's files.
class DiskSourceOpen : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(MakeTemporaryName(&file_), S_OK);
        SetVirtualFolderResolver([file = file_](std::wstring_view name) {
            if (name == L"\\held.txt") return file;
            if (name == L"\\gone.txt") return file + L".gone";
            if (name.starts_with(L"\\folder")) return file + L".folder" + std::wstring(name.substr(7));
            return std::wstring();
        });
    }

    void TearDown() override {
        SetVirtualFolderResolver(nullptr);
        RemoveDirectoryW((file_ + L".folder").c_str());
        RemoveFile(file_);
    }

    std::wstring file_;
    CKivDiskSource source_;
};

TEST_F(DiskSourceOpen, TellsAFileThatCantBeOpenedNowFromOneThatIsNotThere) {
    EXPECT_TRUE(source_.Open("\\held.txt").file);
    const OpenedFile gone = source_.Open("\\gone.txt");
    EXPECT_TRUE(!gone.file && !gone.is_folder && SUCCEEDED(gone.failure));

    // What another holds, as what the process lacks the memory or the handles for, may well be there.
    const UniqueHandle exclusive(
        CreateFileW(file_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(exclusive);
    const OpenedFile held = source_.Open("\\held.txt");
    EXPECT_FALSE(held.file);
    EXPECT_EQ(held.failure, Win32Status(ERROR_SHARING_VIOLATION));
}

// A missing name is told from a folder by the failure of the open alone, so each spelling of a folder must still reach
// the folder's own check.
TEST_F(DiskSourceOpen, TellsAFolderFromAMissingName) {
    ASSERT_TRUE(CreateDirectoryW((file_ + L".folder").c_str(), nullptr));
    const struct {
        const char* name;
        bool is_folder;
    } cases[] = {
        {"\\folder", true},
        {"\\folder\\", true},
        {"\\folder\\missing", false},
        {"\\folder\\missing\\", false},
        {"\\folder\\missing\\deeper", false},
        {"\\gone.txt", false},
    };
    for (const auto& [name, is_folder] : cases) {
        const OpenedFile opened = source_.Open(name);
        EXPECT_EQ(opened.is_folder, is_folder) << name;
        EXPECT_TRUE(!opened.file && SUCCEEDED(opened.failure)) << name;
    }
}

}  // namespace
}  // namespace tavrix
