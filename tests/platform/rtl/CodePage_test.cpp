/*
 * Checks conversion between UTF-8 and GBK in both directions, first with known bytes and round
 * trips, then with text and bytes that must be refused.
 */
#include <gtest/gtest.h>

#include "platform/rtl/SysUtils.h"

namespace {

TEST(GbkTest, KnownBytesAndRoundTrip)
{
    EXPECT_EQ(Utf8ToGbk("中"), "\xD6\xD0");
    // The literal is split because a hex escape takes in every hex digit after it, so \xD0b would
    // swallow the b.
    EXPECT_EQ(Utf8ToGbk("A中b"), "A\xD6\xD0" "b");
    EXPECT_EQ(Utf8ToGbk(""), "");
    EXPECT_EQ(GbkToUtf8("\xD6\xD0\xB9\xFA"), "中国");
    const String texts[] = {"钻孔柱状图 ZK-1 (m)", "地面高程（m）", "°±×÷‰№", "褶皱断层", "€"};
    for (const String& t : texts) {
        EXPECT_TRUE(IsGbkEncodable(t)) << t;
        EXPECT_EQ(GbkToUtf8(Utf8ToGbk(t)), t);
    }
}

TEST(GbkTest, RefusesWhatItCannotConvert)
{
    EXPECT_FALSE(IsGbkEncodable("emoji 😀"));
    EXPECT_FALSE(IsGbkEncodable("한국어"));
    try {
        Utf8ToGbk("钻孔😀");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_NE(e.Message.find("钻孔😀"), String::npos) << e.Message;
        // The message names the character by code point as well as quoting the whole text.
        EXPECT_NE(e.Message.find("U+1F600"), String::npos) << e.Message;
        EXPECT_NE(e.Message.find("GBK"), String::npos) << e.Message;
    }
    EXPECT_THROW(Utf8ToGbk("bad \xFF byte"), EConvertError);
    try {
        GbkToUtf8("ok\xD6");   // a lead byte with no trail byte
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_NE(e.Message.find("0xD6"), String::npos) << e.Message;
        // Offsets count bytes from zero: o is 0, k is 1, the lone lead byte 2.
        EXPECT_NE(e.Message.find("offset 2"), String::npos) << e.Message;
    }
    EXPECT_THROW(GbkToUtf8("\xFF\xFF"), EConvertError);
}

}  // namespace
