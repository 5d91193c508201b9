// Connecting with LoginPrompt: where the credentials come from, the login
// dialog as the user sees it, and what happens when the engine refuses them.

#include <gtest/gtest.h>

#include "dao/DBLoginUnit.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "tests/dao/DaoFixture.h"

using namespace daotest;

namespace {

// Expected word for word in two places: in the message box between two login rounds, and in the
// engine error that reaches the caller when no dialog is involved.
const char* const kBadAccount = "Not a valid account name or password.";
const char* const kCancelled = "If You not enter Username and Password You may not gain access to your data!";

// The DAO fixture with a running window system, so that dialogs can be shown.
class DbLoginTest : public DaoFixture {
protected:
    void SetUp() override
    {
        // The window system, clock and controls are up before the base fixture runs. SetDatabase
        // and SetLoginPrompt come last because db and path belong to that fixture.
        ResetWindowSystem();
        InstallVirtualClock(45000.5);
        StartControls();
        DaoFixture::SetUp();
        db->SetDatabase(path);
        db->SetLoginPrompt(true);
    }
    void TearDown() override
    {
        // The hook goes first: it captures this, and the answers given by the tests often capture
        // locals by reference, which are already gone when TearDown runs.
        SetModalHook(nullptr);
        DaoFixture::TearDown();
        StopControls();
        ResetWindowSystem();
    }

    // Answers every modal loop with Answer(kind, text); records what was asked.
    void AnswerWith(std::function<int(const TModalLoopInfo&)> Answer)
    {
        // The request is recorded before Answer runs, so asked keeps the order in which the loops
        // opened. Nothing empties asked between two calls; a test that loops over cases relies on
        // it having stayed empty.
        SetModalHook([this, Answer](const TModalLoopInfo& Info) {
            asked.push_back(Info.Kind == "messagebox" ? "message: " + Info.Text : Info.Kind + ": " + Info.Caption);
            return Answer(Info);
        });
    }

    // Gives nullptr when the window's control is not a TDbLogin, as for a message box, so callers
    // sort those out by Info.Kind or test the pointer.
    static TDbLogin* Dialog(const TModalLoopInfo& Info)
    {
        return dynamic_cast<TDbLogin*>(TWinControl::FindControl(Info.Window));
    }

    std::vector<String> asked;
};

TEST_F(DbLoginTest, TheDialogShowsTheDatabaseAndTheSavedUserName)
{
    AnswerWith([&](const TModalLoopInfo& Info) {
        TDbLogin* d = Dialog(Info);
        EXPECT_NE(d, nullptr);
        // EXPECT_NE does not stop the test, so this return keeps the null pointer from being used
        // below. The int casts give the lambda one return type across its returns.
        if (!d) return int(mrCancel);
        EXPECT_EQ(d->GetCaption(), "Database Login");
        EXPECT_EQ(d->GetWidth(), 375);
        EXPECT_EQ(d->GetHeight(), 180);
        EXPECT_EQ(d->DatabaseName->GetCaption(), String(path));
        EXPECT_EQ(d->Username->GetText(), "Admin");
        EXPECT_EQ(d->Password->GetText(), "");
        EXPECT_EQ(d->DbPassword->GetText(), "");
        EXPECT_EQ(d->Password->GetPasswordChar(), U'*');
        EXPECT_EQ(d->DbPassword->GetPasswordChar(), U'*');
        EXPECT_EQ(d->GetActiveControl(), d->Username);
        // The user types the database password and presses Enter.
        d->DbPassword->SetFocus();
        Input::Type(kPassword);
        Input::KeyPress(VK_RETURN);
        return 0;
    });
    db->Connect();
    EXPECT_TRUE(db->GetConnected());
    EXPECT_EQ(asked, (std::vector<String>{"form: Database Login"}));
    // A successful login leaves the typed password in the component, where it can be read back.
    EXPECT_EQ(db->GetDatabasePassword(), kPassword);
}

TEST_F(DbLoginTest, WithoutSaveUserNameTheUserNameStartsEmpty)
{
    db->SaveUserName = false;
    // The marker is replaced only when the login form is answered, so a dialog that never opened
    // does not pass for an empty field.
    String shown = "<not shown>";
    AnswerWith([&](const TModalLoopInfo& Info) {
        // Cancelling the form brings up a message box through this same hook. It is answered here,
        // before Dialog would return nullptr for it.
        if (Info.Kind == "messagebox") return int(IDOK);
        shown = Dialog(Info)->Username->GetText();
        return int(mrCancel);
    });
    db->Connect();
    EXPECT_EQ(shown, "");
}

TEST_F(DbLoginTest, CredentialsFromOnLoginOrLoginParamsShowNoDialog)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"OnLogin", [&] {
             // The handler finds the saved user name already among the parameters and has to add
             // only the database password.
             db->OnLogin = [](TDaoDatabase*, TStrings* Params) {
                 EXPECT_EQ(Params->GetValue("USER NAME"), "Admin");
                 Params->SetValue("DBPASSWORD", kPassword);
             };
         }},
        {"LoginParams", [&] { db->LoginParams()->Add(String("DBPASSWORD=") + kPassword); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes back what the previous case supplied; otherwise the LoginParams case could connect
        // through the OnLogin handler or the password of the case before.
        db->OnLogin = nullptr;
        db->LoginParams()->Clear();
        db->SetDatabasePassword("");
        c.arrange();
        // If a dialog did open, it would be cancelled and recorded, so the checks below would fail
        // instead of the test waiting for an answer.
        AnswerWith([](const TModalLoopInfo&) { return int(mrCancel); });
        db->Connect();
        EXPECT_TRUE(db->GetConnected());
        EXPECT_TRUE(asked.empty());
        db->Disconnect();
    }
}

TEST_F(DbLoginTest, ARefusedAccountIsShownAndTheDialogAskedAgain)
{
    int round = 0;
    AnswerWith([&](const TModalLoopInfo& Info) {
        if (Info.Kind == "messagebox") return int(IDOK);
        TDbLogin* d = Dialog(Info);
        // Only forms are counted, since message boxes return above: round 1 enters "guest" and is
        // refused, round 2 enters "admin" and connects.
        d->Username->SetText(++round == 1 ? "guest" : "admin");
        d->DbPassword->SetText(kPassword);
        return int(mrOk);
    });
    db->Connect();
    EXPECT_TRUE(db->GetConnected());
    EXPECT_EQ(asked, (std::vector<String>{"form: Database Login", String("message: ") + kBadAccount,
                                          "form: Database Login"}));
    // The name kept is the one from the accepted round, not the refused "guest".
    EXPECT_EQ(db->GetUserName(), "admin");
}

TEST_F(DbLoginTest, ACancelledDialogEndsQuietlyWithoutAConnection)
{
    AnswerWith([](const TModalLoopInfo& Info) { return Info.Kind == "messagebox" ? int(IDOK) : int(mrCancel); });
    // A default Thrown stands for no exception: the cancel is reported to the user by the message
    // box, not to the caller.
    EXPECT_EQ(WhatThrew([&] { db->Connect(); }), Thrown{});
    EXPECT_FALSE(db->GetConnected());
    EXPECT_EQ(asked, (std::vector<String>{"form: Database Login", String("message: ") + kCancelled}));
    EXPECT_EQ(db->GetUserName(), "");
}

TEST_F(DbLoginTest, RefusedCredentialsThatNobodyTypedReachTheCaller)
{
    // Without the prompt the refusal is the caller's at once; with the prompt
    // but credentials from OnLogin, asking again would fail the same way for ever.
    struct Case {
        const char* what;
        bool prompt;
    };
    for (const Case& c : {Case{"no prompt", false}, Case{"prompt and OnLogin", true}}) {
        SCOPED_TRACE(c.what);
        db->SetLoginPrompt(c.prompt);
        // The handler is the same in both cases and overwrites the user name with one the engine
        // refuses; only the prompt setting differs.
        db->OnLogin = [](TDaoDatabase*, TStrings* Params) { Params->SetValue("USER NAME", "guest"); };
        AnswerWith([](const TModalLoopInfo&) { return int(IDOK); });
        EXPECT_EQ(WhatThrew([&] { db->Connect(); }), EngineError(kBadAccount));
        EXPECT_FALSE(db->GetConnected());
        // Neither the login form nor a message box may have opened in either case: the exception
        // is the only report.
        EXPECT_TRUE(asked.empty());
    }
}

}  // namespace
