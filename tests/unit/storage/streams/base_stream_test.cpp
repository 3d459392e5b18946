#include "storage/streams/base_stream.h"

#include <gtest/gtest.h>

#include "storage/streams/comm_stream.h"
#include "storage/streams/console_stream.h"
#include "storage/streams/file_stream.h"
#include "storage/streams/pipe_line.h"

namespace tavrix {
namespace {

// Each of these has an Open of its own, under another id than the base's.
TEST(BaseStream, BaseFaceOfEveryStreamAnswersAsTheBase) {
    const ComPtr<IUnknown> streams[] = {
        MakeObject<CKivFileStream>()->unknown(),
        MakeObject<CKivCommStream>()->unknown(),
        MakeObject<CKivPipeLine>()->unknown(),
        MakeObject<CKivConsole>()->unknown(),
    };
    for (const ComPtr<IUnknown>& stream : streams) {
        const auto base = TryQuery<IBaseStream>(stream.get());
        ASSERT_TRUE(base);
        ComPtr<ITypeInfo> type;
        ASSERT_EQ(base->GetTypeInfo(0, LOCALE_USER_DEFAULT, type.Put()), S_OK);
        TYPEATTR* attributes = nullptr;
        ASSERT_EQ(type->GetTypeAttr(&attributes), S_OK);
        EXPECT_EQ(attributes->guid, IBaseStream::kIid);

        EXPECT_EQ(FindMemberId(base.get(), L"Open"), 8);
        EXPECT_EQ(FindMemberId(base.get(), L"Caption"), DISPID_UNKNOWN);
        EXPECT_EQ(InvokeById(base.get(), 0x65), DISP_E_MEMBERNOTFOUND);
        Variant opened_type;
        ASSERT_EQ(InvokeByName(base.get(), L"Open"), S_OK);
        ASSERT_EQ(InvokeByName(base.get(), L"Type", {}, &opened_type), S_OK);
        EXPECT_EQ(opened_type.iVal, 3);
    }
}

}  // namespace
}  // namespace tavrix
