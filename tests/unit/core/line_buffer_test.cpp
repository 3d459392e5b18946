#include "core/line_buffer.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

TEST(LineBuffer, FindsTheSameLinesHoweverTheBytesArrive) {
    constexpr std::string_view kText = "a\r\nb\n\rc\r\rd\n\ne\r\n\r\nf";
    for (size_t piece = 1; piece <= kText.size(); ++piece) {
        LineBuffer buffer(piece);
        std::vector<std::string> lines(1);
        for (size_t at = 0; at < kText.size(); at += piece) {
            buffer.SetReceived(kText.copy(reinterpret_cast<char*>(buffer.space().data()), piece, at));
            while (buffer.TakeLine(lines.back())) lines.emplace_back();
        }
        EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "", "d", "", "e", "", "f"})) << piece;
    }
}

}  // namespace
}  // namespace tavrix
