/*
 * Builds the Esmfamil scene: a manager with the round timings, a view, the shared online-game
 * parts and one panel for each stage of a round. BuildEsmfamilScene creates the manager first,
 * lets BuildOnlineGameScene add the shared objects, then removes the shared pieces this game does
 * not use and calls BuildPanels to fill the view's references. The stage panels all start
 * inactive, so the screen's flow depends on which one is activated later. Player panels and result
 * rows are not placed here but registered as named templates that the view receives.
 */
#include "engine/core/Scenes.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "games/esmfamil/GameManager.h"
#include "games/esmfamil/GameManagerView.h"
#include "matches/GameManagerBaseView.h"
#include "scenes/GameSceneCommon.h"
#include "scenes/MatchTemplates.h"
#include "scenes/Widgets.h"

namespace Builders {

namespace W = Widgets;
using Engine::SceneObject;

namespace {

// Shared by the writing, voting and next-round timers. The slider gets its own panel and starts
// full, so it shows a complete bar even before a timer first writes to it.
Engine::Ui::Slider& TimerSlider(SceneObject& parent, const std::string& name) {
    auto& o = W::Panel(&parent, name);
    auto& slider = o.AddComponent<Engine::Ui::Slider>();
    slider.SetValue(1); // runs from 1 down to 0
    return slider;
}

// Creates the controls for one answer column and writes them into the given model struct, which
// lives in the view. The caller must therefore pass the view's own field, as in view.field1, and
// not a copy.
void Field(SceneObject& parent, const std::string& name, Games::Esmfamil::Models::Field& field) {
    auto& o = W::Panel(&parent, name);
    field.subjectTitle = W::PlainText(&o, "subjectTitle");
    auto& input = W::Input(&o, "inputField", "ESMFAMIL_UI", "ANSWER_PLACEHOLDER");
    input.SetCharacterLimit(30); // our choice
    field.inputField = input;
}

// One row of the round results; `name` tells the local player's row from the others'.
void RegisterRowTemplate(const std::string& templateName, const std::string& rowName) {
    // The builder runs whenever the template is instantiated, possibly long after this call, so it
    // captures rowName by value. The two templates registered from this function have identical
    // contents and differ only in the name of the row object.
    Engine::Templates::Register(templateName, [rowName](SceneObject* parent) -> SceneObject& {
        auto& o = W::Panel(parent, rowName);
        auto& row = o.AddComponent<Games::Esmfamil::UserRoundResultView>();
        row.usernameText = W::PlainText(&o, "usernameText");
        // Answers and scores are paired by number, and the subject titles in the results panel use
        // the same numbering: field1Answer, field1Score and subject1Text belong together.
        row.field1Answer = W::PlainText(&o, "field1Answer");
        row.field1Score = W::PlainText(&o, "field1Score");
        row.field2Answer = W::PlainText(&o, "field2Answer");
        row.field2Score = W::PlainText(&o, "field2Score");
        row.field3Answer = W::PlainText(&o, "field3Answer");
        row.field3Score = W::PlainText(&o, "field3Score");
        row.field4Answer = W::PlainText(&o, "field4Answer");
        row.field4Score = W::PlainText(&o, "field4Score");
        row.totalScore = W::PlainText(&o, "totalScore");
        return o;
    });
}

// Creates the panels as children of managerObject and stores each in the view. The templates
// requested here must be registered under the same names in RegisterGameEsmfamilScene.
void BuildPanels(Games::Esmfamil::GameManagerView& view, SceneObject& managerObject) {
    auto& players = W::Panel(&managerObject, "playersInfoHolder");
    view.playersInfoHolder = Engine::Ref<SceneObject>(players);
    view.playerInfoTemplate = Engine::Templates::Get("EsmfamilPlayerInfo");

    auto& waiting = W::Panel(&managerObject, "waitingPanel");
    W::LocalText(&waiting, "waitingText", "ESMFAMIL_UI", "WAITING_FOR_PLAYERS");
    view.waitingPanel = Engine::Ref<SceneObject>(waiting);

    auto& round = W::Panel(&managerObject, "roundPanel");
    view.roundText = W::PlainText(&round, "roundText");
    view.roundPanel = Engine::Ref<SceneObject>(round);

    auto& main = W::Panel(&managerObject, "mainPanel");
    W::LocalText(&main, "letterTitle", "ESMFAMIL_UI", "LETTER");
    view.letterText = W::PlainText(&main, "letterText");
    // The four fields are fixed in number: the row template and the subject texts below also have
    // exactly four columns, so adding a field means changing all three.
    Field(main, "field1", view.field1);
    Field(main, "field2", view.field2);
    Field(main, "field3", view.field3);
    Field(main, "field4", view.field4);
    view.imDoneBtn = W::LocalButton(&main, "imDoneBtn", "ESMFAMIL_UI", "IM_DONE");
    view.timerSlider = TimerSlider(main, "timerSlider");
    view.mainPanel = Engine::Ref<SceneObject>(main);

    auto& voting = W::Panel(&managerObject, "votingPanel");
    W::LocalText(&voting, "votingTitle", "ESMFAMIL_UI", "VOTE_TITLE");
    view.voteSubject = W::PlainText(&voting, "voteSubject");
    view.voteAnswer = W::PlainText(&voting, "voteAnswer");
    view.acceptBtn = W::LocalButton(&voting, "acceptBtn", "ESMFAMIL_UI", "ACCEPT");
    view.rejectBtn = W::LocalButton(&voting, "rejectBtn", "ESMFAMIL_UI", "REJECT");
    view.voteTimeSlider = TimerSlider(voting, "voteTimeSlider");
    view.votingPanel = Engine::Ref<SceneObject>(voting);

    auto& results = W::Panel(&managerObject, "resultsPanel");
    W::LocalText(&results, "resultsTitle", "ESMFAMIL_UI", "ROUND_RESULTS");
    view.subject1Text = W::PlainText(&results, "subject1Text");
    view.subject2Text = W::PlainText(&results, "subject2Text");
    view.subject3Text = W::PlainText(&results, "subject3Text");
    view.subject4Text = W::PlainText(&results, "subject4Text");
    // Rows get a holder of their own with a vertical layout, so they stack apart from the subject
    // texts and can be cleared without touching the rest of the panel.
    auto& rows = W::Panel(&results, "userRoundResultHolder");
    rows.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    view.userRoundResultHolder = Engine::Ref<SceneObject>(rows);
    view.localPlayerRoundResult = Engine::Templates::Get("EsmfamilLocalRoundResult");
    view.opponentPlayerRoundResult = Engine::Templates::Get("EsmfamilOpponentRoundResult");
    view.nextRoundTimerSlider = TimerSlider(results, "nextRoundTimerSlider");
    view.resultsPanel = Engine::Ref<SceneObject>(results);

    // The five stage panels start hidden. The player holder is left out on purpose of this list,
    // so it stays active across the stages.
    for (SceneObject* panel : {&waiting, &round, &main, &voting, &results})
        panel->SetActive(false);
}

// The order matters: the shared builder gets the manager and its object, so both must exist before
// it runs, and the changes to the shared parts come after it.
void BuildEsmfamilScene() {
    auto& root = SceneObject::CreateUi("Esmfamil");
    auto& managerObject = SceneObject::CreateUi("GameManager", &root);
    auto& manager = managerObject.AddComponent<Games::Esmfamil::GameManager>();
    // Our choices: three rounds of 60 s writing, 20 s voting, 8 s results, the round title for 2 s.
    manager.roundCount = 3;
    // Durations are in seconds, and each stage has its own value, so one can be tuned without
    // moving the others.
    manager.mainTimerDuration = 60;
    manager.votingTimerDuration = 20;
    manager.resultsTimerDuration = 8;
    manager.showRoundNumberDuration = 2;
    auto& view = managerObject.AddComponent<Games::Esmfamil::GameManagerView>();
    // The shared parts: the matchmaking panel, the leave button (the view's leaveGameBtn: it already
    // leaves through the manager, so the view binds nothing more), both results panels, the chat.
    BuildOnlineGameScene("Esmfamil", manager, managerObject, 4);
    // The game makes its own player panels, one per player of the mode, in match order.
    manager.playerInfoViews.clear();
    // The shared board area has no use in a game played through text fields. It is hidden rather
    // than destroyed, and the null check lets the build go on if there is no such child.
    if (auto* board = managerObject.FindChild("board")) board->SetActive(false);
    BuildPanels(view, managerObject);
    // Moves each found panel to the last sibling position, so the order of the names decides the
    // stacking. With 12 children each goes to index 11 in turn and pushes the previous one down,
    // leaving matchmakeView on top. This has to follow BuildPanels, or the new panels would cover
    // them.
    for (const char* name : {"twoPlayerResultsView", "fourPlayerResultsView", "matchmakeView"})
        if (auto* o = managerObject.FindChild(name)) o->SetSiblingIndex(managerObject.ChildCount() - 1);
}

} // namespace

// Registers the templates along with the scene, so the names are known before BuildEsmfamilScene
// runs and asks for them.
void RegisterGameEsmfamilScene() {
    Engine::Templates::Register("EsmfamilPlayerInfo", [](SceneObject* parent) -> SceneObject& {
        return BuildInGamePlayerPanel(*parent, "playerInfo").GameObject();
    });
    RegisterRowTemplate("EsmfamilLocalRoundResult", "localPlayerRoundResult");
    RegisterRowTemplate("EsmfamilOpponentRoundResult", "opponentPlayerRoundResult");
    Engine::Scenes::Register("Esmfamil", BuildEsmfamilScene);
}

} // namespace Builders
