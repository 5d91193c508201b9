// The memo: replacement texts keep their line breaks whole, a cell shows the
// first line cut to 250 characters, the user's paste and typing stop at
// MaxLength, and Enter and Tab stay in the text as the settings allow.
#include "ui/editors/value/cxMemo.h"

#include "platform/rtl/SysUtils.h"
#include "tests/ui/editors/text/TextEditFixture.h"
#include "ui/editors/value/ValueEditors.h"

namespace {

// Each test gets a fresh form with one memo on it. The tests drive the memo through its methods,
// its inner window's messages, the clipboard or simulated keys, and then usually compare both
// GetText and GetEditValue, since the shown text and the stored value must stay equal.
class MemoTest : public TextEditTest {
protected:
    void SetUp() override
    {
        // The base fixture comes up first and the value editors second; TearDown undoes them in
        // the reverse order.
        TextEditTest::SetUp();
        StartValueEditors();
        Form = ShowForm();
        Memo = new TcxMemo(Form);
        Memo->GetStyle()->GetLookAndFeel()->SetNativeStyle(false);
        Memo->SetParent(Form);
        Memo->SetBounds(10, 10, 200, 120);
        ProcessPendingMessages();
    }
    void TearDown() override
    {
        // The form owns the memo, which was constructed with it, so this one delete frees both. It
        // comes before StopValueEditors so that no editor outlives the services it was started
        // with.
        delete Form;
        StopValueEditors();
        TextEditTest::TearDown();
    }
    TcxMemoProperties* Props() { return Memo->GetProperties(); }
    // The memo wraps an inner edit control with a window of its own; edit messages such as
    // EM_REPLACESEL have to go to that handle.
    HWND InnerWindow() { return Memo->GetInnerMemo()->GetHandle(); }

    TForm* Form = nullptr;
    TcxMemo* Memo = nullptr;
};

// CR and LF written out, so that a failing case can be read.
String Escaped(const String& Text)
{
    String Result;
    for (char c : Text) Result += c == '\r' ? String("\\r") : c == '\n' ? String("\\n") : String(1, c);
    return Result;
}

// Takes a String rather than a char so that a Chinese character can be repeated whole. A Count of
// zero or less gives an empty text.
String Repeated(const String& Piece, int Count)
{
    String Result;
    for (int I = 0; I < Count; ++I) Result += Piece;
    return Result;
}

// A blank line pasted as CR LF CR LF must not gain stray characters: only a
// line feed before a return that is not the end of a CR LF pair is two breaks.
TEST_F(MemoTest, AReplacementKeepsItsLineBreakPairsAndDoublesALineFeedBeforeAReturn)
{
    struct Case {
        const char* Inserted;
        const char* Expected;
    };
    // In "a\n\r\n\rb" the scan takes LF CR twice, and each becomes two breaks, giving four CR LF
    // pairs. In "\r\n\r" the LF already belongs to the pair before it, so the last CR stays alone.
    // A single LF or CR is left as it is.
    const Case Cases[] = {
        {"a\n\rb", "a\r\n\r\nb"},
        {"a\r\n\r\nb", "a\r\n\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"a\n\r\n\rb", "a\r\n\r\n\r\n\r\nb"},
        {"a\n\r", "a\r\n\r\n"},
        {"a\n\r\n\r", "a\r\n\r\n\r\n\r\n"},
        {"\r\n\r", "\r\n\r"},
        {"\r\n\r\n", "\r\n\r\n"},
        {"a\nb", "a\nb"},
        {"a\rb", "a\rb"},
        {"粉土\n\r砂岩", "粉土\r\n\r\n砂岩"},
        {"粉土\r\n\r\n砂岩", "粉土\r\n\r\n砂岩"},
        {"", ""},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(Escaped(C.Inserted));
        Memo->SetText("");
        const String Own = C.Inserted;
        // Sent straight to the inner window, so the conversion has to happen where the message is
        // handled and not just in ReplaceSelText. The message is synchronous, so Own lives long
        // enough.
        SendMessage(InnerWindow(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Own.c_str()));
        EXPECT_EQ(Memo->GetText(), C.Expected);
        EXPECT_EQ(VarToStr(Memo->GetEditValue()), C.Expected);
        // The free function runs on the same table, which keeps it and the window's behaviour from
        // drifting apart.
        EXPECT_EQ(ExpandLineFeedReturns(C.Inserted), C.Expected);
    }
}

TEST_F(MemoTest, APastedBlankLineArrivesUnchanged)
{
    Focus(Memo);
    Memo->SetText("x");
    Memo->SetSelection(1, 0);
    SetClipboardText("a\r\n\r\nb");
    PressWithCtrl('V');
    EXPECT_EQ(Memo->GetText(), "xa\r\n\r\nb");
    EXPECT_EQ(VarToStr(Memo->GetEditValue()), "xa\r\n\r\nb");
    EXPECT_TRUE(Memo->GetModifiedAfterEnter());
    // The lines are "xa", an empty one and "b"; the blank line counts.
    EXPECT_EQ(Memo->GetLines()->GetCount(), 3);
    EXPECT_EQ(Memo->GetLines()->Get(2), "b");

    // A program's replacement goes the same way.
    Memo->SetSelection(0, 0);
    Memo->ReplaceSelText("c\n\r");
    EXPECT_EQ(Memo->GetText(), "c\r\n\r\nxa\r\n\r\nb");
    EXPECT_EQ(VarToStr(Memo->GetEditValue()), "c\r\n\r\nxa\r\n\r\nb");
}

TEST_F(MemoTest, ACellShowsTheFirstLineCutTo250Characters)
{
    const String Long = Repeated("x", 300), LongChinese = Repeated("粉", 300);
    struct Case {
        Variant Value;
        String Shown;
    };
    // A CR LF, a lone LF and a lone CR each end the first line, and a text that starts with a
    // break shows nothing. The limit counts characters, not bytes, as the Chinese case shows; 250
    // and 251 stand on either side of it.
    const Case Cases[] = {
        {Variant(String("ab\r\ncd")), "ab"},
        {Variant(String("ab\ncd")), "ab"},
        {Variant(String("ab\rcd")), "ab"},
        {Variant(String("\r\nab")), ""},
        {Variant(String("粉质黏土\r\n砂岩")), "粉质黏土"},
        {Variant(Long), Repeated("x", 250)},
        {Variant(LongChinese), Repeated("粉", 250)},
        {Variant(Repeated("y", 250)), Repeated("y", 250)},
        {Variant(Repeated("y", 251) + "\r\nz"), Repeated("y", 250)},
        {Null(), ""},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(VarToStr(C.Value).substr(0, 20));
        EXPECT_EQ(Props()->GetDisplayText(C.Value), C.Shown);
    }
    // The whole text when it is asked for.
    EXPECT_EQ(Props()->GetDisplayText(Variant(String("ab\r\ncd")), true), "ab\r\ncd");
    EXPECT_EQ(Props()->GetDisplayText(Variant(Long), true), Long);
}

// The user's paste inserts only what fits into MaxLength; the program's own
// replacement is not cut.
TEST_F(MemoTest, APasteByTheUserStopsAtMaxLength)
{
    struct Case {
        int MaxLength;
        const char* Text;
        int SelStart, SelLength;
        const char* Pasted;
        const char* Expected;
    };
    // The room is MaxLength less the text that remains once the selection is gone: ten characters
    // with two selected leave 10 - 8 = 2, so "ab" goes in. The cut may split a CR LF pair, as in
    // "12345678a\r". A MaxLength of 0 means no limit.
    const Case Cases[] = {
        {10, "12345678", 8, 0, "abc", "12345678ab"},
        {10, "1234567890", 10, 0, "abc", "1234567890"},
        {10, "1234567890", 8, 2, "abc", "12345678ab"},
        {10, "1234", 2, 0, "abcdefghij", "12abcdef34"},
        {10, "粉土粉土粉土粉土", 8, 0, "砂岩泥岩", "粉土粉土粉土粉土砂岩"},
        {10, "12345678", 8, 0, "a\r\nb", "12345678a\r"},
        {0, "12345678", 8, 0, "abc", "12345678abc"},
    };
    Focus(Memo);
    for (const Case& C : Cases) {
        SCOPED_TRACE(String(C.Text) + " + " + C.Pasted);
        Props()->SetMaxLength(C.MaxLength);
        Memo->SetText(C.Text);
        Memo->SetSelection(C.SelStart, C.SelLength);
        SetClipboardText(C.Pasted);
        PressWithCtrl('V');
        EXPECT_EQ(Memo->GetText(), C.Expected);
        EXPECT_EQ(VarToStr(Memo->GetEditValue()), C.Expected);
    }
    Props()->SetMaxLength(10);
    Memo->SetText("1234567890");
    Memo->SetSelection(10, 0);
    Memo->ReplaceSelText("abc");
    EXPECT_EQ(Memo->GetText(), "1234567890abc");
}

TEST_F(MemoTest, TypingStopsAtMaxLength)
{
    Props()->SetMaxLength(10);
    Focus(Memo);
    Memo->SetText("12345678");
    Memo->SetSelection(8, 0);
    Type("abc");
    EXPECT_EQ(Memo->GetText(), "12345678ab");
    EXPECT_EQ(VarToStr(Memo->GetEditValue()), "12345678ab");
}

TEST_F(MemoTest, EnterAndTabStayInTheTextAsTheSettingsAllow)
{
    struct Case {
        bool WantReturns, WantTabs;
        bool Ctrl;
        int Key;
        const char* Expected;
    };
    // Ctrl+Enter breaks the line even when WantReturns is off, while Tab is kept only with
    // WantTabs.
    const Case Cases[] = {
        {true, false, false, VK_RETURN, "ab\r\n"},
        {false, false, false, VK_RETURN, "ab"},
        {false, false, true, VK_RETURN, "ab\r\n"},
        {true, true, false, VK_TAB, "ab\t"},
        {true, false, false, VK_TAB, "ab"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Key) + (C.WantReturns ? " returns" : "") + (C.WantTabs ? " tabs" : "") +
                     (C.Ctrl ? " ctrl" : ""));
        Props()->SetWantReturns(C.WantReturns);
        Props()->SetWantTabs(C.WantTabs);
        // Focused anew for each case, so that none depends on where the previous key left the
        // focus.
        Focus(Memo);
        Memo->SetText("ab");
        Memo->SetSelection(2, 0);
        if (C.Ctrl)
            PressWithCtrl(C.Key);
        else
            Press(C.Key);
        EXPECT_EQ(Memo->GetText(), C.Expected);
    }
}

TEST_F(MemoTest, CtrlASelectsTheWholeText)
{
    Focus(Memo);
    Memo->SetText("粉土\r\n砂岩");
    Memo->SetSelection(1, 0);
    PressWithCtrl('A');
    EXPECT_EQ(Memo->GetSelStart(), 0);
    // Two characters, CR, LF and two more: a line break counts as two.
    EXPECT_EQ(Memo->GetSelLength(), 6);
}

TEST_F(MemoTest, TheLinesReadAndWriteTheText)
{
    Memo->GetLines()->Add("粉土");
    Memo->GetLines()->Add("砂岩");
    // Breaks stand only between lines, with none before the first or after the last.
    EXPECT_EQ(Memo->GetText(), "粉土\r\n砂岩");
    Memo->SetText("a\r\nb\r\nc");
    EXPECT_EQ(Memo->GetLines()->GetCount(), 3);
    EXPECT_EQ(Memo->GetLines()->Get(1), "b");
}

TEST_F(MemoTest, TheMemoIsOfferedByItsDescription)
{
    EXPECT_TRUE(Props()->IsMultiLine());
    EXPECT_EQ(Props()->GetAlignment()->GetVert(), taTopJustify);
    EXPECT_FALSE(Props()->GetAutoSelect());
    Props()->SetVisibleLineCount(-3);
    // A negative line count is stored as 0.
    EXPECT_EQ(Props()->GetVisibleLineCount(), 0);
    TcxRegisteredClasses* Registered = GetRegisteredEditProperties();
    const int Index = Registered->GetIndexByClass(ClassOf<TcxMemoProperties>());
    // An assertion that ends the test, because the description below is looked up with this index.
    ASSERT_GE(Index, 0);
    EXPECT_EQ(Registered->GetDescription(Index), "Memo");
}

}  // namespace
