// Pictures in form streams: a bitmap and a picture of any format are kept
// as the bytes they save, read whole before they replace what the
// component holds, and refused, naming the class and the property, when
// the bytes do not read as a picture.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Icon.h"
#include "tests/platform/graphics/StreamedPictures.h"

namespace {

// A component with a bitmap and a picture of its own.
class TFramed : public TComponent {
    LORVANE_CLASS(TFramed, TComponent)
public:
    explicit TFramed(TComponent* AOwner) : TComponent(AOwner) {}
    TBitmap* GetGlyph() const { return FGlyph.get(); }
    TPicture* GetPicture() const { return FPicture.get(); }
    int GetTag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }

private:
    std::unique_ptr<TBitmap> FGlyph = std::make_unique<TBitmap>();
    std::unique_ptr<TPicture> FPicture = std::make_unique<TPicture>();
    int FTag = 0;
};

void RegisterFramed()
{
    static const bool done = [] {
        PublishObject<TFramed>("Picture", &TFramed::GetPicture);
        PublishObject<TFramed>("Glyph", &TFramed::GetGlyph);
        PublishOrd<TFramed>("Tag", &TFramed::GetTag, &TFramed::SetTag, 0);
        RegisterClass(ClassOf<TFramed>());
        return true;
    }();
    (void)done;
}

String Written(TComponent* C)
{
    TStringStream out;
    out.WriteComponent(C);
    return out.GetDataString();
}

using testsupport::BinaryBlockOf;
using testsupport::ExpectSamePixels;
using testsupport::WithBinaryBlock;

class PictureStreamingTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterFramed(); }

    // A component holding a 5 x 4 bitmap and a 3 x 2 picture.
    std::unique_ptr<TFramed> MakeFramed()
    {
        auto framed = std::make_unique<TFramed>(nullptr);
        framed->SetName("Framed");
        testsupport::PaintPattern(framed->GetGlyph(), 5, 4, 11);
        testsupport::PaintPattern(framed->GetPicture()->GetBitmap(), 3, 2, 99);
        framed->SetTag(7);
        return framed;
    }

    // A target holding pictures of its own, checked to be untouched.
    std::unique_ptr<TFramed> MakeTarget()
    {
        auto target = std::make_unique<TFramed>(nullptr);
        testsupport::PaintPattern(target->GetGlyph(), 2, 2, 1);
        testsupport::PaintPattern(target->GetPicture()->GetBitmap(), 1, 3, 2);
        return target;
    }

    void ExpectUntouched(TFramed* Target)
    {
        auto fresh = MakeTarget();
        EXPECT_EQ(Target->GetName(), "");
        EXPECT_EQ(Target->GetTag(), 0);
        ExpectSamePixels(Target->GetGlyph(), fresh->GetGlyph());
        ExpectSamePixels(Target->GetPicture()->GetGraphic(), fresh->GetPicture()->GetGraphic());
    }
};

TEST_F(PictureStreamingTest, AComponentWithoutPicturesWritesOnlyItsClassAndName)
{
    TFramed fresh(nullptr);
    fresh.SetName("Empty");
    EXPECT_EQ(Written(&fresh), String("LCS1") + "\x07TFramed" + "\x05" + "Empty" + String(2, '\0'));
}

TEST_F(PictureStreamingTest, PicturesReadBackWithEveryPixelAndTheirClass)
{
    auto source = MakeFramed();
    const String bytes = Written(source.get());
    ASSERT_NE(BinaryBlockOf(bytes, "Picture.Data").Tag, String::npos);
    ASSERT_NE(BinaryBlockOf(bytes, "Glyph.Data").Tag, String::npos);

    TFramed read(nullptr);
    TStringStream in(bytes);
    in.ReadComponent(&read);
    ExpectSamePixels(read.GetGlyph(), source->GetGlyph());
    ExpectSamePixels(read.GetPicture()->GetGraphic(), source->GetPicture()->GetGraphic());
    EXPECT_EQ(read.GetTag(), 7);

    // A picture keeps the class of its graphic: an icon comes back an icon.
    TFramed iconic(nullptr);
    iconic.SetName("Iconic");
    TBitmap pixels;
    testsupport::PaintPattern(&pixels, 16, 16, 5);
    TIcon icon;
    icon.Assign(&pixels);
    iconic.GetPicture()->SetGraphic(&icon);
    TFramed readIcon(nullptr);
    TStringStream iconIn(Written(&iconic));
    iconIn.ReadComponent(&readIcon);
    ASSERT_NE(dynamic_cast<TIcon*>(readIcon.GetPicture()->GetGraphic()), nullptr);
    EXPECT_EQ(readIcon.GetPicture()->GetWidth(), 16);
    EXPECT_EQ(readIcon.GetPicture()->GetHeight(), 16);
}

// A block that does not hold one whole picture of a known class is refused
// naming the class and the property, and nothing of the target changes.
TEST_F(PictureStreamingTest, ADamagedPictureIsRefusedAndReplacesNothing)
{
    auto source = MakeFramed();
    const String good = Written(source.get());
    const String pictureData = testsupport::BinaryDataOf(good, "Picture.Data");
    ASSERT_EQ(pictureData.substr(0, 8), "\x07TBitmap");
    const String bmp = pictureData.substr(8);
    ASSERT_EQ(bmp.substr(0, 2), "BM");

    // A bitmap header claiming 30,000 x 30,000 pixels over the few bytes the
    // block holds.
    String huge = bmp;
    const uint32_t side = 30000;
    std::memcpy(&huge[18], &side, 4);
    std::memcpy(&huge[22], &side, 4);
    String hugeFile = huge;   // its file size claims them too
    const uint32_t fileSize = 54 + 30000u * 30000u * 3u;
    std::memcpy(&hugeFile[2], &fileSize, 4);

    const struct {
        const char* Why;
        String Path;
        String Data;
    } cases[] = {
        {"no class name", "Picture.Data", String(1, '\0') + bmp},
        {"a class name past the block", "Picture.Data", String("\x40TBitmap")},
        {"an unknown class", "Picture.Data", "\x08TNothing" + bmp},
        {"a class that is not a picture format", "Picture.Data", "\x08TPicture" + bmp},
        {"an empty block", "Picture.Data", String()},
        {"a bitmap cut short", "Picture.Data", "\x07TBitmap" + bmp.substr(0, bmp.size() - 5)},
        {"bytes to spare", "Picture.Data", "\x07TBitmap" + bmp + "xyz"},
        {"a huge claim", "Picture.Data", "\x07TBitmap" + huge},
        {"a huge claim with its file size", "Picture.Data", "\x07TBitmap" + hugeFile},
        {"a glyph that is not a bitmap", "Glyph.Data", "GIF89a" + String(40, '\0')},
        {"a glyph cut short", "Glyph.Data", bmp.substr(0, 30)},
        {"a glyph claiming a huge size", "Glyph.Data", huge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        auto target = MakeTarget();
        TStringStream in(WithBinaryBlock(good, c.Path, c.Data));
        try {
            in.ReadComponent(target.get());
            ADD_FAILURE() << "read";
        } catch (const EReadError& E) {
            EXPECT_NE(E.Message.find("TFramed"), String::npos) << E.Message;
            EXPECT_NE(E.Message.find(c.Path), String::npos) << E.Message;
        }
        ExpectUntouched(target.get());
    }
}

// The picture read first is put back when the glyph after it is refused.
TEST_F(PictureStreamingTest, APictureReadBeforeARefusedOneIsPutBack)
{
    auto source = MakeFramed();
    const String good = Written(source.get());
    ASSERT_LT(BinaryBlockOf(good, "Picture.Data").Tag, BinaryBlockOf(good, "Glyph.Data").Tag);
    auto target = MakeTarget();
    TStringStream in(WithBinaryBlock(good, "Glyph.Data", "BMxx"));
    EXPECT_THROW(in.ReadComponent(target.get()), EReadError);
    ExpectUntouched(target.get());
}

TEST_F(PictureStreamingTest, AStreamCutAtAnyByteIsRefusedAndReplacesNothing)
{
    auto source = MakeFramed();
    const String good = Written(source.get());
    for (size_t cut = 0; cut < good.size(); ++cut) {
        auto target = MakeTarget();
        TStringStream in(good.substr(0, cut));
        EXPECT_THROW(in.ReadComponent(target.get()), EReadError) << "cut at " << cut;
        ExpectUntouched(target.get());
        if (HasFatalFailure()) return;
    }
}

}  // namespace
