/*
 * Checks styles, the slot collections that hold them, style sheets and the repository that creates
 * them. The fixture's repository makes styles and sheets, and a test then attaches them to a local
 * RecordingStyles, which counts change notifications per slot, so that both the value found and
 * the number of notifications can be compared. Values are looked up in a given style, then the
 * collection's own slot, then its sheet, then the defaults. The streaming tests write a component
 * to a string stream, look at or damage the bytes, and read them into a fresh component.
 */
#include "ui/foundation/cxStyles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/classes/Filer.h"
#include "tests/ui/foundation/FoundationTestSupport.h"

namespace {

// A slot collection that counts the changes of each slot and supplies fixed
// defaults, as a grid's collection does.
class RecordingStyles : public TcxStyles {
    LORVANE_CLASS(RecordingStyles, TcxStyles)
public:
    explicit RecordingStyles(TPersistent* AOwner) : TcxStyles(AOwner) {}
    // Keyed by slot. Indexing a missing key adds it with 0, so tests that compare the whole map
    // clear it first and then read it without indexing.
    std::map<int, int> Changes;
    // Tests compare this font by address, to tell whether a slot ended up with the default font
    // itself.
    TFont DefaultFont;
    // Declaring this override hides the base class's other overloads of Changed. The
    // using-declaration below brings them back, and the font test needs the one that takes two
    // pointers.
    void Changed(int Index) override { ++Changes[Index]; }
    using TcxStyles::Changed;
    void GetDefaultViewParams(int Index, void* AData, TcxViewParams& AParams) override
    {
        // The base goes first so that the three assignments below have the last word; the other
        // parameters stay as the base left them.
        TcxStyles::GetDefaultViewParams(Index, AData, AParams);
        AParams.Color = clBtnFace;
        AParams.Font = &DefaultFont;
        AParams.TextColor = clBtnText;
    }
};

class RecordingSheet : public TcxCustomStyleSheet {
    LORVANE_CLASS(RecordingSheet, TcxCustomStyleSheet)
public:
    // While this body runs the object is already a RecordingSheet, so a virtual call made from
    // CreateStyles reaches the StylesClassOf below. From the base constructor it would reach the
    // base's version.
    explicit RecordingSheet(TComponent* AOwner) : TcxCustomStyleSheet(AOwner) { CreateStyles(); }
    // A collection refuses a sheet whose slots are of another collection class, so sheets meant
    // for a RecordingStyles have to name that class here.
    TClass StylesClassOf() const override { return ClassOf<RecordingStyles>(); }
};

class StylesTest : public ::testing::Test {
protected:
    // Has to stay declared before Repository, whose initializer passes it as the owner.
    TComponent Owner{nullptr};
    // The fixture has no delete for it because it is handed to Owner. Locals of a test body are
    // destroyed before the fixture's members, so a test's collections go before the repository
    // does.
    TcxStyleRepository* Repository = new TcxStyleRepository(&Owner);
    // Passing clDefault skips the setter and gives a style with no values of its own.
    TcxStyle* NewStyle(TColor Color)
    {
        auto* S = static_cast<TcxStyle*>(Repository->NewStyle(ClassOf<TcxStyle>()));
        if (Color != clDefault) S->SetColor(Color);
        return S;
    }
    RecordingSheet* NewSheet()
    {
        // The cast is unchecked and relies on the repository creating exactly the class it is
        // given.
        return static_cast<RecordingSheet*>(Repository->NewStyleSheet(ClassOf<RecordingSheet>()));
    }
};

// Follows one style's set of assigned values through its changes. Setting clDefault takes svColor
// out again, so after red, blue text and clDefault just svTextColor is left.
TEST_F(StylesTest, AStyleSetsOnlyTheValuesItIsGiven)
{
    TcxStyle* S = NewStyle(clRed);
    EXPECT_EQ(S->GetAssignedValues(), (TcxStyleValues{svColor}));
    S->SetTextColor(clBlue);
    S->SetColor(clDefault);
    EXPECT_EQ(S->GetAssignedValues(), (TcxStyleValues{svTextColor}));
    // The change is made on the font object, not through a setter of the style, so the style has
    // to notice changes of the objects it hands out. The bitmap below works the same way.
    S->GetFont()->SetSize(14);
    EXPECT_TRUE(S->GetAssignedValues().Contains(svFont));
    S->GetBitmap()->SetSize(4, 4);
    EXPECT_TRUE(S->GetAssignedValues().Contains(svBitmap));
    // An empty picture counts as none: the flag goes although the bitmap object is still there.
    S->GetBitmap()->SetSize(0, 0);
    EXPECT_FALSE(S->GetAssignedValues().Contains(svBitmap));

    TcxStyle* Copy = NewStyle(clDefault);
    // At this point S holds a text colour and a font but neither colour nor bitmap, so the copy
    // must match in what is absent as well.
    Copy->Assign(S);
    EXPECT_EQ(Copy->GetAssignedValues(), S->GetAssignedValues());
    EXPECT_EQ(Copy->GetTextColor(), clBlue);
    EXPECT_EQ(Copy->GetFont()->GetSize(), 14);

    S->RestoreDefaults();
    EXPECT_TRUE(S->GetAssignedValues().Empty());
    EXPECT_EQ(S->GetTextColor(), clDefault);
    EXPECT_EQ(S->GetFont()->GetSize(), 14);   // the font keeps its attributes
}

// Where a property's name stands in a component stream, npos when it is not
// there.
size_t StoredAt(const String& Bytes, const String& Path)
{
    // A name is stored as one length byte followed by its characters, and the result is the
    // position of that length byte. Searching with the length keeps "Color" (5) from matching
    // inside "TextColor" (9), where the byte before "Color" is a "t".
    return Bytes.find(static_cast<char>(Path.size()) + Path);
}

TEST_F(StylesTest, AStyleStoresItsOwnValuesAfterNamingThem)
{
    TcxStyle* S = NewStyle(clRed);
    S->SetName("Red");
    S->GetFont()->SetName("Tahoma");
    S->GetFont()->SetStyle(TFontStyles{fsBold});
    S->SetTextColor(clBlue);
    TStringStream out;
    out.WriteComponent(S);
    const String bytes = out.GetDataString();
    const size_t assigned = StoredAt(bytes, "AssignedValues");
    ASSERT_NE(assigned, String::npos);
    // npos is the largest size_t, so a missing name on the right would pass EXPECT_LT. The chain
    // holds because each name is on the left of the next comparison and the last one, TextColor,
    // is checked against npos itself.
    EXPECT_LT(assigned, StoredAt(bytes, "Color"));
    EXPECT_LT(StoredAt(bytes, "Color"), StoredAt(bytes, "Font.Name"));
    EXPECT_LT(StoredAt(bytes, "Font.Name"), StoredAt(bytes, "TextColor"));
    EXPECT_NE(StoredAt(bytes, "TextColor"), String::npos);

    auto Read = std::make_unique<TcxStyle>(nullptr);
    TStringStream in(bytes);
    in.ReadComponent(Read.get());
    EXPECT_EQ(Read->GetAssignedValues(), (TcxStyleValues{svColor, svFont, svTextColor}));
    EXPECT_EQ(Read->GetColor(), clRed);
    EXPECT_EQ(Read->GetTextColor(), clBlue);
    EXPECT_EQ(Read->GetFont()->GetName(), "Tahoma");
    EXPECT_EQ(Read->GetFont()->GetStyle(), (TFontStyles{fsBold}));
    EXPECT_EQ(Read->GetFont()->GetHeight(), S->GetFont()->GetHeight());

    // A value the style no longer takes as its own is not stored, whatever
    // it still holds.
    S->SetAssignedValues(TcxStyleValues{svTextColor});
    // A new stream is needed, as the first one still holds the bytes with all three values.
    TStringStream again;
    again.WriteComponent(S);
    EXPECT_EQ(StoredAt(again.GetDataString(), "Color"), String::npos);
    EXPECT_EQ(StoredAt(again.GetDataString(), "Font.Name"), String::npos);
    EXPECT_NE(StoredAt(again.GetDataString(), "TextColor"), String::npos);
}

// A style's background picture is stored as its bytes, read whole into a
// picture of its own, and only then takes the place of the style's.
TEST_F(StylesTest, ABitmapIsStoredAsItsBytesAndReadBackWhole)
{
    TcxStyle* S = NewStyle(clRed);
    S->SetName("Pictured");
    // The lambda is called on the spot and writes to a stream of its own, so the stream used for
    // the real picture below starts empty.
    EXPECT_EQ(StoredAt([&] {
        TStringStream out;
        out.WriteComponent(S);
        return out.GetDataString();
    }(), "Bitmap.Data"), String::npos) << "no picture, none stored";
    S->GetBitmap()->SetSize(3, 2);
    // Pixels take three bytes with blue first, so pixel 2 of the row starts at 2 * 3 = 6 in the
    // row and its blue byte would be 6 + 0; index 8 addresses the last byte of that pixel.
    S->GetBitmap()->ScanLine(1)[8] = 0x40;   // blue of the pixel (2, 1)
    TStringStream out;
    out.WriteComponent(S);
    const String bytes = out.GetDataString();
    EXPECT_LT(StoredAt(bytes, "Color"), StoredAt(bytes, "Bitmap.Data"));

    auto Read = std::make_unique<TcxStyle>(nullptr);
    TStringStream in(bytes);
    in.ReadComponent(Read.get());
    EXPECT_TRUE(Read->GetAssignedValues().Contains(svBitmap));
    // The size is asserted, not just expected, because PixelAt(2, 1) makes sense only in a picture
    // of at least 3 by 2.
    ASSERT_EQ(Read->GetBitmap()->GetWidth(), 3);
    ASSERT_EQ(Read->GetBitmap()->GetHeight(), 2);
    EXPECT_EQ(Read->GetBitmap()->PixelAt(2, 1), S->GetBitmap()->PixelAt(2, 1));
    EXPECT_EQ(Read->GetColor(), clRed);
}

// A picture whose bytes do not read, cut short or with bytes to spare is
// refused naming the style and the property; the style read into keeps
// its picture, its colour and the values it takes as its own.
TEST_F(StylesTest, ADamagedBitmapIsRefusedAndReplacesNothing)
{
    TcxStyle* S = NewStyle(clRed);
    S->SetName("Pictured");
    S->GetBitmap()->SetSize(3, 2);
    TStringStream out;
    out.WriteComponent(S);
    const String good = out.GetDataString();
    const size_t path = StoredAt(good, "Bitmap.Data");
    ASSERT_NE(path, String::npos);
    // Skips the length byte and the 11 characters of the name, so tag is path + 12, the byte that
    // gives the value's type.
    const size_t tag = path + 1 + String("Bitmap.Data").size();
    ASSERT_EQ(good[tag], char(vaBinary));
    // One type byte and a four-byte length come before the picture's own bytes.
    const size_t data = tag + 5;
    ASSERT_EQ(good.substr(data, 2), "BM");
    uint32_t length = 0;
    // memcpy is used because the length may start at an unaligned address.
    std::memcpy(&length, good.data() + tag + 1, 4);

    String badMagic = good;
    badMagic[data] = 'X';
    String spare = good;
    // The extra bytes go right behind the picture and the stored length grows with them. The
    // stream around the block therefore still parses, and the refusal must come from the picture
    // not using up its block.
    spare.insert(data + length, "\x01\x02\x03\x04", 4);
    const uint32_t longer = length + 4;
    std::memcpy(&spare[tag + 1], &longer, 4);
    String shortened = good;   // the picture's own header claims more than the block holds
    // Removes the last six bytes of the block. The stored length is lowered to match, so what
    // follows the block is still found in its place.
    shortened.erase(data + length - 6, 6);
    const uint32_t shorter = length - 6;
    std::memcpy(&shortened[tag + 1], &shorter, 4);
    const struct {
        const char* Why;
        String Bytes;
    } cases[] = {{"not a picture", badMagic}, {"bytes to spare", spare}, {"a picture cut short", shortened}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        // Each case reads into a new target with its own colour and a 5 by 5 picture, values that
        // differ from the stream's red and 3 by 2, so a partial read would show.
        auto Target = std::make_unique<TcxStyle>(nullptr);
        Target->SetColor(clGreen);
        Target->GetBitmap()->SetSize(5, 5);
        const TcxStyleValues before = Target->GetAssignedValues();
        TStringStream in(c.Bytes);
        try {
            in.ReadComponent(Target.get());
            // Reached when no exception came, which would otherwise let the case pass unnoticed.
            ADD_FAILURE() << "read";
        } catch (const EReadError& E) {
            EXPECT_NE(E.Message.find("TcxStyle"), String::npos) << E.Message;
            EXPECT_NE(E.Message.find("Bitmap.Data"), String::npos) << E.Message;
        }
        EXPECT_EQ(Target->GetBitmap()->GetWidth(), 5);
        EXPECT_EQ(Target->GetColor(), clGreen);
        EXPECT_EQ(Target->GetAssignedValues(), before);
        // The stream carries the name "Pictured", so an empty name shows that the name was not
        // taken over either.
        EXPECT_EQ(Target->GetName(), "");
    }
    // Cut at every byte, the stream is refused before anything is set.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        auto Target = std::make_unique<TcxStyle>(nullptr);
        Target->GetBitmap()->SetSize(5, 5);
        // Runs from an empty stream to one lacking just its last byte. In the late cuts the
        // picture is complete, yet the width must still be 5, so a picture already read has to
        // wait for the end of the stream.
        TStringStream in(good.substr(0, cut));
        EXPECT_THROW(in.ReadComponent(Target.get()), EReadError) << "cut at " << cut;
        ASSERT_EQ(Target->GetBitmap()->GetWidth(), 5) << "cut at " << cut;
    }
}

// Follows slot 3 through its sources, with the change counter traced next to it: attaching the
// sheet makes 1, replacing the sheet's style 2, recolouring that style 3.
TEST_F(StylesTest, SlotsFallBackThroughTheSheetAndOwnSlotsWin)
{
    RecordingSheet* Sheet = NewSheet();
    TcxStyle* SheetStyle = NewStyle(clYellow);
    TcxStyle* Own = NewStyle(clGreen);
    // Stored before the grid is attached, so the first count the grid sees comes from
    // SetStyleSheet alone.
    Sheet->GetStyles()->StoreStyle(3, SheetStyle);

    RecordingStyles Grid(nullptr);
    Grid.SetStyleSheet(Sheet);
    EXPECT_EQ(Grid.Changes[3], 1);   // the sheet's slots count as changed
    EXPECT_EQ(Grid.FindStyle(3), SheetStyle);
    EXPECT_EQ(Grid.FindStyle(4), nullptr);

    // The style the sheet already supplies is not stored as an own slot.
    Grid.StoreStyle(3, SheetStyle);
    EXPECT_EQ(Grid.GetCount(), 0);
    // Storing what the slot already shows changes nothing, so no notification is sent.
    EXPECT_EQ(Grid.Changes[3], 1);

    // A later change of the sheet's slot shows through.
    TcxStyle* Other = NewStyle(clAqua);
    Sheet->GetStyles()->StoreStyle(3, Other);
    EXPECT_EQ(Grid.FindStyle(3), Other);
    EXPECT_EQ(Grid.Changes[3], 2);
    Other->SetColor(clNavy);
    // The notification passes from the style to the sheet's collection and on to the grid that
    // uses the sheet.
    EXPECT_EQ(Grid.Changes[3], 3);

    Grid.StoreStyle(3, Own);
    EXPECT_EQ(Grid.FindStyle(3), Own);
    // Storing null removes the own slot, and the sheet's style shows again.
    Grid.StoreStyle(3, nullptr);
    EXPECT_EQ(Grid.FindStyle(3), Other);
    EXPECT_EQ(Grid.GetCount(), 0);
}

TEST_F(StylesTest, SlotsStaySortedAndUnique)
{
    RecordingStyles Grid(nullptr);
    TcxStyle* S = NewStyle(clRed);
    // The second 2 and the second 7 land in slots that already exist, so six calls leave four
    // items, in index order and not in the order stored.
    for (int Index : {7, 2, 9, 2, 0, 7}) Grid.StoreStyle(Index, S);
    std::vector<int> Indices;
    for (int I = 0; I < Grid.GetCount(); ++I) Indices.push_back(Grid.GetItem(I).SlotIndex);
    EXPECT_EQ(Indices, (std::vector<int>{0, 2, 7, 9}));
}

TEST_F(StylesTest, SheetsThatWouldLoopOrDoNotFitAreRefused)
{
    RecordingSheet* A = NewSheet();
    RecordingSheet* B = NewSheet();
    RecordingSheet* C = NewSheet();
    // Builds the chain C -> B -> A, in which each collection falls back to the next one's sheet.
    // Giving A the sheet C would close it into a ring.
    B->GetStyles()->SetStyleSheet(A);
    C->GetStyles()->SetStyleSheet(B);

    A->GetStyles()->SetStyleSheet(C);   // A -> C -> B -> A
    // A refusal is silent: no exception is expected, and the collection simply stays without a
    // sheet.
    EXPECT_EQ(A->GetStyles()->GetStyleSheet(), nullptr);
    A->GetStyles()->SetStyleSheet(A);
    EXPECT_EQ(A->GetStyles()->GetStyleSheet(), nullptr);

    auto* Plain = static_cast<TcxCustomStyleSheet*>(Repository->NewStyleSheet(ClassOf<TcxCustomStyleSheet>()));
    RecordingStyles Grid(nullptr);
    Grid.SetStyleSheet(Plain);   // a sheet of another collection class
    EXPECT_EQ(Grid.GetStyleSheet(), nullptr);
    Grid.SetStyleSheet(C);
    EXPECT_EQ(Grid.GetStyleSheet(), C);

    // A freed sheet lets its users go.
    delete C;
    // The grid's pointer must be cleared, or the next slot lookup would go through a deleted
    // sheet.
    EXPECT_EQ(Grid.GetStyleSheet(), nullptr);
}

TEST_F(StylesTest, AStyleFreedFromTwoCollectionsLeavesBothWithOneChangeEach)
{
    TcxStyle* S = NewStyle(clRed);
    RecordingStyles First(nullptr), Second(nullptr);
    First.StoreStyle(5, S);
    Second.StoreStyle(5, S);
    // Storing the style counted as a change too; clearing leaves just what the deletion causes.
    First.Changes.clear();
    Second.Changes.clear();

    delete S;
    EXPECT_EQ(First.GetCount(), 0);
    EXPECT_EQ(Second.GetCount(), 0);
    // Comparing the whole map proves two things at once: slot 5 was reported exactly once, and no
    // other slot was reported.
    EXPECT_EQ(First.Changes, (std::map<int, int>{{5, 1}}));
    EXPECT_EQ(Second.Changes, (std::map<int, int>{{5, 1}}));
    EXPECT_EQ(Repository->StyleCount(), 0);
}

TEST_F(StylesTest, ViewParamsTakeTheGivenStyleThenTheSlotThenTheDefaults)
{
    RecordingStyles Grid(nullptr);
    Grid.UseBitmapInViewParams = true;
    TcxStyle* Slot = NewStyle(clRed);
    Slot->SetTextColor(clBlue);
    Grid.StoreStyle(1, Slot);
    TcxStyle* Given = NewStyle(clYellow);

    // Color and TextColor are the values expected in the result; DefaultFont tells whether the
    // font must be the grid's own default object. Take the second row: Given has just a yellow
    // colour, so the blue text comes from the slot's style and the font from the defaults.
    struct Case {
        const char* Name;
        int Index;
        TcxStyle* Style;
        TColor Color, TextColor;
        bool DefaultFont;
    } Cases[] = {
        {"slot only", 1, nullptr, clRed, clBlue, true},
        {"given wins value by value", 1, Given, clYellow, clBlue, true},
        {"empty slot: defaults", 2, nullptr, clBtnFace, clBtnText, true},
        {"given over defaults", 2, Given, clYellow, clBtnText, true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TcxViewParams P;
        Grid.GetViewParams(C.Index, nullptr, C.Style, P);
        EXPECT_EQ(P.Color, C.Color);
        EXPECT_EQ(P.TextColor, C.TextColor);
        EXPECT_EQ(P.Font == &Grid.DefaultFont, C.DefaultFont);
        EXPECT_EQ(P.Bitmap, nullptr);
    }
    // Index 2 is the highest slot asked for in the loop above.
    EXPECT_EQ(Grid.GetMaxDefaultIndex(), 2);

    Slot->GetBitmap()->SetSize(2, 2);
    TcxViewParams P;
    Grid.GetViewParams(1, nullptr, nullptr, P);
    // The parameters carry the style's own bitmap object, not a copy of it.
    EXPECT_EQ(P.Bitmap, Slot->GetBitmap());
    EXPECT_EQ(Grid.GetBitmap(1), Slot->GetBitmap());
    EXPECT_EQ(Grid.GetBitmap(2), nullptr);
}

TEST_F(StylesTest, TheControlsFontChangesOnlySlotsUsingTheDefaultFont)
{
    RecordingStyles Grid(nullptr);
    TcxStyle* WithFont = NewStyle(clDefault);
    WithFont->GetFont()->SetSize(20);
    Grid.StoreStyle(0, WithFont);
    TcxViewParams P;
    // P is thrown away. What counts is that slots 0 to 2 have been asked for before the font
    // change is announced, with 1 and 2 ending on the default font and 0 on its style's.
    for (int I = 0; I <= 2; ++I) Grid.GetViewParams(I, nullptr, nullptr, P);
    Grid.Changes.clear();

    Grid.Changed(nullptr, &Grid.DefaultFont);
    EXPECT_EQ(Grid.Changes, (std::map<int, int>{{1, 1}, {2, 1}}));
    TFont Other;
    Grid.Changes.clear();
    // Other is default-constructed just like DefaultFont, so an empty result shows that the fonts
    // are matched by identity and not by their attributes.
    Grid.Changed(nullptr, &Other);
    EXPECT_TRUE(Grid.Changes.empty());
}

TEST_F(StylesTest, ApplyStyleValuesTakesOnlyWhatIsNotYetTaken)
{
    TcxStyle* S = NewStyle(clRed);
    S->SetTextColor(clBlue);
    TcxViewParams P;
    P.Color = clWhite;
    // svColor is passed as already taken, so the style's red is skipped and white stays. Blue text
    // is new, and the result is the passed set with svTextColor added.
    TcxStyleValues Taken = ApplyStyleValues(S, TcxStyleValues{svColor}, P);
    EXPECT_EQ(Taken, (TcxStyleValues{svColor, svTextColor}));
    EXPECT_EQ(P.Color, clWhite);
    EXPECT_EQ(P.TextColor, clBlue);
    // A null style adds nothing and hands back the set it was given.
    EXPECT_EQ(ApplyStyleValues(nullptr, TcxStyleValues(), P), TcxStyleValues());
}

TEST_F(StylesTest, ACaptionEqualToTheNameInAnyCaseIsNotKept)
{
    RecordingSheet* Sheet = NewSheet();
    Sheet->SetName("GridSheet");
    struct {
        const char* Typed;
        const char* Read;
        bool Stored;
    } Cases[] = {{"gridSHEET", "GridSheet", false}, {"Blue rows", "Blue rows", true}, {"", "GridSheet", false}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Typed);
        // The rows run on one sheet, so the empty caption follows a stored "Blue rows" and must
        // drop it; the name is then read in its place.
        Sheet->SetCaption(C.Typed);
        EXPECT_EQ(Sheet->GetCaption(), C.Read);
        EXPECT_EQ(Sheet->IsCaptionStored(), C.Stored);
    }
}

// A sheet made while its form is designed is one of the form's presets,
// one made by the running program is not; either way the stream keeps the
// flag after the sheet's settings, and a sheet read takes the stream's.
TEST_F(StylesTest, ASheetMadeWhileDesigningIsBuiltInAndTheStreamKeepsTheFlag)
{
    for (bool designing : {false, true}) {
        SCOPED_TRACE(designing ? "designing" : "running");
        TComponent Form(nullptr);
        // Has to be set before the sheet is made, because the sheet takes its BuiltIn flag from
        // the owner's state at creation.
        Form.SetDesigning(designing);
        auto* Sheet = static_cast<RecordingSheet*>(Repository->NewStyleSheetOwned(ClassOf<RecordingSheet>(), &Form));
        EXPECT_EQ(Sheet->BuiltIn, designing);
        Sheet->SetName("Rows");
        Sheet->SetCaption("Blue rows");
        TStringStream out;
        out.WriteComponent(Sheet);
        const String bytes = out.GetDataString();
        const size_t flag = StoredAt(bytes, "BuiltIn");
        ASSERT_NE(flag, String::npos);
        EXPECT_LT(StoredAt(bytes, "Caption"), flag);
        // One length byte and the seven characters of "BuiltIn" make 8, which leads to the value;
        // a boolean is stored as its type byte alone.
        EXPECT_EQ(bytes[flag + 8], char(designing ? vaTrue : vaFalse));

        TComponent Other(nullptr);
        // The reading side is given the opposite state, so the flag found afterwards can only have
        // come from the stream.
        Other.SetDesigning(!designing);
        auto* Read = static_cast<RecordingSheet*>(Repository->NewStyleSheetOwned(ClassOf<RecordingSheet>(), &Other));
        EXPECT_EQ(Read->BuiltIn, !designing);
        TStringStream in(bytes);
        in.ReadComponent(Read);
        EXPECT_EQ(Read->BuiltIn, designing);
        EXPECT_EQ(Read->GetCaption(), "Blue rows");
    }
}

TEST_F(StylesTest, ARepositoryFreesItsStylesAndSheets)
{
    TcxStyle* S = NewStyle(clRed);
    RecordingSheet* Sheet = NewSheet();
    Sheet->GetStyles()->StoreStyle(0, S);
    RecordingStyles Grid(nullptr);
    Grid.StoreStyle(1, S);
    Grid.SetStyleSheet(Sheet);
    EXPECT_EQ(Repository->StyleCount(), 1);
    EXPECT_EQ(Repository->SheetCount(), 1);
    // S and Sheet are dangling pointers from here on, so the checks below ask the grid, which must
    // have dropped its slot and its sheet.
    delete Repository;
    Repository = nullptr;
    EXPECT_EQ(Grid.GetCount(), 0);
    EXPECT_EQ(Grid.GetStyleSheet(), nullptr);
}

// Uses the shared foundation fixture because the test stops and restarts the foundation, on which
// the registered class names depend.
class StyleClassTest : public FoundationTest {};

TEST_F(StyleClassTest, TheStyleClassIsKnownByNameWhileTheFoundationRuns)
{
    EXPECT_EQ(GetClass("TcxStyle"), ClassOf<TcxStyle>());
    EXPECT_EQ(GetClass("TcxStyleRepository"), ClassOf<TcxStyleRepository>());
    StopFoundation();
    EXPECT_EQ(GetClass("TcxStyle"), nullptr);
    EXPECT_EQ(GetClass("TcxStyleRepository"), nullptr);
    // Brings the foundation back to the running state in which the test found it.
    StartFoundation();
}

}  // namespace
