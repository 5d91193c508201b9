/*
 * Turns a run of variants into one byte array and back. Value sends each variant to a fixed-size
 * cell, with text and blob bytes gathered in a second buffer, and Finish joins header, cells and
 * texts. The cell buffer itself becomes the returned array; FHanded remembers the last two, so
 * that Grow can take one back through Reclaim when the next run starts. The reader checks the
 * header once, on construction, and the place of a text when that text is read.
 */
#include "platform/ole/VariantPack.h"

#include <algorithm>
#include <limits>

#include "platform/ole/VariantData.h"

namespace {

constexpr size_t VpHeaderSize = 8;

// The type codes whose whole value lies in a variant's 8 bytes.
bool VpIsScalar(TVarType T)
{
    switch (T) {
    case varEmpty: case varNull: case varSmallint: case varInteger: case varSingle: case varDouble:
    case varCurrency: case varDate: case varError: case varBoolean: case varShortInt: case varByte:
    case varWord: case varLongWord: case varInt64:
        return true;
    default:
        return false;
    }
}

}  // namespace

void TVarPacker::Truncate(size_t Count)
{
    if (Count < this->Count()) FNext = Base() + Count * CellSize;
    // Text bytes of dropped cells stay in the buffer while other cells remain, and are given up
    // once no cell is left to point at them.
    if (this->Count() == 0) FTextSize = 0;
}

void TVarPacker::Grow()
{
    // Taken before the buffer can move, because FNext points into it.
    const size_t used = Count();
    if (FGrid.empty()) Reclaim();
    // A buffer taken back may have any length, as it also held texts. With no room at all the
    // first step makes 64 cells, 584 bytes.
    const size_t room = FGrid.size() < HeaderRoom ? 0 : (FGrid.size() - HeaderRoom) / CellSize;
    // Doubling: a run of rows packs in a handful of steps, however long.
    if (used == room) FGrid.resize(HeaderRoom + std::max<size_t>(room * 2, 64) * CellSize);
    FNext = Base() + used * CellSize;
    // Rounded down to whole cells: Cell tests for FNext == FLimit, so a limit inside a cell would
    // be stepped over.
    FLimit = Base() + (FGrid.size() - HeaderRoom) / CellSize * CellSize;
}

bool TVarPacker::Reclaim()
{
    for (Variant& handed : FHanded) {
        std::shared_ptr<TVarArrayData>& data = TVariantAccess::Array(handed);
        // Held by no one else: no holder can see its bytes change.
        if (data && data.use_count() == 1) {
            FGrid = std::move(data->Bytes);
            // Clearing the entry frees the emptied array and keeps it from being found again.
            handed = Variant();
            return true;
        }
    }
    return false;
}

void TVarPacker::GrowTexts(size_t N)
{
    // A cell holds 4-byte offsets and lengths.
    if (N > std::numeric_limits<uint32_t>::max() - FTextSize)
        throw EVariantError("Variant values too large to pack");
    // Takes the largest of double the size, 4096 and the need: 4096 full bytes and 10000 more give
    // 14096.
    FTexts.resize(std::max<size_t>(std::max<size_t>(FTexts.size() * 2, 4096), FTextSize + N));
}

void TVarPacker::Value(const Variant& V)
{
    const Variant& v = V.Target();
    const TVarType type = TVariantAccess::Type(v);
    if (VpIsScalar(type)) {
        // Floating-point values go through the integer field too, which relies on both fields
        // sharing the same eight bytes.
        Scalar(static_cast<uint8_t>(type), TVariantAccess::Int(v));
        return;
    }
    if (type == varString || type == varOleStr) {
        const String& s = TVariantAccess::Str(v);
        Bytes(type == varString ? varpack::StringCell : varpack::OleStrCell, s.data(), s.size());
        return;
    }
    if (type == varArray) {
        const TVarArrayData& d = *TVariantAccess::Array(v);
        // The cell has no place for bounds, so other shapes are refused instead of losing them.
        if (d.ElementType == varByte && d.Low.size() == 1 && d.Low[0] == 0) {
            Bytes(varpack::BytesCell, d.Bytes.data(), d.Bytes.size());
            return;
        }
    }
    throw EVariantError("Variant of type (" + VarTypeAsText(v.VarType()) + ") cannot be packed");
}

Variant TVarPacker::Finish(size_t Columns)
{
    const size_t cells = Count();
    // Checked before anything is moved, so a raise leaves the run as it was; 12 cells in 5 columns
    // raise.
    if (cells > std::numeric_limits<uint32_t>::max() || Columns > std::numeric_limits<uint32_t>::max() ||
        (Columns == 0 ? cells != 0 : cells % Columns != 0))
        throw EVariantError("Variant values do not fill whole rows");
    static_assert(HeaderRoom == VpHeaderSize);
    // The cells stay where they were packed: the header goes in the room in
    // front of them, the texts after them, and the array takes the bytes.
    String bytes = std::move(FGrid);
    // An empty FGrid is what makes the next Grow try Reclaim.
    FGrid = String();
    bytes.resize(VpHeaderSize + cells * CellSize);
    const uint32_t header[2] = {static_cast<uint32_t>(cells), static_cast<uint32_t>(Columns)};
    std::memcpy(bytes.data(), header, VpHeaderSize);
    bytes.append(FTexts.data(), FTextSize);
    FNext = FLimit = nullptr;
    FTextSize = 0;
    Variant a = VarArrayCreate({0, -1}, varByte);
    TVarArrayData& data = *TVariantAccess::Array(a);
    // The array was created empty, so its upper bound is set by hand, while bytes still has its
    // size.
    data.High[0] = static_cast<int>(bytes.size()) - 1;
    data.Bytes = std::move(bytes);
    FHanded[1] = std::move(FHanded[0]);
    FHanded[0] = a;
    return a;
}

TVarPackReader::TVarPackReader(const Variant& Packed) : FPacked(Packed.Target())
{
    const String* bytes = VarArrayBytesRef(FPacked);
    if (!bytes || bytes->size() < VpHeaderSize) Damaged();
    uint32_t header[2];
    std::memcpy(header, bytes->data(), VpHeaderSize);
    FCells = header[0];
    FColumns = header[1];
    const size_t room = bytes->size() - VpHeaderSize;
    // Dividing the room avoids an overflow that multiplying the stored count could cause. A count
    // of 1000 needs 9000 bytes after the header.
    if (FCells > room / TVarPacker::CellSize || (FColumns == 0 ? FCells != 0 : FCells % FColumns != 0)) Damaged();
    FGrid = reinterpret_cast<const uint8_t*>(bytes->data()) + VpHeaderSize;
    FTexts = bytes->data() + VpHeaderSize + FCells * TVarPacker::CellSize;
    FTextSize = room - FCells * TVarPacker::CellSize;
}

Variant TVarPackReader::Value(size_t I) const
{
    // Code, Int and Text do not check the index themselves.
    if (I >= FCells) Damaged();
    const uint8_t code = Code(I);
    if (VpIsScalar(code)) {
        Variant v = TVariantAccess::Make(code);
        TVariantAccess::Int(v) = Int(I);
        return v;
    }
    switch (code) {
    case varpack::StringCell: case varpack::OleStrCell: {
        const std::string_view s = Text(I);
        return TVariantAccess::MakeString(code == varpack::StringCell ? varString : varOleStr, String(s));
    }
    case varpack::BytesCell: return VarArrayFromBytes(String(Text(I)));
    default: Damaged();
    }
}

void TVarPackReader::Damaged()
{
    throw EVariantError("Packed variant values are damaged");
}
