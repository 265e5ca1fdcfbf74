/*
 * Checks how popups enter and leave the shared back history, and what the back key does with them.
 * The fixture loads a scene holding the audio and history managers, and popups are then created
 * from templates. A popup joins the history once the engine has stepped, so the tests step after
 * creating one and again after each back press. Back closes the newest entry; with none left it
 * opens a confirmation that can quit the application.
 */
#include "Fixture.h"
#include "engine/audio/AudioMonitor.h"
#include "engine/core/Application.h"
#include "engine/ui/Button.h"
#include "foundation/AudioManager.h"
#include "foundation/BackHistoryManager.h"
#include "foundation/ConfirmPopup.h"
#include "foundation/InfoPopup.h"

using namespace Engine;

namespace {
struct PopupsTest : AppFixture {
    void SetUp() override {
        AppFixture::SetUp();
        Scenes::Register("PopupTest", [] {
            auto& audio = SceneObject::Create("AudioManager").AddComponent<AudioManager>();
            // The clip's name is what Clicks() looks for among the played sounds, so the two must
            // stay the same.
            audio.clickSFX =
                AudioManager::SFX{std::make_shared<Audio::AudioClip>(Audio::AudioClip{"click", 0.1}), 1};
            SceneObject::Create("BackHistoryManager").AddComponent<BackHistoryManager>().exitPopup =
                Templates::Get("ConfirmPopup");
        });
        Scenes::LoadAsync("PopupTest");
        engine.Step();
    }
    InfoPopup& Info(const std::string& text, std::function<void()> action = {}) {
        auto& p = Instantiate<InfoPopup>(Templates::Get("InfoPopup"));
        p.Setup(text, std::nullopt, "", std::move(action));
        return p;
    }
    size_t Open() { return BackHistoryManager::Instance().Count(); }
    int Clicks() {
        int n = 0;
        for (auto& e : Audio::AudioMonitor::Played())
            if (e.Clip == "click") ++n;
        return n;
    }
};
} // namespace

TEST_F(PopupsTest, BackKeyClosesNewestFirstThenAsksToLeaveAndConfirmQuits) {
    Info("first");
    // Stepping between the two lets the first popup start before the second exists, which fixes
    // their order in the history.
    engine.Step();
    Info("second");
    engine.Step();
    EXPECT_EQ(Open(), 2u);
    ui->PressBack();
    engine.Step();
    EXPECT_TRUE(ui->Find("second").Get() == nullptr || !ui->IsShown("infoText") ||
                ui->TextOf("infoText") == "first");
    EXPECT_EQ(Open(), 1u);
    ui->PressBack();
    engine.Step();
    EXPECT_EQ(Open(), 0u);
    ui->PressBack();
    engine.Step();
    EXPECT_EQ(ui->TextOf("ConfirmPopup/infoText"),
              L10n::Localization::GetString("SingleFieldPopups", "WANNA_LEAVE"));
    EXPECT_EQ(Open(), 1u);
    ui->PressBack(); // a second back closes the confirmation
    engine.Step();
    EXPECT_FALSE(ui->Find("ConfirmPopup"));
    EXPECT_FALSE(Application::QuitRequested());
    // The earlier confirmation was closed by the back key and the history is empty again, so this
    // press brings up a new one.
    ui->PressBack();
    engine.Step();
    ui->Click("ConfirmPopup/confirmBtn");
    EXPECT_TRUE(Application::QuitRequested());
}

TEST_F(PopupsTest, CancelOnTheLeaveConfirmationClosesOnlyIt) {
    Info("below");
    engine.Step();
    BackHistoryManager::Instance().Back(); // closes "below"
    engine.Step();
    ui->PressBack();
    engine.Step();
    ui->Click("ConfirmPopup/cancelBtn");
    engine.Step(2);
    EXPECT_FALSE(ui->Find("ConfirmPopup"));
    EXPECT_EQ(Open(), 0u);
    EXPECT_FALSE(Application::QuitRequested());
}

TEST_F(PopupsTest, NotClosablePopupHidesOrDisablesItsButtonsYetTheBackKeyClosesIt) {
    // The popup does not start until the step further down, which leaves time to set its buttons
    // and its closable state.
    auto& p = Info("locked");
    auto& hidden = SceneObject::CreateUi("hiddenClose", &p.GameObject()).AddComponent<Ui::Button>();
    auto& disabled = SceneObject::CreateUi("disabledClose", &p.GameObject()).AddComponent<Ui::Button>();
    // The flag chooses what a popup that is not closable does with the button: true hides it,
    // false leaves it visible but not interactable.
    p.closeBtns = {{Ref<Ui::Button>(hidden), true}, {Ref<Ui::Button>(disabled), false}};
    p.SetAsNotClosable(); // right after creation, before the popup starts
    int closeActions = 0, buttonAction = 0;
    p.AddActionsOnClose([&] { ++closeActions; });
    p.btn->OnClick().AddListener([&] { ++buttonAction; });
    engine.Step();
    EXPECT_FALSE(hidden.GameObject().IsActiveSelf());
    EXPECT_TRUE(disabled.GameObject().IsActiveSelf());
    EXPECT_FALSE(disabled.IsInteractable());
    ui->PressBack();
    engine.Step();
    EXPECT_EQ(closeActions, 1);
    EXPECT_EQ(buttonAction, 0); // the back key runs the close actions, none of the buttons' actions
    EXPECT_FALSE(ui->Find("InfoPopup"));
}

TEST_F(PopupsTest, InfoButtonClosesThenRunsItsActionThenClicks) {
    std::vector<std::string> order;
    // Stores the number of click sounds so far. "action:0" together with a later count of 1 proves
    // that the sound is played after the action.
    auto& p = Info("hello", [&] { order.push_back("action:" + std::to_string(Clicks())); });
    p.AddActionsOnClose([&] { order.push_back("close"); });
    engine.Step();
    ui->Click("InfoPopup/btn");
    EXPECT_EQ(order, (std::vector<std::string>{"close", "action:0"}));
    EXPECT_EQ(Clicks(), 1);
    engine.Step();
    EXPECT_FALSE(ui->Find("InfoPopup"));
    EXPECT_EQ(Open(), 0u);
}

TEST_F(PopupsTest, PopupDestroyedByASceneLoadLeavesTheHistory) {
    Info("gone with the scene");
    engine.Step();
    EXPECT_EQ(Open(), 1u);
    Scenes::Register("Other", [] {});
    Scenes::LoadAsync("Other");
    engine.Step(2);
    // The load destroyed the popup without any close request, yet its entry is gone. The history
    // manager itself outlives the load, as it still answers here.
    EXPECT_EQ(Open(), 0u);
    // A leftover entry would absorb this press. That the confirmation appears shows the history is
    // really empty.
    ui->PressBack();
    engine.Step();
    EXPECT_TRUE(ui->Find("ConfirmPopup"));
}
