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
            return name == L"\\held.txt" ? file : name == L"\\gone.txt" ? file + L".gone" : std::wstring();
        });
    }

    void TearDown() override {
        SetVirtualFolderResolver(nullptr);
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

}  // namespace
}  // namespace tavrix
