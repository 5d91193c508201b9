// The link editor: the prefix put in front of a link, which links reach the
// desktop's opener and with which prefix, and the ways the user opens one.
#include "ui/editors/value/cxHyperLinkEdit.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/shell/ShellOpen.h"
#include "tests/ui/editors/value/ValueEditFixture.h"
#include "ui/foundation/cxEditRepository.h"

namespace {

using LinkRepositoryItem = TcxEditRepositoryItemOf<TcxHyperLinkEditProperties>;

// Records what would have gone to the desktop's opener.
class HyperLinkEditTest : public ValueEditTest {
protected:
    void SetUp() override
    {
        ValueEditTest::SetUp();
        SetShellOpener([this](const String& Target) {
            Opened.push_back(Target);
            return true;
        });
    }
    void TearDown() override
    {
        SetShellOpener(nullptr);
        ValueEditTest::TearDown();
    }
    std::vector<String> Opened;
};

TEST_F(HyperLinkEditTest, ThePrefixGoesBeforeATrimmedTextThatLacksIt)
{
    struct Case {
        const char* Prefix;
        const char* Text;
        const char* Link;
    };
    const Case Cases[] = {
        {"http://", "www.a.cn", "http://www.a.cn"},
        {"http://", "  www.a.cn  ", "http://www.a.cn"},
        {"http://", "http://a.cn", "http://a.cn"},
        {"http://", "  http://a.cn ", "  http://a.cn "},   // already a link: kept as typed
        {"http://", "HTTP://a.cn", "http://HTTP://a.cn"},  // letter case counts
        {"http://", "", ""},
        {"http://", "   ", "   "},
        {"", " a.cn ", " a.cn "},
        {"mailto:", "地质@a.cn", "mailto:地质@a.cn"},
    };
    TcxHyperLinkEditProperties P(nullptr);
    EXPECT_EQ(P.Prefix, "http://");
    for (const Case& C : Cases) {
        P.Prefix = C.Prefix;
        String Link;
        P.AddPrefix(C.Text, Link);
        EXPECT_EQ(Link, C.Link) << C.Prefix << " | " << C.Text;
    }
}

TEST_F(HyperLinkEditTest, OnlyWebAndMailLinksReachTheOpener)
{
    struct Case {
        const char* Prefix;
        const char* Text;
        const char* Opened;   // nullptr: nothing opens, with a beep
    };
    const Case Cases[] = {
        {"http://", "www.a.cn", "http://www.a.cn"},
        {"http://", " https://a.cn/路径 ", "http://https://a.cn/路径"},
        {"", "https://a.cn", "https://a.cn"},
        {"", "FTP://h/x.txt", "FTP://h/x.txt"},
        {"", "mailto:a@b.cn", "mailto:a@b.cn"},
        {"", "  http://a.cn  ", "http://a.cn"},
        {"", "/usr/bin/xterm", nullptr},
        {"", "rm -rf ~", nullptr},
        {"", "file:///etc/passwd", nullptr},
        {"", "javascript:alert(1)", nullptr},
        {"", "http://", nullptr},
        {"file://", "/etc/passwd", nullptr},
        {"http://", "", nullptr},   // a blank text opens nothing, silently
        {"http://", "   ", nullptr},
    };
    auto* E = NewValueEdit<TcxHyperLinkEdit>();
    for (const Case& C : Cases) {
        Opened.clear();
        E->GetProperties()->Prefix = C.Prefix;
        E->SetText(C.Text);
        const int Beeps = GetBeepCount();
        E->OpenLink();
        if (C.Opened) {
            EXPECT_EQ(Opened, std::vector<String>{C.Opened}) << C.Prefix << " | " << C.Text;
        } else {
            EXPECT_TRUE(Opened.empty()) << C.Prefix << " | " << C.Text;
            EXPECT_EQ(GetBeepCount() - Beeps, Trim(C.Text).empty() ? 0 : 1) << C.Text;
        }
    }
}

TEST_F(HyperLinkEditTest, TheLinkTakesThePrefixOfTheSettingsInForce)
{
    auto* Repository = new TcxEditRepository(Form);
    auto* Item = new LinkRepositoryItem(Repository);
    static_cast<TcxHyperLinkEditProperties*>(Item->GetProperties())->Prefix = "https://";
    auto* E = NewValueEdit<TcxHyperLinkEdit>();
    E->GetProperties()->Prefix = "";
    E->SetRepositoryItem(Item);
    E->SetText("a.cn");
    E->OpenLink();
    EXPECT_EQ(Opened, std::vector<String>{"https://a.cn"});
}

TEST_F(HyperLinkEditTest, AStartHandlerTakesTheOpeningFromTheOpener)
{
    auto* E = NewValueEdit<TcxHyperLinkEdit>();
    int Started = 0;
    E->GetProperties()->OnStartClick = [&](TObject* Sender) {
        EXPECT_EQ(Sender, E);
        ++Started;
    };
    E->SetText("www.a.cn");
    E->OpenLink();
    EXPECT_EQ(Started, 1);
    EXPECT_TRUE(Opened.empty());
}

TEST_F(HyperLinkEditTest, TheUserOpensByShortcutDoubleClickOrSingleClick)
{
    auto* E = NewValueEdit<TcxHyperLinkEdit>();
    E->SetText("www.a.cn");
    Focus(E);
    PressWith(false, true, VK_RETURN);
    EXPECT_EQ(Opened.size(), 1u) << "Ctrl+Enter";
    Press(VK_RETURN);
    EXPECT_EQ(Opened.size(), 1u) << "Enter alone";
    E->GetProperties()->StartKey = ShortCut(VK_F5, TShiftState());
    Press(VK_F5);
    EXPECT_EQ(Opened.size(), 2u) << "a shortcut of the program's choice";

    Input::Click(TInputButton::Left, OnScreen(E, 30, 10));
    ProcessPendingMessages();
    EXPECT_EQ(Opened.size(), 2u) << "one click without SingleClick";
    Input::DoubleClick(TInputButton::Left, OnScreen(E, 30, 10));
    ProcessPendingMessages();
    EXPECT_EQ(Opened.size(), 3u) << "double click";

    E->GetProperties()->SetSingleClick(true);
    AdvanceClock(1000);   // past the double-click time
    Input::Click(TInputButton::Left, OnScreen(E, 30, 10));
    ProcessPendingMessages();
    EXPECT_EQ(Opened.size(), 4u) << "single click";
    // A selection dragged across the text is no click on the link.
    Input::MouseDown(TInputButton::Left, OnScreen(E, 10, 10));
    Input::MouseMove(OnScreen(E, 60, 10));
    Input::MouseUp(TInputButton::Left, OnScreen(E, 60, 10));
    ProcessPendingMessages();
    EXPECT_GT(E->GetSelLength(), 0);
    EXPECT_EQ(Opened.size(), 4u) << "drag selection";
}

TEST_F(HyperLinkEditTest, ValidationPutsThePrefixInFrontOfTheTypedText)
{
    auto* E = NewValueEdit<TcxHyperLinkEdit>();
    Focus(E);
    Type(" www.地质.cn ");
    EXPECT_TRUE(E->ValidateEdit(true));
    EXPECT_EQ(E->GetText(), "http://www.地质.cn");
    E->GetProperties()->AutoComplete = false;
    E->SetText("a.cn");
    E->SetModifiedAfterEnter(true);
    EXPECT_TRUE(E->ValidateEdit(true));
    EXPECT_EQ(E->GetText(), "a.cn");
}

TEST_F(HyperLinkEditTest, TheLinkIsDrawnUnderlinedInTheLinkColour)
{
    auto* E = NewValueEdit<TcxHyperLinkEdit>();
    EXPECT_EQ(E->GetStyle()->GetTextColor(), clBlue);
    EXPECT_TRUE(E->GetStyle()->GetTextStyle().Contains(fsUnderline));
    E->GetProperties()->SetLinkColor(clMaroon);
    EXPECT_EQ(E->GetStyle()->GetTextColor(), clMaroon);
    EXPECT_EQ(E->GetStyle()->GetVisibleFont()->GetColor(), clMaroon);
}

}  // namespace
