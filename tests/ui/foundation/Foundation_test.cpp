/*
 * Starts and stops the foundation, each twice, with the theme provider running throughout, and
 * checks that the theme queries and the shared half-tone brush answer only in between.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/controls/Forms.h"
#include "platform/theme/Theme.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "ui/foundation/Foundation.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/dxThemeManager.h"

namespace {

TEST(FoundationTest, StartsAfterThePlatformAndStopsBeforeIt)
{
    ResetWindowSystem();
    InstallVirtualClock(45000.5);
    StartControls();
    unsetenv("LORVANE_THEME");
    StartThemeProvider();

    StartFoundation();
    StartFoundation();   // once only
    EXPECT_TRUE(ThemeLibraryPresent());
    EXPECT_TRUE(IsThemeClassAvailable(thcScrollBar));
    EXPECT_NE(cxHalfToneBrush(), nullptr);

    StopFoundation();
    EXPECT_FALSE(ThemeLibraryPresent());
    // The empty set asks for no class at all, so a false answer comes from the unbound library.
    EXPECT_FALSE(AreThemeClassesAvailable({}));
    EXPECT_EQ(cxHalfToneBrush(), nullptr);
    StopFoundation();

    StopThemeProvider();
    StopControls();
    ResetWindowSystem();
}

}  // namespace
