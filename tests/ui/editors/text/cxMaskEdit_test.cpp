// The masked editor on a shown form, driven by posted keys: each mask kind
// governs typing through its mode, the value follows the text, validation
// judges the text against the mask, and the settings keep their rules
// (a refused pattern is never stored, a kind change forgets a mask of the
// other kind, a case setting turns case-insensitivity on).
#include <gtest/gtest.h>

#include <cstring>

#include "platform/rtl/SysUtils.h"
#include "tests/platform/classes/StoredProps.h"
#include "tests/ui/editors/text/KeyScript.h"
#include "tests/ui/editors/text/TextEditFixture.h"
#include "ui/editors/text/cxMaskEdit.h"

namespace mask_edit_test {

class MaskEditTest : public TextEditTest {
protected:
    void SetUp() override
    {
        TextEditTest::SetUp();
        Saved = FormatSettings();
        FormatSettings().DateSeparator = '/';
    }
    void TearDown() override
    {
        SetFormatSettings(Saved);
        TextEditTest::TearDown();
    }
    // A focused mask editor of the kind with the mask.
    TcxMaskEdit* NewMaskEdit(TcxEditMaskKind Kind, const String& Mask)
    {
        if (!Form) Form = ShowForm();
        delete Edit;
        Edit = NewTextEdit<TcxMaskEdit>(Form);
        Edit->GetProperties()->BeepOnError = true;
        Edit->GetProperties()->SetMaskKind(Kind);
        Edit->GetProperties()->SetEditMask(Mask);
        Focus(Edit);
        return Edit;
    }
    TFormatSettings Saved;
    TForm* Form = nullptr;
    TcxMaskEdit* Edit = nullptr;
};

TEST_F(MaskEditTest, EachMaskKindGovernsTheKeysTypedIntoTheEditor)
{
    struct Case {
        const char* what;
        TcxEditMaskKind kind;
        const char* mask;
        const char* start;   // the value before the keys; nullptr: none
        int caret;           // where the caret stands before the keys; -1: where focusing left it
        const char* keys;
        const char* text;    // shown after the keys
        int selStart;
        int beeps;
    };
    const Case cases[] = {
        {"digits through the literal", emkStandard, "00/00", nullptr, 0, "1234", "12/34", 5, 0},
        {"a letter where a digit goes", emkStandard, "00/00", nullptr, 0, "1a", "1_/__", 1, 0},
        {"backspace jumps the literal", emkStandard, "00/00", nullptr, 0, "123{BS}{BS}", "1_/__", 1, 0},
        {"overwrite in the middle", emkStandard, "00/00", "12/34", 1, "9", "19/34", 3, 0},
        {"delete blanks in place", emkStandard, "00/00", "12/34", 0, "{DEL}", "_2/34", 0, 0},
        {"brackets typed through", emkStandard, "(000)000", nullptr, 0, "123456", "(123)456", 8, 0},
        {"home skips the opening bracket", emkStandard, "(000)000", "(123)456", 6, "{HOME}7", "(723)456", 2, 0},
        {"left over the closing bracket", emkStandard, "(000)000", "(123)456", 5, "{LEFT}9", "(129)456", 5, 0},
        {"refused letters beep", emkRegExpr, "\\d+", nullptr, -1, "12a3", "123", 3, 1},
        {"the pattern's case", emkRegExpr, "abc", nullptr, -1, "ABC", "abc", 3, 0},
        {"a date-like pattern", emkRegExpr, "\\d\\d?/\\d\\d", nullptr, -1, "1/23x", "1/23", 4, 1},
        {"Chinese in a class", emkRegExpr, "[一-龥]+\\d", nullptr, -1, "粉土a3", "粉土3", 3, 1},
        // A character the text after the caret cannot follow is refused whole:
        // nothing after the caret is cut away.
        {"a tail that no longer fits", emkRegExpr, "a[bc]d", "abd", 1, "c", "abd", 1, 1},
        {"deleting what the tail needs", emkRegExpr, "a[bc]d", "abd", 1, "{DEL}", "abd", 1, 1},
        {"the separator comes by itself", emkRegExprEx, "\\d\\d/\\d\\d", nullptr, -1, "12", "12/", 3, 0},
        {"typed through", emkRegExprEx, "\\d\\d/\\d\\d", nullptr, -1, "1234", "12/34", 5, 0},
        {"backspace takes the unit", emkRegExprEx, "\\d\\d/\\d\\d", nullptr, -1, "12{BS}", "1", 1, 0},
        {"the separator typed as well", emkRegExprEx, "\\d\\d/\\d\\d", nullptr, -1, "12/", "12/", 3, 1},
        {"the forced prefix is there", emkRegExprEx, "ab\\d", nullptr, -1, "5", "ab5", 3, 0},
        {"the prefix cannot be erased", emkRegExprEx, "ab\\d", nullptr, 2, "{BS}", "ab", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.what) + " / " + c.mask + " / " + c.keys);
        TcxMaskEdit* E = NewMaskEdit(c.kind, c.mask);
        if (c.start) E->SetEditValue(Variant(String(c.start)));
        if (c.caret >= 0) E->SetSelStart(c.caret);
        const int beeps = GetBeepCount();
        PostKeyScript(c.keys);
        EXPECT_EQ(E->GetShownText(), c.text);
        EXPECT_EQ(E->TcxCustomTextEdit::GetSelStart(), c.selStart);
        EXPECT_EQ(GetBeepCount() - beeps, c.beeps);
    }
}

TEST_F(MaskEditTest, TheValueFollowsTheTypedText)
{
    TcxMaskEdit* E = NewMaskEdit(emkStandard, "(000)000");
    int changes = 0;
    E->GetProperties()->OnEditValueChanged = [&](TObject*) { ++changes; };
    PostKeyScript("123456");
    EXPECT_EQ(VarToStr(E->GetEditValue()), "(123)456");
    EXPECT_EQ(E->GetText(), "(123)456");
    EXPECT_TRUE(E->GetModifiedAfterEnter());
    EXPECT_GT(changes, 0);

    // A classic mask that keeps no literals stores the typed characters only.
    E = NewMaskEdit(emkStandard, "(000)000;0;_");
    PostKeyScript("123456");
    EXPECT_EQ(E->GetShownText(), "(123)456");
    EXPECT_EQ(VarToStr(E->GetEditValue()), "123456");

    E = NewMaskEdit(emkRegExprEx, "\\d\\d/\\d\\d");
    PostKeyScript("12");
    EXPECT_EQ(VarToStr(E->GetEditValue()), "12/");
    // The program's value is shown through the mask.
    E->SetEditValue(Variant(String("3x4/56")));
    EXPECT_EQ(E->GetShownText(), "34/56");
}

TEST_F(MaskEditTest, UpAndDownNeverReachTheTextAndShiftDeleteWithoutSelectionErases)
{
    TcxMaskEdit* E = NewMaskEdit(emkRegExpr, "\\d+");
    int passedOn = 0;
    E->OnAfterKeyDown = [&](TObject*, WORD& Key, TShiftState) {
        if (Key == VK_UP) ++passedOn;
    };
    PostKeyScript("123{UP}");
    EXPECT_EQ(passedOn, 1);
    EXPECT_EQ(E->GetShownText(), "123");
    EXPECT_EQ(E->TcxCustomTextEdit::GetSelStart(), 3);

    Input::HoldModifiers(true, false, false);
    Input::KeyPress(VK_DELETE);
    Input::ReleaseModifiers();
    ProcessPendingMessages();
    EXPECT_EQ(E->GetShownText(), "12");
}

TEST_F(MaskEditTest, ValidationJudgesTheTextAgainstTheMask)
{
    struct Case {
        TcxEditMaskKind kind;
        const char* mask;
        const char* keys;
        bool ignoreBlank;
        bool valid;
    };
    const Case cases[] = {
        {emkStandard, "00/00", "1234", false, true},
        {emkStandard, "00/00", "12", false, false},
        {emkStandard, "00/00", "12", true, false},
        {emkStandard, "00/00", "1{BS}", true, true},   // all blank again
        {emkRegExpr, "\\d\\d/\\d\\d", "12/34", false, true},
        {emkRegExpr, "\\d\\d/\\d\\d", "12/", false, false},
        {emkRegExpr, "\\d\\d/\\d\\d", "12/", true, true},
        {emkRegExpr, "x(y?)", "x", false, true},
        {emkRegExprEx, "\\d\\d/\\d\\d", "12", false, false},
        {emkRegExprEx, "\\d\\d/\\d\\d", "1234", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.mask) + " / " + c.keys + (c.ignoreBlank ? " ignoring blanks" : ""));
        TcxMaskEdit* E = NewMaskEdit(c.kind, c.mask);
        E->GetProperties()->SetIgnoreMaskBlank(c.ignoreBlank);
        PostKeyScript(c.keys);
        try {
            E->ValidateEdit(true);
            EXPECT_TRUE(c.valid) << "accepted " << E->GetShownText();
        } catch (const Exception& Error) {
            EXPECT_FALSE(c.valid) << "refused " << E->GetShownText();
            EXPECT_EQ(Error.Message, "编辑值非法");
        }
    }

    // Without an editor the settings judge with a mode of their own; a mask of
    // blanks is no mask and accepts anything.
    TcxMaskEditProperties P(nullptr);
    P.SetMaskKind(emkRegExpr);
    for (const char* mask : {"\\d+", "  \t"}) {
        P.SetEditMask(mask);
        Variant Value(String("12a"));
        String ErrorText;
        bool Error = false;
        P.ValidateDisplayValue(Value, ErrorText, Error, nullptr);
        EXPECT_EQ(Error, String(mask) == "\\d+") << mask;
        if (Error) {
            EXPECT_EQ(ErrorText, "编辑值非法");
        }
    }
}

TEST_F(MaskEditTest, ABadPatternIsNeverStored)
{
    TcxMaskEdit* E = NewMaskEdit(emkRegExpr, "\\d+");
    try {
        E->GetProperties()->SetEditMask("[");
        ADD_FAILURE() << "stored";
    } catch (const EcxMaskEditError& Error) {
        EXPECT_EQ(Error.Message, "规则表达式错误:\r\n行1, 字符2: 缺少 ']'");
    }
    EXPECT_EQ(E->GetProperties()->GetEditMask(), "\\d+");
    PostKeyScript("1a");
    EXPECT_EQ(E->GetShownText(), "1");
}

TEST_F(MaskEditTest, TheSettingsKeepTheirRules)
{
    TcxMaskEdit* E = NewMaskEdit(emkStandard, "00/00");
    TcxMaskEditProperties* P = E->GetProperties();
    // A move between the classic and the pattern kinds forgets the mask.
    P->SetMaskKind(emkRegExpr);
    EXPECT_EQ(P->GetEditMask(), "");
    EXPECT_FALSE(P->IsMasked());
    E->SelectAll();
    PostKeyScript("ab");
    EXPECT_EQ(E->GetShownText(), "ab");
    // Between the two pattern kinds it stays.
    P->SetEditMask("\\d\\d/\\d\\d");
    P->SetMaskKind(emkRegExprEx);
    EXPECT_EQ(P->GetEditMask(), "\\d\\d/\\d\\d");
    EXPECT_EQ(E->GetMode()->GetModeKind(), emkRegExprEx);

    // Settings assigned whole keep their mask with their kind.
    TcxMaskEditProperties Source(nullptr);
    Source.SetMaskKind(emkStandard);
    Source.SetEditMask("(000)000");
    P->Assign(&Source);
    EXPECT_EQ(P->GetMaskKind(), emkStandard);
    EXPECT_EQ(P->GetEditMask(), "(000)000");
    EXPECT_EQ(E->GetMode()->GetModeKind(), emkStandard);
    EXPECT_EQ(E->GetMode()->GetMask(), "(000)000");

    // A case setting turns case-insensitivity on for good.
    P->SetCaseInsensitive(false);
    EXPECT_FALSE(P->GetCaseInsensitive());
    P->SetCharCase(ecUpperCase);
    P->SetCaseInsensitive(false);
    EXPECT_TRUE(P->GetCaseInsensitive());

    // A mask decides its length: MaxLength goes back to 0.
    P->SetMaxLength(3);
    EXPECT_EQ(P->GetMaxLength(), 0);
}

TEST_F(MaskEditTest, WithoutAMaskItIsATextEditor)
{
    TcxMaskEdit* E = NewMaskEdit(emkStandard, "   ");
    E->GetProperties()->SetMaxLength(4);
    PostKeyScript("粉质黏土abc{LEFT}{BS}");
    EXPECT_EQ(E->GetShownText(), "粉质土");
    EXPECT_EQ(E->GetText(), "粉质土");
    EXPECT_EQ(VarToStr(E->GetEditValue()), "粉质土");
}

TEST_F(MaskEditTest, TheClipboardGoesThroughTheMask)
{
    TcxMaskEdit* E = NewMaskEdit(emkStandard, "00/00");
    SetClipboardText("1234");
    PressWithCtrl('V');
    EXPECT_EQ(E->GetShownText(), "12/34");

    E = NewMaskEdit(emkRegExpr, "\\d+");
    SetClipboardText("1a2b3");
    PressWithCtrl('V');
    EXPECT_EQ(E->GetShownText(), "123");
    E->TcxCustomTextEdit::SetSelection(1, 1);
    PressWithCtrl('X');
    EXPECT_EQ(E->GetShownText(), "13");
    String Cut;
    GetClipboardText(&Cut);
    EXPECT_EQ(Cut, "2");
}

// A form read back into itself: each mask edit takes the stream's text
// through its mask once the form is loaded, so that the value is what the
// editor shows, and no change or edit-value event tells anyone of the read.
// Afterwards a change is reported again. A text stored without the mask's
// literals is masked as well.
TEST_F(MaskEditTest, AReadTextGoesThroughTheMaskAndTellsNoOne)
{
    struct Case {
        const char* what;
        TcxEditMaskKind kind;
        const char* mask;
        bool alwaysShowBlanks;
        const char* set;      // the text the form is written with
        const char* stored;   // the text the stream is given instead; nullptr: the written one
        const char* shown;    // right after the read
    };
    const Case cases[] = {
        {"blanks and literals shown", emkStandard, "(000)000", true, "12", nullptr, "(12_)___"},
        {"blanks hidden", emkStandard, "(000)000", false, "12", nullptr, "(12 )   "},
        {"stored without literals", emkStandard, "(000)000", false, "1", "123456", "(123)456"},
        {"a pattern refuses letters", emkRegExpr, "\\d+", false, "1", "12a3", "123"},
    };
    Form = ShowForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* E = NewTextEdit<TcxMaskEdit>(Form);
        E->SetName("Depth");
        E->GetProperties()->SetMaskKind(c.kind);
        E->GetProperties()->SetEditMask(c.mask);
        E->GetProperties()->SetAlwaysShowBlanksAndLiterals(c.alwaysShowBlanks);
        E->SetText(c.set);
        String Bytes = testsupport::Written(Form);
        if (c.stored) {
            // The text's value: a short string, its length byte, its bytes.
            const String Named = String("\x04") + "Text" + "\x06";
            const size_t At = Bytes.find(Named);
            ASSERT_NE(At, String::npos);
            const size_t Value = At + Named.size();
            Bytes.replace(Value, 1 + static_cast<unsigned char>(Bytes[Value]),
                          String(1, static_cast<char>(std::strlen(c.stored))) + c.stored);
        }
        E->SetText("");
        int Changes = 0, ValueChanges = 0;
        E->GetProperties()->OnChange = [&](TObject*) { ++Changes; };
        E->GetProperties()->OnEditValueChanged = [&](TObject*) { ++ValueChanges; };

        testsupport::ReadInto(Form, Bytes);
        EXPECT_EQ(E->GetShownText(), c.shown);
        EXPECT_EQ(VarToStr(E->GetEditValue()), c.shown);
        EXPECT_EQ(Changes, 0);
        EXPECT_EQ(ValueChanges, 0);

        E->SetText("7");
        EXPECT_EQ(Changes, 1);
        EXPECT_EQ(ValueChanges, 1);
        delete E;
    }
}

}  // namespace mask_edit_test
