#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/ole/VariantPack.h"

namespace {

std::string PackedBytes(const Variant& Packed) { return *VarArrayBytesRef(Packed); }

// A value and everything a reader of it can tell: its type, its text and,
// for a number, its bits.
std::string Described(const Variant& V)
{
    std::string out = std::to_string(V.VarType()) + ":";
    const TVarType t = V.VarType();
    if (t == varDouble || t == varSingle || t == varDate) {
        const double d = V.AsDouble();
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        return out + std::to_string(bits);
    }
    if (const String* bytes = VarArrayBytesRef(V)) return out + "bytes " + *bytes;
    if (t == varNull || t == varEmpty || t == varError) return out;
    return out + VarToStr(V);
}

// Every kind of value a variant keeps by itself, each text and byte array,
// reads back as the variant it was, whether packed alone or in rows; the
// quick packers make the cells the general one makes.
TEST(VariantPackTest, EveryValueReadsBackAsItWas)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Variant values[] = {
        Variant(),
        Null(),
        Variant(true),
        Variant(false),
        Variant(static_cast<signed char>(-7)),
        Variant(static_cast<unsigned char>(200)),
        Variant(static_cast<short>(-32768)),
        Variant(static_cast<unsigned short>(65535)),
        Variant(-2147483647 - 1),
        Variant(4000000000u),
        Variant(std::numeric_limits<int64_t>::min()),
        Variant(2.5f),
        Variant(-0.0),
        Variant(nan),
        Variant(5e-324),
        Variant(-std::numeric_limits<double>::infinity()),
        VarFromDateTime(45293.25),
        VarAsType(Variant(-123456.7891), varCurrency),
        VarFromError(-2147352572),
        Variant(""),
        Variant("ZK1"),
        Variant("钻孔地形点"),
        Variant(String("a\0b", 3)),
        Variant(String(300, 'x')),
        VarFromOleStr("宽"),
        VarArrayFromBytes(String()),
        VarArrayFromBytes(String("\x00\xFF\x10", 3)),
    };
    const size_t n = std::size(values);
    TVarPacker packer;
    for (const Variant& v : values) packer.Value(v);
    const Variant packed = packer.Finish(1);
    const TVarPackReader reader(packed);
    ASSERT_EQ(n, reader.Rows());
    ASSERT_EQ(1u, reader.Columns());
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(Described(values[i]), Described(reader.Value(i))) << i;
        // Packed again, the value is the same bytes.
        packer.Value(reader.Value(i));
        const Variant again = packer.Finish(1);
        TVarPacker alone;
        alone.Value(values[i]);
        EXPECT_EQ(PackedBytes(alone.Finish(1)), PackedBytes(again)) << i;
    }

    // The same values as rows of three, the packer used again.
    for (size_t i = 0; i + 3 <= n; i += 3)
        for (size_t k = 0; k < 3; ++k) packer.Value(values[i + k]);
    const Variant rows = packer.Finish(3);
    const TVarPackReader rowReader(rows);
    ASSERT_EQ(n / 3, rowReader.Rows());
    for (size_t i = 0; i < rowReader.Count(); ++i) EXPECT_EQ(Described(values[i]), Described(rowReader.Value(i))) << i;

    // The quick packers, and the cells read in place.
    packer.Null();
    packer.Integer(-2147483647 - 1);
    packer.Double(-0.0);
    packer.Text("钻孔", std::strlen("钻孔"));
    packer.Text("", 0);
    const Variant quick = packer.Finish(5);
    for (const Variant& v : {Null(), Variant(-2147483647 - 1), Variant(-0.0), Variant("钻孔"), Variant("")})
        packer.Value(v);
    EXPECT_EQ(PackedBytes(packer.Finish(5)), PackedBytes(quick));
    const TVarPackReader quickReader(quick);
    EXPECT_EQ(varNull, quickReader.Code(0));
    EXPECT_EQ(varInteger, quickReader.Code(1));
    EXPECT_EQ(-2147483648LL, quickReader.Int(1));
    EXPECT_EQ(varDouble, quickReader.Code(2));
    EXPECT_TRUE(std::signbit(quickReader.Double(2)));
    EXPECT_EQ(varpack::StringCell, quickReader.Code(3));
    EXPECT_EQ("钻孔", quickReader.Text(3));
    EXPECT_EQ("", quickReader.Text(4));
}

// The packer hands each run's bytes over and packs later runs into the bytes
// of runs nobody holds any more: a run still held keeps its bytes however
// many runs follow, larger or smaller, with texts or without, and every run
// is byte for byte what a packer used once makes of the same values.
TEST(VariantPackTest, RunsHandedOverKeepTheirBytesWhileHeld)
{
    // Run R: Rows rows of an integer, a text (long, short or empty) and a double.
    auto pack = [](TVarPacker& P, int R, int Rows) {
        for (int i = 0; i < Rows; ++i) {
            P.Integer(R * 1000 + i);
            const String text = R % 3 == 0 ? String() : String(static_cast<size_t>(1 + (R * 7 + i) % 300), 'a' + R % 26);
            P.Text(text.data(), text.size());
            P.Double(R + i / 8.0);
        }
        return P.Finish(3);
    };
    // Sizes around the packer's first room (64 cells) and its doublings, and back down.
    const int rows[] = {1, 21, 22, 200, 0, 3, 700, 5, 43, 1, 1000, 2, 64, 20};
    TVarPacker packer;
    std::vector<Variant> held;
    std::vector<std::string> heldBytes;
    Variant dropped;
    for (int r = 0; r < static_cast<int>(std::size(rows)); ++r) {
        const Variant run = pack(packer, r, rows[r]);
        TVarPacker fresh;
        EXPECT_EQ(PackedBytes(pack(fresh, r, rows[r])), PackedBytes(run)) << "run " << r;
        // Every other run stays held; the rest are let go one run later, as
        // a walk lets go of a run once it reads the next.
        dropped = Variant();
        if (r % 2 == 0) {
            held.push_back(run);
            heldBytes.push_back(PackedBytes(run));
        } else {
            dropped = run;
        }
        for (size_t k = 0; k < held.size(); ++k) ASSERT_EQ(heldBytes[k], PackedBytes(held[k])) << "run " << r << ", held " << k;
    }
    for (size_t k = 0; k < held.size(); ++k) {
        const int r = static_cast<int>(2 * k);
        const TVarPackReader reader(held[k]);
        ASSERT_EQ(static_cast<size_t>(rows[r]), reader.Rows()) << "run " << r;
        if (rows[r] > 0) EXPECT_EQ(r * 1000 + rows[r] - 1, reader.Int(static_cast<size_t>(rows[r] - 1) * 3)) << r;
    }
}

// A row given up half-way leaves no cell behind; values that are not kept
// by a variant itself do not pack, and the packer goes on without them.
TEST(VariantPackTest, GivenUpRowsAndValuesThatDoNotPack)
{
    TVarPacker packer;
    packer.Integer(1);
    packer.Text("kept", 4);
    const size_t mark = packer.Count();
    packer.Integer(2);
    packer.Text("dropped", 7);
    packer.Truncate(mark);
    EXPECT_EQ(2u, packer.Count());
    Variant target(1);
    const Variant refused[] = {
        VarArrayCreate({0, 1, 0, 1}, varByte),
        VarArrayOf({Variant(1), Variant(2)}),
        VarArrayCreate({1, 3}, varByte),
        Variant(std::shared_ptr<IDispatchObject>()),
    };
    for (const Variant& v : refused) EXPECT_THROW(packer.Value(v), EVariantError) << v.VarType();
    EXPECT_EQ(2u, packer.Count());
    // A value by reference packs as the value it refers to.
    packer.Value(VarByRef(target));
    EXPECT_THROW(packer.Finish(2), EVariantError);   // three cells are no whole number of rows of two
    packer.Truncate(0);
    packer.Integer(1);
    packer.Text("kept", 4);
    const Variant kept = packer.Finish(2);
    const TVarPackReader reader(kept);
    EXPECT_EQ(1u, reader.Rows());
    EXPECT_EQ("kept", reader.Text(1));
    const Variant empty = packer.Finish(7);
    EXPECT_EQ(0u, TVarPackReader(empty).Rows());
}

// What is not a packed run, or a run whose cells point outside it, is
// refused as damaged, never read past its end.
TEST(VariantPackTest, DamagedRunsAreRefused)
{
    TVarPacker packer;
    packer.Text("abc", 3);
    packer.Double(1.5);
    const std::string good = PackedBytes(packer.Finish(2));
    auto withBytes = [&](size_t At, const std::string& Bytes) {
        std::string b = good;
        b.replace(At, Bytes.size(), Bytes);
        return VarArrayFromBytes(b);
    };
    const std::string four(4, '\xFF');
    EXPECT_THROW(TVarPackReader(Variant(5)), EVariantError);
    EXPECT_THROW(TVarPackReader(VarArrayFromBytes(good.substr(0, 7))), EVariantError);
    EXPECT_THROW(TVarPackReader(VarArrayFromBytes(good.substr(0, 8 + 9))), EVariantError);   // a cell missing
    EXPECT_THROW(TVarPackReader(withBytes(0, std::string("\x03\0\0\0", 4))), EVariantError);  // no whole rows
    EXPECT_THROW(TVarPackReader(withBytes(4, std::string(4, '\0'))), EVariantError);          // cells without columns
    EXPECT_THROW(TVarPackReader(withBytes(0, four)), EVariantError);
    EXPECT_THROW(TVarPackReader(withBytes(9, four)).Text(0), EVariantError);    // text beyond the end
    EXPECT_THROW(TVarPackReader(withBytes(13, four)).Text(0), EVariantError);   // too long
    EXPECT_THROW(TVarPackReader(withBytes(13, four)).Value(0), EVariantError);
    EXPECT_THROW(TVarPackReader(withBytes(8, "\x7F")).Value(0), EVariantError);   // no such code
    EXPECT_THROW(TVarPackReader(VarArrayFromBytes(good)).Value(2), EVariantError);
    const TVarPackReader reader(VarArrayFromBytes(good));
    EXPECT_EQ("abc", reader.Text(0));
    EXPECT_EQ(1.5, reader.Double(1));
}

}  // namespace
