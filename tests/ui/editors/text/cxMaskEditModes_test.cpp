// The mask modes in an edit on a form, driven by posted keys: classic masks
// overwrite positions and skip literals, regular-expression masks refuse
// what the pattern cannot take (with a beep), and the auto-completing mode
// types the literals the pattern forces. Values are judged and formatted by
// modes without an edit too.
#include <gtest/gtest.h>

#include <memory>

#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Input.h"
#include "platform/win/Kernel.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/editors/text/KeyScript.h"
#include "ui/editors/text/cxMaskEditModes.h"

namespace {

// An edit that hands its keys to a mask mode the way a mask edit does:
// Left, Right, Home, End and Delete at key-down, Backspace and characters
// at key-press; a False answer keeps the key from the edit. Keys the mode
// sends itself go straight to the edit.
class TMaskModeTestEdit : public TEdit, public IcxMaskEditModeEdit {
public:
    explicit TMaskModeTestEdit(TComponent* AOwner) : TEdit(AOwner) {}

    // Made by UseMode with this edit as its callback target. It is null until then, and the key
    // handlers, ShowText and the selection setters call it unchecked, so UseMode has to come
    // before any of them.
    std::unique_ptr<TcxMaskEditCustomMode> Mode;
    // Handed to the mode's constructor and also returned by GetOptions. Set them before UseMode;
    // they stay in force for later masks of the same edit.
    TcxMaskEditModeOptions Options;

    // Replaces the mode, applies the mask and shows the mask's empty text, so each call starts
    // from a clean edit. For ab\d the regular-expression mode that completes starts with "ab" and
    // the caret at 2.
    void UseMode(TcxEditMaskKind Kind, const String& Mask)
    {
        if (Kind == emkStandard) Mode = std::make_unique<TcxMaskEditStandardMode>(this, Options);
        else if (Kind == emkRegExpr) Mode = std::make_unique<TcxMaskEditRegExprMode>(this, Options);
        else Mode = std::make_unique<TcxMaskEditRegExprExMode>(this, Options);
        Mode->ApplyMask(Mask);
        String empty, shown;
        Mode->GetEmptyText(empty);
        Mode->FormatText(empty, true, shown);
        // Classic masks overwrite from the first position, so their caret starts at 0; the other
        // kinds grow the text, so theirs starts behind whatever prefix is already there.
        ShowText(shown, Kind == emkStandard ? 0 : Length(shown));
    }
    // The text as the program sets it, with the caret at Caret.
    void ShowText(const String& Text, int Caret)
    {
        // While FOwn is set, the overridden selection setters do not report to the mode, which
        // still holds the old text. The mode then gets the new text first and the caret second, so
        // that it judges the caret against the text it belongs to.
        FOwn = true;
        SetText(Text);
        TEdit::SetSelStart(Caret);
        FOwn = false;
        Mode->SyncToText(Text);
        Mode->CaretMoved();
    }
    // A selection made with the mouse.
    void Select(int Start, int Length)
    {
        // The qualified calls bypass the overrides below, so the mode hears of the selection once,
        // with start and length both in place, and not of a half-made one in between.
        TEdit::SetSelStart(Start);
        TEdit::SetSelLength(Length);
        Mode->CaretMoved();
    }

    // What the mode uses.
    int GetSelStart() override { return TEdit::GetSelStart(); }
    int GetSelLength() override { return TEdit::GetSelLength(); }
    // A selection set from outside is reported to the mode, unless the edit is in the middle of
    // replacing its own text.
    void SetSelStart(int Value) override
    {
        TEdit::SetSelStart(Value);
        if (!FOwn) Mode->CaretMoved();
    }
    void SetSelLength(int Value) override
    {
        TEdit::SetSelLength(Value);
        if (!FOwn) Mode->CaretMoved();
    }
    // Unlike SetSelStart and SetSelLength, this pair moves the selection without calling
    // CaretMoved, so a mode placing its own caret is not called back.
    void SetOwnSelStart(int Value) override { TEdit::SetSelStart(Value); }
    void SetOwnSelLength(int Value) override { TEdit::SetSelLength(Value); }
    int GetCaretCharIndex() override { return GetCaretPos(); }
    String GetShownText() override { return GetText(); }
    String GetText() override { return TEdit::GetText(); }
    // Text coming from the mode: FOwn keeps selection changes made on the way from being reported,
    // and there is no SyncToText as in ShowText, since the mode is the source of this text.
    void SetInnerEditDisplayValue(const String& Value) override
    {
        FOwn = true;
        SetText(Value);
        FOwn = false;
    }
    // This edit has no value apart from its text, so setting the value and setting the display
    // text are the same thing; the getters likewise all return the one text.
    void SetInternalEditValue(const String& Value) override { SetInnerEditDisplayValue(Value); }
    // Accepts every character, which leaves the mask as the sole judge of what may be typed.
    bool IsCharValidAtPos(char32_t&, int) override { return true; }
    bool GetShiftFlag() override { return FShift; }
    void SetShiftFlag(bool Value) override { FShift = Value; }
    // SendMessage returns after the key has been handled, so FSending is set for exactly that time
    // and KeyDown passes the key straight to TEdit. With a posted message the flag would be
    // cleared too early and the key would go back to the mode that sent it.
    void SendOwnKeyDown(WORD Key) override
    {
        FSending = true;
        SendMessage(GetHandle(), WM_KEYDOWN, Key, 0);
        FSending = false;
    }
    // The same arrangement for characters, with KeyPress testing the flag.
    void SendOwnChar(char32_t Ch) override
    {
        FSending = true;
        SendMessage(GetHandle(), WM_CHAR, Ch, 0);
        FSending = false;
    }
    bool HasWindow() override { return HandleAllocated(); }
    bool IsInnerEditAvailable() override { return true; }
    bool IsMasked() override { return true; }
    bool ModifiedAfterEnter() override { return false; }
    String GetDisplayText() override { return GetText(); }
    String EditValueToDisplayText() override { return GetText(); }
    TcxMaskEditModeOptions GetOptions() override { return Options; }

protected:
    void KeyDown(WORD& Key, TShiftState Shift) override
    {
        if (FSending) {
            TEdit::KeyDown(Key, Shift);
            return;
        }
        // Recorded before the mode is asked, because the mode reads it through GetShiftFlag while
        // it handles the key.
        FShift = Shift.Contains(ssShift);
        bool pass = true;
        // Keys not listed pass through to TEdit. Backspace is among them: its key-down does
        // nothing to the mode, which handles it in KeyPress when it arrives as '\b'.
        switch (Key) {
        case VK_LEFT: pass = Mode->PressLeft(); break;
        case VK_RIGHT: pass = Mode->PressRight(); break;
        case VK_HOME: pass = Mode->PressHome(); break;
        case VK_END: pass = Mode->PressEnd(); break;
        case VK_DELETE: pass = Mode->PressDelete(); break;
        default: break;
        }
        // A zero key marks it as handled, so TEdit does not move the caret or delete a second time
        // after the mode has done so.
        if (!pass) Key = 0;
        // The mode is told about the caret after TEdit has acted, when the caret stands at its new
        // place.
        if (Key) {
            TEdit::KeyDown(Key, Shift);
            Mode->CaretMoved();
        }
    }
    void KeyPress(char32_t& Key) override
    {
        if (FSending) {
            TEdit::KeyPress(Key);
            return;
        }
        // Backspace and characters have separate entry points in the mode, but the answer means
        // the same: false drops the key, true lets TEdit insert or erase and then reports the
        // caret.
        const bool pass = Key == '\b' ? Mode->PressBackspace() : Mode->PressChar(Key);
        if (!pass) Key = 0;
        if (Key) {
            TEdit::KeyPress(Key);
            Mode->CaretMoved();
        }
    }

private:
    // FOwn: the edit is replacing its own text. FSending: a key sent by the mode is being handled.
    // FShift: the Shift state of the last key-down, unless the mode has set it since.
    bool FOwn = false, FSending = false, FShift = false;
};

// Builds a fresh window system, form and focused edit for each test, so masks, options and beeps
// of one test cannot reach the next.
class MaskModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWindowSystem();
        InstallVirtualClock(45000.5);
        StartControls();
        SetProgramFolder(testsupport::ProgramDir());
        // The format settings are global: they are kept here before the separator is changed, and
        // TearDown puts them back. The fixed '/' makes expected texts such as 12/34 independent of
        // the settings in force.
        saved = FormatSettings();
        FormatSettings().DateSeparator = '/';
        Form = new TForm(Application);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(100, 100, 300, 60);
        Form->Show();
        Edit = new TMaskModeTestEdit(Form);
        Edit->SetParent(Form);
        Edit->SetBounds(10, 10, 200, 24);
        ProcessPendingMessages();
        // Posted keys go to the window with the focus, so the edit has to have it before a test
        // runs its first script.
        Edit->SetFocus();
        ProcessPendingMessages();
    }
    void TearDown() override
    {
        // The form owns the edit and deletes it, and the edit its mode, while the controls are
        // still running; the rest of the set-up is undone after that.
        delete Form;
        SetFormatSettings(saved);
        SetProgramFolder(String());
        StopControls();
        ResetWindowSystem();
    }
    struct KeyCase {
        const char* what;
        TcxEditMaskKind kind;
        const char* mask;
        const char* start;   // the text before the keys; nullptr: the empty text
        // With no start text, -1 leaves the caret where UseMode put it. With a start text the
        // caret is always set from here, so it must be a real position.
        int caret;           // where the caret stands before the keys
        const char* keys;
        const char* text;    // after the keys
        int selStart;        // after the keys
        int beeps;
    };
    // UseMode comes first because it resets the text and makes the mode that ShowText talks to.
    void Run(const KeyCase& c)
    {
        SCOPED_TRACE(String(c.what) + " / " + c.mask + " / " + c.keys);
        Edit->UseMode(c.kind, c.mask);
        if (c.start) Edit->ShowText(c.start, c.caret);
        else if (c.caret >= 0) Edit->ShowText(Edit->GetText(), c.caret);
        // The beep counter runs on from case to case, so the difference is what counts.
        const int beeps = GetBeepCount();
        PostKeyScript(c.keys);
        EXPECT_EQ(Edit->GetText(), c.text);
        EXPECT_EQ(Edit->GetSelStart(), c.selStart);
        EXPECT_EQ(GetBeepCount() - beeps, c.beeps);
    }

    TFormatSettings saved;
    TForm* Form = nullptr;
    TMaskModeTestEdit* Edit = nullptr;
};

TEST_F(MaskModeTest, ClassicMasksOverwritePositionsAndSkipLiterals)
{
    // Carets are indexes into the shown text, literals included. Typing 12 in 00/00 leaves the
    // caret at 3, past the literal. After 123 it is at 4: one backspace blanks index 3, the next
    // steps over the '/' and blanks index 1, giving 1_/__ with the caret at 1. Refused characters
    // are silent in this mode, hence no beeps at all.
    const KeyCase cases[] = {
        {"typed through", emkStandard, "00/00", nullptr, 0, "1234", "12/34", 5, 0},
        {"a letter on a digit", emkStandard, "00/00", nullptr, 0, "1a", "1_/__", 1, 0},
        {"the literal typed where a digit goes", emkStandard, "00/00", nullptr, 0, "12/", "12/__", 3, 0},
        {"the literal typed on the literal", emkStandard, "00/00", "12/__", 2, "/", "12/__", 3, 0},
        {"typed on the literal", emkStandard, "00/00", "12/__", 2, "3", "12/3_", 4, 0},
        {"backspace blanks", emkStandard, "00/00", nullptr, 0, "123{BS}", "12/__", 3, 0},
        {"backspace jumps the literal", emkStandard, "00/00", nullptr, 0, "123{BS}{BS}", "1_/__", 1, 0},
        {"delete keeps the caret", emkStandard, "00/00", "12/34", 0, "{DEL}", "_2/34", 0, 0},
        {"overwrite in the middle", emkStandard, "00/00", "12/34", 1, "9", "19/34", 3, 0},
        {"home skips the leading literal", emkStandard, "(000)000", "(123)456", 6, "{HOME}", "(123)456", 1, 0},
        {"typed through brackets", emkStandard, "(000)000", nullptr, 0, "123456", "(123)456", 8, 0},
        {"left over the literal", emkStandard, "(000)000", "(123)456", 5, "{LEFT}", "(123)456", 3, 0},
        {"right over the literal", emkStandard, "(000)000", "(123)456", 3, "{RIGHT}", "(123)456", 5, 0},
        {"end", emkStandard, "(000)000", "(123)456", 1, "{END}", "(123)456", 8, 0},
    };
    for (const KeyCase& c : cases) Run(c);
    // The caret shows as a block over the position it overwrites.
    Edit->UseMode(emkStandard, "00/00");
    // One digit typed leaves the caret at 1 with the blank there selected, so the selection length
    // is 1 and not 0.
    PostKeyScript("1");
    EXPECT_EQ(Edit->GetSelLength(), 1);
    // A selection across the literal blanks its digits and keeps the literal.
    Edit->ShowText("12/34", 0);
    // Covers "2/3" of 12/34.
    Edit->Select(1, 3);
    PostKeyScript("{DEL}");
    EXPECT_EQ(Edit->GetText(), "1_/_4");
}

TEST_F(MaskModeTest, RegularExpressionMasksRefuseWhatThePatternCannotTake)
{
    // A change is tried on the text as a whole. In abd with the caret at 1, typing c would give
    // acbd: a[bc]d has room for one middle letter and refuses it, a[bc]*d takes it and the caret
    // moves to 2. Likewise deleting b would leave ad, which a[bc]d cannot match, while abbc under
    // ab*c can lose a b.
    const KeyCase cases[] = {
        {"a letter for a digit", emkRegExpr, "\\d+", nullptr, -1, "a", "", 0, 1},
        {"digits", emkRegExpr, "\\d+", nullptr, -1, "12a3", "123", 3, 1},
        {"the pattern's case", emkRegExpr, "abc", nullptr, -1, "ABC", "abc", 3, 0},
        {"typed within the pattern", emkRegExpr, "a[bc]d", nullptr, -1, "acd", "acd", 3, 0},
        {"backspace at the end", emkRegExpr, "a[bc]d", "acd", 3, "{BS}{BS}b", "ab", 2, 0},
        // A key whose tail no longer fits is refused whole and beeps: the
        // text after the caret is never cut away.
        {"a character the tail cannot follow", emkRegExpr, "a[bc]d", "abd", 1, "c", "abd", 1, 1},
        {"deleting what the tail needs", emkRegExpr, "a[bc]d", "abd", 1, "{DEL}", "abd", 1, 1},
        {"backspace over what the tail needs", emkRegExpr, "a[bc]d", "abd", 2, "{BS}", "abd", 2, 1},
        {"a deletion the tail survives", emkRegExpr, "ab*c", "abbc", 2, "{BS}", "abc", 1, 0},
        {"a fitting change in the middle", emkRegExpr, "a[bc]*d", "abd", 1, "c", "acbd", 2, 0},
        {"home then type", emkRegExpr, "\\d*x", "12x", 3, "{HOME}9", "912x", 1, 0},
    };
    for (const KeyCase& c : cases) Run(c);
    // A selection replaced by a character the tail cannot follow: the text
    // ends with the character.
    const int beeps = GetBeepCount();
    Edit->UseMode(emkRegExpr, "(ab|cd)e");
    Edit->ShowText("abe", 0);
    // Selects the a of abe. Typing c leaves the tail "be", but after c the pattern wants d, so the
    // tail is dropped with a beep. Without a selection such a key is refused instead and the text
    // stays.
    Edit->Select(0, 1);
    PostKeyScript("c");
    EXPECT_EQ(Edit->GetText(), "c");
    EXPECT_EQ(GetBeepCount() - beeps, 1);
    // No beep when the properties say so.
    Edit->Options.BeepOnError = false;
    // The mode is made anew so that its constructor gets the changed option.
    Edit->UseMode(emkRegExpr, "\\d+");
    PostKeyScript("a");
    // Still measured from the same starting count, so 1 means the refused letter added no beep.
    EXPECT_EQ(GetBeepCount() - beeps, 1);
}

TEST_F(MaskModeTest, TheAutoCompletingModeTypesForcedLiterals)
{
    // A literal that is the sole way on belongs to the character before it: 12 becomes 12/, and
    // "2/" is then one unit. Backspace removes both, leaving 1, and three Lefts from 5 go to 4, 3
    // and 1. Typing the separator as well is refused with a beep, since it is already there, yet
    // the text still ends as 12/34.
    const KeyCase cases[] = {
        {"the separator comes by itself", emkRegExprEx, "\\d\\d/\\d\\d", nullptr, -1, "12", "12/", 3, 0},
        {"typed through", emkRegExprEx, "\\d\\d/\\d\\d", nullptr, -1, "1234", "12/34", 5, 0},
        {"the separator typed as well", emkRegExprEx, "\\d\\d/\\d\\d", nullptr, -1, "12/34", "12/34", 5, 1},
        {"backspace takes the unit", emkRegExprEx, "\\d\\d/\\d\\d", nullptr, -1, "12{BS}", "1", 1, 0},
        {"backspace twice", emkRegExprEx, "\\d\\d/\\d\\d", nullptr, -1, "12{BS}{BS}", "", 0, 0},
        {"a refused character", emkRegExprEx, "\\d\\d/\\d\\d", nullptr, -1, "1x", "1", 1, 1},
        {"the forced prefix is there from the start", emkRegExprEx, "ab\\d", nullptr, -1, "5", "ab5", 3, 0},
        {"the prefix cannot be erased", emkRegExprEx, "ab\\d", nullptr, -1, "{BS}", "ab", 2, 1},
        {"nor deleted", emkRegExprEx, "ab\\d", "ab", 0, "{DEL}", "ab", 0, 1},
        {"the unit after the prefix goes", emkRegExprEx, "ab\\d", nullptr, -1, "5{BS}", "ab", 2, 0},
        {"left jumps a unit", emkRegExprEx, "\\d\\d/\\d\\d", "12/34", 5, "{LEFT}{LEFT}{LEFT}", "12/34", 1, 0},
        {"typed before a tail that no longer fits", emkRegExprEx, "\\d\\d/\\d\\d", "12/34", 1, "9", "12/34", 1, 1},
        {"the last unit deleted", emkRegExprEx, "\\d\\d/\\d\\d", "12/34", 4, "{DEL}", "12/3", 4, 0},
    };
    for (const KeyCase& c : cases) Run(c);
    // Typing over a selection replaces whole units.
    Edit->UseMode(emkRegExprEx, "\\d\\d/\\d\\d");
    Edit->ShowText("12/34", 5);
    // Selects "2/3". The 9 brings its own separator, so "19/" meets the remaining 4 and the caret
    // lands at 3, behind the separator.
    Edit->Select(1, 3);
    PostKeyScript("9");
    EXPECT_EQ(Edit->GetText(), "19/4");
    EXPECT_EQ(Edit->GetSelStart(), 3);
    // Erasing everything keeps the forced prefix.
    Edit->UseMode(emkRegExprEx, "ab\\d");
    Edit->ShowText("ab5", 3);
    Edit->Select(0, 3);
    PostKeyScript("{BS}");
    EXPECT_EQ(Edit->GetText(), "ab");
}

TEST_F(MaskModeTest, ValuesAreJudgedAndShownWithoutAnEdit)
{
    // The two results are for IgnoreMaskBlank off and on.
    struct Case {
        TcxEditMaskKind kind;
        const char* mask;
        const char* text;
        bool valid;
        bool validIgnoringBlanks;
    };
    // Ignoring blanks forgives an untouched classic mask but not a half-filled one. For the
    // pattern modes it forgives a text that could still be completed, such as 12, but not 1x,
    // which no further typing can mend. An empty text is valid for a pattern either way.
    const Case cases[] = {
        {emkStandard, "00/00", "12/34", true, true},
        {emkStandard, "00/00", "1_/__", false, false},
        {emkStandard, "00/00", "__/__", false, true},
        {emkRegExpr, "\\d\\d/\\d\\d", "12/34", true, true},
        {emkRegExpr, "\\d\\d/\\d\\d", "12", false, true},
        {emkRegExpr, "\\d\\d/\\d\\d", "", true, true},
        {emkRegExpr, "\\d\\d/\\d\\d", "1x", false, false},
        {emkRegExprEx, "\\d\\d/\\d\\d", "12/34", true, true},
        {emkRegExprEx, "\\d\\d/\\d\\d", "12", false, true},
        {emkRegExpr, "ab\\d", "ab", false, true},
        {emkRegExprEx, "ab\\d", "ab", true, true},   // exactly the forced prefix
        {emkRegExpr, "x(y?)", "x", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.mask) + " " + c.text);
        for (bool ignore : {false, true}) {
            TcxMaskEditModeOptions options;
            options.IgnoreMaskBlank = ignore;
            std::unique_ptr<TcxMaskEditCustomMode> mode;
            // The modes get no edit here, so ApplyMask, IsTextValid, FormatText and GetEmptyText
            // must not rely on having one.
            if (c.kind == emkStandard) mode = std::make_unique<TcxMaskEditStandardMode>(nullptr, options);
            else if (c.kind == emkRegExpr) mode = std::make_unique<TcxMaskEditRegExprMode>(nullptr, options);
            else mode = std::make_unique<TcxMaskEditRegExprExMode>(nullptr, options);
            mode->ApplyMask(c.mask);
            EXPECT_EQ(mode->IsTextValid(c.text), ignore ? c.validIgnoringBlanks : c.valid) << ignore;
        }
    }

    struct Format {
        TcxEditMaskKind kind;
        const char* mask;
        const char* text;
        const char* shown;
        const char* empty;
    };
    // Formatting adds missing literals (1234 to 12/34), drops what the pattern cannot take (1a2 to
    // 12) and completes forced text (12 to 12/). The empty text of a classic mask has spaces at
    // its open positions, whereas the edit shows underscores there.
    const Format formats[] = {
        {emkStandard, "00/00", "1234", "12/34", "  /  "},
        {emkRegExpr, "\\d+", "1a2", "12", ""},
        {emkRegExpr, "abc", "ABC", "abc", ""},
        {emkRegExprEx, "\\d\\d/\\d\\d", "12", "12/", ""},
        {emkRegExprEx, "ab\\d", "", "ab", "ab"},
    };
    for (const Format& f : formats) {
        SCOPED_TRACE(String(f.mask) + " " + f.text);
        std::unique_ptr<TcxMaskEditCustomMode> mode;
        if (f.kind == emkStandard) mode = std::make_unique<TcxMaskEditStandardMode>(nullptr, TcxMaskEditModeOptions{});
        else if (f.kind == emkRegExpr) mode = std::make_unique<TcxMaskEditRegExprMode>(nullptr, TcxMaskEditModeOptions{});
        else mode = std::make_unique<TcxMaskEditRegExprExMode>(nullptr, TcxMaskEditModeOptions{});
        mode->ApplyMask(f.mask);
        String shown, empty;
        mode->FormatText(f.text, false, shown);
        mode->GetEmptyText(empty);
        EXPECT_EQ(shown, f.shown);
        EXPECT_EQ(empty, f.empty);
    }
}

TEST_F(MaskModeTest, ABadPatternIsRefusedWithEveryError)
{
    struct Case {
        const char* mask;
        const char* message;
    };
    // The position counts from 1 and points just past the end of the pattern, where the missing
    // bracket was expected: character 2 for the one-character "[", character 4 for "a{2".
    const Case cases[] = {
        {"[", "规则表达式错误:\r\n行1, 字符2: 缺少 ']'"},
        {"a{2", "规则表达式错误:\r\n行1, 字符4: 缺少 '}'"},
    };
    for (const Case& c : cases) {
        for (bool ex : {false, true}) {
            SCOPED_TRACE(String(c.mask) + (ex ? " ex" : ""));
            std::unique_ptr<TcxMaskEditRegExprMode> mode;
            if (ex) mode = std::make_unique<TcxMaskEditRegExprExMode>(nullptr, TcxMaskEditModeOptions{});
            else mode = std::make_unique<TcxMaskEditRegExprMode>(nullptr, TcxMaskEditModeOptions{});
            // A good pattern goes in first, so the bad one meets a mode that is already in use.
            mode->ApplyMask("\\d");
            try {
                mode->ApplyMask(c.mask);
                // Reached if ApplyMask returns normally; without it a pattern accepted by mistake
                // would pass the test unnoticed.
                ADD_FAILURE() << "no error";
            } catch (const EcxMaskEditError& E) {
                EXPECT_EQ(E.Message, c.message);
            }
        }
    }
}

}  // namespace
