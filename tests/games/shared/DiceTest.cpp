/*
 * Drives a Dice through clicks, rolled numbers and simulated time, and checks its flags, animator
 * bools, sprite, error text and roll sound against what its owner was asked and told. SetUp
 * prepares the services first, then Make wires a die by hand to an Owner that records the calls it
 * gets. The tests act through Click, OnDiceRolled and engine.Advance, then read the components,
 * the Owner and the audio monitor, whose record has to be cleared before sounds are counted.
 */
#include "games/shared/Dice.h"
#include "../../foundation/Fixture.h"
#include "engine/audio/AudioMonitor.h"
#include "engine/core/Console.h"
#include "foundation/AudioManager.h"
#include "foundation/LoggerManager.h"

using namespace Engine;
using Games::Shared::Dice;
using Games::Shared::Interfaces::IDicable;

namespace {
// A die owner that records what the die asks and tells.
struct Owner : Behaviour, IDicable {
    // The answer RollDice gives. With false the request is still counted in asks, but the die has
    // to go on waiting.
    bool accept = true;
    int asks = 0;
    // Kept in order of arrival, so a missing, repeated or swapped report shows up: rolls of 4 and
    // then 9 must leave {4, 9}.
    std::vector<int> finished;
    bool RollDice() override {
        ++asks;
        return accept;
    }
    void OnRollDiceFinish(int number) override { finished.push_back(number); }
};

struct DiceTest : AppFixture {
    // These pointers borrow from scene objects and are replaced by each Make. After a Destroy, the
    // matching ones must not be used until Make runs again.
    Dice* dice = nullptr;
    Owner* owner = nullptr;
    Ui::Button* button = nullptr;
    Ui::Animator* animator = nullptr;
    Ui::Text* error = nullptr;
    Ui::Image* face = nullptr;

    void SetUp() override {
        AppFixture::SetUp();
        auto& audio = SceneObject::Create("AudioManager").AddComponent<AudioManager>();
        // Differs from the volume of 1 that Make gives the source, so reading 0.4 back shows that
        // the die took this setting over.
        audio.SetSFXVolume(0.4f);
        Templates::Register("DiceTestLogger", [](SceneObject* p) -> SceneObject& {
            auto& o = SceneObject::Create("LoggerManager", p);
            o.AddComponent<Logger::LoggerManager>().logWarning = true;
            return o;
        });
        Instantiate(Templates::Get("DiceTestLogger"));
        Make();
    }
    // A fresh die with its owner.
    void Make() {
        // Builds a new set of objects without destroying the previous one; only the fixture's
        // pointers move on.
        auto& root = SceneObject::CreateUi("Dice");
        button = &root.AddComponent<Ui::Button>();
        face = &root.AddComponent<Ui::Image>();
        animator = &root.AddComponent<Ui::Animator>();
        animator->DeclareBool("IsWaiting");
        animator->DeclareBool("IsRolling");
        auto& sfx = root.AddComponent<Audio::AudioSource>();
        sfx.SetClip(std::make_shared<Audio::AudioClip>(Audio::AudioClip{"dice_roll", 10}));
        sfx.SetVolume(1);
        error = &SceneObject::CreateUi("errorText", &root).AddComponent<Ui::Text>();
        error->SetText("Not your turn");
        dice = &root.AddComponent<Dice>();
        dice->baseImage = *face;
        dice->animator = *animator;
        dice->rollingSFX = sfx;
        dice->errorText = *error;
        for (int n = 1; n <= 6; ++n)
            dice->faces.push_back({n, "dice_" + std::to_string(n)});
        owner = &SceneObject::Create("Manager").AddComponent<Owner>();
        // Comes after the fields and the faces 1 to 6 are filled, so the die is complete when it
        // meets its owner.
        dice->RegisterController(*owner);
        // Whatever the building itself played or logged is dropped, so a test starts counting from
        // zero.
        Audio::AudioMonitor::Clear();
        Console::ClearCaptured();
    }
    void Click() { button->OnPointerClick(); }
    // Matches by clip name, not by source, so it counts the plays of every die since the last
    // Clear.
    int RollSoundPlays() const {
        int n = 0;
        for (const auto& e : Audio::AudioMonitor::Played())
            if (e.Clip == "dice_roll") ++n;
        return n;
    }
    bool RollSoundStopped() const {
        for (const auto& e : Audio::AudioMonitor::Events())
            if (e.What == Audio::AudioEvent::Kind::Stop && e.Clip == "dice_roll") return true;
        return false;
    }
};
} // namespace

TEST_F(DiceTest, RegisteringTakesTheSoundVolumeAndHidesTheErrorText) {
    EXPECT_FLOAT_EQ(dice->rollingSFX->Volume(), 0.4f);
    EXPECT_FLOAT_EQ(error->Alpha(), 0);
    EXPECT_FALSE(dice->IsWaitingToRoll());
    EXPECT_FALSE(dice->IsRolling());
    dice->SetAsRollable();
    EXPECT_TRUE(dice->IsWaitingToRoll());
    EXPECT_TRUE(animator->GetBool("IsWaiting"));
    dice->SetAsNotRollable();
    EXPECT_FALSE(dice->IsWaitingToRoll());
    EXPECT_FALSE(animator->GetBool("IsWaiting"));
}

// Each row gets a new die and owner, so neither the asks nor the flags of one row reach the next.
TEST_F(DiceTest, AClickDependsOnTheDiesState) {
    enum class State { Idle, Waiting, Spinning };
    struct Case {
        const char* what;
        State state;
        bool accept;
        int asks;
        bool waitingAfter, rollingAfter, errorShown;
        int sounds;
    } cases[] = {
        {"waiting, accepted", State::Waiting, true, 1, false, true, false, 1},
        {"waiting, refused", State::Waiting, false, 1, true, false, false, 0},
        {"idle", State::Idle, true, 0, false, false, true, 0},
        {"spinning", State::Spinning, true, 0, false, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Make();
        owner->accept = c.accept;
        if (c.state == State::Waiting) dice->SetAsRollable();
        // A number sent without a click gives a die that spins but does not wait; the click that
        // follows must neither ask the owner nor show the error.
        if (c.state == State::Spinning) dice->OnDiceRolled(3);
        // Leaves only the sounds that the click itself causes.
        Audio::AudioMonitor::Clear();
        Click();
        EXPECT_EQ(owner->asks, c.asks);
        EXPECT_EQ(dice->IsWaitingToRoll(), c.waitingAfter);
        EXPECT_EQ(animator->GetBool("IsWaiting"), c.waitingAfter);
        EXPECT_EQ(dice->IsRolling(), c.rollingAfter);
        EXPECT_EQ(animator->GetBool("IsRolling"), c.rollingAfter);
        EXPECT_FLOAT_EQ(error->Alpha(), c.errorShown ? 1 : 0);
        EXPECT_EQ(RollSoundPlays(), c.sounds);
        // No time has passed, so even an accepted or spinning die cannot have reported a number
        // yet.
        EXPECT_TRUE(owner->finished.empty());
    }
}

TEST_F(DiceTest, TheErrorShowsForTwoSecondsThenFadesAndASecondClickRestartsIt) {
    Click();
    EXPECT_FLOAT_EQ(error->Alpha(), 1);
    engine.Advance(1.9);
    EXPECT_FLOAT_EQ(error->Alpha(), 1);
    // 2.2 seconds after the click: the two full seconds are over and the fade is under way.
    engine.Advance(0.3);
    EXPECT_GT(error->Alpha(), 0);
    EXPECT_LT(error->Alpha(), 1);
    Click(); // mid-fade: shown again, for the whole time
    EXPECT_FLOAT_EQ(error->Alpha(), 1);
    // 4.1 seconds after the first click. Full alpha here means that the first fade no longer
    // touches the text.
    engine.Advance(1.9);
    EXPECT_FLOAT_EQ(error->Alpha(), 1);
    engine.Advance(0.7);
    EXPECT_FLOAT_EQ(error->Alpha(), 0);
}

TEST_F(DiceTest, ANumberSpinsThenShowsItsFaceAndGoesBackToTheOwner) {
    dice->SetAsRollable();
    Click();
    EXPECT_EQ(RollSoundPlays(), 1);
    dice->OnDiceRolled(5);
    EXPECT_TRUE(dice->IsRolling());
    // 2.9 and then 3.1 seconds bracket the end of the spin, which has to fall between them.
    engine.Advance(2.9);
    EXPECT_TRUE(owner->finished.empty());
    EXPECT_TRUE(dice->IsRolling());
    engine.Advance(0.2);
    EXPECT_EQ(owner->finished, std::vector<int>{5});
    EXPECT_FALSE(dice->IsRolling());
    EXPECT_FALSE(animator->GetBool("IsRolling"));
    EXPECT_EQ(dice->CurrentFace().Number, 5);
    EXPECT_EQ(face->Sprite(), "dice_5");
    EXPECT_TRUE(RollSoundStopped());
    EXPECT_FALSE(dice->IsWaitingToRoll());
}

TEST_F(DiceTest, ANumberWhileWaitingSpinsWithoutSoundAndKeepsTheWait) {
    dice->SetAsRollable();
    // The number arrives without a click, so the owner never accepted a request: no sound plays
    // and the wait outlasts the spin.
    dice->OnDiceRolled(2);
    EXPECT_TRUE(dice->IsRolling());
    EXPECT_TRUE(dice->IsWaitingToRoll());
    engine.Advance(3.1);
    EXPECT_EQ(owner->finished, std::vector<int>{2});
    EXPECT_TRUE(dice->IsWaitingToRoll());
    EXPECT_TRUE(animator->GetBool("IsWaiting"));
    EXPECT_EQ(RollSoundPlays(), 0);
    EXPECT_EQ(face->Sprite(), "dice_2");
}

TEST_F(DiceTest, ANumberWithoutAFaceStillReachesTheOwnerAndKeepsTheFaceShown) {
    // Gives the die a known face first, so that the 9, which has none among 1 to 6, has something
    // to leave in place.
    dice->OnDiceRolled(4);
    engine.Advance(3.1);
    dice->OnDiceRolled(9);
    engine.Advance(3.1);
    EXPECT_EQ(owner->finished, (std::vector<int>{4, 9}));
    EXPECT_EQ(dice->CurrentFace().Number, 4);
    EXPECT_EQ(face->Sprite(), "dice_4");
    EXPECT_TRUE(engine.LogContains("there is no face for the number 9"));
}

TEST_F(DiceTest, AGoneOwnerIsNeverCalledAndAGoneDieFinishesNothing) {
    dice->SetAsRollable();
    Destroy(owner->GameObject());
    // Lets the engine run once after Destroy, so the click meets a die whose owner is already
    // gone.
    engine.Step();
    Click();
    EXPECT_TRUE(dice->IsWaitingToRoll()); // nobody took the request
    dice->OnDiceRolled(6);
    engine.Advance(3.1);
    // The spin still has to end when there is nobody to report to.
    EXPECT_FALSE(dice->IsRolling());

    // Replaces the pointer to the destroyed owner before finished is read below. This time the die
    // goes mid-spin and the owner stays, to show that no report arrives.
    Make();
    dice->OnDiceRolled(6);
    Destroy(dice->GameObject());
    engine.Advance(3.1);
    EXPECT_TRUE(owner->finished.empty());
}
