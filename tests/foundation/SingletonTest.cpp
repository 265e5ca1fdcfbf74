/*
 * Checks that the first instance of a singleton component becomes a root object that outlives
 * scene loads, and that a later copy removes itself without running its hook. FPSManager is the
 * contrast: each scene brings its own, which applies its frame rate on load and never becomes a
 * registered instance.
 */
#include "foundation/Singleton.h"
#include "engine/core/Application.h"
#include "engine/core/Scenes.h"
#include "engine/testing/TestEngine.h"
#include "foundation/FPSManager.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {
struct CountingManager : Singleton<CountingManager> {
    // Static, so a call made by a second copy would still be counted after that copy is destroyed.
    static inline int afterAwakeCalls = 0;
    int startCalls = 0;
    void AfterAwake() override { ++afterAwakeCalls; }
    void Start() override { ++startCalls; }
};

void RegisterScenes() {
    Scenes::Register("WithManager", [] {
        auto& holder = SceneObject::Create("Holder");
        // The manager starts below a parent so that the test can see it being detached.
        SceneObject::Create("Manager", &holder).AddComponent<CountingManager>();
        SceneObject::Create("Fps").AddComponent<FPSManager>().FPS = 30;
    });
    Scenes::Register("Other", [] { SceneObject::Create("Fps").AddComponent<FPSManager>().FPS = 45; });
}
} // namespace

TEST(Singleton, FirstRegistersAsRootAndSurvivesLoadsLaterCopyDestroysItself) {
    Testing::TestEngine engine;
    // The static counter outlives a single test run, so it has to start from zero here.
    CountingManager::afterAwakeCalls = 0;
    RegisterScenes();
    Scenes::LoadAsync("WithManager");
    engine.Step(2);
    auto& first = CountingManager::Instance();
    EXPECT_EQ(first.GameObject().Parent(), nullptr); // detached from "Holder"
    EXPECT_EQ(CountingManager::afterAwakeCalls, 1);
    EXPECT_EQ(first.startCalls, 1);

    Scenes::LoadAsync("WithManager"); // loads a second copy
    engine.Step(2);
    EXPECT_EQ(&CountingManager::Instance(), &first);
    EXPECT_EQ(CountingManager::afterAwakeCalls, 1);
    EXPECT_EQ(Scenes::FindAll<CountingManager>().size(), 1u);
    EXPECT_EQ(first.startCalls, 1);
}

TEST(Singleton, FpsManagerSetsTheRateOnEveryLoadAndNeverRegisters) {
    Testing::TestEngine engine;
    RegisterScenes();
    Scenes::LoadAsync("WithManager");
    engine.Step(1);
    EXPECT_EQ(Application::TargetFrameRate(), 30);
    Scenes::LoadAsync("Other");
    engine.Step(1);
    EXPECT_EQ(Application::TargetFrameRate(), 45);
    // Going from 30 to 45 and back to 30 shows that a repeated load of the same scene sets the
    // rate again.
    Scenes::LoadAsync("WithManager");
    engine.Step(1);
    EXPECT_EQ(Application::TargetFrameRate(), 30);
    EXPECT_FALSE(FPSManager::HasInstance());
}
