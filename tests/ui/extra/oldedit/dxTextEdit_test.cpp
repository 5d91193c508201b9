// The older text editor: its menu of editing commands, redo, the character
// case it keeps and the selected text however wide its characters are.
#include <gtest/gtest.h>

#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/controls/RichEdit.h"
#include "platform/controls/StdCtrls.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Presenter.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "tests/ui/extra/oldedit/OldEditFixture.h"
#include "platform/ole/OleDragDrop.h"
#include "ui/extra/oldedit/dxInplaceEdit.h"

namespace {

// Puts a focused older text editor through its edit menu, typed keys, mouse clicks and rich edit
// messages sent straight to its window. RightClick is the shared way to the menu: a modal hook
// stands in for the user, notes which items are enabled and answers with the command of the item
// whose tag was asked for. The tags run from -1 for undo to -7 for select all, in menu order. The
// clipboard outlives a single test, so SetUp empties it, and tests that set a hook rely on
// TearDown to remove it.
class DxTextEditTest : public OldEditorsTest {
protected:
    void SetUp() override
    {
        OldEditorsTest::SetUp();
        // Placed away from the screen's corner, so client and screen coordinates differ and the
        // clicks depend on ClientToScreen.
        form->SetBounds(100, 100, 300, 200);
        edit = new TCustomdxEdit(form);
        edit->SetParent(form);
        edit->SetBounds(10, 10, 200, 21);
        form->Show();
        edit->SetFocus();
        ProcessPendingMessages();
        Clipboard()->Clear();
    }
    void TearDown() override
    {
        // The hook may hold references to a finished test's locals, so it goes before the base
        // class takes the rest down.
        SetModalHook(nullptr);
        OldEditorsTest::TearDown();
    }
    // Right-clicks the editor; the menu's items as enabled when it showed,
    // in order, and the item chosen by its tag (0 for none).
    std::vector<bool> RightClick(intptr_t Choose = 0)
    {
        std::vector<bool> enabled;
        bool shown = false;
        // Runs while the menu is up and captures the locals above by reference, so it must be
        // cleared before this method returns.
        SetModalHook([&](const TModalLoopInfo& info) {
            EXPECT_EQ(info.Kind, "menu");
            shown = true;
            TMenuItem* root = edit->GetEditMenu()->GetItems();
            // Stays -1, meaning nothing is chosen, unless an item's tag matches.
            int answer = -1;
            for (int i = 0; i < root->GetCount(); ++i) {
                // Separators are left out, so the result has one entry for each command and lines
                // up with the Enabled lists.
                if (root->GetItem(i)->IsLine()) continue;
                enabled.push_back(root->GetItem(i)->GetEnabled());
                if (root->GetItem(i)->Tag == Choose) answer = static_cast<int>(root->GetItem(i)->GetCommand());
            }
            return answer;
        });
        POINT p{20, 10};
        ClientToScreen(edit->GetHandle(), &p);
        Input::Click(TInputButton::Right, p);
        ProcessPendingMessages();
        SetModalHook(nullptr);
        // An empty list means that no menu came up, which differs from a menu with every item
        // disabled.
        if (!shown) return {};
        return enabled;
    }
    TCustomdxEdit* edit = nullptr;
};

// Undo, Redo, Cut, Copy, Paste, Delete, Select All.
using Enabled = std::vector<bool>;

TEST_F(DxTextEditTest, TheMenuOffersWhatTheTextAndClipboardAllow)
{
    // No text, no selection, an empty clipboard and nothing to undo, so even Select All is off.
    EXPECT_EQ(RightClick(), (Enabled{false, false, false, false, false, false, false}));

    Input::Type("钻孔");
    ProcessPendingMessages();
    edit->SetSelStart(0);
    // One of the two characters is selected: enough for cut, copy and delete, while Select All
    // still has something to add.
    edit->SetSelLength(1);
    Clipboard()->SetAsText("ZK1");
    EXPECT_EQ(RightClick(), (Enabled{true, false, true, true, true, true, true}));

    // Select All, then nothing is left to select.
    RightClick(-7);
    EXPECT_EQ(edit->GetSelLength(), 2);
    EXPECT_EQ(RightClick(), (Enabled{true, false, true, true, true, true, false}));

    // With a password character nothing leaves by cut or copy.
    edit->SetPasswordChar(U'*');
    EXPECT_EQ(RightClick(), (Enabled{true, false, false, false, true, true, false}));
    // Taken away again so that the next check sees the effect of read-only alone.
    edit->SetPasswordChar(0);

    // Read-only: only undo, copy and select-all stay.
    edit->SetReadOnly(true);
    // Back to a part of the text, since Select All is off while everything is selected.
    edit->SetSelLength(1);
    EXPECT_EQ(RightClick(), (Enabled{true, false, false, true, false, false, true}));
}

TEST_F(DxTextEditTest, CommandsRunFromTheMenuAndRedoTakesBackAnUndo)
{
    Input::Type("高程");
    ProcessPendingMessages();
    RightClick(-1);   // undo the typing
    EXPECT_EQ(edit->GetText(), "");
    // After the undo both Undo and Redo are offered; the text is empty and so is the clipboard,
    // which turns the rest off.
    EXPECT_EQ(RightClick(), (Enabled{true, true, false, false, false, false, false}));
    RightClick(-2);   // redo
    EXPECT_EQ(edit->GetText(), "高程");
    // The one undone step has been redone, so nothing is left to redo.
    EXPECT_EQ(SendMessage(edit->GetHandle(), EM_CANREDO, 0, 0), 0);
    // Cut works on the selection, so the whole text is selected first; the same goes for the
    // delete further down.
    RightClick(-7);
    RightClick(-3);   // cut
    EXPECT_EQ(edit->GetText(), "");
    EXPECT_EQ(Clipboard()->GetAsText(), "高程");
    RightClick(-5);   // paste
    EXPECT_EQ(edit->GetText(), "高程");
    RightClick(-7);
    RightClick(-6);   // delete
    EXPECT_EQ(edit->GetText(), "");
}

TEST_F(DxTextEditTest, NoMenuWhereTheEditorOrItsFormHasOne)
{
    auto* own = new TPopupMenu(form);
    auto* item = new TMenuItem(form);
    item->SetCaption("其它");
    own->GetItems()->Add(item);
    std::vector<String> shown;
    SetModalHook([&](const TModalLoopInfo& info) {
        // The text recorded is the caption of the menu's only item, which tells this menu from the
        // editor's own.
        shown.push_back(info.Text);
        return -1;
    });
    // The menu hangs first on the editor, then on the form. It is taken off after each click, so
    // the second round finds it through the form alone.
    for (TControl* holder : {static_cast<TControl*>(edit), static_cast<TControl*>(form)}) {
        holder->SetPopupMenu(own);
        POINT p{20, 10};
        ClientToScreen(edit->GetHandle(), &p);
        Input::Click(TInputButton::Right, p);
        ProcessPendingMessages();
        holder->SetPopupMenu(nullptr);
    }
    EXPECT_EQ(shown, (std::vector<String>{"其它", "其它"}));
}

TEST_F(DxTextEditTest, UpperCaseKeepsTheSelectionAndTheModifiedState)
{
    edit->SetCharCase(ecUpperCase);
    Input::Type("zk");
    ProcessPendingMessages();
    EXPECT_EQ(edit->GetText(), "ZK");
    edit->SetText("zk12b");
    EXPECT_EQ(edit->GetText(), "ZK12B");
    edit->SetModified(false);
    // Back to normal case first, or the "abc" set next would be turned to capitals at once.
    edit->SetCharCase(ecNormal);
    edit->SetText("abc");
    edit->SetSelStart(1);
    edit->SetSelLength(1);
    edit->SetModified(true);
    int changes = 0;
    // Attached after the text is set, so it counts only what the turn of case itself raises.
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->SetCharCase(ecUpperCase);
    EXPECT_EQ(edit->GetText(), "ABC");
    EXPECT_EQ(edit->GetSelStart(), 1);
    EXPECT_EQ(edit->GetSelLength(), 1);
    EXPECT_TRUE(edit->GetModified());
    EXPECT_EQ(changes, 0);   // a turn of case is no change of the user's
}

TEST_F(DxTextEditTest, TheSelectedTextReadsBackWholeInAnyScript)
{
    const String text = "剖面线ZK12钻孔深度" + String(3000, 'x') + "结束";
    edit->SetText(text);
    // The range 0 to -1 selects the whole text.
    CHARRANGE all{0, -1};
    SendMessage(edit->GetHandle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
    String selected;
    edit->GetSelText(selected);
    EXPECT_EQ(selected, text);
    // Positions count characters, not bytes: the three Chinese characters before "ZK12" take up 0
    // to 2, so 3 to 7 covers exactly its four.
    CHARRANGE part{3, 7};
    SendMessage(edit->GetHandle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&part));
    edit->GetSelText(selected);
    EXPECT_EQ(selected, "ZK12");
    CHARRANGE got;
    SendMessage(edit->GetHandle(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&got));
    EXPECT_EQ(got.cpMin, 3);
    EXPECT_EQ(got.cpMax, 7);
    part = CHARRANGE{0, 5};
    SendMessage(edit->GetHandle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&part));
    char32_t buffer[3] = {};
    // Five characters are selected but the buffer holds three. All three places are filled with
    // text, leaving no room for a terminator, so the string below is built with an explicit
    // length.
    EXPECT_EQ(edit->GetSelTextBuf(buffer, 3), 3);
    EXPECT_EQ(std::u32string(buffer, 3), U"剖面线");
    EXPECT_EQ(SendMessage(edit->GetHandle(), EM_GETTEXTLENGTHEX, 0, 0), 3 + 4 + 4 + 3000 + 2);
}

TEST_F(DxTextEditTest, SelectionChangesReachOnSelectionChange)
{
    // Set before the handler is attached, so it does not appear among the changes seen.
    edit->SetText("ZK12");
    std::vector<std::pair<int, int>> seen;
    edit->OnSelectionChange = [&](TObject* Sender) {
        EXPECT_EQ(Sender, edit);
        seen.emplace_back(edit->GetSelStart(), edit->GetSelLength());
    };
    CHARRANGE part{1, 3};
    SendMessage(edit->GetHandle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&part));
    SendMessage(edit->GetHandle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&part));   // no change
    Input::KeyPress(VK_END);
    Input::Type("号");
    ProcessPendingMessages();
    CHARRANGE all{0, -1};
    SendMessage(edit->GetHandle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
    // The range 1 to 3 reads as start 1, length 2; End puts the caret at 4, the typed character
    // moves it to 5, and selecting all gives 0 and 5. The repeated range adds no entry.
    const std::vector<std::pair<int, int>> expected{{1, 2}, {4, 0}, {5, 0}, {0, 5}};
    EXPECT_EQ(seen, expected);
}

// The window's text takes the font's colour (automatic for the window text
// colour) and its background the control's colour, while it is focused.
TEST_F(DxTextEditTest, TheWindowTakesTheFontAndControlColours)
{
    edit->SetText("剖面剖面");
    auto charFormat = [&] {
        CHARFORMAT f;
        SendMessage(edit->GetHandle(), EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&f));
        return f;
    };
    EXPECT_EQ(charFormat().dwEffects & CFE_AUTOCOLOR, CFE_AUTOCOLOR);
    edit->GetFont()->SetColor(clRed);
    edit->SetColor(clYellow);
    // Collapses the selection so that no highlight covers the pixels read below.
    CHARRANGE none{0, 0};
    SendMessage(edit->GetHandle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&none));
    ProcessPendingMessages();
    EXPECT_EQ(charFormat().crTextColor, RGB(255, 0, 0));
    EXPECT_EQ(charFormat().dwEffects & CFE_AUTOCOLOR, 0u);
    int red = 0;
    for (int x = 3; x < 60; ++x)
        for (int y = 3; y < 18; ++y) {
            const COLORREF c = GetScreenPixel(form->GetHandle(), 10 + x, 10 + y);
            // The thresholds let softened glyph edges count as red while the yellow background,
            // with its full green, does not.
            if (GetRValue(c) > 200 && GetGValue(c) < 80) ++red;
        }
    EXPECT_GT(red, 10);
    // Near the right end, past the four characters, so only the background is there.
    EXPECT_EQ(GetScreenPixel(form->GetHandle(), 10 + 190, 10 + 10), RGB(255, 255, 0));
    edit->GetFont()->SetColor(clWindowText);
    EXPECT_EQ(charFormat().dwEffects & CFE_AUTOCOLOR, CFE_AUTOCOLOR);
}

// The text keeps inside the single border: from x 3 (the view's text
// rectangle, two pixels in, less one), 8 pixels further with the selection
// bar, where a click selects the whole text.
TEST_F(DxTextEditTest, TheTextStartsInsideTheBorderAndPastTheSelectionBar)
{
    edit->SetText("ZK12");
    auto formatRect = [&] {
        RECT r{};
        SendMessage(edit->GetHandle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r;
    };
    auto firstX = [&] {
        // The low word is read as a signed short, so a character scrolled off to the left would
        // give a negative x, not a large one.
        return static_cast<int>(static_cast<short>(LOWORD(SendMessage(edit->GetHandle(), EM_POSFROMCHAR, 0, 0))));
    };
    // Read back because the editor sets its own height, whatever SetBounds asked for.
    const int h = edit->GetHeight();
    EXPECT_EQ(formatRect().left, 3);
    EXPECT_EQ(formatRect().top, 3);
    EXPECT_EQ(formatRect().right, 200 - 3);
    EXPECT_EQ(formatRect().bottom, h - 3);
    EXPECT_EQ(firstX(), 3);
    edit->SetSelectionBar(true);
    EXPECT_EQ(formatRect().left, 3 + 8);
    EXPECT_EQ(firstX(), 3 + 8);
    edit->SetWidth(180);   // made anew at its new size, the bar stays
    EXPECT_EQ(formatRect().left, 3 + 8);
    EXPECT_EQ(formatRect().right, 180 - 3);
    // A bare caret in the middle, so the full selection at the end can only come from the click.
    CHARRANGE caret{2, 2};
    SendMessage(edit->GetHandle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&caret));
    // x 6 lies in the bar, which runs from 3 up to the text at 11. The messages are posted, so
    // nothing happens until the queue is run.
    PostMessage(edit->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6, 8));
    PostMessage(edit->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(6, 8));
    ProcessPendingMessages();
    EXPECT_EQ(edit->GetSelStart(), 0);
    EXPECT_EQ(edit->GetSelLength(), 4);
}

// As the window's OLE callback the editor takes no objects and lets no text
// be dragged in or out; an editor bound to no data is not the callback.
TEST_F(DxTextEditTest, TheOleCallbackRefusesObjectsAndDrags)
{
    EXPECT_FALSE(edit->UsesOleCallback());
    EXPECT_EQ(edit->GetOleCallback(), nullptr);
    IRichEditOleCallback* callback = edit;
    // The pointers made from this are non-null and never followed here; they let the checks show
    // that each refused call sets its output to null.
    int dummy = 0;
    IStorage* storage = reinterpret_cast<IStorage*>(&dummy);
    IOleInPlaceFrame* frame = reinterpret_cast<IOleInPlaceFrame*>(&dummy);
    IOleInPlaceUIWindow* doc = reinterpret_cast<IOleInPlaceUIWindow*>(&dummy);
    IDataObject* data = reinterpret_cast<IDataObject*>(&dummy);
    EXPECT_EQ(callback->GetNewStorage(&storage), E_NOTIMPL);
    EXPECT_EQ(storage, nullptr);
    EXPECT_EQ(callback->GetInPlaceContext(&frame, &doc, nullptr), E_NOTIMPL);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(doc, nullptr);
    EXPECT_EQ(callback->GetClipboardData(nullptr, RECO_COPY, &data), E_NOTIMPL);
    EXPECT_EQ(data, nullptr);
    UINT format = CF_TEXT;
    for (const HRESULT r :
         {callback->ShowContainerUI(TRUE), callback->QueryInsertObject(nullptr, nullptr, 0),
          callback->DeleteObject(nullptr), callback->QueryAcceptData(nullptr, &format, RECO_DROP, TRUE, nullptr),
          callback->ContextSensitiveHelp(FALSE), callback->GetContextMenu(SEL_TEXT, nullptr, nullptr, nullptr)})
        EXPECT_EQ(r, E_NOTIMPL);
    for (const BOOL drag : {TRUE, FALSE}) {
        // Starts with copy and move allowed, so the check proves that the callback clears them.
        // Here it answers S_OK, unlike the calls above, because it does decide the effect.
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        EXPECT_EQ(callback->GetDragDropEffect(drag, MK_LBUTTON, &effect), S_OK);
        EXPECT_EQ(effect, DROPEFFECT_NONE);
    }
}

}  // namespace
