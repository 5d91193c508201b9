// The button edit: one ellipsis button from the start, clicked by the mouse
// or, when it is the default button, by Ctrl+Enter.
#include <gtest/gtest.h>

#include <vector>

#include "platform/classes/Filer.h"
#include "tests/ui/editors/text/TextEditFixture.h"
#include "ui/editors/value/cxButtonEdit.h"
#include "ui/editors/value/cxHyperLinkEdit.h"
#include "ui/editors/value/cxMemo.h"

namespace button_edit_test {

// Tests the button edit from clicks to form streams, with the hyperlink edit and the memo joining
// in for the stream checks. Clicks are recorded by index in the fixture, through a handler that
// NewButtonEdit installs. The stream tests share two helpers: Streamed turns a component into
// bytes and ReadInto loads bytes into a component that already exists. A test can thus search the
// bytes for a property name to see what was stored, and read them into a fresh copy to see what
// comes back.
class ButtonEditTest : public TextEditTest {
protected:
    TcxButtonEdit* NewButtonEdit()
    {
        TForm* Form = ShowForm();
        auto* E = NewTextEdit<TcxButtonEdit>(Form);
        E->GetProperties()->OnButtonClick = [this](TObject*, int Index) { Clicks.push_back(Index); };
        Focus(E);
        return E;
    }
    std::vector<int> Clicks;
};

// The edit must have its ellipsis button without being given one. The mouse click reports index 0,
// and Ctrl+Enter reports the same index once the button is made the default.
TEST_F(ButtonEditTest, ItsEllipsisButtonClicksWithTheMouseOrAsTheDefaultButton)
{
    TcxButtonEdit* E = NewButtonEdit();
    TcxEditButtons* Buttons = E->GetProperties()->GetButtons();
    ASSERT_EQ(Buttons->GetCount(), 1);
    EXPECT_EQ(static_cast<TcxEditButton*>(Buttons->GetItem(0))->GetKind(), bkEllipsis);

    ASSERT_EQ(E->GetViewInfo()->ButtonsInfo.size(), 1u);
    // The bounds come from the view info, so the click lands where the button is drawn. The centre
    // is converted to screen coordinates, which the input calls expect.
    const TRect b = E->GetViewInfo()->ButtonsInfo[0]->Bounds;
    const TPoint at = E->ClientToScreen(TPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
    Input::MouseMove(at);
    Input::Click(TInputButton::Left, at);
    ProcessPendingMessages();
    EXPECT_EQ(Clicks, (std::vector<int>{0}));

    // Ctrl+Enter clicks only a default button; otherwise it is an ordinary key.
    for (bool isDefault : {false, true}) {
        SCOPED_TRACE(isDefault);
        // Drops the click recorded by the mouse or by the earlier pass, so that each pass counts
        // its own clicks.
        Clicks.clear();
        static_cast<TcxEditButton*>(Buttons->GetItem(0))->SetDefault(isDefault);
        PressWithCtrl(VK_RETURN);
        EXPECT_EQ(Clicks, isDefault ? std::vector<int>{0} : std::vector<int>{});
    }
}

// Hidden style values are those the edit does not offer. It has buttons, so their style and
// transparency must stay available, while the popup border is hidden.
TEST_F(ButtonEditTest, ItKeepsTheStyleOfItsButtons)
{
    TcxButtonEdit* E = NewButtonEdit();
    const TcxContainerStyleValues Hidden = E->GetHiddenStyleValues();
    EXPECT_TRUE(Hidden.Contains(svPopupBorderStyle));
    EXPECT_FALSE(Hidden.Contains(svButtonStyle));
    EXPECT_FALSE(Hidden.Contains(svButtonTransparency));
}

// ---- form streams ------------------------------------------------------------

String Streamed(TComponent* C)
{
    // The bytes are copied out with an explicit size, because a binary stream may contain zero
    // bytes and its memory goes away with the stream.
    TMemoryStream s;
    s.WriteComponent(C);
    return String(reinterpret_cast<const char*>(s.GetMemory()), s.GetSize());
}

void ReadInto(TComponent* C, const String& Bytes)
{
    TStringStream s(Bytes);
    s.ReadComponent(C);
}

// The edit's settings keep every button it had, none included: a new edit
// read from the stream does not keep the button it was made with besides.
TEST_F(ButtonEditTest, AStreamGivesBackExactlyTheButtonsItHeld)
{
    TForm* Form = ShowForm();
    // A new edit has one button, so 0 deletes it, 1 leaves it and 2 adds a captioned one. The copy
    // also starts with one button and must end with exactly count, so a stream of two must not
    // give three.
    for (int count : {0, 1, 2}) {
        SCOPED_TRACE(count);
        auto* source = NewTextEdit<TcxButtonEdit>(Form);
        TcxEditButtons* buttons = source->GetProperties()->GetButtons();
        while (buttons->GetCount() > count) buttons->Delete(0);
        while (buttons->GetCount() < count) buttons->Add()->SetCaption("第二");
        auto* copy = NewTextEdit<TcxButtonEdit>(Form);
        ReadInto(copy, Streamed(source));
        TcxEditButtons* read = copy->GetProperties()->GetButtons();
        ASSERT_EQ(read->GetCount(), count);
        if (count > 0) EXPECT_EQ(read->GetItem(0)->GetKind(), bkEllipsis);
        if (count > 1) EXPECT_EQ(read->GetItem(1)->GetCaption(), "第二");
        EXPECT_EQ(copy->GetViewInfo()->ButtonsInfo.size(), static_cast<size_t>(count)) << "shown after loading";
    }
}

// An edit without buttons writes no entry for them. The first read must take that absence as none
// and remove the button the edit was made with. Reading the same stream again must leave the
// button added in between.
TEST_F(ButtonEditTest, ASecondReadClearsNoButtons)
{
    TForm* Form = ShowForm();
    auto* none = NewTextEdit<TcxButtonEdit>(Form);
    none->GetProperties()->GetButtons()->Clear();
    const String noButtons = Streamed(none);
    EXPECT_EQ(noButtons.find("Buttons"), String::npos);

    auto* E = NewTextEdit<TcxButtonEdit>(Form);
    ReadInto(E, noButtons);
    EXPECT_EQ(E->GetProperties()->GetButtons()->GetCount(), 0);
    E->GetProperties()->GetButtons()->Add();
    ReadInto(E, noButtons);
    EXPECT_EQ(E->GetProperties()->GetButtons()->GetCount(), 1);
}

class TRightAligningProvider : public TcxCustomEditDefaultValuesProvider {
public:
    TRightAligningProvider() : TcxCustomEditDefaultValuesProvider(nullptr) {}
    TAlignment DefaultAlignment() override { return taRightJustify; }
};

// A stream keeps only the alignment set on purpose; the provider's answer
// is for readers.
TEST_F(ButtonEditTest, AProvidersAlignmentIsNotStored)
{
    TForm* Form = ShowForm();
    TRightAligningProvider provider;
    auto* E = NewTextEdit<TcxButtonEdit>(Form);
    E->GetProperties()->SetDefaultValuesProvider(&provider);
    EXPECT_EQ(E->GetProperties()->GetAlignment()->GetHorz(), taRightJustify);
    EXPECT_EQ(Streamed(E).find("Alignment"), String::npos);

    E->GetProperties()->GetAlignment()->SetVert(taVCenter);
    String stream = Streamed(E);
    EXPECT_NE(stream.find("Properties.Alignment.Vert"), String::npos);
    EXPECT_EQ(stream.find("Horz"), String::npos);

    // An explicit left beats the provider, so it is stored although it is
    // the usual default.
    E->GetProperties()->GetAlignment()->SetHorz(taLeftJustify);
    stream = Streamed(E);
    EXPECT_NE(stream.find("Properties.Alignment.Horz"), String::npos);
    auto* copy = NewTextEdit<TcxButtonEdit>(Form);
    copy->GetProperties()->SetDefaultValuesProvider(&provider);
    ReadInto(copy, stream);
    EXPECT_EQ(copy->GetProperties()->GetAlignment()->GetHorz(), taLeftJustify);
    EXPECT_EQ(copy->GetProperties()->GetAlignment()->GetVert(), taVCenter);
    // The provider is local to the test while the edits live on with the form, so both must let go
    // of it before it is destroyed.
    E->GetProperties()->SetDefaultValuesProvider(nullptr);
    copy->GetProperties()->SetDefaultValuesProvider(nullptr);
}

// A prefix equal to the default stays out of the stream. ReadOnly goes by assignment instead:
// False is stored because it was set, and the copy then counts it as assigned too.
TEST_F(ButtonEditTest, AHyperlinksPrefixIsStoredOnlyAwayFromItsDefault)
{
    TForm* Form = ShowForm();
    auto* E = NewTextEdit<TcxHyperLinkEdit>(Form);
    EXPECT_EQ(Streamed(E).find("Prefix"), String::npos);
    E->GetProperties()->Prefix = "ftp://";
    E->GetProperties()->SetReadOnly(false);   // assigned: stored although False
    const String stream = Streamed(E);
    EXPECT_NE(stream.find("Properties.Prefix"), String::npos);
    EXPECT_NE(stream.find("Properties.ReadOnly"), String::npos);
    auto* copy = NewTextEdit<TcxHyperLinkEdit>(Form);
    ReadInto(copy, stream);
    EXPECT_EQ(copy->GetProperties()->Prefix, "ftp://");
    EXPECT_TRUE(copy->GetProperties()->GetAssignedValues()->GetReadOnly());
}

// Reading this property has one effect, marking the display format as assigned. As the writer
// leaves it out, the test splices the entry into a written stream by hand.
TEST_F(ButtonEditTest, IsDisplayFormatAssignedMarksTheFormatAssigned)
{
    TForm* Form = ShowForm();
    auto* E = NewTextEdit<TcxButtonEdit>(Form);
    EXPECT_FALSE(E->GetProperties()->GetTextAssignedValues()->GetDisplayFormat());
    // Nothing writes it; older streams hold it.
    EXPECT_EQ(Streamed(E).find("IsDisplayFormatAssigned"), String::npos);
    String stream = Streamed(E);
    // The head is 18 bytes: four characters, a length byte of 13 and the 13 letters of the class
    // name.
    const String head = String("LCS1\x0DTcxButtonEdit", 18);
    ASSERT_EQ(stream.substr(0, head.size()), head);
    // The component's name follows with a length byte of its own, so the properties begin after
    // the head, that byte and as many bytes as it says.
    size_t props = head.size() + 1 + static_cast<uint8_t>(stream[head.size()]);
    // The entry is 36 bytes: the length byte 0x22, which is 34, the 34 characters of the property
    // name and one value byte.
    stream.insert(props, String("\x22Properties.IsDisplayFormatAssigned\x09", 36));
    ReadInto(E, stream);
    EXPECT_TRUE(E->GetProperties()->GetTextAssignedValues()->GetDisplayFormat());
}

// An edit that sizes itself to its content stores no height of its own.
TEST_F(ButtonEditTest, HeightAndWidthAreStoredOnlyWhereTheEditDoesNotSizeItself)
{
    TForm* Form = ShowForm();
    auto* E = NewTextEdit<TcxButtonEdit>(Form);
    E->SetAutoSize(true);
    String stream = Streamed(E);
    // The length byte in front makes the search match the whole name, so a longer property name
    // ending in Height is not mistaken for it.
    EXPECT_EQ(stream.find("\x06Height"), String::npos);
    EXPECT_EQ(stream.find("\x05Width") == String::npos, E->CanAutoWidth());
    // Sizing to content is turned off before the bounds are set, so that the height of 43 stays as
    // given and has to be stored.
    E->SetAutoSize(false);
    E->SetBounds(E->GetLeft(), E->GetTop(), 157, 43);
    stream = Streamed(E);
    EXPECT_NE(stream.find("\x06Height"), String::npos);
    EXPECT_NE(stream.find("\x05Width"), String::npos);
    auto* copy = NewTextEdit<TcxButtonEdit>(Form);
    ReadInto(copy, stream);
    EXPECT_FALSE(copy->GetAutoSize());
    EXPECT_EQ(copy->GetHeight(), 43);
    EXPECT_EQ(copy->GetWidth(), 157);
}

// A memo read from a stream takes its value from the lines it loaded.
TEST_F(ButtonEditTest, AMemosValueComesFromItsLoadedLines)
{
    TForm* Form = ShowForm();
    auto* source = NewTextEdit<TcxMemo>(Form);
    source->GetLines()->Add("钻孔 ZK1");
    source->GetLines()->Add("second");
    const String stream = Streamed(source);
    EXPECT_NE(stream.find("Lines.Strings"), String::npos);
    auto* copy = NewTextEdit<TcxMemo>(Form);
    ReadInto(copy, stream);
    // The count is asserted first, because the next check reads a line by index.
    ASSERT_EQ(copy->GetLines()->GetCount(), 2);
    EXPECT_EQ(copy->GetLines()->Get(0), "钻孔 ZK1");
    // The value was not set directly on either memo, so it must have been built from the loaded
    // lines.
    EXPECT_FALSE(VarIsNull(copy->GetEditValue()));
    EXPECT_NE(VarToStr(copy->GetEditValue()).find("钻孔 ZK1"), String::npos);
}

}  // namespace button_edit_test
