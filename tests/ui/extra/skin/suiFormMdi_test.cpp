// The skinned frame on documents of a frame form: the title bar's active
// state, what the client is asked when a document is activated or goes,
// edges that do not size, no menu bar of its own, its bounds kept through a
// change of style, and the form activity that asks the client.
#include <gtest/gtest.h>

#include <set>

#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/win/Input.h"
#include "platform/win/Mdi.h"
#include "platform/win/MessageQueue.h"
#include "tests/ui/extra/skin/SkinFixture.h"
#include "ui/extra/skin/suiForm.h"
#include "ui/extra/skin/suiStyle.h"
#include "ui/extra/skin/suiTitleBar.h"

namespace {

// A document that answers sizing codes at its edges itself, as a form
// whose frame is drawn within the window does to stay sizeable.
class TEdgeForm : public TForm {
public:
    using TForm::TForm;

protected:
    void WMNCHitTest(TMessage& Message) override
    {
        TForm::WMNCHitTest(Message);
        POINT p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        RECT r;
        GetWindowRect(GetHandle(), &r);
        if (p.x < r.left + 4) Message.Result = p.y < r.top + 4 ? HTTOPLEFT : HTLEFT;
        else if (p.y >= r.bottom - 4) Message.Result = p.x >= r.right - 4 ? HTBOTTOMRIGHT : HTBOTTOM;
    }
};

class SkinMdi : public SkinTest {
protected:
    void SetUp() override
    {
        SkinTest::SetUp();
        Application->CreateForm(Frame);
        Frame->SetFormStyle(fsMDIForm);
        Frame->SetCaption("剖面");
        Frame->SetBounds(20, 20, 900, 700);
        Frame->Show();
        ProcessPendingMessages();
        // Every message the client gets, with the state of its window right after.
        Client = Frame->GetClientHandle();
        WNDPROC old = GetWindowProc(Client);
        SetWindowProc(Client, [this, old](HWND h, UINT m, WPARAM w, LPARAM l) {
            LRESULT r = CallWindowProc(old, h, m, w, l);
            if (Recorded.count(m))
                Asked.push_back({m, reinterpret_cast<HWND>(w), IsWindow(reinterpret_cast<HWND>(w)) &&
                                                                   IsZoomed(reinterpret_cast<HWND>(w))});
            return r;
        });
    }
    void TearDown() override
    {
        SetWindowProc(Client, GetWindowProc(Client));
        SkinTest::TearDown();
    }
    template <typename F = TForm>
    F* Document(const String& Caption, TBorderStyle Border = bsSizeable)
    {
        auto* f = new F(Application);
        f->SetFormStyle(fsMDIChild);
        f->SetBorderStyle(Border);
        f->SetCaption(Caption);
        f->SetBounds(30, 30, 300, 200);
        new TsuiForm(f);
        f->Show();
        ProcessPendingMessages();
        return f;
    }
    static TsuiForm* SkinOf(TForm* f)
    {
        for (int i = 0; i < f->GetControlCount(); ++i)
            if (auto* s = dynamic_cast<TsuiForm*>(f->GetControl(i))) return s;
        return nullptr;
    }

    struct TAsked {
        UINT Msg;
        HWND Window;
        bool ZoomedAfter;
    };
    TForm* Frame = nullptr;
    HWND Client = nullptr;
    std::set<UINT> Recorded{WM_MDIREFRESHMENU, WM_MDIRESTORE};
    std::vector<TAsked> Asked;
};

TEST_F(SkinMdi, TheTitleBarShowsWhichDocumentIsActiveAndTheClientRefreshesItsMenu)
{
    TForm* a = Document("甲");
    TForm* b = Document("乙");
    EXPECT_TRUE(SkinOf(b)->GetTitleBar()->GetFormActive());
    EXPECT_FALSE(SkinOf(a)->GetTitleBar()->GetFormActive());
    Asked.clear();
    a->Show();
    EXPECT_TRUE(SkinOf(a)->GetTitleBar()->GetFormActive());
    EXPECT_FALSE(SkinOf(b)->GetTitleBar()->GetFormActive());
    // Only the document activated asks.
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Msg, WM_MDIREFRESHMENU);
}

TEST_F(SkinMdi, TheLastDocumentGoingRefreshesTheMenuAndIsRestoredFirst)
{
    TForm* a = Document("甲");
    TForm* b = Document("乙");
    b->SetWindowState(wsMaximized);
    ASSERT_TRUE(IsZoomed(b->GetHandle()));
    Asked.clear();
    const HWND bh = b->GetHandle();
    delete b;
    // Maximised, it is restored as it goes (the one after it took the state over).
    ASSERT_FALSE(Asked.empty());
    EXPECT_EQ(Asked.back().Msg, WM_MDIRESTORE);
    EXPECT_EQ(Asked.back().Window, bh);
    EXPECT_FALSE(Asked.back().ZoomedAfter);
    ASSERT_TRUE(IsZoomed(a->GetHandle()));

    Asked.clear();
    const HWND ah = a->GetHandle();
    delete a;
    ASSERT_EQ(Asked.size(), 2u);
    EXPECT_EQ(Asked[0].Msg, WM_MDIREFRESHMENU);
    EXPECT_EQ(Asked[1].Msg, WM_MDIRESTORE);
    EXPECT_EQ(Asked[1].Window, ah);
    EXPECT_FALSE(Asked[1].ZoomedAfter);
    EXPECT_EQ(GetWindowText(Frame->GetHandle()), "剖面");
}

// Maximised, a document shows no title bar of its own (the frame's bar
// carries its buttons): its contents move up into the bar's room, and back
// once it is restored, however the state came and went.
TEST_F(SkinMdi, AMaximisedDocumentHidesItsTitleBarAndItsContentsMoveUp)
{
    Recorded.insert(WM_MDIMAXIMIZE);
    auto withEdit = [this](const String& Caption) {
        TForm* f = Document(Caption);
        auto* edit = new TEdit(f);
        edit->SetParent(f);
        edit->SetBounds(12, 60, 100, 22);
        return std::make_pair(f, edit);
    };
    auto [a, aEdit] = withEdit("甲");
    auto [b, bEdit] = withEdit("乙");
    TsuiTitleBar* aBar = SkinOf(a)->GetTitleBar();
    TsuiTitleBar* bBar = SkinOf(b)->GetTitleBar();
    const int t = bBar->GetHeight(), barTop = aBar->GetTop();
    ASSERT_GT(t, 3);

    Asked.clear();
    b->SetWindowState(wsMaximized);
    EXPECT_FALSE(bBar->GetVisible());
    EXPECT_EQ(bEdit->GetTop(), 60 - (t - 3));
    ASSERT_FALSE(Asked.empty());
    EXPECT_EQ(Asked.back().Msg, WM_MDIMAXIMIZE);
    EXPECT_EQ(Asked.back().Window, b->GetHandle());
    EXPECT_TRUE(Asked.back().ZoomedAfter);
    EXPECT_EQ(Frame->GetActiveMDIChild(), b);

    // Sized again while maximised, it moves nothing a second time.
    Frame->SetBounds(20, 20, 950, 720);
    EXPECT_TRUE(IsZoomed(b->GetHandle()));
    EXPECT_EQ(bEdit->GetTop(), 60 - (t - 3));

    // The other document activated takes the maximised state and the look over.
    a->Show();
    ASSERT_TRUE(IsZoomed(a->GetHandle()));
    EXPECT_FALSE(aBar->GetVisible());
    EXPECT_EQ(aEdit->GetTop(), 60 - (t - 3));
    EXPECT_TRUE(bBar->GetVisible());
    EXPECT_EQ(bEdit->GetTop(), 60);

    Asked.clear();
    a->SetWindowState(wsNormal);
    EXPECT_TRUE(aBar->GetVisible());
    EXPECT_EQ(aBar->GetTop(), barTop);
    EXPECT_EQ(aEdit->GetTop(), 60);
    ASSERT_FALSE(Asked.empty());
    EXPECT_EQ(Asked.back().Msg, WM_MDIRESTORE);
    EXPECT_EQ(Asked.back().Window, a->GetHandle());
    EXPECT_FALSE(Asked.back().ZoomedAfter);
}

TEST_F(SkinMdi, ASingleBorderedDocumentsEdgesDoNotSize)
{
    struct Case {
        TBorderStyle Border;
        int Expected;   // at the left edge
    } cases[] = {{bsSingle, HTBORDER}, {bsSizeable, HTLEFT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Border);
        TEdgeForm* f = Document<TEdgeForm>("丙", c.Border);
        RECT r;
        GetWindowRect(f->GetHandle(), &r);
        const POINT edge{r.left, r.top + 40}, inside{r.left + 4, r.top + 40};
        EXPECT_EQ(SendMessage(f->GetHandle(), WM_NCHITTEST, 0, MAKELPARAM(edge.x, edge.y)), c.Expected);
        EXPECT_EQ(SendMessage(f->GetHandle(), WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)), HTCLIENT);
        const POINT corner{r.left, r.top};
        EXPECT_EQ(SendMessage(f->GetHandle(), WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)),
                  c.Border == bsSingle ? HTBORDER : HTTOPLEFT);
        delete f;
    }
}

TEST_F(SkinMdi, ADocumentMakesNoMenuBarAndKeepsItsBoundsThroughAStyle)
{
    TForm* a = Document("甲");
    auto* menu = new TsuiMainMenu(a);
    auto* item = new TMenuItem(menu);
    item->SetCaption("文件");
    menu->GetItems()->Add(item);
    TsuiForm* skin = SkinOf(a);
    skin->SetMenu(menu);
    EXPECT_EQ(skin->GetMenuBar(), nullptr);

    // A frame change that would move it: the document keeps where it was.
    const TRect before = a->GetBoundsRect();
    int framesChanged = 0;
    std::function<void(TMessage&)> old = a->WindowProc;
    a->WindowProc = [&](TMessage& M) {
        if (M.Msg == WM_NCCALCSIZE) ++framesChanged;
        old(M);
    };
    skin->SetUIStyle(MacOS);
    EXPECT_EQ(a->GetBoundsRect(), before);
    EXPECT_GT(framesChanged, 0);
    a->WindowProc = old;
}

TEST_F(SkinMdi, TheDocumentTheClientNamesActiveCountsAsActive)
{
    TForm* a = Document("甲");
    TForm* b = Document("乙");
    // While the document activated hears of it first (its frame drawn
    // active), the client already names it, before its own flag is set.
    std::vector<bool> during;
    std::function<void(TMessage&)> old = a->WindowProc;
    a->WindowProc = [&](TMessage& M) {
        if (M.Msg == WM_NCACTIVATE && M.WParam) during.push_back(IsFormActive(a));
        old(M);
    };
    a->Show();
    ASSERT_EQ(during.size(), 1u);
    EXPECT_TRUE(during[0]);
    EXPECT_TRUE(IsFormActive(a));
    EXPECT_FALSE(IsFormActive(b));
    // The frame counts as active as long as the program is.
    EXPECT_TRUE(IsFormActive(Frame));
    a->WindowProc = old;
}

}  // namespace
