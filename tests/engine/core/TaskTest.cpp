#include "engine/core/Task.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Scenes.h"
#include "engine/testing/TestEngine.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {
std::vector<std::string> g_log;

Task<int> AddLater(Task<int> source, int n) {
    g_log.push_back("before await");
    int v = co_await source;
    g_log.push_back("after await");
    co_return v + n;
}

Task<> ThrowsBeforeFirstAwait() {
    throw std::runtime_error("early");
    co_return;
}

Task<> DelayThenLog(int64_t ms, CancellationToken token = {}) {
    co_await Tasks::Delay(ms, token);
    g_log.push_back("delay done");
}

struct Panel : Behaviour {
    int touched = 0;
    Task<> Load(Task<int> request) {
        int v = co_await request;
        touched += v; // must never run once the panel is gone
    }
};

struct TaskTest : ::testing::Test {
    Testing::TestEngine engine;
    void SetUp() override { g_log.clear(); }
};
} // namespace

TEST_F(TaskTest, EagerStartAndSetResultNeverResumesInsideTheCall) {
    TaskCompletionSource<int> tcs;
    auto t = AddLater(tcs.GetTask(), 1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"before await"}));
    tcs.SetResult(41);
    EXPECT_EQ(g_log.size(), 1u);
    EXPECT_FALSE(t.IsCompleted());
    engine.Step();
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Result(), 42);
}

TEST_F(TaskTest, AwaitingACompletedTaskContinuesAtOnce) {
    auto t = AddLater(Tasks::FromResult(1), 2);
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Result(), 3);
}

TEST_F(TaskTest, ExceptionBeforeTheFirstAwaitFaultsTheTask) {
    Task<> t;
    EXPECT_NO_THROW(t = ThrowsBeforeFirstAwait());
    EXPECT_TRUE(t.IsFaulted());
    EXPECT_THROW(t.Result(), std::runtime_error);
}

TEST_F(TaskTest, DelayUsesUnscaledTimeAndZeroIsAlreadyDone) {
    EXPECT_TRUE(Tasks::Delay(0).IsCompleted());
    auto t = DelayThenLog(100);
    engine.Step(5); // 83 ms
    EXPECT_FALSE(t.IsCompleted());
    engine.Step(1);
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_EQ(g_log.back(), "delay done");
}

TEST_F(TaskTest, CancelledDelayThrowsOperationCanceled) {
    CancellationTokenSource cts;
    auto t = DelayThenLog(1000, cts.Token());
    engine.Step();
    cts.Cancel();
    engine.Step();
    EXPECT_TRUE(t.IsCanceled());
    EXPECT_TRUE(std::find(g_log.begin(), g_log.end(), "delay done") == g_log.end());
    EXPECT_EQ(Tasks::PendingTimers(), 0u);
}

TEST_F(TaskTest, FlowBoundToADeadOwnerStopsAtItsNextAwait) {
    auto& panel = SceneObject::Create("panel").AddComponent<Panel>();
    Ref<Panel> ref(panel);
    auto keep = panel.shared_from_this(); // memory stays, the object dies
    TaskCompletionSource<int> tcs;
    auto flow = panel.Load(tcs.GetTask());
    StartFlow(panel, flow);
    Destroy(panel.GameObject());
    engine.Step();
    EXPECT_FALSE(ref);
    tcs.SetResult(5);
    engine.Step();
    EXPECT_EQ(static_cast<Panel*>(keep.get())->touched, 0);
    EXPECT_TRUE(flow.IsCanceled());
    EXPECT_EQ(engine.UnhandledCount(), 0); // cancellations of dead owners are not reported
}

TEST_F(TaskTest, ErrorEscapingAFireAndForgetFlowIsReportedAndOtherFlowsGoOn) {
    TaskCompletionSource<int> a, b;
    auto fail = [](Task<int> t) -> Task<> {
        co_await t;
        throw std::runtime_error("malformed answer");
    };
    auto ok = AddLater(b.GetTask(), 1);
    StartFlow(fail(a.GetTask()));
    a.SetResult(1);
    b.SetResult(1);
    engine.Step();
    EXPECT_EQ(engine.UnhandledCount(), 1);
    EXPECT_TRUE(engine.LogContains("malformed answer"));
    EXPECT_EQ(ok.Result(), 2);
}

TEST_F(TaskTest, AbandonedSourceFreesItsWaitingFlows) {
    // Under the leak checker: a flow waiting on a source that is dropped must not leak its frame.
    auto t = [] {
        TaskCompletionSource<int> tcs;
        return AddLater(tcs.GetTask(), 1);
    }();
    engine.Step();
    EXPECT_FALSE(t.IsCompleted());
}

TEST_F(TaskTest, RunOnWorkerCompletesOnTheMainThread) {
    auto t = Tasks::RunOnWorker([] { return 6 * 7; });
    // the worker runs in real time: give it real time between frames
    for (int i = 0; i < 500 && !t.IsCompleted(); ++i) {
        MainThread::WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(10));
        engine.Step();
    }
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Result(), 42);
}
