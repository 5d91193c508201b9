/*
 * Checks the theme manager's cache of theme handles, its notificators and its answers when the
 * theme library or one of its functions is absent. Each test first sets what the platform offers,
 * then binds the manager with BindIn and asks it for classes, handles or drawing. Changing the
 * provider state afterwards stands for the user switching themes: cached handles are closed, and
 * the notificators are then called. Withholding a module or function has to come before the
 * binding.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/theme/Theme.h"
#include "platform/win/Gdi.h"
#include "platform/win/Kernel.h"
#include "platform/win/SysColors.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "tests/ui/foundation/FoundationTestSupport.h"
#include "ui/foundation/dxThemeManager.h"

namespace {

using ThemeManagerTest = ThemedTest;

TEST_F(ThemeManagerTest, WhatIsAvailableInEachState)
{
    // Present means that the library was found, Any that a theme is active, and Button that the
    // button class can be opened. The classic row separates the first two: the library is there,
    // but no theme is active.
    struct Case {
        const char* Name;
        TThemeProviderState State;
        bool WithholdModule, Present, Any, Button;
    };
    const Case cases[] = {
        {"absent", TThemeProviderState::Absent, false, false, false, false},
        {"withheld", TThemeProviderState::Blue, true, false, false, false},
        {"classic", TThemeProviderState::Classic, false, true, false, false},
        {"blue", TThemeProviderState::Blue, false, true, true, true},
        {"silver", TThemeProviderState::Silver, false, true, true, true},
    };
    for (const Case& c : cases) {
        // Done before BindIn, so that the library is already out of reach when the manager looks
        // for it. The withheld row has the Blue theme and must still answer like the absent one.
        WithholdModule("UxTheme.dll", c.WithholdModule);
        BindIn(c.State);
        EXPECT_TRUE(RunsOnXPOrLater());
        EXPECT_EQ(ThemeLibraryPresent(), c.Present) << c.Name;
        EXPECT_EQ(AreThemeClassesAvailable({}), c.Any) << c.Name;
        EXPECT_EQ(IsThemeClassAvailable(thcButton), c.Button) << c.Name;
        EXPECT_EQ(OpenThemeClass(thcButton) != nullptr, c.Button) << c.Name;
        // The style defines no clock, so a set holding it is unavailable.
        EXPECT_FALSE(IsThemeClassAvailable(thcClock)) << c.Name;
        EXPECT_FALSE(AreThemeClassesAvailable({thcButton, thcClock})) << c.Name;
        EXPECT_EQ(AreThemeClassesAvailable({thcButton, thcScrollBar}), c.Button) << c.Name;
        // The manager is stopped and the withholding undone in each round, so the next row binds
        // from a clean start.
        StopThemeManager();
        WithholdNothing();
    }
}

TEST_F(ThemeManagerTest, TheCacheKeepsOneHandlePerClassAndItsClassList)
{
    BindIn(TThemeProviderState::Blue);
    HTHEME button = OpenThemeClass(thcButton);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(OpenThemeClass(thcButton), button);
    // Class lists are compared without regard to case, so this request hits the cache.
    EXPECT_EQ(OpenThemeClass(thcButton, L"bUTTON"), button);

    // Another list closes the cached handle and opens one for the list.
    HTHEME edit = OpenThemeClass(thcButton, L"Edit");
    ASSERT_NE(edit, nullptr);
    // Closing the old handle a second time fails, which proves that the manager had closed it
    // already.
    EXPECT_EQ(ThemeProvider::CloseThemeData(button), E_HANDLE);
    EXPECT_EQ(OpenThemeClass(thcButton), edit);   // the cached list is kept

    // A failed open forgets the list, so the next request tries the class's name.
    EXPECT_EQ(OpenThemeClass(thcButton, L"Clock"), nullptr);
    HTHEME again = OpenThemeClass(thcButton);
    ASSERT_NE(again, nullptr);
    COLORREF check = 0;
    // The radio button part belongs to the button class, so success here shows that the handle was
    // opened for that class and not for the failed list.
    EXPECT_EQ(GetThemeColor(again, 2, 1, TMT_BORDERCOLOR, check), S_OK);   // part 2 is the radio button's

    EXPECT_EQ(CloseThemeClass(thcButton), S_OK);
    // Nothing is cached any more, so there is nothing to close. S_OK is also 0, so the result does
    // not tell the two cases apart; with no theme active, below, it is 1.
    EXPECT_EQ(CloseThemeClass(thcButton), 0);
    StopThemeManager();
    BindIn(TThemeProviderState::Classic);
    EXPECT_EQ(CloseThemeClass(thcButton), 1);
}

TEST_F(ThemeManagerTest, AThemeChangeReopensHandlesAndTellsTheNotificatorsOnce)
{
    BindIn(TThemeProviderState::Classic);
    TdxThemeChangedNotificator first, second;
    std::vector<std::string> told;
    // Records what the manager answers during the call. The "first 1" expected below means that
    // the new theme is already available when the notificators are told.
    first.OnThemeChanged = [&] { told.push_back("first " + std::to_string(AreThemeClassesAvailable({}))); };
    second.OnThemeChanged = [&] { told.push_back("second"); };
    // The refusal under the classic state must not stick: the same class has to open after the
    // switch to Blue.
    EXPECT_FALSE(IsThemeClassAvailable(thcHeader));

    SetThemeProviderState(TThemeProviderState::Blue);
    // Each notificator is told once, in the order in which they were created.
    EXPECT_EQ(told, (std::vector<std::string>{"first 1", "second"}));
    HTHEME header = OpenThemeClass(thcHeader);
    ASSERT_NE(header, nullptr);

    // Another change closes the cached handles; they reopen on the next request.
    told.clear();
    SetThemeProviderState(TThemeProviderState::Olive);
    EXPECT_EQ(told.size(), 2u);
    EXPECT_EQ(ThemeProvider::CloseThemeData(header), E_HANDLE);
    EXPECT_NE(OpenThemeClass(thcHeader), nullptr);
}

TEST_F(ThemeManagerTest, AFailingNotificatorIsReportedAndTheLoopGoesOn)
{
    BindIn(TThemeProviderState::Blue);
    TdxThemeChangedNotificator failing;
    // The exception must not get out of SetThemeProviderState; it is handed to the application's
    // handler, and the manager carries on.
    failing.OnThemeChanged = [] { throw EInvalidOperation("the bar could not reload its theme"); };
    std::vector<std::string> reported;
    Application->OnException = [&](TObject*, const Exception& E) { reported.push_back(E.Message); };
    SetThemeProviderState(TThemeProviderState::Silver);
    // Comparing the whole list also shows that the failure was reported just once.
    EXPECT_EQ(reported, std::vector<std::string>{"the bar could not reload its theme"});
    EXPECT_TRUE(AreThemeClassesAvailable({}));
}

TEST_F(ThemeManagerTest, AMissingEntryPointAnswersFailureInsteadOfBeingCalled)
{
    // Both functions are withheld before the binding, while the rest of the library stays
    // available, so the button class still opens.
    WithholdProc("UxTheme.dll", "DrawThemeBackground", true);
    WithholdProc("UxTheme.dll", "GetThemeColor", true);
    BindIn(TThemeProviderState::Blue);
    HTHEME button = OpenThemeClass(thcButton);
    ASSERT_NE(button, nullptr);
    Surface canvas(10, 10);
    const RECT r{0, 0, 10, 10};
    EXPECT_EQ(DrawThemeBackground(button, canvas.dc(), 1, 1, r, nullptr), E_FAIL);
    COLORREF c = 0;
    EXPECT_EQ(GetThemeColor(button, 1, 1, TMT_BORDERCOLOR, c), E_FAIL);
    // A white canvas confirms that the failed call painted nothing.
    EXPECT_EQ(canvas.CountNot(RGB(255, 255, 255)), 0);

    // The rest works: text goes through the wide entry point.
    EXPECT_EQ(DrawThemeTextAnsi(button, canvas.dc(), 1, 1, "OK", -1, 0, 0, r), S_OK);
}

TEST_F(ThemeManagerTest, TheParentBackgroundLeavesTheSelectedFont)
{
    BindIn(TThemeProviderState::Blue);
    Surface canvas(10, 10);
    HFONT font = CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Tahoma");
    HGDIOBJ old = SelectObject(canvas.dc(), font);
    const RECT r{0, 0, 10, 10};
    // No window is given, and the call still succeeds; the check at the end shows the area filled
    // with the button face colour.
    EXPECT_EQ(DrawThemeParentBackground(nullptr, canvas.dc(), &r), S_OK);
    // Compares the font handle, since the call must leave the caller's selection in the device
    // context as it was.
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_FONT), font);
    // The old font goes back first, because a GDI object should not be deleted while it is
    // selected into a device context.
    SelectObject(canvas.dc(), old);
    DeleteObject(font);
    EXPECT_EQ(canvas.At(5, 5), GetSysColor(COLOR_BTNFACE));
}

}  // namespace
