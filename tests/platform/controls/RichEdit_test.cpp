// The edit control as a rich edit: selection changes told to the parent as
// asked, its own colours, the formatting rectangle with the selection bar,
// and pasting asked of the OLE callback.
#include "platform/controls/RichEdit.h"

#include "platform/rtl/ResultCodes.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Presenter.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

// Keeps the selection changes it hears back from its parent.
class TListeningRichEdit : public TCustomRichEdit {
public:
    using TCustomRichEdit::TCustomRichEdit;
    std::vector<SELCHANGE> Heard;

protected:
    // Notifications the parent reflects back arrive as CN_NOTIFY and stop here, whatever their
    // code; other messages go on to the base class. A SELCHANGE begins with its NMHDR, so once the
    // code is known to be EN_SELCHANGE the header pointer can be read as the whole structure.
    // Heard keeps a copy that outlives the message.
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == CN_NOTIFY) {
            const auto* header = reinterpret_cast<const NMHDR*>(Message.LParam);
            if (header->code == EN_SELCHANGE) Heard.push_back(*reinterpret_cast<const SELCHANGE*>(header));
            return;
        }
        TCustomRichEdit::Dispatch(Message);
    }
};

// Answers every paste with one result.
class TPasteCallback : public IRichEditOleCallback {
public:
    explicit TPasteCallback(HRESULT Answer) : answer(Answer) {}
    HRESULT answer;
    int asked = 0;
    HRESULT GetNewStorage(IStorage**) override { return E_NOTIMPL; }
    HRESULT GetInPlaceContext(IOleInPlaceFrame**, IOleInPlaceUIWindow**, OLEINPLACEFRAMEINFO*) override
    {
        return E_NOTIMPL;
    }
    HRESULT ShowContainerUI(BOOL) override { return E_NOTIMPL; }
    HRESULT QueryInsertObject(CLSID*, IStorage*, LONG) override { return E_NOTIMPL; }
    HRESULT DeleteObject(IOleObject*) override { return E_NOTIMPL; }
    // Counts the question, checks that it is a real paste of CF_TEXT, and answers with the fixed
    // result. The other methods of the interface return E_NOTIMPL.
    HRESULT QueryAcceptData(IDataObject*, UINT* Format, DWORD Reco, BOOL Really, const void*) override
    {
        ++asked;
        EXPECT_EQ(*Format, CF_TEXT);
        EXPECT_EQ(Reco, RECO_PASTE);
        EXPECT_TRUE(Really);
        return answer;
    }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT GetClipboardData(CHARRANGE*, DWORD, IDataObject**) override { return E_NOTIMPL; }
    HRESULT GetDragDropEffect(BOOL, DWORD, DWORD*) override { return E_NOTIMPL; }
    HRESULT GetContextMenu(WORD, IOleObject*, CHARRANGE*, HMENU*) override { return E_NOTIMPL; }
};

// Puts a focused rich edit on a shown form, since keys go to the control with the focus. The edit
// has no border, so its client area is the full 150 by 21 and the tests can work out positions
// from those numbers.
class RichEditTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        form = new TForm(Application);
        form->SetBounds(0, 0, 300, 200);
        edit = new TListeningRichEdit(form);
        edit->SetParent(form);
        edit->BorderStyle = bsNone;
        edit->SetBounds(10, 10, 150, 21);
        form->Show();
        edit->SetFocus();
        ProcessPendingMessages();
    }
    // L is a plain pointer-sized value: a structure's address for some messages, for others a
    // number such as an event mask or a colour cast to a pointer.
    LRESULT Send(UINT Msg, WPARAM W, const void* L)
    {
        return SendMessage(edit->GetHandle(), Msg, W, reinterpret_cast<LPARAM>(L));
    }
    void Select(LONG From, LONG To)
    {
        CHARRANGE r{From, To};
        Send(EM_EXSETSEL, 0, &r);
    }
    TForm* form = nullptr;
    TListeningRichEdit* edit = nullptr;
};

TEST_F(RichEditTest, TheParentHearsOfSelectionChangesOnlyWhenAsked)
{
    edit->SetText("ZK12钻孔");
    Select(1, 3);
    EXPECT_TRUE(edit->Heard.empty());   // no event mask yet
    EXPECT_EQ(Send(EM_SETEVENTMASK, 0, reinterpret_cast<const void*>(ENM_SELCHANGE)), static_cast<LRESULT>(ENM_NONE));
    EXPECT_EQ(Send(EM_GETEVENTMASK, 0, nullptr), static_cast<LRESULT>(ENM_SELCHANGE));
    struct Step {
        const char* what;
        std::function<void()> act;
        int heard;   // how many changes it makes heard
        LONG from, to;
        WORD kind;
    };
    // The steps build on each other, starting from the selection 1 to 3. The text has six
    // characters, a Chinese one counting as one: End goes from 2..6 to 6, the typed character
    // moves the caret to 7, and 0 to -1 selects 0..7.
    const Step steps[] = {
        {"the same selection again", [&] { Select(1, 3); }, 0, 0, 0, SEL_EMPTY},
        {"a range", [&] { Select(2, 6); }, 1, 2, 6, SEL_TEXT},
        {"End moves the caret", [&] { Key(VK_END); }, 1, 6, 6, SEL_EMPTY},
        {"typing moves it on", [&] { Input::Type("号"); ProcessPendingMessages(); }, 1, 7, 7, SEL_EMPTY},
        {"select all", [&] { Select(0, -1); }, 1, 0, 7, SEL_TEXT},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        edit->Heard.clear();
        s.act();
        ASSERT_EQ(static_cast<int>(edit->Heard.size()), s.heard);
        // With nothing heard, back() would read an empty vector; the zeros in that row are not
        // compared.
        if (s.heard == 0) continue;
        const SELCHANGE& c = edit->Heard.back();
        EXPECT_EQ(c.nmhdr.hwndFrom, edit->GetHandle());
        EXPECT_EQ(c.chrg.cpMin, s.from);
        EXPECT_EQ(c.chrg.cpMax, s.to);
        EXPECT_EQ(c.seltyp, s.kind);
    }
    // The new mask replaces the old one, so ENM_CHANGE alone silences selection changes.
    Send(EM_SETEVENTMASK, 0, reinterpret_cast<const void*>(ENM_CHANGE));
    edit->Heard.clear();
    Select(1, 2);
    EXPECT_TRUE(edit->Heard.empty());
}

TEST_F(RichEditTest, ItPaintsInTheColoursItWasGiven)
{
    // No text at the right end of the edit: only the background shows there.
    auto background = [&] { return GetScreenPixel(form->GetHandle(), 10 + 140, 10 + 10); };
    EXPECT_EQ(background(), RGB(255, 255, 255));
    // The colour travels in lParam itself, and the result is the colour in use until now.
    EXPECT_EQ(Send(EM_SETBKGNDCOLOR, 0, reinterpret_cast<const void*>(RGB(0x20, 0x40, 0x60))),
              static_cast<LRESULT>(RGB(255, 255, 255)));
    ProcessPendingMessages();
    EXPECT_EQ(background(), RGB(0x20, 0x40, 0x60));
    // A non-zero wParam is the system's window colour again.
    EXPECT_EQ(Send(EM_SETBKGNDCOLOR, 1, nullptr), static_cast<LRESULT>(RGB(0x20, 0x40, 0x60)));
    ProcessPendingMessages();
    EXPECT_EQ(background(), RGB(255, 255, 255));

    CHARFORMAT red;
    red.dwMask = CFM_COLOR;
    red.crTextColor = RGB(255, 0, 0);
    EXPECT_EQ(Send(EM_SETCHARFORMAT, SCF_DEFAULT, &red), 1);
    CHARFORMAT got;
    Send(EM_GETCHARFORMAT, SCF_DEFAULT, &got);
    EXPECT_EQ(got.crTextColor, RGB(255, 0, 0));
    EXPECT_EQ(got.dwEffects & CFE_AUTOCOLOR, 0u);
    CHARFORMAT automatic;
    automatic.dwMask = CFM_COLOR;
    // With the automatic flag the colour is the system's, so crTextColor is left unset and black
    // is read back.
    automatic.dwEffects = CFE_AUTOCOLOR;
    Send(EM_SETCHARFORMAT, SCF_DEFAULT, &automatic);
    Send(EM_GETCHARFORMAT, SCF_DEFAULT, &got);
    EXPECT_EQ(got.crTextColor, RGB(0, 0, 0));
    EXPECT_EQ(got.dwEffects & CFE_AUTOCOLOR, CFE_AUTOCOLOR);
}

TEST_F(RichEditTest, TextKeepsToTheFormattingRectangleAndTheBarSelectsTheLine)
{
    edit->SetText("ZK12");
    // The x position is in the low word; the cast to short keeps it negative if the text starts
    // left of the edit.
    auto firstX = [&] { return static_cast<int>(static_cast<short>(LOWORD(Send(EM_POSFROMCHAR, 0, nullptr)))); };
    // By default the text starts at the edit's own margin.
    const int own = LOWORD(Send(EM_GETMARGINS, 0, nullptr));
    RECT r{};
    Send(EM_GETRECT, 0, &r);
    EXPECT_EQ(r.left, own);
    EXPECT_EQ(r.right, 150 - HIWORD(Send(EM_GETMARGINS, 0, nullptr)));
    EXPECT_EQ(firstX(), own);
    RECT inset{12, 1, 140, 20};
    Send(EM_SETRECT, 0, &inset);
    Send(EM_GETRECT, 0, &r);
    EXPECT_EQ(r.left, 12);
    EXPECT_EQ(firstX(), 12);
    // Made anew at another size it is the default again.
    edit->SetWidth(160);
    Send(EM_GETRECT, 0, &r);
    EXPECT_EQ(r.left, own);
    EXPECT_EQ(firstX(), own);

    edit->SetSelectionBar(true);
    Send(EM_GETRECT, 0, &r);
    EXPECT_EQ(r.left, own + kSelectionBarWidth);
    EXPECT_EQ(firstX(), own + kSelectionBarWidth);
    // Starts from an empty selection at 2, so the range 0 to 4 found below, the whole of ZK12, has
    // to come from the click in the bar.
    Select(2, 2);
    ClickAt(edit, own + 3, 10);
    EXPECT_EQ(edit->GetSelStart(), 0);
    EXPECT_EQ(edit->GetSelLength(), 4);
    // Past the bar a click places the caret.
    ClickAt(edit, own + kSelectionBarWidth + 1, 10);
    EXPECT_EQ(edit->GetSelLength(), 0);
}

TEST_F(RichEditTest, APasteIsAskedOfTheCallback)
{
    struct Case {
        HRESULT answer;
        bool pasted;
    };
    // S_OK and E_NOTIMPL both let the control paste by itself; E_INVALIDARG refuses the text.
    for (const Case c : {Case{S_OK, true}, Case{E_NOTIMPL, true}, Case{E_INVALIDARG, false}}) {
        SCOPED_TRACE(c.answer);
        TPasteCallback callback(c.answer);
        // The cast to the interface comes before the pointer loses its type, because the receiver
        // can only take the raw value back as an IRichEditOleCallback.
        EXPECT_EQ(Send(EM_SETOLECALLBACK, 0, static_cast<IRichEditOleCallback*>(&callback)), 1);
        EXPECT_EQ(edit->GetOleCallback(), &callback);
        edit->SetText("");
        Clipboard()->SetAsText("剖面");
        Send(WM_PASTE, 0, nullptr);
        EXPECT_EQ(callback.asked, 1);
        EXPECT_EQ(edit->GetText(), c.pasted ? "剖面" : "");
        // The callback lives on the stack of this pass, so the edit has to let go of it before the
        // pass ends.
        Send(EM_SETOLECALLBACK, 0, nullptr);
    }
    // The clipboard still holds the text of the last pass; with no callback set the paste goes
    // straight through.
    edit->SetText("");
    Send(WM_PASTE, 0, nullptr);
    EXPECT_EQ(edit->GetText(), "剖面");
}

}  // namespace
