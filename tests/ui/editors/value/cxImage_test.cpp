// The picture editor: where a stored value's graphic begins, bytes that are
// no picture kept as they are, a pasted bitmap stored as a JPEG that another
// program reads, the context menu and its glyphs, the class by name, and the
// stretched picture's rectangle.
#include "ui/editors/value/cxImage.h"

#include <cstdio>

#include "platform/classes/Streams.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/ImgList.h"
#include "platform/graphics/Jpeg.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/ModalHook.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/editors/value/ShownPixels.h"
#include "tests/ui/editors/text/TextEditFixture.h"
#include "ui/editors/value/ValueEditors.h"

namespace {

// A BMP stream of a Width x Height picture in one colour.
String BmpBytes(int Width, int Height, TColor Color = clBlue)
{
    // The bitmap is sized before it is filled, since the fill rectangle is the whole picture. The
    // result is a complete BMP file held in a string, which the cases below cut, prefix or compare
    // byte for byte.
    TBitmap Bitmap;
    Bitmap.SetSize(Width, Height);
    Bitmap.GetCanvas()->GetBrush()->SetColor(Color);
    Bitmap.GetCanvas()->FillRect(TRect{0, 0, Width, Height});
    TStringStream Stream;
    Bitmap.SaveToStream(&Stream);
    return Stream.GetDataString();
}

// The graphic field's header before Bytes: count, type, then the length.
String WithFieldHeader(const String& Bytes, uint16_t Count = 1, uint16_t Type = 0x0100, int LengthChange = 0)
{
    // A negative LengthChange is added in unsigned arithmetic and wraps, so for 100 bytes and -1
    // the stored length is 99. The bytes themselves stay as they are; only what the header claims
    // about them changes.
    const uint32_t Length = static_cast<uint32_t>(Bytes.size()) + LengthChange;
    String Header;
    // Both numbers go in low byte first, so the defaults give 01 00 00 01. With the four length
    // bytes that follow, the header is eight bytes long, which is the offset the first test
    // expects for a whole header.
    Header += char(Count & 0xFF);
    Header += char(Count >> 8);
    Header += char(Type & 0xFF);
    Header += char(Type >> 8);
    for (int i = 0; i < 4; ++i) Header += char((Length >> (8 * i)) & 0xFF);
    return Header + Bytes;
}

// What ImageMagick's identify reads from the file: format, width, height.
String Identify(const std::string& Path)
{
    String Out;
    // Error output is joined to the normal output, so a failed read shows up as text in the
    // comparison. The path stands between single quotes, so it must not contain one itself. The
    // format ends without a line break, which lets callers compare the result exactly.
    FILE* P = popen(("identify -format '%m %w %h' '" + Path + "' 2>&1").c_str(), "r");
    if (!P) return "<no identify>";
    char Buffer[256];
    while (fgets(Buffer, sizeof Buffer, P)) Out += Buffer;
    pclose(P);
    return Out;
}

// Counts the pixels of one client row that are exactly pure red; a blended or slightly different
// shade adds nothing.
int RedPixelsOnRow(TWinControl* Control, int Y)
{
    int Count = 0;
    for (int X = 0; X < Control->GetClientWidth(); ++X) Count += ShownPixel(Control, X, Y) == RGB(255, 0, 0);
    return Count;
}

// A form with one picture editor on it, rebuilt for each test. The menu runs a modal loop, so it
// is examined and answered from inside a hook, and what the hook saw is left in the fields for the
// test to compare.
class ImageTest : public TextEditTest {
protected:
    // The value editors are started before the editor is created and stopped only after the form
    // is gone, so the editor exists only while they are running.
    void SetUp() override
    {
        TextEditTest::SetUp();
        StartValueEditors();
        Form = ShowForm();
        Image = new TcxImage(Form);
        Image->GetStyle()->GetLookAndFeel()->SetNativeStyle(false);
        Image->SetParent(Form);
        Image->SetBounds(10, 10, 140, 100);
        ProcessPendingMessages();
    }
    void TearDown() override
    {
        // The hook goes first: it refers to this fixture, or to locals of a test body that has
        // already ended, and must not be called while the form is being torn down.
        SetModalHook(nullptr);
        // The form was given to the editor as its owner, so deleting the form deletes the editor
        // too, and Image must not be used after this.
        delete Form;
        StopValueEditors();
        TextEditTest::TearDown();
    }
    TcxImageProperties* Props() { return Image->GetProperties(); }
    void PutBitmapOnClipboard(int Width, int Height)
    {
        TBitmap Bitmap;
        Bitmap.SetSize(Width, Height);
        Bitmap.GetCanvas()->GetBrush()->SetColor(clRed);
        Bitmap.GetCanvas()->FillRect(TRect{0, 0, Width, Height});
        Clipboard()->Assign(&Bitmap);
    }
    // Right-clicks the editor; the menu's visible captions and enabled
    // commands are noted, and the item at ChooseIndex (-1: none) is chosen.
    void RightClick(int ChooseIndex = -1)
    {
        // Cleared first so that a click which opens no menu leaves it false. MenuText and
        // EnabledItems are not cleared and still hold the previous menu's content then, so check
        // MenuShown before trusting them.
        MenuShown = false;
        // ChooseIndex is captured by value because the hook stays installed after this method
        // returns, until another replaces it or TearDown removes it.
        SetModalHook([this, ChooseIndex](const TModalLoopInfo& Info) -> int {
            if (Info.Kind != "menu") return 0;
            MenuShown = true;
            MenuText = Info.Text;
            EnabledItems.clear();
            TMenuItem* Items = Image->GetImagePopupMenu()->GetItems();
            // Hidden items and separator lines add no digit, so the digits line up with the
            // captions the user sees: "010001" over six commands means that only the second and
            // the last are enabled.
            for (int I = 0; I < Items->GetCount(); ++I)
                if (Items->GetItem(I)->GetVisible() && !Items->GetItem(I)->IsLine())
                    EnabledItems += Items->GetItem(I)->GetEnabled() ? "1" : "0";
            if (ChooseIndex < 0) return -1;
            // ChooseIndex is a position among all the items, separators and hidden ones included,
            // and is turned into the command the item carries. It is not checked against the
            // count.
            return static_cast<int>(Items->GetItem(ChooseIndex)->GetCommand());
        });
        const TPoint P = Image->ClientToScreen(TPoint{30, 30});
        Input::Click(TInputButton::Right, POINT{P.x, P.y});
        // The click is worked through here, so the hook has run and the fields are filled by the
        // time the caller looks at them.
        ProcessPendingMessages();
    }

    TForm* Form = nullptr;
    TcxImage* Image = nullptr;
    bool MenuShown = false;
    String MenuText, EnabledItems;
};

// A header is skipped only if count, type and length all agree with the bytes behind it. Otherwise
// the offset is 0, the whole value is taken as the picture, and the header bytes in front make a
// BMP read fail.
TEST_F(ImageTest, AStoredValueIsReadBehindAGraphicFieldHeaderOnlyWhenTheHeaderIsWhole)
{
    const String Bmp = BmpBytes(7, 5);
    struct Case {
        const char* Name;
        String Value;
        int Offset;
        bool Read;
        int Width;
    };
    // The eight-byte header with length 0 is whole, so nothing remains to read and the picture is
    // empty without an error. Seven bytes are one too few for a header and are read as a picture,
    // which fails. That string is given its length because it contains zero bytes, at which a
    // plain literal would end.
    const Case Cases[] = {
        {"plain BMP", Bmp, 0, true, 7},
        {"header", WithFieldHeader(Bmp), 8, true, 7},
        {"length one short", WithFieldHeader(Bmp, 1, 0x0100, -1), 0, false, 0},
        {"length one long", WithFieldHeader(Bmp, 1, 0x0100, 1), 0, false, 0},
        {"count 2", WithFieldHeader(Bmp, 2), 0, false, 0},
        {"type 0x0101", WithFieldHeader(Bmp, 1, 0x0101), 0, false, 0},
        {"header of nothing", WithFieldHeader(String()), 8, true, 0},
        {"seven bytes", String("\x01\x00\x00\x01\x00\x00\x00", 7), 0, false, 0},
        {"empty", String(), 0, true, 0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(GraphicStreamOffset(C.Value), C.Offset);
        // A new picture for each case, so the width of 0 expected after a failed read cannot be
        // confused with what an earlier case left behind.
        TPicture Picture;
        Picture.SetBitmap(nullptr);
        EXPECT_EQ(LoadPictureFromValue(&Picture, ClassOf<TBitmap>(), Variant(C.Value)), C.Read);
        EXPECT_EQ(Picture.GetWidth(), C.Width);
    }
    // Anything but a string is no picture at all, and no damage either.
    TPicture Picture;
    // A real picture is loaded first, so the null graphic checked next shows that Null clears an
    // existing picture and does not merely leave an empty one alone.
    LoadPictureFromValue(&Picture, ClassOf<TBitmap>(), Variant(Bmp));
    EXPECT_TRUE(LoadPictureFromValue(&Picture, ClassOf<TBitmap>(), Null()));
    EXPECT_EQ(Picture.GetGraphic(), nullptr);
    EXPECT_TRUE(LoadPictureFromValue(&Picture, ClassOf<TBitmap>(), Variant(int32_t(5))));
    EXPECT_EQ(Picture.GetGraphic(), nullptr);
}

// Bytes the chosen class cannot read stay the value, byte for byte: the
// editor shows them as unreadable and gives them back unchanged until the
// user puts a picture in their place.
TEST_F(ImageTest, AValueThatIsNoPictureOfTheClassIsKeptAsItWas)
{
    TJPEGImage Jpeg;
    Jpeg.GetBitmap()->SetSize(9, 4);
    // Compresses the bitmap now, so that GetData has JPEG bytes to hand out for the cases.
    Jpeg.JPEGNeeded();
    struct Case {
        const char* Name;
        const char* ClassName;
        String Value;
    };
    // Each value fails in its own way: no picture at all, a sound picture of the other class, a
    // BMP ending at byte 40 inside its 54 bytes of headers, and a field header claiming five bytes
    // more than follow.
    const Case Cases[] = {
        {"text", "TBitmap", String("粉质黏土 not a picture")},
        {"JPEG read as a bitmap", "TBitmap", Jpeg.GetData()},
        {"bitmap read as a JPEG", "TJPEGImage", BmpBytes(4, 4)},
        {"cut BMP", "TBitmap", BmpBytes(8, 8).substr(0, 40)},
        {"header with a wrong length", "TBitmap", WithFieldHeader(BmpBytes(3, 3), 1, 0x0100, 5)},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The class is set before the value, so the bytes are judged by the class under test and
        // not by the one left from the previous case.
        Props()->SetGraphicClassName(C.ClassName);
        Image->SetEditValue(Variant(C.Value));
        ProcessPendingMessages();
        EXPECT_TRUE(Image->IsValueUnreadable());
        EXPECT_EQ(VarType(Image->GetEditValue()), varString);
        EXPECT_EQ(Image->GetEditValue().AsString(), C.Value);
        EXPECT_FALSE(Image->GetEditModified());
        EXPECT_FALSE(Image->GetModifiedAfterEnter());
        // Drawn crossed out in red (the box's sides and both diagonals cross
        // the middle row), not as an empty editor.
        EXPECT_GE(RedPixelsOnRow(Image, 50), 4);
        // New settings keep the bytes too.
        Props()->SetStretch(!Props()->GetStretch());
        EXPECT_EQ(Image->GetEditValue().AsString(), C.Value);
    }
    // The user's picture takes the bytes' place.
    Props()->SetGraphicClassName("TBitmap");
    // The editor still holds the unreadable bytes of the last case here, so the paste replaces
    // them. Focus is needed for the key press to reach the editor.
    Focus(Image);
    PutBitmapOnClipboard(6, 3);
    PressWithCtrl('V');
    EXPECT_FALSE(Image->IsValueUnreadable());
    EXPECT_TRUE(Image->GetModifiedAfterEnter());
    // "BM" is the signature a BMP file starts with, so the pasted picture is stored plain, with no
    // field header in front.
    EXPECT_EQ(Image->GetEditValue().AsString().substr(0, 2), "BM");
    EXPECT_EQ(Image->GetPicture()->GetWidth(), 6);
    // A value that reads is no longer unreadable; Null empties.
    Image->SetEditValue(Variant(BmpBytes(5, 2)));
    EXPECT_FALSE(Image->IsValueUnreadable());
    EXPECT_EQ(Image->GetPicture()->GetHeight(), 2);
    Image->SetEditValue(Null());
    EXPECT_TRUE(VarIsNull(Image->GetEditValue()));
}

TEST_F(ImageTest, ACellWithBytesThatAreNoPictureDrawsThemAsUnreadable)
{
    std::unique_ptr<TcxCustomEditViewData> ViewData(Props()->CreateViewData(Image->GetStyle(), true));
    // One view info serves all three values, so the later checks also show that the unreadable
    // mark and the old picture are cleared when the next value is drawn.
    TcxImageViewInfo ViewInfo;
    ViewData->EditValueToDrawValue(nullptr, Variant(String("no picture")), &ViewInfo);
    EXPECT_TRUE(ViewInfo.Unreadable);
    ViewData->EditValueToDrawValue(nullptr, Variant(BmpBytes(3, 2)), &ViewInfo);
    EXPECT_FALSE(ViewInfo.Unreadable);
    EXPECT_EQ(ViewInfo.Picture->GetWidth(), 3);
    ViewData->EditValueToDrawValue(nullptr, Null(), &ViewInfo);
    EXPECT_FALSE(ViewInfo.Unreadable);
    EXPECT_EQ(ViewInfo.Picture->GetGraphic(), nullptr);
}

// Another program (ImageMagick) reads what the editor stored.
TEST_F(ImageTest, APastedBitmapIsStoredAsTheChosenClassReadsIt)
{
    struct Case {
        const char* ClassName;
        const char* Identified;
    };
    // Width and height differ, so a swap would be noticed. The class name in lower case also shows
    // that the lookup by name leads to the right format when storing, not just when read back.
    const Case Cases[] = {
        {"tjpegimage", "JPEG 37 23"},
        {"TBitmap", "BMP3 37 23"},
    };
    testsupport::TempDir Dir;
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.ClassName);
        Props()->SetGraphicClassName(C.ClassName);
        // Emptied first, so the value examined below can only come from this case's paste.
        Image->SetEditValue(Null());
        Focus(Image);
        PutBitmapOnClipboard(37, 23);
        PressWithCtrl('V');
        const Variant Value = Image->GetEditValue();
        ASSERT_EQ(VarType(Value), varString);
        // The neutral extension makes identify go by the content; an extension such as .jpg could
        // hint at the format.
        const std::string Path = Dir.File(std::string(C.ClassName) + ".bin");
        testsupport::WriteFileBytes(Path, Value.AsString());
        EXPECT_EQ(Identify(Path), C.Identified);
    }
}

TEST_F(ImageTest, TheMenuOffersWhatTheEditorCanDo)
{
    struct Case {
        const char* Name;
        const char* ClassName;
        bool Picture;
        bool ReadOnly;
        bool BitmapOnClipboard;
        const char* Enabled;   // cut, copy, paste, delete, load, save
    };
    // Loading needs only an editor that may be changed; copy and save need only a picture, so they
    // alone survive read-only. Cut and delete need both. Paste needs a bitmap on the clipboard and
    // a class that takes one, which the icon class does not.
    const Case Cases[] = {
        {"empty", "TBitmap", false, false, false, "000010"},
        {"picture", "TBitmap", true, false, false, "110111"},
        {"picture, bitmap to paste", "TBitmap", true, false, true, "111111"},
        {"read-only", "TBitmap", true, true, true, "010001"},
        {"icon", "TIcon", false, false, true, "000010"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Props()->SetGraphicClassName(C.ClassName);
        Props()->SetReadOnly(C.ReadOnly);
        Image->SetEditValue(C.Picture ? Variant(BmpBytes(4, 4)) : Null());
        if (C.BitmapOnClipboard)
            PutBitmapOnClipboard(2, 2);
        else
            Clipboard()->Clear();
        RightClick();
        // Stops here if no menu came up, since the texts compared next would be those of the
        // previous case.
        ASSERT_TRUE(MenuShown);
        EXPECT_EQ(MenuText, "剪切(T)\n复制(C)\n粘贴(P)\n删除(D)\n载入(L)...\n另存为(A)...");
        EXPECT_EQ(EnabledItems, C.Enabled);
    }
}

TEST_F(ImageTest, AMenuCommandActsAsTheUser)
{
    Focus(Image);
    PutBitmapOnClipboard(5, 6);
    RightClick(2);   // paste
    EXPECT_EQ(Image->GetPicture()->GetWidth(), 5);
    EXPECT_TRUE(Image->GetModifiedAfterEnter());
    RightClick(3);   // delete
    // Deleting leaves Null, the same value as an editor that was never filled, and not an empty
    // string.
    EXPECT_TRUE(VarIsNull(Image->GetEditValue()));

    // The glyphs: six of the menu bitmaps' size, one per command.
    TCustomImageList* Glyphs = ImageMenuImages();
    ASSERT_NE(Glyphs, nullptr);
    EXPECT_EQ(Glyphs->GetCount(), 6);
    TMenuItem* Items = Image->GetImagePopupMenu()->GetItems();
    EXPECT_EQ(Image->GetImagePopupMenu()->Images, Glyphs);
    // Positions of the six commands in the menu; position 4 is skipped as it holds none of them.
    // The image indexes run on without that gap, so load is item 5 with image 4.
    const int Places[] = {0, 1, 2, 3, 5, 6};
    for (int Command = 0; Command < 6; ++Command) EXPECT_EQ(Items->GetItem(Places[Command])->ImageIndex, Command);

    // Only chosen commands show; none at all leaves the menu out.
    Props()->GetPopupMenuLayout()->MenuItems = TcxPopupMenuItems{pmiCopy, pmiSave};
    RightClick();
    EXPECT_EQ(MenuText, "复制(C)\n另存为(A)...");
    Props()->GetPopupMenuLayout()->MenuItems = TcxPopupMenuItems();
    RightClick();
    // RightClick set this to false before clicking, so it stays false only if the hook saw no
    // menu.
    EXPECT_FALSE(MenuShown);
}

TEST_F(ImageTest, AnIconEditorTakesNoPaste)
{
    Props()->SetGraphicClassName("TIcon");
    Focus(Image);
    PutBitmapOnClipboard(5, 6);
    // The keyboard path to the same rule the menu shows by disabling paste for icons: the bitmap
    // is ignored and the editor does not count as changed.
    PressWithCtrl('V');
    EXPECT_EQ(Image->GetPicture()->GetGraphic(), nullptr);
    EXPECT_FALSE(Image->GetModifiedAfterEnter());
}

TEST_F(ImageTest, TheGraphicClassIsFoundByNameWithoutCase)
{
    struct Case {
        const char* Set;
        const char* Read;
    };
    // The order matters: an unknown name leaves the class as it was, so "no such class" reads
    // TIcon from the case before it. An empty name does clear the class, and a later name sets it
    // again.
    const Case Cases[] = {
        {"tjpegimage", "TJPEGImage"}, {"TIcon", "TIcon"},   {"no such class", "TIcon"},
        {"TMETAFILE", "TMetafile"},   {"", ""},             {"tbitmap", "TBitmap"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Set);
        Props()->SetGraphicClassName(C.Set);
        EXPECT_EQ(Props()->GetGraphicClassName(), C.Read);
    }
}

TEST_F(ImageTest, AStretchedPictureKeepsItsAspect)
{
    struct Case {
        TRect R;
        int Width, Height;
        TRect Fitted;
    };
    // The smaller scale wins and the top left corner stays put. 1000 x 10 in 100 x 100 shrinks to
    // a tenth, giving 100 x 1; 10 x 10 in 100 x 50 is held by the height, giving 50 x 50 at the
    // left, not centred. 20 x 10 fills 100 x 50 exactly at five times its size. A rectangle
    // without width comes back unchanged.
    const Case Cases[] = {
        {{0, 0, 100, 100}, 1000, 10, {0, 0, 100, 1}},
        {{0, 0, 100, 50}, 10, 10, {0, 0, 50, 50}},
        {{5, 7, 105, 57}, 20, 10, {5, 7, 105, 57}},
        {{0, 0, 0, 40}, 10, 10, {0, 0, 0, 40}},
    };
    for (const Case& C : Cases) {
        const TRect F = FitRectProportionally(C.R, C.Width, C.Height);
        EXPECT_EQ(F.left, C.Fitted.left);
        EXPECT_EQ(F.top, C.Fitted.top);
        EXPECT_EQ(F.right, C.Fitted.right);
        EXPECT_EQ(F.bottom, C.Fitted.bottom);
    }
}

TEST_F(ImageTest, TheImageEditorIsOfferedByItsDescription)
{
    TcxRegisteredClasses* Registered = GetRegisteredEditProperties();
    const int Index = Registered->GetIndexByClass(ClassOf<TcxImageProperties>());
    // A negative index means the class is not registered; the test stops then, as the index is
    // used on the next line.
    ASSERT_GE(Index, 0);
    EXPECT_EQ(Registered->GetDescription(Index), "Image");
    // Neither the fixture nor this test sets these three, so they are the values a new editor
    // starts with.
    EXPECT_EQ(Props()->GetGraphicClassName(), "TBitmap");
    EXPECT_TRUE(Props()->GetCenter());
    EXPECT_TRUE(Props()->GetShowFocusRect());
}

}  // namespace

namespace {

// Load and Save of the menu go through the picture dialogs: a loaded JPEG
// becomes the value as the user's change; a saved picture is a file that
// another program reads.
TEST_F(ImageTest, TheMenuLoadsAndSavesThroughThePictureDialogs)
{
    testsupport::TempDir Dir;
    TJPEGImage Jpeg;
    Jpeg.GetBitmap()->SetSize(12, 9);
    Jpeg.JPEGNeeded();
    Jpeg.SaveToFile(Dir.File("剖面.jpg"));

    String Typed;
    std::vector<String> Kinds;
    // Right-clicks, chooses the menu item at Index and answers the dialog
    // with Typed.
    auto Choose = [&](int Index) {
        // Index is copied because the hook outlives this call. Typed and Kinds are taken by
        // reference, so the test sets Typed before each choice, and Kinds keeps growing from one
        // choice to the next.
        SetModalHook([&, Index](const TModalLoopInfo& Info) -> int {
            Kinds.push_back(Info.Kind);
            if (Info.Kind == "menu")
                return static_cast<int>(Image->GetImagePopupMenu()->GetItems()->GetItem(Index)->GetCommand());
            // This Form is the file dialog found from the window of the modal loop and hides the
            // fixture's field of the same name. A loop that belongs to some other window is
            // cancelled, so the test cannot hang in it.
            auto* Form = dynamic_cast<TFileDialogForm*>(TWinControl::FindControl(Info.Window));
            if (!Form) return static_cast<int>(mrCancel);
            Form->FileNameEdit->SetText(Typed);
            Form->OKButton->Click();
            return 0;
        });
        const TPoint P = Image->ClientToScreen(TPoint{30, 30});
        Input::Click(TInputButton::Right, POINT{P.x, P.y});
        ProcessPendingMessages();
    };

    Props()->SetGraphicClassName("TJPEGImage");
    Focus(Image);
    Typed = Dir.File("剖面.jpg");
    Choose(5);   // load
    EXPECT_EQ(Kinds, (std::vector<String>{"menu", "dialog"}));
    EXPECT_EQ(Image->GetPicture()->GetWidth(), 12);
    EXPECT_TRUE(Image->GetModifiedAfterEnter());
    ASSERT_EQ(VarType(Image->GetEditValue()), varString);
    // The value equals the file's bytes exactly, so loading keeps the JPEG data as it is and does
    // not compress the picture again, which would lose quality.
    EXPECT_EQ(Image->GetEditValue().AsString(), Jpeg.GetData());

    Props()->SetGraphicClassName("TBitmap");
    Image->SetEditValue(Variant(BmpBytes(6, 4)));
    // Typed without an extension; the file is looked for as .bmp below, so saving must add the one
    // that fits the picture's class.
    Typed = Dir.File("保存");
    Choose(6);   // save
    EXPECT_EQ(Identify(Dir.File("保存.bmp")), "BMP3 6 4");
}

}  // namespace
