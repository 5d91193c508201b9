/*
 * Checks that TMetafile takes its size and length from the header, keeps the metafile's bytes
 * unchanged and refuses headers whose numbers do not fit the bytes present. Small enhanced and
 * placeable metafiles are built in memory, loaded through a stream or a file, and compared byte
 * for byte with what was put in. For refusals, single header fields are overwritten in a good
 * metafile and the exact message is compared, including the byte offset it names.
 */
#include <gtest/gtest.h>

#include "platform/classes/Streams.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Metafile.h"
#include "tests/platform/graphics/IconFiles.h"
#include "tests/support/Mutations.h"
#include "tests/support/TestSupport.h"

using namespace iconfiles;

namespace {

void LoadMetafile(TMetafile& m, const std::string& bytes)
{
    TStringStream s(bytes);
    m.LoadFromStream(&s);
}

TEST(Metafile, KeepsItsBytesAndAnswersTheSizeItsHeaderGives)
{
    // Sizes come out in pixels at 96 an inch. An enhanced frame is in hundredths of a millimetre:
    // 10000 is 100 mm or 3.937 inches, giving 378. Placeable bounds are divided by their units an
    // inch: 2880 / 1440 is 2 inches, giving 192, and (100 - -100) / 100 is 2 inches as well, so
    // the origin does not matter. The plain metafile gives no size, so both sides are 0.
    struct Case {
        const char* name;
        std::string bytes;
        bool enhanced;
        int width, height;
    } cases[] = {
        {"an enhanced metafile of 10 x 5 cm", EmfFile(10000, 5000), true, 378, 189},
        {"a placeable metafile of 2 x 1 inches", WmfFile(0, 0, 2880, 1440, 1440), false, 192, 96},
        {"a placeable metafile with its origin elsewhere", WmfFile(-100, 50, 100, 150, 100), false, 192, 96},
        {"a plain metafile", WmfFile(0, 0, 0, 0, 0), false, 0, 0},
    };
    for (const Case& k : cases) {
        TMetafile m;
        // The extra bytes show that loading stops at the metafile's own end: they must be absent
        // from GetData and still be next in the stream.
        TStringStream s(k.bytes + "after");
        m.LoadFromStream(&s);
        EXPECT_EQ(m.GetEnhanced(), k.enhanced) << k.name;
        EXPECT_EQ(m.GetWidth(), k.width) << k.name;
        EXPECT_EQ(m.GetHeight(), k.height) << k.name;
        EXPECT_EQ(m.GetData(), k.bytes) << k.name;   // bytes after the metafile are not its own
        EXPECT_EQ(s.ReadString(5), "after") << k.name;
        TStringStream out;
        m.SaveToStream(&out);
        EXPECT_EQ(out.GetDataString(), k.bytes) << k.name;
        TMetafile copy;
        copy.Assign(&m);
        EXPECT_EQ(copy.GetData(), k.bytes) << k.name;
        EXPECT_EQ(copy.GetWidth(), k.width) << k.name;
    }
}

TEST(Metafile, DrawingLeavesTheCanvasAsItWas)
{
    TMetafile m;
    LoadMetafile(m, EmfFile(1000, 1000));
    TBitmap canvas;
    canvas.SetSize(4, 4);
    canvas.GetCanvas()->GetBrush()->SetColor(clLime);
    canvas.GetCanvas()->FillRect(TRect(0, 0, 4, 4));
    // Drawing this metafile must neither fail nor paint over the lime filled in just before.
    canvas.GetCanvas()->StretchDraw(TRect(0, 0, 4, 4), &m);
    EXPECT_EQ(canvas.PixelAt(2, 2), ColorToRGB(clLime));
}

TEST(Metafile, ClaimsBeyondTheBytesHeldAreRefusedAndTheMetafileKeepsWhatItHeld)
{
    // The string is taken by value, so emf and wmf stay good for the next case and calls can be
    // nested to alter two fields.
    auto with = [](std::string s, size_t at, uint32_t v, int bytes) {
        SetLe(s, at, v, bytes);
        return s;
    };
    const std::string emf = EmfFile(1000, 1000), wmf = WmfFile(0, 0, 100, 100, 96);
    // Offsets count from the start of the file. The enhanced frame starts at byte 24, with its
    // right edge at 32 and its bottom at 36, where 0xFFFFFF00 reads as -256. The standard header
    // follows the 22-byte placeable one, and its length at byte 28 counts 16-bit words: 0xFFFFFFFF
    // words are 8589934590 bytes, which does not fit in 32 bits, so the doubling must be done in a
    // wider type.
    struct Case {
        const char* name;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"text", "not a metafile at all", "no metafile header at byte 0"},
        {"an enhanced header cut short", emf.substr(0, 60), "the enhanced metafile header at byte 0 is cut short"},
        {"an enhanced metafile longer than the file", with(emf, 48, 0x7FFFFFF0, 4),
         "the header at byte 0 claims 2147483632 bytes, the file holds 108"},
        {"an enhanced metafile shorter than its header", with(emf, 48, 10, 4),
         "the header at byte 0 claims 10 bytes, the file holds 108"},
        {"a frame of 20 metres", with(emf, 32, 2000000, 4),
         "the frame at byte 24 is 2000000 x 1000 hundredths of a millimetre"},
        {"a frame turned inside out", with(emf, 36, 0xFFFFFF00u, 4),
         "the frame at byte 24 is 1000 x -256 hundredths of a millimetre"},
        {"a placeable header cut short", wmf.substr(0, 20), "the placeable header at byte 0 is cut short"},
        {"no units an inch", with(wmf, 14, 0, 2), "the placeable header at byte 0 gives 0 units an inch"},
        {"bounds too large", with(with(wmf, 14, 1, 2), 10, 1000, 2),
         "the bounds at byte 6 are 1000 x 100 at 1 units an inch"},
        {"no header after the placeable one", with(wmf, 24, 7, 2), "no metafile header at byte 22"},
        {"records past the end", with(wmf, 28, 0xFFFFFFFFu, 4),
         "the header at byte 22 claims 8589934590 bytes, the file holds 46"},
        {"a standard header cut short", wmf.substr(0, 30), "the metafile header at byte 22 is cut short"},
    };
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir.File("good.emf"), emf);
    for (const Case& k : cases) {
        // The enhanced cases are also named .wmf and still expect the enhanced header's messages,
        // so the contents decide how the bytes are read.
        std::string file = dir.File(std::string(k.name) + ".wmf");
        testsupport::WriteFileBytes(file, k.bytes);
        TPicture pic;
        pic.LoadFromFile(dir.File("good.emf"));
        TMetafile m;
        LoadMetafile(m, emf);
        try {
            m.LoadFromFile(file);
            ADD_FAILURE() << k.name << " was read";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message, file + ": Metafile is not valid: " + k.reason) << k.name;
        }
        EXPECT_EQ(m.GetData(), emf) << k.name;
        EXPECT_TRUE(m.GetEnhanced()) << k.name;
    }
    // A mutated copy may load or be refused. If it loads, it may not hold more bytes than it was
    // given; any exception other than EInvalidGraphic fails the test.
    for (const auto& mutation : testsupport::Mutations(emf, 5, 200, 88)) {
        TMetafile m;
        try {
            LoadMetafile(m, mutation.bytes);
            EXPECT_LE(m.GetData().size(), mutation.bytes.size()) << mutation.what;
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message.rfind("Metafile is not valid: ", 0), 0u) << mutation.what << ": " << e.Message;
        }
    }
}

}  // namespace
