// The text editor control: typing and its value, the length limit on the
// user's changes, the window-text messages with Chinese text, and when the
// inner edit shows the value instead of the drawn text.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/platform/classes/StoredProps.h"
#include "tests/ui/editors/text/TextEditFixture.h"

namespace text_edit_test {

TEST_F(TextEditTest, TypedTextBecomesTheValueAndModifiesTheEditor)
{
    TForm* Form = ShowForm();
    auto* E = NewTextEdit(Form);
    int Changes = 0, ValueChanges = 0;
    E->GetProperties()->OnChange = [&](TObject*) { ++Changes; };
    E->GetProperties()->OnEditValueChanged = [&](TObject*) { ++ValueChanges; };
    Focus(E);
    Type("粉土ab");
    EXPECT_EQ(E->GetText(), "粉土ab");
    EXPECT_EQ(VarToStr(E->GetEditValue()), "粉土ab");
    EXPECT_EQ(Changes, 4);
    EXPECT_EQ(ValueChanges, 4);
    EXPECT_TRUE(E->GetModifiedAfterEnter());
    EXPECT_EQ(E->GetSelStart(), 4);

    // The program's value shows at once and leaves the editor unmodified.
    E->SetEditValue(Variant(String("砂岩")));
    EXPECT_EQ(E->GetText(), "砂岩");
    EXPECT_FALSE(E->GetEditModified());
}

TEST_F(TextEditTest, MaxLengthStopsTypingAtTheLimitInCharacters)
{
    TForm* Form = ShowForm();
    auto* E = NewTextEdit(Form);
    E->Props()->SetMaxLength(3);
    Focus(E);
    Type("粉质黏土");
    EXPECT_EQ(E->GetText(), "粉质黏");
    // Text the program sets is not cut.
    E->SetText("abcdef");
    EXPECT_EQ(E->GetText(), "abcdef");
}

// The user's replacement of the selection under a length limit: only as much
// is inserted as there is room for, and the text after the selection stays.
TEST_F(TextEditTest, CanChangeSelTextKeepsTheTextAfterTheSelection)
{
    struct Case {
        int MaxLength;
        const char* Text;
        int SelStart, SelLength;
        const char* Inserted;
        bool Allowed;
        const char* NewText;
        int NewSelStart;
    };
    const Case Cases[] = {
        {5, "abcde", 2, 1, "xy", true, "abxde", 3},
        {5, "abc", 3, 0, "xyz", true, "abcxy", 5},
        {5, "abcde", 0, 0, "x", true, "abcde", 0},
        {5, "abcde", 0, 5, "", true, "", 0},
        {0, "abc", 1, 1, "xyz", true, "axyzc", 4},
        {4, "粉质黏土", 1, 2, "土砂岩", true, "粉土砂土", 3},
        {3, "abcde", 5, 0, "x", false, "", 0},
        {3, "abcde", 1, 0, "x", true, "abcde", 1},
    };
    TForm* Form = ShowForm();
    auto* E = NewTextEdit(Form);
    Focus(E);
    for (const Case& C : Cases) {
        SCOPED_TRACE(String(C.Text) + " + " + C.Inserted);
        E->Props()->SetMaxLength(C.MaxLength);
        E->SetText(C.Text);
        E->SetSelection(C.SelStart, C.SelLength);
        String NewText = "unset";
        int NewSelStart = -1;
        EXPECT_EQ(E->UserCanChangeSelText(C.Inserted, NewText, NewSelStart), C.Allowed);
        if (!C.Allowed) continue;
        EXPECT_EQ(NewText, C.NewText);
        EXPECT_EQ(NewSelStart, C.NewSelStart);
    }
}

TEST_F(TextEditTest, APasteByTheUserKeepsTheTailAndTheProgramsReplacementIsNotCut)
{
    TForm* Form = ShowForm();
    auto* E = NewTextEdit(Form);
    E->Props()->SetMaxLength(5);
    Focus(E);
    E->SetText("abcde");
    E->SetSelection(2, 1);
    SetClipboardText("xy");
    PressWithCtrl('V');
    EXPECT_EQ(E->GetText(), "abxde");
    EXPECT_EQ(E->GetSelStart(), 3);
    EXPECT_TRUE(E->GetModifiedAfterEnter());

    // From code the limit does not apply.
    E->SetSelection(5, 0);
    E->ReplaceSelText("粉土");
    EXPECT_EQ(E->GetText(), "abxde粉土");
    EXPECT_EQ(E->GetSelStart(), 7);

    // The text before the caret alone is over the limit: the paste is refused.
    E->Props()->SetMaxLength(3);
    E->SetSelection(7, 0);
    PressWithCtrl('V');
    EXPECT_EQ(E->GetText(), "abxde粉土");
}

// WM_GETTEXT's size counts the bytes of the buffer, its terminating zero
// included; the text is cut where a character begins.
TEST_F(TextEditTest, WindowTextIsCutOnACharacterBoundaryOfTheBuffer)
{
    struct Case {
        const char* Text;
        size_t Size;
        const char* Expected;
    };
    const Case Cases[] = {
        {"粉质黏土", 1, ""},       {"粉质黏土", 2, ""},       {"粉质黏土", 3, ""},
        {"粉质黏土", 4, "粉"},     {"粉质黏土", 6, "粉"},     {"粉质黏土", 7, "粉质"},
        {"粉质黏土", 12, "粉质黏"}, {"粉质黏土", 13, "粉质黏土"}, {"粉质黏土", 64, "粉质黏土"},
        {"a粉b", 2, "a"},          {"a粉b", 4, "a"},          {"a粉b", 5, "a粉"},
        {"a粉b", 6, "a粉b"},       {"", 8, ""},
    };
    TForm* Form = ShowForm();
    auto* E = NewTextEdit(Form);
    for (const Case& C : Cases) {
        SCOPED_TRACE(String(C.Text) + " in " + std::to_string(C.Size));
        E->SetText(C.Text);
        std::vector<char> Buffer(C.Size + 4, 'X');
        const LRESULT Copied =
            SendMessage(E->GetHandle(), WM_GETTEXT, C.Size, reinterpret_cast<LPARAM>(Buffer.data()));
        EXPECT_EQ(Copied, static_cast<LRESULT>(std::strlen(C.Expected)));
        EXPECT_STREQ(Buffer.data(), C.Expected);
        for (size_t i = C.Size; i < Buffer.size(); ++i) EXPECT_EQ(Buffer[i], 'X') << "byte " << i << " written";
    }
    char Untouched = 'X';
    EXPECT_EQ(SendMessage(E->GetHandle(), WM_GETTEXT, 0, reinterpret_cast<LPARAM>(&Untouched)), 0);
    EXPECT_EQ(Untouched, 'X');

    E->SetText("粉质黏土");
    EXPECT_EQ(SendMessage(E->GetHandle(), WM_GETTEXTLENGTH, 0, 0), 12);
    EXPECT_EQ(GetWindowText(E->GetHandle()), "粉质黏土");
}

TEST_F(TextEditTest, WindowTextSetsTheValueOnlyWhenTheSettingsAcceptIt)
{
    TForm* Form = ShowForm();
    auto* E = NewTextEdit(Form);
    E->Props()->GetLookupItems()->Add("粉土");
    E->Props()->GetLookupItems()->Add("砂岩");
    EXPECT_TRUE(SetWindowText(E->GetHandle(), "随便"));
    EXPECT_EQ(E->GetText(), "随便");
    E->Props()->SetMode(temListOnly);
    E->SetText("");
    EXPECT_FALSE(SetWindowText(E->GetHandle(), "随便"));
    EXPECT_EQ(E->GetText(), "");
    EXPECT_TRUE(SetWindowText(E->GetHandle(), "砂岩"));
    EXPECT_EQ(E->GetText(), "砂岩");
}

// The inner edit shows the value in the modes that type while the editor is
// active, or always when the text sits on the left; otherwise the drawn text.
TEST_F(TextEditTest, TheInnerEditShowsTheValueByModeAlignmentAndFocus)
{
    TForm* Form = ShowForm();
    auto* E = NewTextEdit(Form);
    auto* Other = NewTextEdit(Form, 60);
    E->SetText("粉土");
    for (TcxTextEditingMode Mode : {temFree, temListEdit, temListOnly, temNoEdit}) {
        for (TAlignment Alignment : {taLeftJustify, taRightJustify, taCenter}) {
            for (bool Focused : {false, true}) {
                SCOPED_TRACE(std::to_string(Mode) + " " + std::to_string(Alignment) + " " + std::to_string(Focused));
                E->Props()->SetHideCursor(Mode == temNoEdit);
                E->Props()->SetMode(Mode == temNoEdit ? temFree : Mode);
                E->Props()->GetAlignment()->SetHorz(Alignment);
                Focus(Focused ? static_cast<TcxCustomEdit*>(E) : Other);
                const bool Expected =
                    (Mode == temFree || Mode == temListEdit) && (Focused || Alignment == taLeftJustify);
                EXPECT_EQ(E->IsInnerEditShown(), Expected);
                EXPECT_EQ(E->TextViewInfo()->InnerEditShowsText, Expected);
            }
        }
    }
}

// A form read back while the mouse rests on or beside its text editor: right
// after the read the editor and its inner edit show the colour the stream
// gives the state under the cursor, not the one they had before.
TEST_F(TextEditTest, AReadEditorShowsTheStateUnderTheCursorAtOnce)
{
    TForm* Form = ShowForm();
    auto* E = NewTextEdit<TcxTextEdit>(Form);
    E->SetName("Edit");
    E->GetStyle()->SetColor(clLime);
    E->GetStyleHot()->SetColor(clYellow);
    const String Bytes = testsupport::Written(Form);
    struct Case {
        const char* what;
        TPoint mouse;   // on the screen; the form's client area starts at (100, 100)
        bool hot;
        TColor shown;
    };
    const Case cases[] = {
        {"on the editor", {100 + 10 + 20, 100 + 10 + 10}, true, clYellow},
        {"beside it", {100 + 200, 100 + 150}, false, clLime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        E->GetStyle()->SetColor(clSilver);
        E->GetStyleHot()->SetColor(clAqua);
        MoveMouse(c.mouse.x, c.mouse.y);
        ASSERT_EQ(E->GetViewInfo()->State.Contains(csfHot), c.hot);
        ASSERT_EQ(E->GetInnerEdit()->GetControl()->GetColor(), c.hot ? clAqua : clSilver);

        testsupport::ReadInto(Form, Bytes);
        EXPECT_EQ(E->GetViewInfo()->State.Contains(csfHot), c.hot);
        EXPECT_EQ(E->GetViewInfo()->FillColor, c.shown);
        EXPECT_EQ(E->GetInnerEdit()->GetControl()->GetColor(), c.shown);
    }
}

}  // namespace text_edit_test
