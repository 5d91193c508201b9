// The blob editor's settings and display: the popup's close result per key,
// which closings store a change, the cell texts and icons of each kind and
// paint style, the kind resolved from the data, the class by name, and what
// a shown popup takes from the editor.
#include "ui/editors/value/cxBlobEdit.h"

#include <functional>
#include <memory>

#include "platform/classes/Filer.h"
#include "tests/platform/classes/StoredProps.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Fields.h"
#include "platform/graphics/ImgList.h"
#include "platform/graphics/Jpeg.h"
#include "platform/win/Input.h"
#include "tests/ui/foundation/ControlUtilsFixture.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/text/TextEditors.h"
#include "ui/editors/value/cxDBEditDefaultValuesProvider.h"
#include "ui/editors/value/ValueEditors.h"

namespace {

// Checks the blob editor in two layers. The first fixture starts the text and value editors and
// keeps a bare settings object, enough for the closing rules, cell texts, icons, kind resolution
// and streaming. The popup fixture further down derives from it, adds a shown form with one
// editor, and drives the popup by posted input. Settings and editors must be gone before the
// editor services stop, so tear-down mirrors set-up. Table tests in the popup fixture reuse that
// one editor, so each row sets again what an earlier row may have changed.
class BlobEditTest : public FoundationControlTest {
protected:
    void SetUp() override
    {
        FoundationControlTest::SetUp();
        StartTextEditors();
        StartValueEditors();
        Props = std::make_unique<TcxBlobEditProperties>(nullptr);
    }
    void TearDown() override
    {
        Props.reset();
        StopValueEditors();
        StopTextEditors();
        FoundationControlTest::TearDown();
    }
    std::unique_ptr<TcxBlobEditProperties> Props;
};

// A provider whose data holds one kind of blob.
class BlobKindProvider : public TcxCustomEditDefaultValuesProvider {
public:
    // Both answers are fixed at construction, so a test can pair a kind with data that is not
    // available and see that the kind is then not used.
    BlobKindProvider(uint8_t AKind, bool AAvailable)
        : TcxCustomEditDefaultValuesProvider(nullptr), Kind(AKind), Available(AAvailable)
    {
    }
    uint8_t DefaultBlobKind() override { return Kind; }
    bool IsDataAvailable() override { return Available; }
    uint8_t Kind;
    bool Available;
};

// The result depends on the key, the modifiers and two settings. F4 and Alt with an arrow carry no
// decision of their own, so AlwaysSaveData decides between mrOk and mrCancel, while Esc cancels
// and Ctrl+Enter keeps whatever the settings say. Plain Enter keeps when it is allowed to close,
// even with AlwaysSaveData off. Zero means that the popup stays open.
TEST_F(BlobEditTest, TheCloseResultFollowsTheKeyAndAlwaysSaveData)
{
    const TShiftState None, Alt{ssAlt}, Ctrl{ssCtrl};
    struct Case {
        const char* Name;
        WORD Key;
        TShiftState Shift;
        bool EnterCloses, AlwaysSaveData;
        int Result;
    };
    const Case Cases[] = {
        {"F4 keeping", VK_F4, None, false, true, mrOk},
        {"F4 dropping", VK_F4, None, false, false, mrCancel},
        {"Alt+F4", VK_F4, Alt, true, true, 0},
        {"Alt+Up keeping", VK_UP, Alt, false, true, mrOk},
        {"Alt+Down dropping", VK_DOWN, Alt, false, false, mrCancel},
        {"Up", VK_UP, None, true, true, 0},
        {"Esc", VK_ESCAPE, None, true, true, mrCancel},
        {"Ctrl+Enter", VK_RETURN, Ctrl, false, false, mrOk},
        {"Enter closing", VK_RETURN, None, true, false, mrOk},
        {"Enter in a memo wanting it", VK_RETURN, None, false, true, 0},
        {"a letter", 'A', None, true, true, 0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The function clears the key it acted on, so it gets a copy. F4 comes back as 0, while
        // Alt+F4, a plain Up or an Enter that the memo wants comes back unchanged and is left for
        // normal handling.
        WORD Key = C.Key;
        EXPECT_EQ(GetBlobPopupCloseResult(Key, C.Shift, C.EnterCloses, C.AlwaysSaveData), C.Result);
        EXPECT_EQ(Key, C.Result ? 0 : C.Key);
    }
}

// Storing needs a change first, and then either mrOk or a closing without a result (mrNone) while
// AlwaysSaveData is on. An explicit mrCancel beats AlwaysSaveData, and an unmodified popup stores
// nothing even on mrOk.
TEST_F(BlobEditTest, AClosingPopupStoresOnlyAChangeItWasAskedToKeep)
{
    struct Case {
        bool Modified;
        int ModalResult;
        bool AlwaysSaveData;
        bool Stores;
    };
    const Case Cases[] = {
        {true, mrOk, false, true},     {true, mrOk, true, true},      {true, mrCancel, true, false},
        {true, mrCancel, false, false}, {true, mrNone, true, true},   {true, mrNone, false, false},
        {false, mrOk, true, false},    {false, mrNone, true, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Modified) + " " + std::to_string(C.ModalResult) + " " +
                     std::to_string(C.AlwaysSaveData));
        EXPECT_EQ(BlobPopupStoresValue(C.Modified, C.ModalResult, C.AlwaysSaveData), C.Stores);
    }
}

// Each row gives the cell's own text, the display text and the icon index, which can differ. A
// null memo in the default style paints a placeholder in the cell, but its display text stays
// empty. An OLE value is the reverse: the cell text is empty while the display text is OLE.
TEST_F(BlobEditTest, ACellShowsItsKindByPaintStyle)
{
    const Variant Text(String("ab\r\ncd")), None = Null(), Bytes(String("\x01\x02"));
    struct Case {
        const char* Name;
        TcxBlobEditKind Kind;
        TcxBlobPaintStyle Style;
        Variant Value;
        const char* Cell;
        const char* Display;
        int Icon;
    };
    // In the icon rows an empty value has an even index and a present one the odd index after it:
    // memo 2 and 3, picture 5, OLE 6, blob 1. An empty string counts as no value, just as null
    // does. In the text style a memo cell stops at the first line break, so ab, CR LF, cd shows
    // ab.
    const Case Cases[] = {
        {"memo default null", bekMemo, bpsDefault, None, "(空文本)", "", -1},
        {"memo default text", bekMemo, bpsDefault, Text, "(文本)", "(文本)", -1},
        {"picture default null", bekPict, bpsDefault, None, "(空图像)", "", -1},
        {"picture default", bekPict, bpsDefault, Bytes, "(图像)", "(图像)", -1},
        {"OLE default", bekOle, bpsDefault, Bytes, "", "OLE", -1},
        {"blob default", bekBlob, bpsDefault, Bytes, "", "BLOB", -1},
        {"memo text", bekMemo, bpsText, Text, "ab", "ab", -1},
        {"memo icon null", bekMemo, bpsIcon, None, "", "", 2},
        {"memo icon empty", bekMemo, bpsIcon, Variant(String()), "", "", 2},
        {"memo icon text", bekMemo, bpsIcon, Text, "", "", 3},
        {"picture icon", bekPict, bpsIcon, Bytes, "", "(图像)", 5},
        {"OLE icon null", bekOle, bpsIcon, None, "", "", 6},
        {"blob icon", bekBlob, bpsIcon, Bytes, "", "BLOB", 1},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Props->SetBlobEditKind(C.Kind);
        Props->SetBlobPaintStyle(C.Style);
        std::unique_ptr<TcxCustomEditViewData> ViewData(Props->CreateViewData(nullptr, true));
        TcxBlobEditViewInfo ViewInfo;
        ViewData->EditValueToDrawValue(nullptr, C.Value, &ViewInfo);
        EXPECT_EQ(ViewInfo.IconIndex, C.Icon);
        // An index of -1 means that no icon is drawn, and then the text is what the cell shows.
        // Rows with an icon are judged by the index alone.
        if (C.Icon < 0) {
            EXPECT_EQ(ViewInfo.Text, C.Cell);
        }
        EXPECT_EQ(Props->GetDisplayText(C.Value), C.Display);
    }
    // The last row left the icon style set, in which a memo's display text is empty. Passing true
    // must still give the whole text, line break included.
    Props->SetBlobEditKind(bekMemo);
    EXPECT_EQ(Props->GetDisplayText(Text, true), "ab\r\ncd");
}

// Without a provider, or with one whose data has no special kind, the settings settle on bekBlob.
// When the data is not available yet they stay at bekAuto, so a later call can still settle them.
// The button follows the kind: memo and picture drop down, OLE and plain blob show an ellipsis,
// and an unsettled kind keeps the drop-down button.
TEST_F(BlobEditTest, TheKindComesFromTheDataOnce)
{
    struct Case {
        const char* Name;
        bool HasProvider;
        uint8_t ProviderKind;
        bool Available;
        TcxBlobEditKind Kind;
        TcxEditButtonKind Button;
    };
    const Case Cases[] = {
        {"no provider", false, 0, true, bekBlob, bkEllipsis},
        {"text field", true, 3, true, bekMemo, bkDown},
        {"graphic field", true, 2, true, bekPict, bkDown},
        {"OLE field", true, 4, true, bekOle, bkEllipsis},
        {"other blob", true, 1, true, bekBlob, bkEllipsis},
        {"no data", true, 0, true, bekBlob, bkEllipsis},
        {"data not available", true, 3, false, bekAuto, bkDown},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TcxBlobEditProperties P(nullptr);
        BlobKindProvider Provider(C.ProviderKind, C.Available);
        if (C.HasProvider) P.SetDefaultValuesProvider(&Provider);
        int Changes = 0;
        P.OnPropertiesChanged = [&](TObject*) { ++Changes; };
        P.ResolveBlobEditKind();
        EXPECT_EQ(P.GetBlobEditKind(), C.Kind);
        EXPECT_EQ(P.GetButtons()->GetItem(0)->GetKind(), C.Button);
        // Resolving tells nobody: nothing about the settings was set.
        EXPECT_EQ(Changes, 0);
        // Provider is declared after P and so is destroyed before it. P has to let go of it here,
        // or it would hold a dangling pointer during its own destruction.
        P.SetDefaultValuesProvider(nullptr);
    }
}

// A blob field of the dataset's own kind, as a database hands it out.
class TKindedBlobField : public TBlobField {
public:
    // Sets another data type on a plain blob field, so the formatted memo and OLE rows differ from
    // the binary row by data type alone.
    explicit TKindedBlobField(TFieldType AType) : TBlobField(nullptr) { SetDataType(AType); }
};

// Settings bound through a field's provider, as a grid column or a row
// binds them: asked before the column has its field, and while the
// dataset is closed, they wait; asked once the field can be read, they take
// its kind and keep it, whatever the field is afterwards.
TEST_F(BlobEditTest, ABoundKindIsTheFieldsOnceItCanBeRead)
{
    struct Case {
        const char* Name;
        std::function<TField*()> Make;
        TcxBlobEditKind Kind;
        TcxEditButtonKind Button;
    };
    // Memo types give bekMemo, graphics bekPict and both OLE types bekOle. A field that is not a
    // blob, such as the string field, ends as bekBlob just like binary data.
    const Case Cases[] = {
        {"memo", [] { return new TMemoField(nullptr); }, bekMemo, bkDown},
        {"formatted memo", [] { return new TKindedBlobField(ftFmtMemo); }, bekMemo, bkDown},
        {"graphic", [] { return new TGraphicField(nullptr); }, bekPict, bkDown},
        {"Paradox OLE", [] { return new TKindedBlobField(ftParadoxOle); }, bekOle, bkEllipsis},
        {"dBASE OLE", [] { return new TKindedBlobField(ftDBaseOle); }, bekOle, bkEllipsis},
        {"binary", [] { return new TBlobField(nullptr); }, bekBlob, bkEllipsis},
        {"text", [] { return new TStringField(nullptr); }, bekBlob, bkEllipsis},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Declared first and so destroyed last, after the settings and the provider that refer to
        // its fields.
        TClientDataSet Data(nullptr);
        TField* Field = C.Make();
        Field->SetFieldName("Value");
        Field->SetDataSet(&Data);
        auto* Other = new TMemoField(nullptr);
        Other->SetFieldName("Other");
        Other->SetDataSet(&Data);

        TcxCustomDBEditDefaultValuesProvider Provider(nullptr);
        TcxBlobEditProperties P(nullptr);
        P.SetDefaultValuesProvider(&Provider);
        int Changes = 0;
        P.OnPropertiesChanged = [&](TObject*) { ++Changes; };
        // The returned answer is ignored. The call is made because asking is what tries to settle
        // the kind, and without a field it must leave bekAuto in place.
        P.CanUseDataDisplayText(0);
        EXPECT_EQ(P.GetBlobEditKind(), bekAuto) << "before the field";
        Provider.SetField(Field);
        P.CanUseDataDisplayText(0);
        EXPECT_EQ(P.GetBlobEditKind(), bekAuto) << "closed";
        // Creating the dataset opens it, which makes the field readable. Opening alone must not
        // settle the kind; that waits for the next question.
        Data.CreateDataSet();
        EXPECT_EQ(P.GetBlobEditKind(), bekAuto) << "not asked";
        P.CanUseDataDisplayText(0);
        EXPECT_EQ(P.GetBlobEditKind(), C.Kind);
        EXPECT_EQ(P.GetButtons()->GetItem(0)->GetKind(), C.Button);
        // The second field is a memo. If the kind were read again, the graphic, OLE and binary
        // rows would turn into bekMemo here.
        Provider.SetField(Other);
        P.CanUseDataDisplayText(0);
        EXPECT_EQ(P.GetBlobEditKind(), C.Kind) << "kept";
        EXPECT_EQ(Changes, 0);
        P.SetDefaultValuesProvider(nullptr);
    }
}

// A blob editor on its own asks its settings while it is being made, before
// its data can answer: right after it is made it holds the kind its own
// data answers (text), not a blob settled on too early.
TEST_F(BlobEditTest, AnEditorOnItsOwnTakesTheKindItsDataAnswers)
{
    std::unique_ptr<TcxBlobEdit> Edit(new TcxBlobEdit(nullptr));
    TcxBlobEditProperties* P = Edit->GetProperties();
    // The editor brings a provider of its own, with no dataset or form involved. Without one the
    // kind would settle on bekBlob and the button on an ellipsis.
    ASSERT_NE(P->GetDefaultValuesProvider(), nullptr);
    EXPECT_EQ(P->GetBlobEditKind(), bekMemo);
    EXPECT_EQ(P->GetButtons()->GetItem(0)->GetKind(), bkDown);
    // Its own text reaches it as a memo's does.
    Edit->SetText("孔口");
    EXPECT_EQ(VarToStr(Edit->GetEditValue()), "孔口");
}

// A form with blob editors reads back equal: the kind each settled on or
// was given, and nothing of an alignment the blob editor does not offer.
TEST_F(BlobEditTest, AFormWithBlobEditorsReadsBackEqual)
{
    std::unique_ptr<TForm> Form(new TForm(nullptr));
    Form->SetName("frmBlobs");
    auto* Notes = new TcxBlobEdit(Form.get());
    Notes->SetName("Notes");
    Notes->SetParent(Form.get());
    auto* Photo = new TcxBlobEdit(Form.get());
    Photo->SetName("Photo");
    Photo->SetParent(Form.get());
    // Photo is given its kind, while Notes keeps the one it settled on by itself, so the stream
    // has to carry both cases. bpsDefault is set because the settings start with bpsIcon, and a
    // value equal to the starting one would prove nothing after reading.
    Photo->GetProperties()->SetBlobEditKind(bekPict);
    Photo->GetProperties()->SetBlobPaintStyle(bpsDefault);
    // The right alignment is set on purpose, to show that even an assigned value stays out of the
    // stream. The editors read back therefore stand at the left.
    for (TcxBlobEdit* E : {Notes, Photo}) E->GetProperties()->GetAlignment()->SetHorz(taRightJustify);

    const String Bytes = testsupport::Written(Form.get());
    EXPECT_EQ(Bytes.find("Alignment"), String::npos);

    // The second form starts with no children, so both editors found below were made by the read,
    // and their names are what finds them again.
    std::unique_ptr<TForm> Other(new TForm(nullptr));
    testsupport::ReadInto(Other.get(), Bytes);
    auto* ReadNotes = dynamic_cast<TcxBlobEdit*>(Other->FindComponent("Notes"));
    auto* ReadPhoto = dynamic_cast<TcxBlobEdit*>(Other->FindComponent("Photo"));
    ASSERT_NE(ReadNotes, nullptr);
    ASSERT_NE(ReadPhoto, nullptr);
    EXPECT_EQ(ReadNotes->GetProperties()->GetBlobEditKind(), bekMemo);
    EXPECT_EQ(ReadPhoto->GetProperties()->GetBlobEditKind(), bekPict);
    EXPECT_EQ(ReadPhoto->GetProperties()->GetBlobPaintStyle(), bpsDefault);
    EXPECT_EQ(ReadPhoto->GetProperties()->GetButtons()->GetItem(0)->GetKind(), bkDown);
    for (TcxBlobEdit* E : {ReadNotes, ReadPhoto}) {
        EXPECT_EQ(E->GetProperties()->GetAlignment()->GetHorz(), taLeftJustify);
        // Writing the read editor again must give the same bytes as the original. That holds
        // although the two differ in alignment, because alignment is not written.
        EXPECT_EQ(testsupport::Written(E), testsupport::Written(E == ReadNotes ? Notes : Photo));
    }
}

// Cells pick these pictures by index, so the count, the order and the size of 18 x 16 belong
// together. Two equal pictures would make an empty value look like a present one, or one kind like
// another.
TEST_F(BlobEditTest, TheIconsAreEightOfTheirSizeEachItsOwn)
{
    TCustomImageList* Icons = BlobIconImages();
    ASSERT_NE(Icons, nullptr);
    EXPECT_EQ(Icons->GetCount(), 8);
    EXPECT_EQ(Icons->GetWidth(), 18);
    EXPECT_EQ(Icons->GetHeight(), 16);
    // An empty and a present value of each kind look different, and so do kinds.
    std::vector<std::vector<COLORREF>> Pixels;
    for (int I = 0; I < 8; ++I) {
        TBitmap Image;
        Icons->GetBitmap(I, &Image);
        std::vector<COLORREF> P;
        for (int Y = 0; Y < 16; ++Y)
            for (int X = 0; X < 18; ++X) P.push_back(Image.PixelAt(X, Y));
        // Each picture is compared with those before it, so the eight icons give 28 pairs, and a
        // failure names both indexes.
        for (size_t J = 0; J < Pixels.size(); ++J) EXPECT_NE(P, Pixels[J]) << I << " and " << J;
        Pixels.push_back(P);
    }
    // The icon is centred in the cell: (60 - 18) / 2 = 21 from the left and (20 - 16) / 2 = 2 from
    // the top. A cell narrower than the icon is not clamped, so a width of 10 gives (10 - 18) / 2
    // = -4 and the icon overhangs on both sides.
    EXPECT_EQ(CalculateBlobIconRect(TRect{0, 0, 60, 20}).left, 21);
    EXPECT_EQ(CalculateBlobIconRect(TRect{0, 0, 60, 20}).top, 2);
    EXPECT_EQ(CalculateBlobIconRect(TRect{0, 0, 10, 10}).left, -4);
}

// A known name is matched without regard to case and read back in the spelling of the class. An
// unknown name leaves the class as it was, while an empty name clears it.
TEST_F(BlobEditTest, ThePictureClassIsFoundByNameWithoutCase)
{
    EXPECT_EQ(Props->GetPictureGraphicClassName(), "TBitmap");
    Props->SetPictureGraphicClassName("tjpegimage");
    EXPECT_EQ(Props->GetPictureGraphicClassName(), "TJPEGImage");
    Props->SetPictureGraphicClassName("no such class");
    EXPECT_EQ(Props->GetPictureGraphicClassName(), "TJPEGImage");
    Props->SetPictureGraphicClassName("");
    EXPECT_EQ(Props->GetPictureGraphicClass(), nullptr);
    // With the class cleared and no value to go by, the last argument decides whether TBitmap
    // steps in or the caller gets nullptr.
    EXPECT_EQ(Props->GetGraphicClass(nullptr, -1, true), ClassOf<TBitmap>());
    EXPECT_EQ(Props->GetGraphicClass(nullptr, -1, false), nullptr);
}

TEST_F(BlobEditTest, TheBlobEditorIsOfferedByItsDescription)
{
    TcxRegisteredClasses* Registered = GetRegisteredEditProperties();
    const int Index = Registered->GetIndexByClass(ClassOf<TcxBlobEditProperties>());
    // A failed lookup must end the test here, because the index is used to ask for the description
    // next.
    ASSERT_GE(Index, 0);
    EXPECT_EQ(Registered->GetDescription(Index), "BlobEdit");
    // The remaining checks pin the starting values. Other tests lean on them, such as the form
    // test, which needs bpsIcon to be the starting style.
    EXPECT_TRUE(Props->AlwaysSaveData);
    EXPECT_TRUE(Props->ImmediatePopup);
    EXPECT_EQ(Props->GetPopupMinWidth(), 160);
    EXPECT_EQ(Props->GetBlobPaintStyle(), bpsIcon);
}

}  // namespace

namespace {

// A memo blob editor on a shown form, its popup driven by posted keys.
class BlobPopupTest : public BlobEditTest {
protected:
    void SetUp() override
    {
        BlobEditTest::SetUp();
        Form = ShowForm();
        Edit = new TcxBlobEdit(Form);
        Edit->GetStyle()->GetLookAndFeel()->SetNativeStyle(false);
        Edit->SetParent(Form);
        Edit->SetBounds(10, 10, 150, 21);
        // With its own message loop off, dropping down returns to the test while the popup is
        // still shown, so the test can post input and pump messages itself.
        Edit->GetPopupWindow()->OwnMessageLoop = false;
        Edit->GetProperties()->SetBlobEditKind(bekMemo);
        ProcessPendingMessages();
    }
    void TearDown() override
    {
        // The form owns the editor and takes it along. This has to come before the base tear-down,
        // which stops the services the editor was made with.
        delete Form;
        BlobEditTest::TearDown();
    }
    void Open()
    {
        // The editor gets the focus, and its messages are handled, before the popup opens, so that
        // closing it later has a focused editor to return to.
        Edit->SetFocus();
        ProcessPendingMessages();
        Edit->SetDroppedDown(true);
        ProcessPendingMessages();
    }
    static void Press(int Key, bool Ctrl = false, bool Alt = false)
    {
        // The modifiers go down before the key and come up after it, and messages are pumped once
        // the whole sequence has been entered.
        if (Ctrl || Alt) Input::HoldModifiers(false, Ctrl, Alt);
        Input::KeyPress(Key);
        if (Ctrl || Alt) Input::ReleaseModifiers();
        ProcessPendingMessages();
    }
    TForm* Form = nullptr;
    TcxBlobEdit* Edit = nullptr;
};

// Each closing of a popup whose text was changed, and what the editor holds
// afterwards: the change, or the text it had.
TEST_F(BlobPopupTest, AKeyClosesThePopupKeepingOrDroppingTheChange)
{
    struct Case {
        const char* Name;
        bool WantReturns, AlwaysSaveData;
        int Key;
        bool Ctrl, Alt;
        bool ClosedByKey;
        const char* Value;
    };
    // Typing x goes in at the start of ab, which makes xab. A row that keeps the change ends with
    // xab, and one that drops it with ab. When the memo wants returns, Enter adds a line break
    // after the x and leaves the popup open, so the kept value is x, CR LF, ab, and AlwaysSaveData
    // decides at the closing from outside.
    const Case Cases[] = {
        {"Esc", true, true, VK_ESCAPE, false, false, true, "ab"},
        {"Ctrl+Enter", true, false, VK_RETURN, true, false, true, "xab"},
        {"F4 keeping", true, true, VK_F4, false, false, true, "xab"},
        {"F4 dropping", true, false, VK_F4, false, false, true, "ab"},
        {"Alt+Up keeping", true, true, VK_UP, false, true, true, "xab"},
        {"Enter closing", false, false, VK_RETURN, false, false, true, "xab"},
        {"Enter making a line, closed keeping", true, true, VK_RETURN, false, false, false, "x\r\nab"},
        {"Enter making a line, closed dropping", true, false, VK_RETURN, false, false, false, "ab"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Edit->GetProperties()->MemoWantReturns = C.WantReturns;
        Edit->GetProperties()->AlwaysSaveData = C.AlwaysSaveData;
        Edit->SetEditValue(Variant(String("ab")));
        Open();
        ASSERT_TRUE(Edit->GetDroppedDown());
        ASSERT_NE(Edit->GetPopupContent(), nullptr);
        Input::Type("x");
        ProcessPendingMessages();
        Press(C.Key, C.Ctrl, C.Alt);
        EXPECT_EQ(Edit->GetDroppedDown(), !C.ClosedByKey);
        if (!C.ClosedByKey) {
            // Closed from outside, without a result.
            Edit->SetDroppedDown(false);
            ProcessPendingMessages();
        }
        EXPECT_FALSE(Edit->GetDroppedDown());
        EXPECT_EQ(VarToStr(Edit->GetEditValue()), C.Value);
        // The modified flag must agree with the value: it is set when the change was stored and
        // clear when ab came back.
        EXPECT_EQ(Edit->GetModifiedAfterEnter(), String(C.Value) != "ab");
        // Clears the value so that setting ab for the next row is a real change, even after a row
        // that ended on ab.
        Edit->SetEditValue(Null());
    }
}

// Ctrl+Enter asks to keep, but nothing was typed. The value stays as it is and the editor does not
// count as modified, so merely looking at a text does not mark it as edited.
TEST_F(BlobPopupTest, AnUnchangedTextIsNotStoredAgain)
{
    Edit->SetEditValue(Variant(String("粉土")));
    Open();
    Press(VK_RETURN, true);
    EXPECT_FALSE(Edit->GetDroppedDown());
    EXPECT_EQ(VarToStr(Edit->GetEditValue()), "粉土");
    EXPECT_FALSE(Edit->GetModifiedAfterEnter());
}

}  // namespace

namespace {

// A BMP stream of a Width x Height picture.
String BlobBmpBytes(int Width, int Height)
{
    // The size is all that is set, because the tests tell pictures apart by their width.
    TBitmap Bitmap;
    Bitmap.SetSize(Width, Height);
    TStringStream Stream;
    Bitmap.SaveToStream(&Stream);
    return Stream.GetDataString();
}

// The picture kind: the popup's picture editor takes a paste, and the keys
// decide whether it is stored; bytes that are no picture survive a look.
TEST_F(BlobPopupTest, APictureChangedInThePopupIsStoredOnlyWhenKept)
{
    Edit->GetProperties()->SetBlobEditKind(bekPict);
    struct Case {
        const char* Name;
        int Key;
        int StoredWidth;
    };
    // The editor starts with a picture 3 wide and a picture 7 wide is pasted over it. Enter must
    // leave 7 in the value and Esc must leave 3.
    const Case Cases[] = {
        {"Enter", VK_RETURN, 7},
        {"Esc", VK_ESCAPE, 3},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Edit->SetEditValue(Variant(BlobBmpBytes(3, 2)));
        Open();
        ASSERT_TRUE(Edit->GetDroppedDown());
        auto* Image = dynamic_cast<TcxPopupImage*>(Edit->GetPopupContent());
        ASSERT_NE(Image, nullptr);
        EXPECT_EQ(Image->GetPicture()->GetWidth(), 3);
        TBitmap Pasted;
        Pasted.SetSize(7, 5);
        Clipboard()->Assign(&Pasted);
        Press('V', true);
        EXPECT_EQ(Image->GetPicture()->GetWidth(), 7);
        Press(C.Key);
        EXPECT_FALSE(Edit->GetDroppedDown());
        // The stored value is decoded again, so the check covers the bytes in the editor and not
        // just the picture shown in the popup.
        TPicture Stored;
        ASSERT_TRUE(LoadPictureFromValue(&Stored, ClassOf<TBitmap>(), Edit->GetEditValue()));
        EXPECT_EQ(Stored.GetWidth(), C.StoredWidth);
    }

    // These bytes cannot be shown as a picture, and the popup is closed with the keeping key. As
    // nothing was changed, the original bytes must stay rather than be replaced by an empty
    // picture.
    const String NoPicture("粉质黏土, not a picture");
    Edit->SetEditValue(Variant(NoPicture));
    Open();
    Press(VK_RETURN, true);
    EXPECT_FALSE(Edit->GetDroppedDown());
    EXPECT_EQ(VarToStr(Edit->GetEditValue()), NoPicture);
    EXPECT_FALSE(Edit->GetModifiedAfterEnter());
}

}  // namespace

namespace {

void ClickButton(TcxButton* Button)
{
    // Clicks take screen coordinates, so the middle of the button is converted first. The button
    // must exist, since it is used without a check.
    const TPoint P = Button->ClientToScreen(TPoint{Button->GetWidth() / 2, Button->GetHeight() / 2});
    Input::Click(TInputButton::Left, POINT{P.x, P.y});
    ProcessPendingMessages();
}

// The popup's buttons: OK waits for a change, then keeps it; Cancel drops
// it; a read-only editor offers Close alone.
TEST_F(BlobPopupTest, ThePopupsButtonsKeepOrDropTheChange)
{
    struct Case {
        const char* Name;
        bool ReadOnly;
        bool ClickOk;
        const char* Value;
    };
    const Case Cases[] = {
        {"OK", false, true, "xab"},
        {"Cancel", false, false, "ab"},
        {"Close", true, false, "ab"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Read-only is set before the popup opens, because the set of buttons and the caption of
        // the cancelling one depend on it.
        Edit->GetProperties()->SetReadOnly(C.ReadOnly);
        Edit->SetEditValue(Variant(String("ab")));
        Open();
        ASSERT_TRUE(Edit->GetDroppedDown());
        ASSERT_NE(Edit->GetCancelButton(), nullptr);
        EXPECT_EQ(Edit->GetCancelButton()->GetCaption(), C.ReadOnly ? "关闭(&C)" : "取消(&C)");
        EXPECT_EQ(Edit->GetOkButton() == nullptr, C.ReadOnly);
        if (Edit->GetOkButton()) {
            EXPECT_EQ(Edit->GetOkButton()->GetCaption(), "确定(&O)");
            // OK starts disabled and becomes enabled once x has been typed. In the read-only row
            // the same x must have no effect, so Close leaves ab behind.
            EXPECT_FALSE(Edit->GetOkButton()->GetEnabled());
            // OK stands left of Cancel, both inside the popup.
            EXPECT_LT(Edit->GetOkButton()->GetLeft(), Edit->GetCancelButton()->GetLeft());
            EXPECT_LE(Edit->GetCancelButton()->GetLeft() + Edit->GetCancelButton()->GetWidth(),
                      Edit->GetPopupWindow()->GetWidth());
        }
        Input::Type("x");
        ProcessPendingMessages();
        if (Edit->GetOkButton()) {
            EXPECT_TRUE(Edit->GetOkButton()->GetEnabled());
        }
        ClickButton(C.ClickOk ? Edit->GetOkButton() : Edit->GetCancelButton());
        EXPECT_FALSE(Edit->GetDroppedDown());
        EXPECT_EQ(VarToStr(Edit->GetEditValue()), C.Value);
    }
}

}  // namespace

namespace {

// A character typed into the closed editor opens the popup and arrives in
// its memo: in place of the text with MemoAutoReplace, else at the caret.
TEST_F(BlobPopupTest, ACharacterTypedIntoTheClosedEditorReachesThePopupMemo)
{
    struct Case {
        const char* Name;
        bool AutoReplace;
        bool ReadOnly;
        const char* Shown;
        const char* Stored;
    };
    // The character both opens the popup and becomes its first input. Without replacing, it lands
    // at the start and gives 粉ab. In a read-only editor the popup still opens, but the character
    // is dropped and the old text is shown.
    const Case Cases[] = {
        {"replacing", true, false, "粉", "粉"},
        {"inserted", false, false, "粉ab", "粉ab"},
        {"read-only", true, true, "ab", "ab"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Edit->GetProperties()->MemoAutoReplace = C.AutoReplace;
        Edit->GetProperties()->SetReadOnly(C.ReadOnly);
        Edit->SetEditValue(Variant(String("ab")));
        Edit->SetFocus();
        ProcessPendingMessages();
        Input::Type("粉");
        ProcessPendingMessages();
        ASSERT_TRUE(Edit->GetDroppedDown());
        auto* Memo = dynamic_cast<TcxPopupMemo*>(Edit->GetPopupContent());
        ASSERT_NE(Memo, nullptr);
        EXPECT_EQ(Memo->GetText(), C.Shown);
        if (C.AutoReplace && !C.ReadOnly) {
            // The caret stands after the new character, so further typing continues the text. The
            // position counts characters, so 粉 moves it by 1 although it takes three bytes in
            // UTF-8.
            EXPECT_EQ(Memo->GetSelStart(), 1);
        }
        Press(VK_RETURN, true);
        EXPECT_EQ(VarToStr(Edit->GetEditValue()), C.Stored);
    }
}

}  // namespace

namespace {

// The editor has no window edit: it paints its value as an icon or a
// placeholder and edits it in the popup. Focused, with the text at the
// left, nothing may count on a window edit showing the text, whatever the
// kind and value.
TEST_F(BlobPopupTest, NoWindowEditCountsAsShowingTheValue)
{
    struct Case {
        const char* Name;
        TcxBlobEditKind Kind;
        String Value;
    };
    const Case Cases[] = {
        {"a text", bekMemo, "粉土"},
        {"a picture", bekPict, BlobBmpBytes(3, 2)},
        {"raw data", bekBlob, String("\x01\x02raw", 5)},
    };
    // Left alignment and focus are set once and hold for the whole table. Kind and value then
    // change under a focused editor, and no combination may bring up a window edit.
    Edit->GetProperties()->GetAlignment()->SetHorz(taLeftJustify);
    Edit->SetFocus();
    ProcessPendingMessages();
    ASSERT_TRUE(Edit->Focused());
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Edit->GetProperties()->SetBlobEditKind(C.Kind);
        Edit->SetEditValue(Variant(C.Value));
        ProcessPendingMessages();
        EXPECT_FALSE(Edit->IsInnerEditShown());
        // Painted whole, the editor paints through a buffer.
        EXPECT_TRUE(Edit->DoubleBuffered);
    }
}

// While the popup is shown, its content follows the editor: the text takes
// a new input method of the settings, the editor's new colour and font (its
// buttons the font too), a picture the settings' new class. Each holds
// right after the change.
TEST_F(BlobPopupTest, AShownPopupFollowsTheEditorsSettingsColourAndFont)
{
    // These settings are made before opening, to show that the popup starts with them. The same
    // settings are then changed while it is open.
    Edit->GetProperties()->SetImeMode(imChinese);
    Edit->GetProperties()->SetImeName("拼音");
    Edit->SetEditValue(Variant(String("ab")));
    Open();
    ASSERT_TRUE(Edit->GetDroppedDown());
    auto* Memo = dynamic_cast<TcxPopupMemo*>(Edit->GetPopupContent());
    ASSERT_NE(Memo, nullptr);
    EXPECT_EQ(Memo->GetImeMode(), imChinese);
    EXPECT_EQ(Memo->ImeName, "拼音");
    EXPECT_EQ(Memo->GetStyle()->GetColor(), Edit->GetActiveStyle()->GetColor());

    Edit->GetProperties()->SetImeMode(imClose);
    EXPECT_EQ(Memo->GetImeMode(), imClose);
    Edit->GetProperties()->SetImeName("五笔");
    EXPECT_EQ(Memo->ImeName, "五笔");

    const TColor Before = Memo->GetStyle()->GetColor();
    Edit->GetStyle()->SetColor(clYellow);
    // Comparing with the old colour as well proves that the memo really changed. Equality with the
    // editor alone would also hold if neither had moved.
    EXPECT_NE(Memo->GetStyle()->GetColor(), Before);
    EXPECT_EQ(Memo->GetStyle()->GetColor(), Edit->GetActiveStyle()->GetColor());

    // Adding 5 to the visible size guarantees a size that differs from the current one.
    const int Size = Edit->GetStyle()->GetVisibleFont()->GetSize() + 5;
    Edit->GetStyle()->GetFont()->SetSize(Size);
    EXPECT_EQ(Memo->GetStyle()->GetFont()->GetSize(), Size);
    ASSERT_NE(Edit->GetOkButton(), nullptr);
    EXPECT_EQ(Edit->GetOkButton()->GetFont()->GetSize(), Size);
    EXPECT_EQ(Edit->GetCancelButton()->GetFont()->GetSize(), Size);
    // The popup content belongs to the kind, so the memo popup is closed before the kind changes,
    // and opening again brings up a picture editor.
    Press(VK_ESCAPE);
    ASSERT_FALSE(Edit->GetDroppedDown());

    Edit->GetProperties()->SetBlobEditKind(bekPict);
    Edit->SetEditValue(Variant(BlobBmpBytes(3, 2)));
    Open();
    auto* Image = dynamic_cast<TcxPopupImage*>(Edit->GetPopupContent());
    ASSERT_NE(Image, nullptr);
    // The class must differ beforehand, or the equality after the change would show nothing.
    ASSERT_NE(Image->GetProperties()->GetGraphicClassValue(), ClassOf<TJPEGImage>());
    Edit->GetProperties()->SetPictureGraphicClass(ClassOf<TJPEGImage>());
    EXPECT_EQ(Image->GetProperties()->GetGraphicClassValue(), ClassOf<TJPEGImage>());
}

}  // namespace
