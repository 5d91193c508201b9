// The byte buffer that carries field values: short values inline, long ones
// on the heap, with a byte vector's behaviour across the boundary.

#include <gtest/gtest.h>

#include <string>

#include "platform/db/ValueBuffer.h"

namespace {

std::string Bytes(const TValueBuffer& B) { return std::string(B.begin(), B.end()); }

TEST(ValueBuffer, BehavesAsAByteVectorOnBothSidesOfTheInlineLimit)
{
    for (size_t n : {0u, 1u, 8u, 16u, 17u, 100u}) {
        SCOPED_TRACE(n);
        std::string text(n, 'a');
        for (size_t i = 0; i < n; ++i) text[i] = static_cast<char>('a' + i % 26);
        TValueBuffer b(text.begin(), text.end());
        EXPECT_EQ(b.size(), n);
        EXPECT_EQ(b.empty(), n == 0);
        EXPECT_EQ(Bytes(b), text);

        TValueBuffer copy = b;
        EXPECT_EQ(copy, b);
        copy.push_back('!');
        EXPECT_NE(copy, b);
        EXPECT_EQ(Bytes(copy), text + "!");
        EXPECT_EQ(Bytes(b), text);   // the copy owns its bytes

        TValueBuffer moved = std::move(copy);
        EXPECT_EQ(Bytes(moved), text + "!");
        EXPECT_TRUE(copy.empty());   // NOLINT: a moved-from buffer is empty and usable
        copy.assign(text.begin(), text.end());
        EXPECT_EQ(copy, b);

        // Growing across the limit keeps the bytes and zero-fills the rest.
        TValueBuffer grown = b;
        grown.resize(n + 20);
        EXPECT_EQ(Bytes(grown), text + std::string(20, '\0'));
        grown.resize(n);
        EXPECT_EQ(grown, b);
        grown.clear();
        EXPECT_TRUE(grown.empty());
        grown.resize(4);
        EXPECT_EQ(Bytes(grown), std::string(4, '\0'));
    }
}

TEST(ValueBuffer, ScalarsRoundTrip)
{
    EXPECT_EQ(ValueBufferAs<double>(ValueBufferOf(12.5)), 12.5);
    EXPECT_EQ(ValueBufferAs<int16_t>(ValueBufferOf(int16_t(-3))), -3);
    // A short buffer reads zero-padded.
    EXPECT_EQ(ValueBufferAs<int32_t>(ValueBufferOf(int16_t(7))), 7);
    EXPECT_EQ(ValueBufferText(ValueBufferOf(String("地形点"))), "地形点");
}

}  // namespace
