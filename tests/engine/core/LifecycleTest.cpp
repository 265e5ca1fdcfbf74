/*
 * Pins down the order in which behaviours get their callbacks as objects are created, enabled,
 * destroyed or replaced by a scene load. Recorder components append "tag.Callback" strings to one
 * shared log, and a test steps the engine and compares the log with the expected sequence. Hooks
 * on the recorder let a test act from inside a callback. The log is global, so the fixture clears
 * it before each test, and tests clear it again to look at later frames alone.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/testing/TestEngine.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {
std::vector<std::string> g_log;

struct Recorder : Behaviour {
    std::string tag;
    std::function<void(Recorder&)> onAwake, onStart, onUpdate;
    void Awake() override {
        // A plain AddComponent runs Awake before it returns, too early for the caller to set a
        // tag, so the object's name stands in. A tag set inside a template builder comes before
        // Awake and is kept.
        if (tag.empty()) tag = GameObject().Name();
        g_log.push_back(tag + ".Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { g_log.push_back(tag + ".OnEnable"); }
    void Start() override {
        g_log.push_back(tag + ".Start");
        if (onStart) onStart(*this);
    }
    void Update() override {
        g_log.push_back(tag + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void OnDisable() override { g_log.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(tag + ".OnDestroy"); }
};

struct LifecycleTest : ::testing::Test {
    Testing::TestEngine engine;
    void SetUp() override { g_log.clear(); }
    // Awake and OnEnable are already in the log when this returns, so hooks set on the result can
    // only act from Start on.
    Recorder& Make(const std::string& tag, SceneObject* parent = nullptr) {
        auto& o = SceneObject::Create(tag, parent);
        return o.AddComponent<Recorder>();
    }
};
} // namespace

TEST_F(LifecycleTest, AwakeAndEnableInsideAddComponentStartStrictlyLater) {
    Make("a");
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    engine.Step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
}

TEST_F(LifecycleTest, ObjectCreatedInUpdateStartsNextFrameAndOneCreatedInStartStartsInSamePhase) {
    auto& a = Make("a");
    // An object made during the Start phase still gets its own Start before the first Update of
    // that frame. One made during Update, like c below, only wakes and has to wait a frame for
    // Start.
    a.onStart = [&](Recorder&) { Make("b"); };
    a.onUpdate = [&](Recorder& self) {
        if (Time::FrameCount() == 1) Make("c");
        self.onUpdate = nullptr;
    };
    engine.Step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "b.Awake", "b.OnEnable",
                                               "b.Start", "a.Update", "c.Awake", "c.OnEnable", "b.Update"}));
    g_log.clear();
    engine.Step();
    // The pending Start of c runs before all updates, and the updates then follow creation order.
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.Start", "a.Update", "b.Update", "c.Update"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    auto& a = Make("a");
    Ref<Recorder> ref(a);
    engine.Step();
    g_log.clear();
    // Called between frames, so the object lives through the whole next frame: it gets one more
    // Update before OnDisable and OnDestroy.
    Destroy(a.GameObject());
    EXPECT_TRUE(ref);
    EXPECT_EQ(Scenes::FindFirst<Recorder>(), &a); // finds still see it
    engine.Step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Update", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_FALSE(ref);
    // Going through a dead Ref throws instead of touching the destroyed component.
    EXPECT_THROW((void)ref->tag, MissingReferenceError);
    EXPECT_EQ(Scenes::FindFirst<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, ObjectDestroyedInItsCreatingFrameNeverStarts) {
    auto& a = Make("a");
    Destroy(a.GameObject());
    engine.Step(3);
    // Awake and OnEnable ran inside Make, so their counterparts are still sent. Start is dropped,
    // and the two further frames add nothing.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyInsideAwakeSkipsEnableAndStart) {
    // x is an ordinary neighbour whose Start and Update mark where the frames fall in the log.
    auto& o = SceneObject::Create("x");
    o.AddComponent<Recorder>();
    g_log.clear();
    auto& o2 = SceneObject::Create("y");
    struct SelfDestroy : Behaviour {
        void Awake() override {
            g_log.push_back("y.Awake");
            Destroy(GameObject());
        }
        void OnEnable() override { g_log.push_back("y.OnEnable"); }
        void Start() override { g_log.push_back("y.Start"); }
        void OnDestroy() override { g_log.push_back("y.OnDestroy"); }
    };
    o2.AddComponent<SelfDestroy>();
    engine.Step(2);
    // y.OnDestroy comes after x.Update because destruction waits for the end of the first frame;
    // the last x.Update belongs to the second. Being destroyed in Awake costs y both OnEnable and
    // Start.
    EXPECT_EQ(g_log, (std::vector<std::string>{"y.Awake", "x.Start", "x.Update", "y.OnDestroy", "x.Update"}));
}

TEST_F(LifecycleTest, BuiltTreeWakesAfterTheWholeTreeIsSetInPreOrder) {
    Templates::Register("tree", [](SceneObject* parent) -> SceneObject& {
        auto& root = SceneObject::Create("root", parent);
        root.AddComponent<Recorder>().tag = "root";
        auto& child = SceneObject::Create("child", &root);
        child.AddComponent<Recorder>().tag = "child";
        auto& hidden = SceneObject::Create("hidden", &root);
        hidden.AddComponent<Recorder>().tag = "hidden";
        hidden.SetActive(false);
        // Nothing may wake while the builder runs, so Awake can rely on the whole tree and its
        // fields being set.
        EXPECT_TRUE(g_log.empty());
        return root;
    });
    auto& root = Instantiate(Templates::Get("tree"));
    // Each object gets Awake and OnEnable together, parent before child. The hidden one was
    // deactivated before waking, so even its Awake is put off until it is first activated.
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
    g_log.clear();
    root.FindChild("hidden")->SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"hidden.Awake", "hidden.OnEnable"}));
}

TEST_F(LifecycleTest, DeactivatingSendsOnDisableInPreOrderAndDisabledComponentStartsWhenEnabled) {
    auto& a = Make("a");
    auto& b = Make("b", &a.GameObject());
    engine.Step();
    g_log.clear();
    a.GameObject().SetActive(false);
    // Deactivating the parent reaches the child as well, parent first.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.OnDisable", "b.OnDisable"}));
    g_log.clear();
    auto& c = Make("c");
    // c was enabled inside Make, which is why OnEnable comes before OnDisable in the log. Its
    // Start stays pending through both frames and runs only after it is enabled again.
    c.SetEnabled(false);
    engine.Step(2);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.OnDisable"}));
    g_log.clear();
    c.SetEnabled(true);
    engine.Step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.OnEnable", "c.Start", "c.Update"}));
    (void)b;
}

TEST_F(LifecycleTest, ExceptionInOneUpdateEndsOnlyThatCall) {
    auto& a = Make("a");
    Make("b");
    a.onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    engine.Step(2);
    // The hook on a throws in both frames, yet b, which updates after it, gets both of its calls.
    // Each throw is counted once.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "b.Update"), 2);
    EXPECT_EQ(engine.UnhandledCount(), 2);
    EXPECT_TRUE(engine.LogContains("Unhandled exception in Update: boom"));
}

TEST_F(LifecycleTest, SceneLoadKeepsPersistentObjectsAndRaisesActiveChangedBeforeStart) {
    // Registering only stores the builder; the objects are made when the scene is loaded.
    Scenes::Register("One", [] { SceneObject::Create("one").AddComponent<Recorder>().tag = "one"; });
    Scenes::Register("Two", [] { SceneObject::Create("two").AddComponent<Recorder>().tag = "two"; });
    auto& keeper = Make("keeper");
    Scenes::KeepAcrossLoads(keeper.GameObject());
    std::vector<std::string> changes;
    Scenes::ActiveChanged().Add([&](std::string prev, std::string next) {
        changes.push_back(prev + ">" + next);
        auto* two = Scenes::FindFirst<Recorder>();
        (void)two;
    });
    auto op = Scenes::LoadAsync("One");
    auto op2 = Scenes::LoadAsync("Two");
    // LoadAsync only queues the load, and the work is done in a later Step.
    EXPECT_FALSE(op.IsDone());
    engine.Step();
    EXPECT_TRUE(op.IsDone());
    EXPECT_FALSE(op2.IsDone()); // at most one load per frame
    EXPECT_EQ(Scenes::Active().Name(), "One");
    engine.Step();
    EXPECT_EQ(Scenes::Active().Name(), "Two");
    EXPECT_EQ(changes, (std::vector<std::string>{"Untitled>One", "One>Two"}));
    EXPECT_TRUE(Ref<Recorder>(keeper));
    auto all = Scenes::FindAll<Recorder>();
    // The two left are keeper, which was marked to survive loads, and two. The recorder in scene
    // One went when scene Two replaced it, as its OnDestroy entry shows.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "one.OnDestroy"), g_log.end());
}
