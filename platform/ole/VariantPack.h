#pragma once
// Runs of values packed into one byte array, each read back in place or as
// the variant it was packed from. For a caller that takes thousands of
// values once each (an export walking every row of a table): one array
// costs far less than thousands of variants made, looked at and freed.
//
// The array holds a header (the cell count and the columns, 4 bytes each),
// then one cell of 9 bytes per value, row after row: a code and 8 bytes.
// A value kept in a variant's own fields (Null, the numbers, dates,
// currency, Booleans, error codes) is its type code and those 8 bytes as
// the variant keeps them; a text or a byte array is a code of its own and
// the place of its bytes (offset and length, 4 bytes each) in the text part
// that follows the cells. Objects, references and arrays of anything but
// bytes do not pack.

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/ole/Variant.h"

// Codes of the cells that are not a variant's own type code. In a namespace
// of their own: they are the packer's words, not the class library's.
namespace varpack {
constexpr uint8_t StringCell = 0xF0;    // varString
constexpr uint8_t OleStrCell = 0xF1;    // varOleStr
constexpr uint8_t BytesCell = 0xF2;     // a one-dimensional byte array counted from 0
}  // namespace varpack

class TVarPacker {
public:
    static constexpr size_t CellSize = 9;

    TVarPacker() = default;
    TVarPacker(const TVarPacker&) = delete;
    TVarPacker& operator=(const TVarPacker&) = delete;

    // The values packed so far, and going back to an earlier count (a row
    // given up half-way).
    size_t Count() const { return FNext ? static_cast<size_t>(FNext - Base()) / CellSize : 0; }
    void Truncate(size_t Count);

    // The same cells V would pack to, for the usual values, made in place.
    void Null() { Scalar(static_cast<uint8_t>(varNull), 0); }
    void Integer(int Value) { Scalar(static_cast<uint8_t>(varInteger), static_cast<int64_t>(Value)); }
    void Double(double Value)
    {
        int64_t bits;
        std::memcpy(&bits, &Value, 8);
        Scalar(static_cast<uint8_t>(varDouble), bits);
    }
    void Text(const char* P, size_t N) { Bytes(varpack::StringCell, P, N); }
    // Any value; raises EVariantError for one that does not pack.
    void Value(const Variant& V);

    // The packed run as a byte array of Columns values a row; the packer
    // starts again empty. The cells are handed over, not copied: the array
    // takes the packer's own room, and a later run writes into the bytes of
    // an array handed over earlier once nobody else holds it (a walk's runs
    // then go round the same few buffers, never copied or zero-filled).
    Variant Finish(size_t Columns);

private:
    uint8_t* Cell()
    {
        if (FNext == FLimit) Grow();
        uint8_t* c = FNext;
        FNext += CellSize;
        return c;
    }
    void Scalar(uint8_t Code, int64_t Bits)
    {
        uint8_t* c = Cell();
        c[0] = Code;
        std::memcpy(c + 1, &Bits, 8);
    }
    void Bytes(uint8_t Code, const char* P, size_t N)
    {
        if (N > FTexts.size() - FTextSize) GrowTexts(N);
        if (N > 0) std::memcpy(FTexts.data() + FTextSize, P, N);
        const uint32_t at[2] = {static_cast<uint32_t>(FTextSize), static_cast<uint32_t>(N)};
        FTextSize += N;
        uint8_t* c = Cell();
        c[0] = Code;
        std::memcpy(c + 1, at, 8);
    }
    void Grow();
    void GrowTexts(size_t N);
    // Takes back as FGrid the bytes of an array handed over that only the
    // packer still holds; false when every one is held elsewhere.
    bool Reclaim();

    // The run's header (the cell count and the columns) is written in front
    // of the cells when the run is handed over.
    static constexpr size_t HeaderRoom = 8;
    uint8_t* Base() { return reinterpret_cast<uint8_t*>(FGrid.data()) + HeaderRoom; }
    const uint8_t* Base() const { return reinterpret_cast<const uint8_t*>(FGrid.data()) + HeaderRoom; }

    // Only their first cells or bytes are used; FTexts keeps its room from
    // run to run, FGrid goes with the array of each run handed over.
    String FGrid;                // the header's room, then the cells
    uint8_t* FNext = nullptr;    // where the next cell goes, in FGrid
    uint8_t* FLimit = nullptr;   // the end of FGrid's room
    String FTexts;               // the bytes of texts and byte arrays
    size_t FTextSize = 0;        // how many of them are used
    // The arrays of the last runs handed over: a walk holds the last one
    // while the next is packed, so the one before is the one taken back.
    Variant FHanded[2];
};

// Reads a packed run in place, holding the array while it lives. A byte
// array that is not a packed run, or whose cells point outside it, raises
// EVariantError.
class TVarPackReader {
public:
    TVarPackReader() = default;   // an empty run
    explicit TVarPackReader(const Variant& Packed);

    size_t Columns() const { return FColumns; }
    size_t Rows() const { return FColumns ? FCells / FColumns : 0; }
    size_t Count() const { return FCells; }

    // Cell I: its code (a variant type code, or one of the varpack cells),
    // its 8 bytes as a whole number or a double, the bytes of a text.
    uint8_t Code(size_t I) const { return CodeAt(CellAt(I)); }
    int64_t Int(size_t I) const { return IntAt(CellAt(I)); }
    double Double(size_t I) const { return DoubleAt(CellAt(I)); }
    std::string_view Text(size_t I) const
    {
        std::string_view text;
        if (!TryText(I, text)) Damaged();
        return text;
    }
    // The same, false rather than raising for bytes outside the run.
    bool TryText(size_t I, std::string_view& Text) const { return TryTextAt(CellAt(I), Text); }

    // The same read from where cell I lies (I < Count()), for a reader that
    // keeps the place of a cell and reads it later: one step less between
    // it and the value.
    const uint8_t* CellAt(size_t I) const { return FGrid + I * TVarPacker::CellSize; }
    size_t IndexOf(const uint8_t* Cell) const { return static_cast<size_t>(Cell - FGrid) / TVarPacker::CellSize; }
    static uint8_t CodeAt(const uint8_t* Cell) { return Cell[0]; }
    static int64_t IntAt(const uint8_t* Cell)
    {
        int64_t v;
        std::memcpy(&v, Cell + 1, 8);
        return v;
    }
    static double DoubleAt(const uint8_t* Cell)
    {
        double v;
        std::memcpy(&v, Cell + 1, 8);
        return v;
    }
    bool TryTextAt(const uint8_t* Cell, std::string_view& Text) const
    {
        uint32_t at[2];
        std::memcpy(at, Cell + 1, 8);
        if (at[0] > FTextSize || at[1] > FTextSize - at[0]) return false;
        Text = std::string_view(FTexts + at[0], at[1]);
        return true;
    }
    // Cell I as the variant it was packed from.
    Variant Value(size_t I) const;

private:
    [[noreturn]] static void Damaged();

    Variant FPacked;   // arrays are values: this one is shared, never changed
    const uint8_t* FGrid = nullptr;
    const char* FTexts = nullptr;
    size_t FCells = 0, FColumns = 0, FTextSize = 0;
};
