#include "foundation/ConnectionChecker.h"
#include "Fixture.h"
#include "engine/ui/Text.h"
#include "network/NetworkClient.h"

using namespace Engine;

namespace {
struct ConnectionCheckerTest : AppFixture {
    ConnectionChecker* watch = nullptr;
    void Start() {
        ScriptSettings();
        LoadInit();
        engine.Step();
        watch = ConnectionChecker::Instance();
        ASSERT_NE(watch, nullptr);
    }
    // the first ping of the loop under way, after the look-up's frames
    void StartAPingThatNeverAnswers() {
        engine.Dns().answers[Game::Network::NetworkClient::ProductionHost()] = {"127.0.0.1"};
        engine.Ping().neverAnswer = true;
        Start();
        engine.Step(2);
    }
    bool PanelShown() { return watch->noConnectionPanel->IsActiveSelf(); }
    bool IndicatorShown() { return watch->highPingIndicator->IsActiveSelf(); }
    // steps until `seconds` of the clock have passed, noting when the indicator first shows
    double IndicatorAfter(double seconds) {
        double t = 0;
        for (; t < seconds; t += 1.0 / 60) {
            if (IndicatorShown()) return t;
            engine.Step();
        }
        return -1;
    }
};
} // namespace

TEST_F(ConnectionCheckerTest, NoNetworkShowsThePanelAndPingsNothing) {
    engine.Network().value = Net::NetworkReachability::NotReachable;
    Start();
    engine.Advance(2);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(watch->titleText->GetText(), ConnectionChecker::NO_NETWORK_TEXT);
    EXPECT_TRUE(engine.Ping().pinged.empty());
    ui->Click("retryButton");
    EXPECT_FALSE(PanelShown());
}

TEST_F(ConnectionCheckerTest, FastPingsNeverShowTheIndicator) {
    engine.Dns().answers[Game::Network::NetworkClient::ProductionHost()] = {"127.0.0.1"};
    Start();
    EXPECT_EQ(IndicatorAfter(5), -1);
    EXPECT_GT(engine.Ping().pinged.size(), 5u);
    EXPECT_EQ(engine.Ping().pinged.front(), "127.0.0.1");
}

TEST_F(ConnectionCheckerTest, AnUnansweredPingShowsTheIndicatorAfterTheDelayThenChecksAgain) {
    engine.Dns().answers[Game::Network::NetworkClient::ProductionHost()] = {"127.0.0.1"};
    engine.Ping().neverAnswer = true;
    Start();
    const double shown = IndicatorAfter(5);
    EXPECT_NEAR(shown, 3.3, 0.1); // 0.3 s of waiting, then the 3 s delay
    engine.Advance(2);            // past 5 s: a new check and a new ping loop
    EXPECT_GE(engine.Ping().pinged.size(), 2u);
    EXPECT_TRUE(watch->IsPinging());
    // the new loop (started just after 5 s) hides the indicator and forgets the finished delay, so the
    // indicator shows again 3.3 s into it
    EXPECT_FALSE(IndicatorShown());
    EXPECT_NEAR(IndicatorAfter(5), 3.0, 0.1);
}

TEST_F(ConnectionCheckerTest, TimeOutShowsTheNoServerPanelAndRetryStopsThePinging) {
    engine.Dns().answers[Game::Network::NetworkClient::ProductionHost()] = {"127.0.0.1"};
    Start();
    engine.Advance(1);
    ConnectionChecker::TimeOut();
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(watch->titleText->GetText(), ConnectionChecker::NO_SERVER_TEXT);
    ui->Click("retryButton");
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(watch->IsPinging());
    const size_t pings = engine.Ping().pinged.size();
    engine.Advance(3);
    EXPECT_EQ(engine.Ping().pinged.size(), pings);
}

TEST_F(ConnectionCheckerTest, StartSendRunsItsActionOnceAfterTheChecks) {
    Start();
    int ran = 0;
    watch->StartSend([&] { ++ran; });
    engine.Step(2);
    EXPECT_EQ(ran, 1);
    engine.Advance(1);
    EXPECT_EQ(ran, 1);
}

// Frames far apart, as an idle loop gives them: each one adds the whole gap to the ping's waiting time, so
// the indicator's delay and the time-out start from the same moments as frame by frame.
TEST_F(ConnectionCheckerTest, AnUnansweredPingCountsTheWholeGapBetweenFrames) {
    StartAPingThatNeverAnswers();
    ASSERT_EQ(engine.Ping().pinged.size(), 1u);
    const float atStart = watch->CurrentPingTime(); // the look-up's frames
    ASSERT_LT(atStart, 0.1f);
    engine.Step(1, 0.2);
    EXPECT_NEAR(watch->CurrentPingTime(), atStart + 0.2f, 1e-4);
    engine.Step(1, 0.1); // more than 0.3 s: the delay starts in this frame
    engine.Advance(2.9, 0.29);
    EXPECT_NEAR(watch->CurrentPingTime(), atStart + 3.2f, 1e-4);
    EXPECT_FALSE(IndicatorShown());
    engine.Step(1, 0.2); // 3.1 s into the delay
    EXPECT_TRUE(IndicatorShown());
    engine.Step(1, 4.95 - watch->CurrentPingTime());
    EXPECT_EQ(engine.Ping().pinged.size(), 1u);
    EXPECT_TRUE(IndicatorShown());
    engine.Step(1, 0.1); // past 5 s: a new check, whose ping loop hides the indicator and pings again
    EXPECT_FALSE(IndicatorShown());
    engine.Step(2);
    EXPECT_EQ(engine.Ping().pinged.size(), 2u);
    EXPECT_TRUE(watch->IsPinging());
}

TEST_F(ConnectionCheckerTest, WhileAPingIsUnderWayTheLoopMaySleepUntilTheNextThreshold) {
    StartAPingThatNeverAnswers();
    ASSERT_EQ(engine.Ping().pinged.size(), 1u);
    engine.Step(1, 0.1);
    // the ping loop's own wait (other routines may wait for less)
    EXPECT_LE(Scheduler::IdleSeconds(), 0.3 - watch->CurrentPingTime() + 1e-6);
    EXPECT_GT(Scheduler::IdleSeconds(), 0) << "no frame is needed to see the ping's answer";
    engine.Step(1, 0.25); // the delay has started: the next threshold is the time-out
    EXPECT_GT(Scheduler::IdleSeconds(), 0);
}
