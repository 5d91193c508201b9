// The tool bar: where its buttons go, what clicks do to them, and the
// state their actions push.
#include "platform/controls/ActnList.h"
#include "platform/controls/AppEvnts.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/graphics/ImgList.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Presenter.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

// Gives the tests a shown form with an empty tool bar. Add() puts buttons on it in calling order,
// and their clicks are collected by caption in clicked.
class ToolBarTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        form = new TForm(Application);
        form->SetBounds(100, 100, 400, 300);
        bar = new TToolBar(form);
        bar->SetParent(form);
        form->Show();
        ProcessPendingMessages();
    }

    TToolButton* Add(const String& caption, TToolButtonStyle style = tbsButton)
    {
        auto* b = new TToolButton(form);
        b->SetCaption(caption);
        b->SetStyle(style);
        b->SetParent(bar);
        b->OnClick = [this, b](TObject*) { clicked.push_back(b->GetCaption()); };
        return b;
    }

    TForm* form = nullptr;
    TToolBar* bar = nullptr;
    std::vector<String> clicked;
};

TEST_F(ToolBarTest, ButtonsGoLeftToRightAtTheBarsSizes)
{
    TToolButton* a = Add("a");
    TToolButton* sep = Add("", tbsSeparator);
    TToolButton* b = Add("b");
    TToolButton* c = Add("c");
    // Default buttons 23 by 22, separators 8, two pixels below the bar's top.
    EXPECT_EQ(a->GetBoundsRect(), Rect(0, 2, 23, 24));
    EXPECT_EQ(sep->GetBoundsRect(), Rect(23, 2, 31, 24));
    EXPECT_EQ(b->GetBoundsRect(), Rect(31, 2, 54, 24));
    EXPECT_EQ(c->GetLeft(), 54);
    // Two pixels above and two below the 22 of a button make 26.
    EXPECT_EQ(bar->GetHeight(), 26);
    EXPECT_EQ(bar->GetBoundsRect().top, 0);
    EXPECT_EQ(bar->GetWidth(), form->GetClientWidth());

    // A hidden button takes no room; its neighbours close up.
    b->SetVisible(false);
    EXPECT_EQ(c->GetLeft(), 31);
    b->SetVisible(true);
    bar->SetButtonWidth(30);
    bar->SetButtonHeight(28);
    // With buttons 30 wide and the separator still 8, a ends at 30, sep at 38 and b at 68, where c
    // starts. The bar's height is 28 plus the same 4.
    EXPECT_EQ(c->GetBoundsRect(), Rect(68, 2, 98, 30));
    EXPECT_EQ(bar->GetHeight(), 32);
    // Leaving the bar takes the button out of the row.
    delete a;
    EXPECT_EQ(bar->GetButtonCount(), 3);
    EXPECT_EQ(sep->GetLeft(), 0);
    EXPECT_EQ(b->GetLeft(), 8);
}

TEST_F(ToolBarTest, CaptionsWidenButtonsThatNeedIt)
{
    TToolButton* shortOne = Add("A");
    TToolButton* longOne = Add("保存当前的断面为文件");
    bar->SetShowCaptions(true);
    // The button width acts as a minimum here: one letter fits in 23, ten Chinese characters do
    // not.
    EXPECT_EQ(shortOne->GetWidth(), 23);
    EXPECT_GT(longOne->GetWidth(), 23 + 60);
    EXPECT_EQ(longOne->GetLeft(), 23);
    // Under the images the caption needs more height than a bare button.
    auto* images = new TImageList(form);
    images->SetWidth(16);
    images->SetHeight(16);
    bar->SetImages(images);
    EXPECT_GT(shortOne->GetHeight(), 16 + 12);
    EXPECT_EQ(bar->GetHeight(), shortOne->GetHeight() + 4);
    // The bar has to drop its pointer when the list goes, or the next painting would use freed
    // memory.
    delete images;
    EXPECT_EQ(bar->GetImages(), nullptr);
}

TEST_F(ToolBarTest, ClicksRunButtonsAndCheckButtonsStayDown)
{
    TToolButton* plain = Add("plain");
    TToolButton* check = Add("check", tbsCheck);
    TToolButton* g1 = Add("g1", tbsCheck);
    TToolButton* g2 = Add("g2", tbsCheck);
    // check stands next to g1 but is not Grouped, so clicks on the group leave it alone.
    g1->Grouped = g2->Grouped = true;

    struct Step {
        TToolButton* button;
        bool checkDown, g1Down, g2Down;
    };
    // Rows run in order and keep the state of the row before; the three flags are what check, g1
    // and g2 show after the click.
    const Step steps[] = {
        {plain, false, false, false},
        {check, true, false, false},
        {check, false, false, false},   // a lone check button comes up again
        {g1, false, true, false},
        {g2, false, false, true},       // its group neighbour goes up
        {g2, false, false, true},       // the one down in a group stays down
    };
    for (const Step& s : steps) {
        ClickAt(s.button, 5, 5);
        EXPECT_EQ(check->GetDown(), s.checkDown) << s.button->GetCaption();
        EXPECT_EQ(g1->GetDown(), s.g1Down) << s.button->GetCaption();
        EXPECT_EQ(g2->GetDown(), s.g2Down) << s.button->GetCaption();
        EXPECT_FALSE(s.button->GetPressed());
    }
    EXPECT_EQ(clicked, (std::vector<String>{"plain", "check", "check", "g1", "g2", "g2"}));

    // A disabled button and a separator take no click; a press released
    // outside the button is no click.
    plain->SetEnabled(false);
    ClickAt(plain, 5, 5);
    TToolButton* sep = Add("", tbsSeparator);
    ClickAt(sep, 2, 5);
    check->SetDown(false);
    // Press, move and release are posted singly because they happen at different places. The
    // buttons end at x 100, four of 23 and a separator of 8, so 300 is on the bar but off them.
    PostMessage(bar->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(check->GetLeft() + 5, 5));
    PostMessage(bar->GetHandle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 5));
    ProcessPendingMessages();
    // The mouse is still held, but the button comes up as soon as the pointer has left it.
    EXPECT_FALSE(check->GetPressed());
    PostMessage(bar->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(300, 5));
    ProcessPendingMessages();
    EXPECT_EQ(clicked.size(), 6u) << clicked.back();
    EXPECT_FALSE(check->GetDown());
}

TEST_F(ToolBarTest, AnActionPushesEverythingAButtonShows)
{
    TToolButton* b = Add("");
    b->SetStyle(tbsCheck);
    auto* action = new TAction(form);
    action->SetCaption("新建一个断面");
    action->SetHint("新建");
    action->SetImageIndex(2);
    int runs = 0;
    action->OnExecute = [&](TObject*) { ++runs; };
    // Setting the action hands over its caption, hint and image at once; the changes made after it
    // must reach the button through the link.
    b->SetAction(action);
    EXPECT_EQ(b->GetCaption(), "新建一个断面");
    EXPECT_EQ(b->Hint, "新建");
    EXPECT_EQ(b->GetImageIndex(), 2);
    action->SetChecked(true);
    EXPECT_TRUE(b->GetDown());
    action->SetImageIndex(4);
    EXPECT_EQ(b->GetImageIndex(), 4);
    action->SetEnabled(false);
    EXPECT_FALSE(b->GetEnabled());
    ClickAt(b, 5, 5);
    EXPECT_EQ(runs, 0);
    action->SetEnabled(true);
    ClickAt(b, 5, 5);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(clicked.empty());   // the action runs instead of OnClick
}

TEST_F(ToolBarTest, CustomDrawingTakesTheBarsPlaceWithTheButtonsState)
{
    TToolButton* a = Add("a");
    Add("b");
    std::vector<std::pair<String, bool>> drawn;
    // Paints the whole bar yellow before the buttons come on top, so yellow remains where there is
    // no button, as at y 1 above the row.
    bar->OnCustomDraw = [&](TToolBar* Sender, const TRect& R, bool&) {
        Sender->GetCanvas()->GetBrush()->SetColor(clYellow);
        Sender->GetCanvas()->FillRect(R);
    };
    bar->OnCustomDrawButton = [&](TToolBar*, TToolButton* Button, TCanvas* Canvas, TCustomDrawState State,
                                  bool& DefaultDraw) {
        drawn.push_back({Button->GetCaption(), State.Contains(cdsSelected)});
        if (Button != a) return;   // b keeps the bar's own drawing
        // Without this the bar would go on to draw its own button as well.
        DefaultDraw = false;
        Canvas->GetBrush()->SetColor(clRed);
        Canvas->FillRect(Rect(0, 0, Button->GetWidth(), Button->GetHeight()));
    };
    bar->Repaint();
    POINT p{a->GetLeft() + 3, a->GetTop() + 3};
    EXPECT_EQ(GetScreenPixel(bar->GetHandle(), p.x, p.y), RGB(255, 0, 0));
    EXPECT_EQ(GetScreenPixel(bar->GetHandle(), bar->GetWidth() - 5, 1), RGB(255, 255, 0));
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), std::pair<String, bool>{"b", false}), drawn.end());

    drawn.clear();
    POINT at{a->GetLeft() + 3, a->GetTop() + 3};
    // The mouse input takes screen coordinates, GetScreenPixel the bar's own.
    ClientToScreen(bar->GetHandle(), &at);
    Input::MouseDown(TInputButton::Left, at);
    ProcessPendingMessages();
    // Repainted while the mouse is held, so a reports cdsSelected; the release afterwards ends the
    // press before the test does.
    bar->Repaint();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), std::pair<String, bool>{"a", true}), drawn.end());
    Input::MouseUp(TInputButton::Left, at);
    ProcessPendingMessages();
}

TEST_F(ToolBarTest, AMenuItemsButtonRunsItOrDropsItsItemsDown)
{
    TMainMenu menu(form);
    auto item = [&](TMenuItem* parent, const String& caption) {
        auto* i = new TMenuItem(form);
        i->SetCaption(caption);
        parent->Add(i);
        return i;
    };
    TMenuItem* file = item(menu.GetItems(), "文件(&F)");
    item(file, "打开(&O)");
    TMenuItem* close = item(file, "关闭(&C)");
    TMenuItem* help = item(menu.GetItems(), "帮助(&H)");
    std::vector<String> ran;
    close->OnClick = [&](TObject*) { ran.push_back("close"); };
    help->OnClick = [&](TObject*) { ran.push_back("help"); };
    TToolButton* fileButton = Add("");
    fileButton->SetMenuItem(file);
    TToolButton* helpButton = Add("");
    helpButton->SetMenuItem(help);
    EXPECT_EQ(fileButton->GetCaption(), "文件(&F)");

    String shown;
    POINT shownAt{};
    // Stands in for the user at the drop-down menu: notes its text and top left corner, then
    // returns the command of close as the item picked.
    SetModalHook([&](const TModalLoopInfo& info) {
        shown = info.Text;
        RECT r;
        GetWindowRect(info.Window, &r);
        shownAt = POINT{r.left, r.top};
        return static_cast<int>(close->GetCommand());
    });
    // file has items, so its button opens them and the hook's answer runs close; help has none, so
    // its button runs it directly.
    ClickAt(fileButton, 5, 5);
    ClickAt(helpButton, 5, 5);
    // The hook refers to locals of this test, so it has to go before they do.
    SetModalHook(nullptr);
    // The shown text loses the ampersand that marks the shortcut letter: 打开(&O) becomes 打开(O).
    EXPECT_EQ(shown, "打开(O)\n关闭(C)");
    POINT below{fileButton->GetLeft(), fileButton->GetTop() + fileButton->GetHeight()};
    ClientToScreen(bar->GetHandle(), &below);
    EXPECT_EQ(shownAt.x, below.x);
    EXPECT_EQ(shownAt.y, below.y);
    EXPECT_EQ(ran, (std::vector<String>{"close", "help"}));
    EXPECT_FALSE(fileButton->GetDown());

    delete help;   // the button forgets the item that went
    EXPECT_EQ(helpButton->GetMenuItem(), nullptr);
    // No item is left to run; the click must simply pass without touching the freed one.
    ClickAt(helpButton, 5, 5);
}

TEST_F(ToolBarTest, ApplicationEventsHearMessagesNewestFirst)
{
    std::vector<String> heard;
    auto* older = new TApplicationEvents(form);
    auto* newer = new TApplicationEvents(form);
    older->OnMessage = [&](MSG& Msg, bool&) {
        if (Msg.message == WM_USER + 5) heard.push_back("older");
    };
    newer->OnMessage = [&](MSG& Msg, bool& Handled) {
        // Messages of other kinds pass through here too and must stay out of the list.
        if (Msg.message != WM_USER + 5) return;
        heard.push_back("newer");
        // Handled stops the round: with wParam 0 the list gets newer and older, with 1 just newer.
        Handled = Msg.wParam == 1;
    };
    PostMessage(form->GetHandle(), WM_USER + 5, 0, 0);
    PostMessage(form->GetHandle(), WM_USER + 5, 1, 0);
    Application->ProcessMessages();
    EXPECT_EQ(heard, (std::vector<String>{"newer", "older", "newer"}));
    delete newer;
    heard.clear();
    // With newer gone nobody marks wParam 1 as handled, so it reaches older.
    PostMessage(form->GetHandle(), WM_USER + 5, 1, 0);
    Application->ProcessMessages();
    EXPECT_EQ(heard, (std::vector<String>{"older"}));
    // Its handler holds a reference to heard, while the form that owns it outlives the test body;
    // deleting it here keeps the handler from a dead vector.
    delete older;
}

}  // namespace
