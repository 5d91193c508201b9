// Popups and the mouse inside a frame form's documents: a press in a sibling
// document, the client or the frame closes a document's popup, and a control
// counts as under the mouse only while its document is the active one.
#include "ui/foundation/cxCustomPopupWindow.h"

#include <memory>

#include "platform/controls/ExtCtrls.h"
#include "tests/ui/foundation/ContainerFixture.h"

namespace {

class MdiPopupTest : public ContainerTest {
protected:
    void SetUp() override
    {
        ContainerTest::SetUp();
        Application->CreateForm(Frame);
        Frame->SetFormStyle(fsMDIForm);
        Frame->SetBounds(0, 0, 800, 600);
        auto* tools = new TPanel(Frame);
        tools->SetParent(Frame);
        tools->SetAlign(alTop);
        tools->SetHeight(30);
        Tool = new TEdit(Frame);
        Tool->SetParent(tools);
        Tool->SetBounds(200, 4, 100, 20);
        Frame->Show();
        ProcessPendingMessages();
        B = Document(320);
        A = Document(10);   // shown last: the active one
        OwnerA = NewContainer(A);
        EditB = new TEdit(B);
        EditB->SetParent(B);
        EditB->SetBounds(10, 80, 100, 20);
        EditA = new TEdit(A);
        EditA->SetParent(A);
        EditA->SetBounds(10, 80, 100, 20);
        ProcessPendingMessages();
    }
    TForm* Document(int X)
    {
        auto* f = new TForm(Application);
        f->SetFormStyle(fsMDIChild);
        f->SetBounds(X, 10, 280, 200);
        f->Show();
        ProcessPendingMessages();
        return f;
    }
    TcxCustomPopupWindow* NewPopup(TWinControl* AOwner)
    {
        auto* P = new TcxCustomPopupWindow(AOwner);
        Popups.emplace_back(P);
        P->OwnMessageLoop = false;
        P->SetBounds(0, 0, 100, 60);
        P->AnchorBounds = AOwner->GetBoundsRect();
        return P;
    }
    static TPoint Middle(TWinControl* C) { return C->ClientToScreen(Point(C->GetWidth() / 2, C->GetHeight() / 2)); }
    void TearDown() override
    {
        Popups.clear();
        ContainerTest::TearDown();
    }

    TForm *Frame = nullptr, *A = nullptr, *B = nullptr;
    TEdit *Tool = nullptr, *EditA = nullptr, *EditB = nullptr;
    TestContainer* OwnerA = nullptr;
    std::vector<std::unique_ptr<TcxCustomPopupWindow>> Popups;
};

TEST_F(MdiPopupTest, APressInTheFrameOrAnotherDocumentCountsAsASiblings)
{
    TcxCustomPopupWindow* P = NewPopup(OwnerA);
    TForm* plain = ShowForm();
    plain->SetBounds(600, 450, 150, 100);
    auto* elsewhere = new TEdit(plain);
    elsewhere->SetParent(plain);
    ProcessPendingMessages();
    struct Case {
        const char* Name;
        HWND W;
        bool Sibling;
    } cases[] = {
        {"the client", Frame->GetClientHandle(), true},
        {"the frame", Frame->GetHandle(), true},
        {"a control of the frame", Tool->GetHandle(), true},
        {"the other document", B->GetHandle(), true},
        {"a control of the other document", EditB->GetHandle(), true},
        {"another form", elsewhere->GetHandle(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsClickInMdiSiblings(P, c.W), c.Sibling) << c.Name;
    // The owner on a form that is no document has no siblings.
    auto* plainOwner = NewContainer(plain);
    TcxCustomPopupWindow* Q = NewPopup(plainOwner);
    EXPECT_FALSE(IsClickInMdiSiblings(Q, Frame->GetClientHandle()));
    EXPECT_FALSE(IsClickInMdiSiblings(Q, EditB->GetHandle()));

    // A press in the other document closes the popup.
    P->Popup(nullptr);
    ProcessPendingMessages();
    ASSERT_TRUE(P->IsVisible());
    Input::Click(TInputButton::Left, Middle(EditB));
    ProcessPendingMessages();
    EXPECT_FALSE(P->IsVisible());
    EXPECT_EQ(Frame->GetActiveMDIChild(), B);
}

TEST_F(MdiPopupTest, AControlOfADocumentIsUnderTheMouseOnlyWhileItsDocumentIsActive)
{
    ASSERT_EQ(Frame->GetActiveMDIChild(), A);
    MoveMouse(Middle(EditA).x, Middle(EditA).y);
    EXPECT_TRUE(IsControlUnderMouse(EditA));
    MoveMouse(Middle(EditB).x, Middle(EditB).y);
    EXPECT_FALSE(IsControlUnderMouse(EditB));
    // Another window of the program active: the frame's own controls still
    // count, the frame being a frame.
    TForm* plain = ShowForm();
    plain->SetBounds(500, 450, 100, 100);
    ProcessPendingMessages();
    ASSERT_FALSE(Frame->GetActive());
    MoveMouse(Middle(Tool).x, Middle(Tool).y);
    EXPECT_TRUE(IsControlUnderMouse(Tool));
}

}  // namespace
