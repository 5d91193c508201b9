// The filter control in form streams: what it keeps, and that it is laid
// out at once when it is read, view and fonts included.
#include <memory>

#include "platform/classes/Filer.h"
#include "tests/ui/foundation/FormStreamCuts.h"
#include "tests/ui/foundation/PublishedValues.h"
#include "tests/ui/grid/filter/FilterTestSupport.h"
#include "ui/grid/filter/cxFilterControl.h"

namespace {

using filtertest::TTestView;
using testsupport::Written;

class FilterControlStreamingTest : public FilterHelpersTest {
protected:
    void SetUp() override
    {
        FilterHelpersTest::SetUp();
        Form = ShowForm();
    }
    void TearDown() override
    {
        delete Form;
        FilterHelpersTest::TearDown();
    }
    // A shown control owning a view named "View" whose filter joins by NOT OR.
    TcxFilterControl* PlaceControl(TWinControl* Parent)
    {
        auto* control = new TcxFilterControl(Form);
        control->SetParent(Parent);
        control->SetBounds(0, 0, 300, 200);
        auto* view = new TTestView(control);
        view->SetName("View");
        view->AddColumn("名称", 2, StringType());
        view->Criteria.GetRoot()->SetBoolOperatorKind(jkNotOr);
        ProcessPendingMessages();
        return control;
    }
    TForm* Form = nullptr;
};

// Read into a shown control, the link, the texts and a part font's size are
// laid out right after the read, not at some later change: while the
// control loaded, every change left its layout alone.
TEST_F(FilterControlStreamingTest, AControlReadIsLaidOutWithItsViewAndFonts)
{
    TcxFilterControl* source = PlaceControl(Form);
    source->SetLinkComponent(source->FindComponent("View"));
    source->GetFontItem()->SetHeight(-40);
    source->SetNullString("(无)");
    source->SetShowLevelLines(false);
    ProcessPendingMessages();
    const int rowHeight = source->GetViewInfo()->RowHeight;

    TcxFilterControl* read = PlaceControl(Form);
    ASSERT_LT(read->GetViewInfo()->RowHeight, rowHeight);
    ASSERT_NE(read->GetRoot()->BoolOperatorText, "非(或)");
    TStringStream in(Written(source));
    in.ReadComponent(read);

    EXPECT_EQ(read->GetLinkComponent(), read->FindComponent("View"));
    EXPECT_EQ(read->GetRoot()->BoolOperatorText, "非(或)");
    EXPECT_EQ(read->GetViewInfo()->RowHeight, rowHeight);
    EXPECT_EQ(read->GetFontItem()->GetHeight(), -40);
    EXPECT_EQ(read->GetNullString(), "(无)");
    EXPECT_FALSE(read->GetShowLevelLines());
}

// The control keeps its look and feel and its drag cursor, each stored
// once set and read back into a fresh control; it shows no caption, and a
// stream giving it one is refused naming it, the control left as it was.
TEST_F(FilterControlStreamingTest, ItsLookAndDragCursorAreKeptAndACaptionIsRefused)
{
    TcxFilterControl fresh(nullptr);
    const TcxLookAndFeelKind freshKind = fresh.GetLookAndFeel()->GetKind();
    ASSERT_NE(freshKind, lfFlat);
    const String bare = Written(&fresh);
    EXPECT_EQ(bare.find("LookAndFeel"), String::npos);
    EXPECT_EQ(bare.find("DragCursor"), String::npos);

    TcxFilterControl control(nullptr);
    control.GetLookAndFeel()->SetKind(lfFlat);
    control.DragCursor = crNoDrop;
    const String bytes = Written(&control);
    EXPECT_NE(bytes.find("LookAndFeel.Kind"), String::npos);
    TcxFilterControl read(nullptr);
    TStringStream in(bytes);
    in.ReadComponent(&read);
    EXPECT_EQ(read.GetLookAndFeel()->GetKind(), lfFlat);
    EXPECT_EQ(read.DragCursor, crNoDrop);

    const String cursor = String("\x0a" "DragCursor") + char(vaInt8) + char(crNoDrop);
    const String damaged =
        testsupport::Replaced(bytes, cursor, String("\x07" "Caption") + char(vaString) + "\x02" "ab");
    TcxFilterControl target(nullptr);
    testsupport::ExpectReadRefused(damaged, &target, {"TcxFilterControl", "Caption"});
    EXPECT_EQ(target.GetLookAndFeel()->GetKind(), freshKind);
    EXPECT_EQ(target.DragCursor, crDrag);
}

// A part font is kept only where it is not what the control gives it: the
// control's font name (in any case), height and charset, the part's own
// colour and style; its pitch, which the control never passes on, too.
TEST_F(FilterControlStreamingTest, APartFontIsKeptOnlyWhereItDiffersFromWhatTheControlGivesIt)
{
    struct {
        const char* What;
        void (*Change)(TcxFilterControl*);
        bool Stored;
    } const cases[] = {
        {"as made", [](TcxFilterControl*) {}, false},
        {"the control font's name in other case",
         [](TcxFilterControl* C) { C->GetFontCondition()->SetName(UpperCase(C->GetFont()->GetName())); }, false},
        {"another name", [](TcxFilterControl* C) { C->GetFontCondition()->SetName("黑体"); }, true},
        {"another height", [](TcxFilterControl* C) { C->GetFontCondition()->SetHeight(-30); }, true},
        {"another charset", [](TcxFilterControl* C) { C->GetFontCondition()->SetCharset(134); }, true},
        {"another colour", [](TcxFilterControl* C) { C->GetFontCondition()->SetColor(clRed); }, true},
        {"another style", [](TcxFilterControl* C) { C->GetFontCondition()->SetStyle(TFontStyles{}); }, true},
        {"another pitch", [](TcxFilterControl* C) { C->GetFontCondition()->SetPitch(fpFixed); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TcxFilterControl control(nullptr);
        c.Change(&control);
        const String bytes = Written(&control);
        EXPECT_EQ(bytes.find("FontCondition") != String::npos, c.Stored);
        EXPECT_EQ(bytes.find("FontBoolOperator"), String::npos);
        TcxFilterControl read(nullptr);
        TStringStream in(bytes);
        in.ReadComponent(&read);
        TFont* font = read.GetFontCondition();
        TFont* was = control.GetFontCondition();
        EXPECT_TRUE(SameText(font->GetName(), was->GetName())) << font->GetName();
        EXPECT_EQ(font->GetHeight(), was->GetHeight());
        EXPECT_EQ(font->GetCharset(), was->GetCharset());
        EXPECT_EQ(font->GetColor(), was->GetColor());
        EXPECT_EQ(font->GetStyle(), was->GetStyle());
        EXPECT_EQ(font->GetPitch(), was->GetPitch());
    }
}

// The control starts as a tab stop, and what it leaves out is that value:
// taken out of the tab order it keeps being out, read into a fresh control
// that starts in it; a stream that says True outright, as a writer leaving
// out False would write every fresh control, puts it back in.
TEST_F(FilterControlStreamingTest, TabStopReadsBackIntoAFreshControlEitherWay)
{
    const String stored = String("\x07") + "TabStop";
    struct {
        const char* What;
        bool TabStop;
        bool Stored;
    } const cases[] = {{"as made", true, false}, {"taken out of the tab order", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TcxFilterControl control(nullptr);
        ASSERT_TRUE(control.GetTabStop());
        control.SetTabStop(c.TabStop);
        const String bytes = Written(&control);
        EXPECT_EQ(bytes.find(stored) != String::npos, c.Stored);
        TcxFilterControl read(nullptr);
        TStringStream in(bytes);
        in.ReadComponent(&read);
        EXPECT_EQ(read.GetTabStop(), c.TabStop);
    }

    TcxFilterControl out(nullptr);
    out.SetTabStop(false);
    String bytes = Written(&out);
    const size_t at = bytes.find(stored + "\x08");
    ASSERT_NE(at, String::npos);
    bytes[at + stored.size()] = '\x09';
    TcxFilterControl read(nullptr);
    read.SetTabStop(false);
    TStringStream in(bytes);
    in.ReadComponent(&read);
    EXPECT_TRUE(read.GetTabStop());
}

// A form that takes another font as it is told it is loaded, before the
// controls it holds are.
class TFontOnLoadForm : public TForm {
    LORVANE_CLASS(TFontOnLoadForm, TForm)
public:
    explicit TFontOnLoadForm(TComponent* AOwner) : TForm(AOwner) {}

protected:
    void Loaded() override
    {
        TForm::Loaded();
        GetFont()->SetName("Courier New");
    }
};

// The control's font follows its form's; a font that reaches it while it is
// loaded but no longer read (the form's, set as the form is told it is
// loaded) leaves its part fonts as they were read. Outside loading the part
// fonts follow the control's font again.
TEST_F(FilterControlStreamingTest, AFontReachingTheControlAfterItsReadLeavesThePartFonts)
{
    Form->GetFont()->SetName("Tahoma");
    TcxFilterControl* source = PlaceControl(Form);
    source->SetName("Filter");
    ASSERT_TRUE(source->GetParentFont());
    ASSERT_EQ(source->GetFontBoolOperator()->GetName(), "Tahoma");
    source->GetFontItem()->SetName("Arial");

    TFontOnLoadForm other(nullptr);
    TStringStream in(Written(Form));
    in.ReadComponent(&other);
    auto* read = dynamic_cast<TcxFilterControl*>(other.FindComponent("Filter"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetFont()->GetName(), "Courier New");
    EXPECT_EQ(read->GetFontBoolOperator()->GetName(), "Tahoma");
    EXPECT_EQ(read->GetFontValue()->GetName(), "Tahoma");
    EXPECT_EQ(read->GetFontItem()->GetName(), "Arial");

    other.GetFont()->SetName("Arial");
    EXPECT_EQ(read->GetFontBoolOperator()->GetName(), "Arial");
    EXPECT_EQ(read->GetFontItem()->GetName(), "Arial");
}

}  // namespace
