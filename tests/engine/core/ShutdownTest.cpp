#include "engine/core/EngineLoop.h"
#include "engine/core/Task.h"
#include "engine/testing/TestEngine.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {
Task<> WaitsLong(CancellationToken t) {
    try {
        co_await Tasks::Delay(100000, t);
    } catch (const OperationCanceledError&) {
        co_return;
    }
}
} // namespace

// Run under the leak checker: flows still waiting when the engine stops are freed, cancelled or not.
TEST(Shutdown, WaitingFlowsAreFreedWhetherOrNotTheirDelayWasCancelled) {
    for (bool cancel : {false, true}) {
        Testing::TestEngine engine;
        auto cts = std::make_unique<CancellationTokenSource>();
        auto flow = WaitsLong(cts->Token());
        StartFlow(flow);
        engine.Step();
        if (cancel) cts->Cancel();
        EXPECT_FALSE(flow.IsCompleted());
        EXPECT_EQ(Tasks::PendingTimers(), 1u);
    }
}
