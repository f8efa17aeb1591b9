/*
 * Drives the saver's idle logic one timer tick at a time and checks when its panel comes up and
 * goes away. A tick adds one to an idle count, up to a limit, and the panel is due at tick 5 *
 * (delay + 1); activity clears the count and hides the panel. Other tests suspend and resume the
 * timer or pass the callback that opens the startup document. Time passes through these tick
 * calls, not through a real timer.
 */
#include "saver_fixture.h"

#include <stdexcept>

namespace dedid::saver {
namespace {

using testing_support::SaverFixture;

class SaverIdle : public SaverFixture {
protected:
    void SetUp() override {
        SaverFixture::SetUp();
        setSwitches(true, false, false);
    }
    // Ticks until just before the panel is due, checking that it stays hidden on the way.
    void tickUntilDue(int delay) {
        // Runs one tick fewer than the panel needs, 304 for a delay of 60, so the caller's next
        // tick is the one that shows it. The count must be zero on entry. A failed ASSERT leaves
        // this helper but not the calling test.
        for (int t = 1; t < 5 * (delay + 1); ++t) {
            tick();
            ASSERT_FALSE(shown().panelVisible) << "tick " << t;
        }
    }
};

TEST_F(SaverIdle, PanelAppearsOnTickFiveTimesDelayPlusOne) {
    for (int delay : {1, 60, 300}) {
        SCOPED_TRACE(delay);
        saver.setSaverDelay(delay);
        // The panel is still up from the previous delay, so a key press hides it and clears the
        // count; otherwise the first check in tickUntilDue would fail.
        saver.Memo1KeyDown();
        tickUntilDue(delay);
        tick();
        EXPECT_TRUE(shown().panelVisible);
        EXPECT_EQ(saver.IdleTicks(), 5 * (delay + 1));
    }
}

TEST_F(SaverIdle, CountStartsAgainAtActivity) {
    saver.setSaverDelay(60);
    tick(300);
    saver.Memo1MouseMove();
    EXPECT_EQ(saver.IdleTicks(), 0);
    tickUntilDue(60);
    tick();
    EXPECT_TRUE(shown().panelVisible);
}

TEST_F(SaverIdle, ZeroDelayNeverShows) {
    // No delay has been set here. The count still runs, but the panel stays hidden, although 5 *
    // (0 + 1) would make it due at tick 5.
    tick(2000);
    EXPECT_FALSE(shown().panelVisible);
    EXPECT_EQ(saver.IdleTicks(), 2000);
}

enum class Activity { PanelMove, EditorMove, Key };

struct ActivityCase {
    Activity activity;
    int ticksAfterShowing; // 0: in the tick that showed the panel
    bool stays;
};

class SaverIdleActivity : public SaverIdle, public ::testing::WithParamInterface<ActivityCase> {};

// Showing the panel under a resting pointer makes the system report a movement over it; during
// the first second that must not hide it again.
TEST_P(SaverIdleActivity, FirstSecondOfShowingIgnoresThePanelsMouse) {
    const ActivityCase& c = GetParam();
    saver.setSaverDelay(60);
    // 305 is 5 * (60 + 1), the tick that shows the panel. Four ticks later is still within the
    // first second, five is not.
    tick(305 + c.ticksAfterShowing);
    ASSERT_TRUE(shown().panelVisible);
    switch (c.activity) {
    case Activity::PanelMove:
        saver.ShadowMemoMouseMove();
        break;
    case Activity::EditorMove:
        saver.Memo1MouseMove();
        break;
    case Activity::Key:
        saver.Memo1KeyDown();
        break;
    }
    EXPECT_EQ(shown().panelVisible, c.stays);
    EXPECT_EQ(saver.IdleTicks(), c.stays ? 305 + c.ticksAfterShowing : 0);
}

INSTANTIATE_TEST_SUITE_P(SaverIdle, SaverIdleActivity,
                         ::testing::Values(ActivityCase{Activity::PanelMove, 0, true},
                                           ActivityCase{Activity::PanelMove, 4, true},
                                           ActivityCase{Activity::PanelMove, 5, false},
                                           ActivityCase{Activity::PanelMove, 50, false},
                                           ActivityCase{Activity::Key, 0, false},
                                           ActivityCase{Activity::EditorMove, 0, false}));

TEST_F(SaverIdle, PanelMoveBeforeShowingCountsAsActivity) {
    saver.setSaverDelay(60);
    tick(100);
    saver.ShadowMemoMouseMove();
    EXPECT_EQ(saver.IdleTicks(), 0);
}

TEST_F(SaverIdle, SuspendStopsTheTimerAndResumeRunsItAtTheTickInterval) {
    EXPECT_TRUE(shown().timerEnabled);
    EXPECT_EQ(shown().timerInterval, 500);

    saver.setSaverDelay(1);
    tick(10);
    saver.SuspendIdleTimer();
    EXPECT_FALSE(shown().timerEnabled);
    EXPECT_EQ(shown().timerInterval, 0);
    EXPECT_EQ(saver.IdleTicks(), 0);

    saver.ResumeIdleTimer();
    EXPECT_TRUE(shown().timerEnabled);
    EXPECT_EQ(shown().timerInterval, Saver::TimerInterval);
    EXPECT_FALSE(shown().panelVisible);
}

TEST_F(SaverIdle, ResumeHidesThePanelButKeepsTheCount) {
    saver.setSaverDelay(1);
    tick(10);
    saver.ResumeIdleTimer();
    EXPECT_FALSE(shown().panelVisible);
    EXPECT_EQ(saver.IdleTicks(), 10);
    // Tick 11 is past the due tick 10 and still shows the panel, so the saver must test for at or
    // beyond the due tick, not for equality.
    tick();
    EXPECT_TRUE(shown().panelVisible);
}

TEST_F(SaverIdle, StartupDocumentIsOpenedOnTheFirstTickOnly) {
    int opened = 0;
    auto open = [&] {
        // The flag is already set while the callback runs, which is also why a callback that
        // throws is not called again.
        EXPECT_TRUE(saver.FirstTickDone());
        ++opened;
    };
    EXPECT_FALSE(saver.FirstTickDone());
    for (int i = 0; i < 3; ++i)
        saver.Timer1Timer(open);
    EXPECT_EQ(opened, 1);
}

TEST_F(SaverIdle, StartupDocumentThatFailsIsNotTriedAgain) {
    int opened = 0;
    auto open = [&] {
        ++opened;
        throw std::runtime_error("cannot read");
    };
    EXPECT_THROW(saver.Timer1Timer(open), std::runtime_error);
    EXPECT_TRUE(saver.FirstTickDone());
    EXPECT_EQ(saver.IdleTicks(), 0); // the rest of that tick did not run

    saver.Timer1Timer(open);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(saver.IdleTicks(), 1);
}

TEST_F(SaverIdle, OpeningTheStartupDocumentRestartsTheCount) {
    saver.Timer1Timer([&] {
        saver.SuspendIdleTimer();
        saver.ResumeIdleTimer();
    });
    // The callback runs before the tick is counted: suspending clears the count, then the same
    // tick adds its one.
    EXPECT_EQ(saver.IdleTicks(), 1);
    EXPECT_EQ(shown().timerInterval, Saver::TimerInterval);
}

// About 24.8 days without activity: the count stops where ticks × interval still fits in 32
// bits, and the saver stays up instead of the idle time turning negative.
TEST_F(SaverIdle, CountSaturatesInsteadOfWrapping) {
    // 10,737,418 * 200 is 2,147,483,600, just under the signed 32-bit limit of 2,147,483,647; one
    // more tick would pass it.
    static_assert(Saver::kMaxIdleTicks == 10'737'418);
    tick(Saver::kMaxIdleTicks + 10);
    EXPECT_EQ(saver.IdleTicks(), Saver::kMaxIdleTicks);

    saver.setSaverDelay(60);
    tick();
    EXPECT_TRUE(shown().panelVisible);
    EXPECT_EQ(saver.IdleTicks(), Saver::kMaxIdleTicks);
    // The panel came up in the tick just before, yet its own mouse hides it: the count is far
    // beyond tick 310, where such movement starts to matter for a delay of 60.
    saver.ShadowMemoMouseMove();
    EXPECT_FALSE(shown().panelVisible);
    EXPECT_EQ(saver.IdleTicks(), 0);
}

} // namespace
} // namespace dedid::saver
