#pragma once
// The bytes of remote dispatch: how requests, answers and the values in them
// are laid out on the socket between an automation client and a server in
// another process. Nothing here knows what the served object is.
//
// Every message is a frame: a 32-bit little-endian length, then that many
// bytes. Numbers inside are little-endian; a text is a 32-bit byte count and
// its UTF-8 bytes. A value is its 16-bit type code followed by its contents:
//     empty, null                 nothing
//     integer types               64-bit signed (range-checked on reading)
//     boolean                     one byte, 0 or 1
//     single, double, date        64-bit IEEE bits (exact round trip)
//     currency                    the 64-bit scaled amount
//     error code                  32-bit signed (an omitted argument stays omitted)
//     string, wide string         text
//     dispatch                    64-bit object id of the server, 0 for none
//     array                       dimension count (8 bit), low/high bound per
//                                 dimension (32-bit each), then a one-dimensional
//                                 byte array as one text of bytes, any other
//                                 array as its elements, each a whole value,
//                                 the first dimension varying fastest.
// A reader never trusts a count: everything it would allocate is bounded by
// the bytes that remain in the frame, and nesting is bounded too.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ole/Dispatch.h"

LORVANE_DECLARE_EXCEPTION(ERemoteMalformed, Exception)

namespace remotewire {

constexpr uint32_t kMagic = 0x4456524Cu;   // "LRVD"
constexpr uint32_t kVersion = 2;
// The largest frame either side accepts.
constexpr uint32_t kMaxFrame = 32u * 1024u * 1024u;
constexpr int kMaxDepth = 32;
// The most elements one array may have (byte arrays are bounded by the frame).
constexpr uint64_t kMaxElements = 4u * 1024u * 1024u;
constexpr int kMaxDims = 8;
constexpr uint32_t kMaxArgs = 1024;

// Requests (client to server) and answers (server to client) start with one of these.
enum TOp : uint8_t {
    // u32 magic, u32 version; answered by opHello, u32 magic, u32 version,
    // u64 root object, text source, then, from a server that names any, u32
    // count and the names (texts) of the members whose answer is always an
    // object or an error: a client may name their answer before it comes.
    opHello = 1,
    opInvoke = 2,    // u64 object, u8 kind, text name, u32 count, per argument (u8 by-reference, value), value
    opRelease = 3,   // u64 object; never answered
    opResult = 4,    // value, u32 count, per by-reference argument (u32 index, value)
    opError = 5,     // text message, text source, i32 code
    // u64 id the client chose for the answer, then as opInvoke, without
    // arguments by reference. The object answered is held under that id and
    // the answer is an empty result; a call that fails, or answers no object,
    // is answered with its error, and every later request naming the id is
    // answered with that error too, until the id is released.
    opInvokeAs = 6,
};

// Ids a client chooses have this bit set; ids the server hands out never do.
constexpr uint64_t kClientIdBit = uint64_t(1) << 63;
// The most member names a greeting may carry.
constexpr uint32_t kMaxObjectMembers = 1024;

// Dispatch objects travel as ids: the writer asks its side for the id of an
// object, the reader for the object of an id. Either may raise.
using TObjectToId = std::function<uint64_t(const std::shared_ptr<IDispatchObject>&)>;
using TIdToObject = std::function<std::shared_ptr<IDispatchObject>(uint64_t)>;

class TWriter {
public:
    void U8(uint8_t V) { FBytes.push_back(static_cast<char>(V)); }
    void U16(uint16_t V);
    void U32(uint32_t V);
    void I32(int32_t V) { U32(static_cast<uint32_t>(V)); }
    void U64(uint64_t V);
    void I64(int64_t V) { U64(static_cast<uint64_t>(V)); }
    void F64(double V);
    void Text(const String& V);
    // Raises EOleException for a value that cannot travel (an object the
    // writer's side refuses, a type with no meaning in another process).
    void Value(const Variant& V, const TObjectToId& Ids);

    // The frame: length prefix and the bytes written so far; EOleException
    // when they are more than a frame may hold.
    String Frame() const;
    // Appends the frame to what Out holds, without a copy of its own; Out is
    // left as it was when the frame may not be made.
    void AppendFrameTo(String& Out) const;
    const String& Bytes() const { return FBytes; }

private:
    void Value(const Variant& V, const TObjectToId& Ids, int Depth);
    String FBytes;
};

class TReader {
public:
    explicit TReader(const String& Payload) : FData(Payload) {}

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    uint64_t U64();
    int64_t I64() { return static_cast<int64_t>(U64()); }
    double F64();
    String Text();
    Variant Value(const TIdToObject& Objects);
    bool AtEnd() const { return FPos == FData.size(); }
    // Raises ERemoteMalformed unless every byte was read.
    void ExpectEnd() const;

private:
    Variant Value(const TIdToObject& Objects, int Depth);
    void Need(size_t Count) const;
    size_t Remaining() const { return FData.size() - FPos; }
    const String& FData;
    size_t FPos = 0;
};

// The length a frame header announces.
uint32_t FrameLength(const char Header[4]);

}  // namespace remotewire
