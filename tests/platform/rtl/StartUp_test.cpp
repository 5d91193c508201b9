/*
 * Exercises a start-up sequence built from pairs of start and stop functions, covering order,
 * repeated calls and failures on either side. The steps are plain functions that append to the
 * shared Log, and the flags make chosen steps throw, so a test sets flags, drives Steps and
 * compares the Log with the expected order.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StartUp.h"

namespace {

// What the steps did, in order; plain functions need a shared place to write.
std::string Log;
bool FailStartB = false;
bool FailStopB = false;
bool FailStopC = false;

void StartA() { Log += "+a"; }
void StopA() { Log += "-a"; }
void StartB()
{
    // Throwing before the log entry means a failed start leaves no "+b".
    if (FailStartB) throw EOutOfResources("b cannot start");
    Log += "+b";
}
void StopB()
{
    // The entry comes before the throw, so the Log shows that a failing stop was attempted.
    Log += "-b";
    if (FailStopB) throw EInvalidOperation("b did not stop cleanly");
}
void StartC() { Log += "+c"; }
void StopC()
{
    Log += "-c";
    if (FailStopC) throw EInvalidOperation("c did not stop cleanly");
}

class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log.clear();
        FailStartB = FailStopB = FailStopC = false;
    }
    TStartSequence Steps{{StartA, StopA}, {StartB, StopB}, {StartC, StopC}};
};

TEST_F(StartUpTest, StepsStartInOrderOnceAndStopInReverse)
{
    Steps.Start();
    Steps.Start();
    EXPECT_TRUE(Steps.IsStarted());
    Steps.Stop();
    Steps.Stop();
    EXPECT_FALSE(Steps.IsStarted());
    EXPECT_EQ(Log, "+a+b+c-c-b-a");

    // A step may have no stop function; it is passed over, so no "-a" appears.
    TStartSequence noUndo{{StartA, nullptr}, {StartC, StopC}};
    Log.clear();
    noUndo.Start();
    noUndo.Stop();
    EXPECT_EQ(Log, "+a+c-c");
}

TEST_F(StartUpTest, AFailedStartUndoesTheStartedStepsAndReportsTheFailure)
{
    FailStartB = true;
    FailStopC = true;   // never started, so never stopped
    try {
        Steps.Start();
        ADD_FAILURE() << "the failed start was not reported";
    } catch (const EOutOfResources& e) {
        EXPECT_EQ(e.Message, "b cannot start");
    }
    EXPECT_EQ(Log, "+a-a");
    EXPECT_FALSE(Steps.IsStarted());

    FailStartB = false;
    Log.clear();
    Steps.Start();
    EXPECT_EQ(Log, "+a+b+c");
    // The flag is still set from above and step c is now running, so Stop would throw out of the
    // test.
    FailStopC = false;
    Steps.Stop();
}

TEST_F(StartUpTest, AFailingStopStillStopsEveryOtherStepAndReportsTheFirstFailure)
{
    FailStopB = FailStopC = true;
    Steps.Start();
    try {
        Steps.Stop();
        ADD_FAILURE() << "the failed stop was not reported";
    } catch (const EInvalidOperation& e) {
        // Stopping runs in reverse, so c fails before b and its error is the one reported.
        EXPECT_EQ(e.Message, "c did not stop cleanly");
    }
    EXPECT_EQ(Log, "+a+b+c-c-b-a");
    EXPECT_FALSE(Steps.IsStarted());
}

}  // namespace
