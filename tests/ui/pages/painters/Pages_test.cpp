#include "ui/pages/painters/Pages.h"

#include "tests/ui/pages/PagesTestSupport.h"

namespace {

class PagesStartTest : public PagesTest {
protected:
    static bool EveryStyleRegistered(bool Registered)
    {
        for (int style : {1, 2, 3, 5, 6, 7, 8, 9, 10})
            if ((TcxPCPaintersFactory::GetPainterClass(style) != nullptr) != Registered) return false;
        return true;
    }
};

// The fixture started the pages after the foundation; a second start does
// nothing, a stop takes every style out of the factory and a second stop
// nothing, and they come back with the next start.
TEST_F(PagesStartTest, StartsOnceAndStopsTheStyles)
{
    ASSERT_TRUE(EveryStyleRegistered(true));
    const int entries = TcxPCPaintersFactory::Count();
    StartPages();
    EXPECT_EQ(TcxPCPaintersFactory::Count(), entries);

    StopPages();
    EXPECT_TRUE(EveryStyleRegistered(false));
    StopPages();
    EXPECT_TRUE(EveryStyleRegistered(false));

    StartPages();
    EXPECT_TRUE(EveryStyleRegistered(true));
    EXPECT_EQ(TcxPCPaintersFactory::Count(), entries);
}

}  // namespace
