/*
 * Converts a moment between TDateTime and the SQL timestamp record in both directions, then checks
 * that a variant holding such a record behaves as a date when it is tested, printed, compared and
 * converted.
 */
#include <gtest/gtest.h>

#include "platform/ole/SqlTimSt.h"
#include "platform/rtl/SysUtils.h"

namespace {

TEST(SqlTimeStampTest, FieldsAndDateTimesConvertBothWays)
{
    TDateTime dt = EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 7, 250);
    TSQLTimeStamp ts = DateTimeToSQLTimeStamp(dt);
    EXPECT_EQ(ts, (TSQLTimeStamp{2024, 2, 29, 13, 5, 7, 250}));
    EXPECT_DOUBLE_EQ(SQLTimeStampToDateTime(ts), dt);
    // 2023 has no 29 February, and hour 24 lies past the last hour, 23. Both records must raise
    // rather than roll over to the next day.
    EXPECT_THROW(SQLTimeStampToDateTime(TSQLTimeStamp{2023, 2, 29, 0, 0, 0, 0}), EConvertError);
    EXPECT_THROW(SQLTimeStampToDateTime(TSQLTimeStamp{2023, 1, 1, 24, 0, 0, 0}), EConvertError);
}

TEST(SqlTimeStampTest, VariantIsADateThatPrintsAndComparesAsOne)
{
    TDateTime dt = EncodeDate(2024, 6, 10) + EncodeTime(8, 30, 0, 0);
    Variant v = VarSQLTimeStampCreate(TSQLTimeStamp{2024, 6, 10, 8, 30, 0, 0});
    EXPECT_EQ(v.VarType(), varSQLTimeStamp);
    EXPECT_TRUE(VarIsDate(v));
    EXPECT_TRUE(VarIsSQLTimeStamp(v));
    EXPECT_DOUBLE_EQ(v.AsDateTime(), dt);
    EXPECT_EQ(v.AsString(), DateTimeToStr(dt));
    EXPECT_EQ(VarTypeAsText(varSQLTimeStamp), "SQLTimeStamp");
    EXPECT_TRUE(v == VarFromDateTime(dt));
    // A TDateTime counts days, so dt + 1 is the same time one day later.
    EXPECT_TRUE(v < VarFromDateTime(dt + 1));
    EXPECT_TRUE(v == Variant(DateTimeToStr(dt)));
    EXPECT_EQ(VarToSQLTimeStamp(VarFromDateTime(dt)).Hour, 8);
    EXPECT_EQ(VarAsType(v, varDate).VarType(), varDate);
    EXPECT_THROW(VarToSQLTimeStamp(Variant("x")), EVariantError);
}

}  // namespace
