// The table stream: a dataset's exported field descriptors and all its
// records as a sequence of tagged values, written to and read from any
// stream or file.
//
// A null value is written as the single tag 13, so that it comes back as
// null; every non-null value keeps the layout older files have, and those
// files (which hold no tag 13) read as before.

#include <bit>
#include <cassert>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <typeinfo>

#include <fcntl.h>
#include <unistd.h>

#include "dao/DaoCommon.h"
#include "dao/DaoTableInternal.h"
#include "dao/DaoDatabase.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Forms.h"
#include "platform/db/Fields.h"
#include "platform/ole/VariantPack.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

namespace {

enum : uint8_t {
    tagEnd = 0, tagList = 1, tagInt8 = 2, tagInt16 = 3, tagInt32 = 4, tagExtended = 5, tagString = 6,
    tagFalse = 8, tagTrue = 9, tagLString = 12, tagNull = 13, tagWString = 18, tagInt64 = 19, tagUtf8 = 20
};

const char* const TypeNames[] = {
    "Unknown", "String", "SmallInt", "Integer", "Word", "Boolean", "Float", "Currency", "BCD", "Date", "Time",
    "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob", "Memo", "Graphic", "FmtMemo", "ParadoxOle", "dBaseOle",
    "TypedBinary", "Cursor", "FixedChar", "WideString", "LargeInt", "ADT", "Array", "Reference", "DataSet",
    "HugeBlob", "HugeClob", "Variant", "Interface", "Dispatch", "Guid", "SQLTimeStamp", "FMTBcdField"};

constexpr int BufferSize = 16384;

[[noreturn]] void InvalidValue() { throw EReadError("Invalid property value"); }

// 80-bit extended precision: 64-bit significand with its integer bit, then
// 15-bit exponent (bias 16383) and the sign.
void DoubleToExtended(double Value, uint8_t Out[10])
{
    uint64_t bits;
    std::memcpy(&bits, &Value, 8);
    const bool negative = (bits >> 63) != 0;
    int exp = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t frac = bits & ((uint64_t{1} << 52) - 1);
    uint64_t mant = 0;
    int e = 0;
    if (exp == 0 && frac == 0) {
        mant = 0;
        e = 0;
    } else if (exp == 0x7FF) {
        mant = (uint64_t{1} << 63) | (frac << 11);
        e = 0x7FFF;
    } else if (exp == 0) {
        // A subnormal double is a normal extended.
        int shift = 0;
        while ((frac & (uint64_t{1} << 52)) == 0) {
            frac <<= 1;
            ++shift;
        }
        mant = frac << 11;
        e = 1 - 1023 - shift + 16383;
    } else {
        mant = (uint64_t{1} << 63) | (frac << 11);
        e = exp - 1023 + 16383;
    }
    const uint16_t se = static_cast<uint16_t>(e | (negative ? 0x8000 : 0));
    // Little-endian throughout: the significand, then sign and exponent.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(Out, &mant, 8);
        std::memcpy(Out + 8, &se, 2);
    } else {
        for (int i = 0; i < 8; ++i) Out[i] = static_cast<uint8_t>(mant >> (8 * i));
        Out[8] = static_cast<uint8_t>(se & 0xFF);
        Out[9] = static_cast<uint8_t>(se >> 8);
    }
}

double ExtendedToDouble(const uint8_t In[10])
{
    uint64_t mant = 0;
    for (int i = 7; i >= 0; --i) mant = (mant << 8) | In[i];
    uint16_t se = static_cast<uint16_t>(In[8] | (In[9] << 8));
    const bool negative = (se & 0x8000) != 0;
    const int e = se & 0x7FFF;
    // The usual value came from a double: a normal significand whose low 11
    // bits are zero, in a double's normal range, is that double exactly, so
    // its bits are put together without the rounding below.
    const int exponent = e - 16383 + 1023;
    if ((mant >> 63) != 0 && (mant & 0x7FF) == 0 && e != 0x7FFF && exponent > 0 && exponent < 0x7FF) {
        const uint64_t bits = (uint64_t{negative} << 63) | (static_cast<uint64_t>(exponent) << 52) | ((mant << 1) >> 12);
        return std::bit_cast<double>(bits);
    }
    double v;
    if (e == 0x7FFF) {
        v = (mant << 1) == 0 ? HUGE_VAL : std::nan("");
    } else if (mant == 0) {
        v = 0.0;
    } else {
        // ldexp rounds the 64-bit significand to the nearest double once.
        v = std::ldexp(static_cast<long double>(mant), e - 16383 - 63);
    }
    return negative ? -v : v;
}

// Writes tagged values through a 16 KB buffer. A value is a handful of
// small pieces (a tag, a length, the bytes): each value finds room for all
// of them at once and puts them straight into a plain array.
class TStreamWriter {
public:
    explicit TStreamWriter(TStream* S) : FStream(S) {}
    ~TStreamWriter() noexcept(false)
    {
        if (std::uncaught_exceptions() == 0) Flush();
    }
    void Flush()
    {
        if (FLen > 0) FStream->WriteBuffer(FBuffer, static_cast<int>(FLen));
        FLen = 0;
    }
    void Bytes(const void* P, size_t N)
    {
        if (N > BufferSize - FLen) Flush();
        if (N > BufferSize) {
            FStream->WriteBuffer(P, static_cast<int>(N));
            return;
        }
        std::memcpy(FBuffer + FLen, P, N);
        FLen += N;
    }
    void Byte(uint8_t B)
    {
        *Room(1) = B;
        FLen += 1;
    }
    void Integer(int64_t V)
    {
        uint8_t* p = Room(5);
        if (V >= -128 && V <= 127) {
            p[0] = tagInt8;
            p[1] = static_cast<uint8_t>(static_cast<int8_t>(V));
            FLen += 2;
        } else if (V >= -32768 && V <= 32767) {
            p[0] = tagInt16;
            const int16_t s = static_cast<int16_t>(V);
            std::memcpy(p + 1, &s, 2);
            FLen += 3;
        } else {
            p[0] = tagInt32;
            const int32_t s = static_cast<int32_t>(V);
            std::memcpy(p + 1, &s, 4);
            FLen += 5;
        }
    }
    void Boolean(bool B) { Byte(B ? tagTrue : tagFalse); }
    void Float(double D)
    {
        uint8_t* p = Room(11);
        p[0] = tagExtended;
        DoubleToExtended(D, p + 1);
        FLen += 11;
    }
    // A text: ASCII as a short or long string, anything else as UTF-8.
    void Text(const String& S) { Text(S.data(), S.size()); }
    void Text(const char* P, size_t N)
    {
        if (IsAscii(P, N)) Raw(P, N);
        else Counted(tagUtf8, P, N);
    }
    // Bytes that are not text: a short or long string, never converted.
    void Raw(const std::string& S) { Raw(S.data(), S.size()); }
    void Raw(const char* P, size_t N)
    {
        if (N >= 256) {
            Counted(tagLString, P, N);
            return;
        }
        uint8_t* p = Room(N + 2);
        p[0] = tagString;
        p[1] = static_cast<uint8_t>(N);
        std::memcpy(p + 2, P, N);
        FLen += N + 2;
    }

private:
    // Room for N more bytes (N at most the buffer's size), flushing first
    // when the buffer cannot take them.
    uint8_t* Room(size_t N)
    {
        // The pieces of one value fit in the buffer whole: no caller asks for more.
        assert(N <= static_cast<size_t>(BufferSize) && FLen <= static_cast<size_t>(BufferSize));
        if (N > BufferSize - FLen) Flush();
        return reinterpret_cast<uint8_t*>(FBuffer) + FLen;
    }
    // A tag, a 4-byte length and the bytes.
    void Counted(uint8_t Tag, const char* P, size_t N)
    {
        // The length is written in four bytes.
        assert(N <= UINT32_MAX);
        uint8_t* p = Room(5);
        p[0] = Tag;
        const uint32_t n = static_cast<uint32_t>(N);
        std::memcpy(p + 1, &n, 4);
        FLen += 5;
        Bytes(P, N);
    }
    // Eight bytes at a time: most texts are a few words long.
    static bool IsAscii(const char* P, size_t N)
    {
        uint64_t bits = 0;
        for (; N >= 8; P += 8, N -= 8) {
            uint64_t w;
            std::memcpy(&w, P, 8);
            bits |= w;
        }
        for (; N > 0; ++P, --N) bits |= static_cast<unsigned char>(*P);
        return (bits & 0x8080808080808080ull) == 0;
    }

    TStream* FStream;
    char FBuffer[BufferSize];
    size_t FLen = 0;
};

// Reads tagged values through a 16 KB buffer; an early end is "Stream read error".
// A length the stream claims is checked against the bytes it still holds
// before anything is allocated for it, so a damaged length cannot ask for
// gigabytes. Release gives back the bytes read ahead, leaving the stream
// just past the last value taken: a second image behind the first reads next.
// At is kept at the stream position where the value being read begins, so
// that a refusal can say where the damage is.
class TStreamReader {
public:
    TStreamReader(TStream* S, int64_t& At) : FStream(S), FStart(S->GetPosition()), FAt(At)
    {
        const int64_t size = S->GetSize();
        FUnread = size > FStart ? static_cast<uint64_t>(size - FStart) : 0;
        FAt = FStart;
    }
    // The stream position of the next byte a value would take.
    int64_t Offset() const { return FStart + static_cast<int64_t>(FConsumed); }
    // A new value begins here.
    void Mark() { FAt = Offset(); }
    // The tag that begins a value.
    uint8_t Tag()
    {
        Mark();
        return Byte();
    }
    void Bytes(void* P, size_t N)
    {
        // Most values lie whole in the buffer.
        if (N <= FLen - FPos) {
            std::memcpy(P, FBuffer + FPos, N);
            FPos += N;
            FConsumed += N;
            return;
        }
        auto* out = static_cast<char*>(P);
        while (N > 0) {
            assert(FPos <= FLen && FLen <= static_cast<size_t>(BufferSize));
            if (FPos == FLen) Fill();
            size_t take = std::min(N, FLen - FPos);
            std::memcpy(out, FBuffer + FPos, take);
            FPos += take;
            FConsumed += take;
            out += take;
            N -= take;
        }
    }
    uint8_t Byte()
    {
        if (FPos < FLen) {
            ++FConsumed;
            return static_cast<uint8_t>(FBuffer[FPos++]);
        }
        uint8_t b;
        Bytes(&b, 1);
        return b;
    }
    // The tag of the value that comes next, left for it to read.
    uint8_t Peek()
    {
        Mark();
        if (FPos == FLen) Fill();
        return static_cast<uint8_t>(FBuffer[FPos]);
    }
    int64_t IntegerOf(uint8_t Tag)
    {
        switch (Tag) {
        case tagInt8: return static_cast<int8_t>(Byte());
        case tagInt16: { int16_t v; Bytes(&v, 2); return v; }
        case tagInt32: { int32_t v; Bytes(&v, 4); return v; }
        case tagInt64: { int64_t v; Bytes(&v, 8); return v; }
        default: InvalidValue();
        }
    }
    int64_t Integer() { return IntegerOf(Tag()); }
    bool BooleanOf(uint8_t Tag) { return Tag == tagTrue; }
    double FloatOf(uint8_t Tag)
    {
        if (Tag == tagExtended) {
            uint8_t ext[10];
            Bytes(ext, 10);
            return ExtendedToDouble(ext);
        }
        return static_cast<double>(IntegerOf(Tag));
    }
    // A text value; Raw keeps the bytes of short and long strings as they are.
    String TextOf(uint8_t Tag, bool Raw)
    {
        switch (Tag) {
        case tagString: {
            std::string s = Counted(Byte(), 1);
            return Raw ? s : FromCodePage(s);
        }
        case tagLString: case tagUtf8: {
            std::string s = Counted(Length(), 1);
            if (Tag == tagUtf8) {
                if (!Raw) return s;
                // Older files carried blob bytes as UTF-8 converted from the code page.
                try {
                    return Utf8ToGbk(s);
                } catch (const Exception&) {
                    return s;
                }
            }
            return Raw ? s : FromCodePage(s);
        }
        case tagWString: {
            const std::string units = Counted(Length(), 2);
            std::u32string cps;
            cps.reserve(units.size() / 2);
            auto unit = [&](size_t i) {
                return static_cast<char32_t>(static_cast<uint8_t>(units[2 * i]) |
                                             (static_cast<uint8_t>(units[2 * i + 1]) << 8));
            };
            const size_t n = units.size() / 2;
            for (size_t i = 0; i < n; ++i) {
                char32_t c = unit(i);
                const bool high = c >= 0xD800 && c < 0xDC00;
                const bool low = c >= 0xDC00 && c < 0xE000;
                if (high && i + 1 < n && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000)
                    c = 0x10000 + ((c - 0xD800) << 10) + (unit(++i) - 0xDC00);
                else if (high || low)
                    c = 0xFFFD;   // half a pair stands for no character
                cps.push_back(c);
            }
            String s = FromCodePoints(cps);
            return Raw ? Utf8ToGbk(s) : s;
        }
        default: InvalidValue();
        }
    }
    String Text() { return TextOf(Tag(), false); }
    bool Boolean() { return BooleanOf(Tag()); }
    void ListStart()
    {
        if (Tag() != tagList) InvalidValue();
    }
    // Steps the stream back over the bytes read ahead and not used.
    void Release()
    {
        const size_t ahead = FLen - FPos;
        if (ahead > 0) FStream->Seek(-static_cast<int64_t>(ahead), soCurrent);
        FUnread += ahead;
        FLen = FPos = 0;
        // The stream stands just past the last byte handed out.
        assert(FStream->GetPosition() == Offset());
    }

private:
    // A text in the system code page; plain ASCII, the usual short value,
    // reads the same in both and needs no conversion.
    static String FromCodePage(const std::string& Bytes)
    {
        for (unsigned char c : Bytes)
            if (c >= 0x80) return GbkToUtf8(Bytes);
        return Bytes;
    }
    uint32_t Length()
    {
        uint32_t n;
        Bytes(&n, 4);
        return n;
    }
    // Count items of Size bytes each, refused before allocating when the
    // stream cannot hold them.
    std::string Counted(uint64_t Count, uint64_t Size)
    {
        if (Count * Size > FUnread + (FLen - FPos)) throw EReadError("Stream read error");
        std::string s(static_cast<size_t>(Count * Size), '\0');
        Bytes(s.data(), s.size());
        return s;
    }
    void Fill()
    {
        int n = FStream->Read(FBuffer, BufferSize);
        if (n <= 0) throw EReadError("Stream read error");
        FLen = static_cast<size_t>(n);
        FPos = 0;
        FUnread -= std::min<uint64_t>(FUnread, FLen);
        // The stream stands past the bytes handed out and those the buffer
        // holds, no further: Release steps back over the latter alone.
        assert(FLen <= static_cast<size_t>(BufferSize));
        assert(FStream->GetPosition() == Offset() + static_cast<int64_t>(FLen));
    }
    TStream* FStream;
    const int64_t FStart;     // where the image begins in the stream
    uint64_t FConsumed = 0;   // bytes handed out since
    int64_t& FAt;
    char FBuffer[BufferSize];
    size_t FPos = 0;
    size_t FLen = 0;
    uint64_t FUnread = 0;   // bytes the stream holds beyond the buffer
};

// Where a refusal happened: the file (when read from one) and the byte
// (when the refusal is about one).
String ReadPlace(const String& FileName, int64_t At)
{
    String where = FileName.empty() ? String() : " in \"" + FileName + "\"";
    return At < 0 ? where : where + " at byte " + IntToStr(At);
}

bool IsIntegerKind(TFieldType T) { return T == ftSmallint || T == ftInteger || T == ftWord || T == ftAutoInc || T == ftLargeint; }
bool IsFloatKind(TFieldType T) { return T == ftFloat || T == ftDate || T == ftTime || T == ftDateTime; }
bool IsRawKind(TFieldType T)
{
    return T == ftBlob || T == ftGraphic || T == ftTypedBinary || T == ftBytes || T == ftVarBytes;
}

// The settings of a field that a stream's descriptor carries.
struct TFieldProps {
    TField* Field = nullptr;
    String Label, Mask;
    int Width = 0;
    bool Required = false, ReadOnly = false;

    static TFieldProps Of(TField* F)
    {
        return {F, F->GetDisplayLabel() == F->GetFieldName() ? String() : F->GetDisplayLabel(), F->GetEditMask(),
                F->GetDisplayWidth(), F->Required, F->GetReadOnly()};
    }
    void Apply() const
    {
        Field->SetDisplayLabel(Label);
        Field->SetEditMask(Mask);
        Field->SetDisplayWidth(Width);
        Field->Required = Required;
        Field->SetReadOnly(ReadOnly);
    }
};

// One exported field and how its value is written.
struct TExportedField {
    enum TRead { ByField, AsInteger, AsBoolean, AsFloat, AsText };
    TField* Field;
    TRead Read;

    static TExportedField Of(TField* F)
    {
        const TFieldType t = F->GetDataType();
        TRead read = ByField;
        if (dynamic_cast<TIntegerField*>(F) && t != ftLargeint) read = AsInteger;
        else if (dynamic_cast<TBooleanField*>(F)) read = AsBoolean;
        else if (dynamic_cast<TFloatField*>(F) && (t == ftFloat || t == ftCurrency || t == ftBCD)) read = AsFloat;
        // A plain text field answers its cached text as it stands.
        else if (typeid(*F) == typeid(TStringField) && t == ftString) read = AsText;
        return {F, read};
    }

    void Write(TStreamWriter& W, TValueBuffer& Native) const
    {
        if (Read == AsText || Read == ByField) {
            WriteByField(W);
            return;
        }
        const bool got = Field->GetData(Native);
        WriteNative(W, got, !got && Field->IsNull(), Native);
    }

    // The same value taken straight from the record's cached value, which is
    // what the field reads when the table hands it over unchanged (no
    // translation, no encryption): the bytes go to the stream without the
    // field's copies.
    void WriteCached(TStreamWriter& W, TDaoValue& Value, TFieldType Stored, bool Guid, TValueBuffer& Native) const
    {
        switch (Read) {
        case ByField: WriteByField(W); return;
        case AsText:
            if (Stored != ftString) WriteByField(W);
            else if (Value.IsNull()) W.Byte(tagNull);
            else W.Text(Value.Text());
            return;
        default: {
            // The table hands a field its value in the stored column's form.
            const bool got = Value.Native(Stored, Guid, Native);
            WriteNative(W, got, !got && Value.IsNull(), Native);
        }
        }
    }

    // How a value a run of rows hands over can go to the stream without
    // the record buffer; None when this field needs the record's field.
    enum TFromRow : uint8_t { FromRowNone, FromRowFloat, FromRowText, FromRowInteger, FromRowBoolean, FromRowCached };

    // Which way a value of this field, stored in a column of type Stored,
    // is written from a run of rows.
    TFromRow FromRow(TFieldType Stored) const
    {
        const TFieldType t = Field->GetDataType();
        switch (Read) {
        case ByField: return FromRowNone;
        case AsText: return Stored == ftString ? FromRowText : FromRowNone;
        case AsFloat:
            return Stored == ftFloat || Stored == ftCurrency || Stored == ftBCD ? FromRowFloat : FromRowCached;
        case AsBoolean: return Stored == ftBoolean ? FromRowBoolean : FromRowCached;
        case AsInteger:
            return Stored == t && (t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc) ? FromRowInteger
                                                                                                       : FromRowCached;
        }
        return FromRowNone;
    }

    // Value I of a packed run of rows, written with the bytes WriteCached
    // writes once the row is in the record buffer. The usual values (a
    // double in a number column, a text in a text column, an integer, a
    // Boolean, a null) go to the stream as they are; anything else is made
    // the variant it was packed from and cached first, as the record buffer
    // would cache it.
    void WriteFromRow(TStreamWriter& W, TFromRow Way, const TVarPackReader& Cells, size_t I, TFieldType Stored,
                      bool Guid, TDaoValue& Scratch, TValueBuffer& Native) const
    {
        const uint8_t code = Cells.Code(I);
        switch (Way) {
        case FromRowFloat:
            if (code == varDouble) {
                W.Float(Cells.Double(I));
                return;
            }
            break;
        case FromRowText:
            if (code == varpack::StringCell) {
                // An empty text is what a null caches to.
                const std::string_view s = Cells.Text(I);
                if (s.empty()) W.Byte(tagNull);
                else W.Text(s.data(), s.size());
                return;
            }
            break;
        case FromRowInteger:
            if (code == varInteger || code == varSmallint || code == varInt64) {
                // The column's width, as the field holds it.
                const int64_t v = Cells.Int(I);
                W.Integer(Stored == ftSmallint ? static_cast<int16_t>(v)
                          : Stored == ftWord   ? static_cast<uint16_t>(v)
                                               : static_cast<int32_t>(v));
                return;
            }
            break;
        case FromRowBoolean:
            if (code == varBoolean) {
                W.Boolean(Cells.Int(I) != 0);
                return;
            }
            break;
        default: break;
        }
        if (code == varNull || code == varEmpty) {
            W.Byte(tagNull);
            return;
        }
        // A value that does not convert is left empty, as the record buffer leaves it.
        try {
            DaoCacheValue(Cells.Value(I), Stored, Scratch);
        } catch (const Exception&) {
            Scratch.Clear();
        }
        WriteCached(W, Scratch, Stored, Guid, Native);
    }

private:
    // A number or Boolean read as the native value the field holds.
    void WriteNative(TStreamWriter& W, bool Got, bool Null, const TValueBuffer& Native) const
    {
        if (!Got) {
            // A value the field cannot read is written as what its getter
            // answers then (0, False, 0.0); only a true null is a null.
            if (Null) W.Byte(tagNull);
            else if (Read == AsInteger) W.Integer(0);
            else if (Read == AsBoolean) W.Boolean(false);
            else W.Float(0.0);
            return;
        }
        switch (Read) {
        case AsInteger: {
            const TFieldType t = Field->GetDataType();
            int v = t == ftSmallint ? ValueBufferAs<int16_t>(Native)
                    : t == ftWord   ? ValueBufferAs<uint16_t>(Native)
                                    : ValueBufferAs<int32_t>(Native);
            W.Integer(v);
            return;
        }
        case AsBoolean: W.Boolean(ValueBufferAs<int16_t>(Native) != 0); return;
        case AsFloat: W.Float(ValueBufferAs<double>(Native)); return;
        default: assert(false);
        }
    }

    void WriteByField(TStreamWriter& W) const
    {
        TField* f = Field;
        if (f->IsNull()) {
            W.Byte(tagNull);
            return;
        }
        TFieldType t = f->GetDataType();
        if (IsIntegerKind(t)) W.Integer(f->GetAsInteger());
        else if (t == ftBoolean) W.Boolean(f->GetAsBoolean());
        else if (t == ftFloat || t == ftCurrency || t == ftBCD) W.Float(f->GetAsFloat());
        else if (t == ftDate || t == ftTime || t == ftDateTime) W.Float(f->GetAsDateTime());
        else if (IsRawKind(t)) W.Raw(f->GetAsString());
        else W.Text(f->GetAsString());
    }
};

// A field whose values a run of direct appends puts straight into the
// insert buffer's column: floats and texts, the usual bulk of a table.
struct TDirectStore {
    enum TKind : uint8_t { None, Float, Text } Kind = None;
    size_t Column = 0;
    int Size = 0;                 // a text's size in characters, 0 for none
    bool Transliterate = false;   // a text goes through the table's Translate
};

// Which fields of a run of direct appends take their values straight into
// the insert buffer, and where; Types and Guids are the table's columns.
std::vector<TDirectStore> DirectStores(const std::vector<TFieldProps>& Descriptors, const std::vector<TFieldType>& Types,
                                       const std::vector<bool>& Guids, bool Direct)
{
    std::vector<TDirectStore> stores(Descriptors.size());
    if (!Direct) return stores;
    // A type and a GUID mark for every column of the table.
    assert(Guids.size() == Types.size());
    for (size_t n = 0; n < Descriptors.size(); ++n) {
        TField* f = Descriptors[n].Field;
        const int no = f->GetFieldNo();
        // Only fields of exactly these classes: another class may set its value its own way.
        if (f->FieldKind != fkData || f->GetReadOnly() || f->OnValidate || f->OnChange || no <= 0 ||
            static_cast<size_t>(no) > Types.size())
            continue;
        const size_t column = static_cast<size_t>(no - 1);
        TDirectStore& s = stores[n];
        if (typeid(*f) == typeid(TFloatField) && f->GetDataType() == ftFloat && Types[column] == ftFloat) {
            const auto* ff = static_cast<TFloatField*>(f);
            // A range to check is left to the field.
            if (ff->MinValue != 0 || ff->MaxValue != 0) continue;
            s.Kind = TDirectStore::Float;
        } else if (typeid(*f) == typeid(TStringField) && f->GetDataType() == ftString &&
                   Types[column] == ftString && !Guids[column]) {
            s.Kind = TDirectStore::Text;
            s.Size = f->GetSize();
            s.Transliterate = static_cast<TStringField*>(f)->Transliterate;
        } else {
            continue;
        }
        s.Column = column;
    }
    return stores;
}

// The file a table stream is written to, handing each megabyte written to
// the disk as it goes and making it durable on a thread of its own while
// the table reads on: the sync that ends the write (so that a crash leaves
// the old file or the whole new one) then waits for the last part only,
// not for the whole file.
class TWriteBehind : public TStream {
public:
    explicit TWriteBehind(TFileStream& File) : FFile(File), FHandle(File.GetHandle()) {}
    ~TWriteBehind() override { Stop(); }
    TWriteBehind(const TWriteBehind&) = delete;
    TWriteBehind& operator=(const TWriteBehind&) = delete;

    int Read(void*, int) override { return 0; }
    int Write(const void* Buffer, int Count) override
    {
        const int n = FFile.Write(Buffer, Count);
        FWritten += n;
        if (FWritten - FStarted >= WriteBehindChunk) {
            // Only a start: the syncs below, and the one that ends the write,
            // see a write the disk refuses.
            ::sync_file_range(FHandle, FStarted, FWritten - FStarted, SYNC_FILE_RANGE_WRITE);
            FStarted = FWritten;
            AskSync();
        }
        return n;
    }
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override { return FFile.Seek(Offset, Origin); }
    int64_t GetSize() override { return FFile.GetSize(); }

    // Waits for the sync under way. A sync that failed marks the file failed:
    // the file's own sync may no longer report that error, and Commit must
    // not put a file in place that did not reach the disk whole.
    void Finish()
    {
        Stop();
        if (FError != 0) FFile.SetFailed(FError);
    }

private:
    void AskSync()
    {
        std::lock_guard<std::mutex> lock(FMutex);
        ++FWanted;
        if (!FSyncer.joinable()) FSyncer = std::thread([this] { SyncWhileAsked(); });
        FWake.notify_one();
    }

    // Syncs once for however many megabytes were handed over since the
    // last sync began; stops without a further sync when the write is over
    // (the sync that ends the write covers the rest).
    void SyncWhileAsked()
    {
        std::unique_lock<std::mutex> lock(FMutex);
        for (;;) {
            FWake.wait(lock, [this] { return FStop || FWanted != FDone; });
            if (FStop) return;
            const uint64_t wanted = FWanted;
            lock.unlock();
            const int error = ::fdatasync(FHandle) == 0 ? 0 : errno;
            lock.lock();
            if (error != 0 && FError == 0) FError = error;
            FDone = wanted;
        }
    }

    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FStop = true;
            FWake.notify_one();
        }
        if (FSyncer.joinable()) FSyncer.join();
    }

    static constexpr int64_t WriteBehindChunk = 1 << 20;
    TFileStream& FFile;
    const int FHandle;
    int64_t FStarted = 0;   // the file is new: it is written from its start
    int64_t FWritten = 0;
    std::mutex FMutex;
    std::condition_variable FWake;
    std::thread FSyncer;
    uint64_t FWanted = 0;   // megabytes handed over
    uint64_t FDone = 0;     // of them, synced
    bool FStop = false;
    int FError = 0;         // the first failed sync's reason
};

}  // namespace

// ---- writing -------------------------------------------------------------------------------------------------

// A long export keeps the program's windows answering when the table asks for it.
void TDaoTable::PumpMessages()
{
    if (ProcessMessages && Application) Application->ProcessMessages();
}

void TDaoTable::WriteTableStream(TStream* Stream)
{
    if (!GetActive() || IsEmpty() || GetRecordCount() == 0) return;
    std::vector<TField*> fields;
    for (int i = 0; i < GetFields()->Count(); ++i) {
        TField* f = GetFields()->Fields(i);
        if (f->FieldKind == fkData && f->GetVisible()) fields.push_back(f);
    }
    TBookmark bookmark = GetBookmark();
    DisableControls();
    // The table goes back to its record and its controls wake up however the write ends.
    auto restore = guard::on_exit([&] {
        IgnoreFailure([&] {
            if (!bookmark.empty()) GotoBookmark(bookmark);
        });
        EnableControls();
    });
    // Numbers and Booleans are read once, as the native value the field
    // holds, into one buffer for the whole walk; the rest through the field.
    std::vector<TExportedField> exported;
    for (TField* f : fields) exported.push_back(TExportedField::Of(f));
    const bool byRows = ExportsByRows(bookmark);
    // When nothing can look at the record buffer during the write (no
    // progress event, no messages pumped) and every value can be written
    // from what a run of rows hands over, the rows come packed and go
    // straight to the stream; otherwise they go through the record buffer.
    struct TRowColumn {
        const TExportedField* Exported;
        TExportedField::TFromRow Way;
        size_t Column;
        TFieldType Stored;
        bool Guid;
    };
    std::vector<TRowColumn> columns;
    const size_t columnCount = FFieldTypes.size();
    bool packed = byRows && !OnExportProgress && !ProcessMessages && columnCount > 0;
    for (const TExportedField& e : exported) {
        if (!packed) break;
        const int i = e.Field->GetFieldNo() - 1;
        const size_t column = static_cast<size_t>(i);
        if (i < 0 || column >= columnCount) {
            packed = false;
            break;
        }
        const TExportedField::TFromRow way = e.FromRow(FFieldTypes[column]);
        if (way == TExportedField::FromRowNone) packed = false;
        columns.push_back({&e, way, column, FFieldTypes[column], FGuidFields[column]});
    }
    // Written from the rows, every field has its column.
    assert(!packed || columns.size() == exported.size());
    // The count above may be stale: another table on the same engine
    // table can have emptied it. What the walk finds decides, so a table
    // with no rows left writes nothing rather than a header without records.
    static const TDispatchName getRowsPacked("GetRowsPacked");
    static const std::vector<Variant> rowsAtOnce{Variant(256)};
    TVarPackReader cells;
    size_t rowCount = 0, row = 0;
    auto readRows = [&] {
        row = 0;
        cells = TVarPackReader(Rs().Call(getRowsPacked, rowsAtOnce));
        rowCount = cells.Rows();
        // A run of another shape goes through the record buffer, and so do
        // the runs after it.
        if (cells.Columns() != columnCount) packed = false;
    };
    if (byRows) {
        CheckBrowseMode();
        if (RecordsetEmpty()) return;
        Rs().Call(daomember::kMoveFirst);
        readRows();
        if (rowCount == 0) return;
    } else {
        First();
        if (GetEOF()) return;
    }
    TStreamWriter w(Stream);
    w.Bytes("TPF0", 4);
    w.Byte(tagList);
    for (TField* f : fields) {
        PumpMessages();
        w.Text(f->GetFieldName());
        int type = static_cast<int>(f->GetDataType());
        w.Text(type >= 0 && type < static_cast<int>(std::size(TypeNames)) ? TypeNames[type] : "Unknown");
        w.Integer(f->GetSize());
        w.Text(f->GetDisplayLabel());
        w.Text(f->GetEditMask());
        w.Integer(f->GetDisplayWidth());
        w.Boolean(f->Required);
        w.Boolean(f->GetReadOnly());
    }
    w.Byte(tagEnd);
    const int total = GetRecordCount() - 1;
    int counter = 0;
    w.Byte(tagList);
    TValueBuffer native;
    // Read by rows, each row's values go into the record buffer the fields
    // read, so that every value is written exactly as the walk would write it.
    TDaoRecord* shown = byRows ? RecordOf(ActiveBuffer()) : nullptr;
    TDaoValue scratch;
    while (byRows ? row < rowCount : !GetEOF()) {
        if (packed) {
            const size_t first = row++ * columnCount;
            for (const TRowColumn& c : columns)
                c.Exported->WriteFromRow(w, c.Way, cells, first + c.Column, c.Stored, c.Guid, scratch, native);
        } else {
            if (byRows) CacheRow(cells, row++, shown);
            if (OnExportProgress) OnExportProgress(counter, total);
            for (const TExportedField& e : exported) {
                PumpMessages();
                const int i = e.Field->GetFieldNo() - 1;
                if (byRows && i >= 0 && static_cast<size_t>(i) < shown->Values().size())
                    e.WriteCached(w, shown->Values()[static_cast<size_t>(i)], FFieldTypes[static_cast<size_t>(i)],
                                  FGuidFields[static_cast<size_t>(i)], native);
                else
                    e.Write(w, native);
            }
        }
        ++counter;
        if (!byRows) Next();
        else if (row == rowCount && !Rs().Get(daomember::kEOF).AsBoolean()) readRows();
        FDatabase->EngineIdle();
    }
    w.Byte(tagEnd);
}

bool TDaoTable::ExportsByRows(const TBookmark& Bookmark)
{
    return !Bookmark.empty() && CachesRowsAsTheyCome() && !FilteredByEvent() && !HasCalcFields() && !BeforeScroll &&
           !AfterScroll && !Translation && ActiveBuffer();
}

void TDaoTable::WriteTableStreamFile(const String& FileName)
{
    // An empty table leaves no file; otherwise the file is written beside the
    // old one and replaces it only once the whole image is there.
    if (!GetActive() || IsEmpty() || GetRecordCount() == 0) {
        if (FileExists(FileName)) DeleteFile(FileName);
        return;
    }
    TFileStream file(FileName, fmCreate);
    {
        TWriteBehind behind(file);
        WriteTableStream(&behind);
        behind.Finish();
    }
    const bool written = file.GetSize() > 0;
    file.Commit();
    // The rows were gone by the time the walk began: the table was empty after all.
    if (!written) DeleteFile(FileName);
}

// ---- reading -------------------------------------------------------------------------------------------------

void TDaoTable::ReadTableStream(TStream* Stream, int Mode) { ReadTableStreamFrom(Stream, Mode, String(), false); }

void TDaoTable::ReadWholeTableStream(TStream* Stream, int Mode) { ReadTableStreamFrom(Stream, Mode, String(), true); }

void TDaoTable::ReadTableStreamFrom(TStream* Stream, int Mode, const String& FileName, bool Whole)
{
    if (!GetActive()) DaoError("Cannot load data to Table!\r\nTable is not opened!");
    int64_t at = -1;
    // The table is already put back when these are caught. A refusal of
    // damaged bytes (a value cut short or of the wrong kind, a text that does
    // not convert, a number a field cannot hold) says where it is, so that
    // the damaged file can be found and looked at.
    try {
        ReadTableImage(Stream, Mode, at, Whole);
    } catch (const std::bad_alloc&) {
        // Every claimed length is bounded by the stream; what still does not
        // fit in memory is refused as a read error.
        throw EReadError("Out of memory reading the table stream" + ReadPlace(FileName, at));
    } catch (Exception& E) {
        // The silent abort and the engine's own errors pass as they are.
        const bool aboutBytes = dynamic_cast<EStreamError*>(&E) || dynamic_cast<EConvertError*>(&E) ||
                                dynamic_cast<EDatabaseError*>(&E);
        if (aboutBytes && at >= 0) E.Message += ReadPlace(FileName, at);
        throw;
    }
}

void TDaoTable::ReadTableImage(TStream* Stream, int Mode, int64_t& At, bool Whole)
{
    TStreamReader r(Stream, At);
    // Whatever happens, the stream is left just past the bytes that were read.
    auto release = guard::on_exit([&] { IgnoreFailure([&] { r.Release(); }); });
    char signature[4];
    r.Bytes(signature, 4);
    if (std::memcmp(signature, "TPF0", 4) != 0) throw EFilerError("Invalid stream format");
    int64_t version = 100;
    if (r.Peek() != tagList) version = r.Integer();
    // Every descriptor is checked before anything in the table changes.
    r.ListStart();
    std::vector<TFieldProps> descriptors;
    while (r.Peek() != tagEnd) {
        TFieldProps d;
        String name = r.Text();
        r.Text();                       // type name: the field's own type decides
        r.Integer();                    // size
        d.Label = r.Text();
        d.Mask = r.Text();
        d.Width = static_cast<int>(r.Integer());
        d.Required = r.Boolean();
        d.ReadOnly = r.Boolean();
        if (version >= 250) r.Text();
        d.Field = FindField(name);
        if (!GetFieldDefs()->HasDef(name) || !d.Field) {
            // A table of another layout is no damage at a place: its message stays as it is.
            At = -1;
            DaoError("Cannot load data to Table!\r\nTable has different structure!");
        }
        descriptors.push_back(d);
    }
    r.Tag();
    At = -1;
    CheckBrowseMode();
    TBookmark bookmark = GetBookmark();
    std::vector<TFieldProps> saved;
    for (const TFieldProps& d : descriptors) saved.push_back(TFieldProps::Of(d.Field));
    DisableControls();
    auto enable = guard::on_exit([&] { EnableControls(); });
    // A failed read takes back everything it did: its own transaction is
    // rolled back and the fields get their old settings again.
    auto restoreFields = guard::on_failure([&] {
        for (const TFieldProps& p : saved) p.Apply();
    });
    FDatabase->BeginTrans();
    auto rollback = guard::on_failure([&] {
        if (GetState() == dsInsert || GetState() == dsEdit) IgnoreFailure([&] { Cancel(); });
        IgnoreFailure([&] { FDatabase->RollbackTrans(); });
    });
    if (Mode == 1) DeleteAllRecords();
    for (const TFieldProps& d : descriptors) d.Apply();
    r.ListStart();
    // A stream that describes no fields holds no records: with nothing to
    // read per record, anything but the list's end is damage.
    if (descriptors.empty() && r.Peek() != tagEnd) InvalidValue();
    int counter = 0;
    // Without anything to watch each record's insert and post, the records
    // after the first go to the engine from the one insert buffer.
    const bool direct = AppendsDirectly();
    // Nor can anything see a value being set then: plain floats and texts go
    // straight into the insert buffer, as the field would put them there.
    // A progress event between records could change the fields' settings
    // that this is decided on, so with one every value goes through its field.
    const std::vector<TDirectStore> stores =
        DirectStores(descriptors, FFieldTypes, FGuidFields, direct && !OnImportProgress);
    bool appending = false;
    while (r.Peek() != tagEnd) {
        At = -1;
        if (OnImportProgress) OnImportProgress(counter);
        if (appending) {
            StartDirectRecord();
        } else {
            Append();
            appending = direct;
        }
        TDaoRecord* rec = direct ? RecordOf(ActiveBuffer()) : nullptr;
        bool stored = false;
        for (size_t n = 0; n < descriptors.size(); ++n) {
            TField* f = descriptors[n].Field;
            const uint8_t tag = r.Tag();
            if (const TDirectStore& s = stores[n]; s.Kind != TDirectStore::None) {
                // What the field's setter and the table's SetFieldData do
                // when no event, calculated field or control is there to run.
                // Only a run of direct appends has such fields, and each
                // names a column of the insert buffer.
                assert(rec && s.Column < rec->Values().size() && s.Column < rec->Changed.size());
                TDaoValue& value = rec->Values()[s.Column];
                if (tag == tagNull) {
                    value.Clear();
                } else if (s.Kind == TDirectStore::Float) {
                    const double v = r.FloatOf(tag);
                    if (std::isnan(v)) f->SetAsFloat(v);   // refused by the field, with its message
                    value.SetFloat(v);
                } else {
                    String v = r.TextOf(tag, false);
                    // The size counts characters, never more than the bytes.
                    if (s.Size > 0 && v.size() > static_cast<size_t>(s.Size) && Length(v) > s.Size)
                        v = Copy(v, 1, s.Size);
                    if (s.Transliterate) {
                        String out;
                        Translate(v, out, true);
                        v = std::move(out);
                    }
                    value.SetText(std::move(v));
                }
                rec->Changed[s.Column] = 1;
                stored = true;
                continue;
            }
            const TFieldType t = f->GetDataType();
            if (tag == tagNull) {
                if (!f->GetReadOnly()) f->Clear();
                continue;
            }
            if (IsIntegerKind(t)) {
                int64_t v = r.IntegerOf(tag);
                if (!f->GetReadOnly()) f->SetAsInteger(static_cast<int>(v));
            } else if (t == ftBoolean) {
                bool v = r.BooleanOf(tag);
                if (!f->GetReadOnly()) f->SetAsBoolean(v);
            } else if (IsFloatKind(t)) {
                double v = r.FloatOf(tag);
                if (f->GetReadOnly()) continue;
                if (t == ftFloat) f->SetAsFloat(v);
                else f->SetAsDateTime(v);
            } else if (t == ftCurrency || t == ftBCD) {
                // Amounts are kept to four decimals, halves to even.
                double v = std::nearbyint(r.FloatOf(tag) * 10000.0) / 10000.0;
                if (!f->GetReadOnly()) f->SetAsCurrency(v);
            } else {
                String v = r.TextOf(tag, IsRawKind(t));
                if (!f->GetReadOnly()) f->SetAsString(v);
            }
        }
        if (stored) SetModified(true);
        // What the engine refuses on posting is about the record, not about a place in the bytes.
        At = -1;
        if (appending) PostDirectly();
        else Post();
        FDatabase->EngineIdle();
        ++counter;
    }
    r.Tag();
    // A value misread (a damaged tag taken for a Boolean, say) puts the
    // records out of step, and an end-of-list byte inside a value can end
    // them early: what the image leaves of a whole stream shows it.
    if (Whole && r.Offset() != Stream->GetSize()) {
        r.Mark();
        throw EReadError("Stream read error: " + IntToStr(Stream->GetSize() - r.Offset()) +
                         " bytes follow the end of the records");
    }
    At = -1;
    if (appending) {
        // The run ends as the last post would have left it: browsing, on
        // the last record added (new records stay at the recordset's end).
        // The recordset stays where it stood before the first AddNew, which
        // for a table that was empty is on no record at all.
        GotoRecordsetBookmark(DaoBookmarkToInt(Rs().Get(daomember::kLastModified)));
        SetState(dsBrowse);
        Last();
    }
    FDatabase->CommitTrans();
    rollback.Dismiss();
    if (Mode == 0 && !bookmark.empty()) IgnoreFailure([&] { GotoBookmark(bookmark); });
}

void TDaoTable::ReadTableStreamFile(const String& FileName, int Mode)
{
    if (!GetActive()) DaoError("Cannot load data to Table!\r\nTable is not opened!");
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    ReadTableStreamFrom(&file, Mode, FileName, true);
}
