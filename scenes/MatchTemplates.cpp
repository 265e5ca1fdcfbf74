/*
 * Registers the lobby and match templates under their names, then calls the registration of each
 * game scene. A template is a builder function that takes a parent, creates a root object with its
 * view component, fills the view's fields with child widgets and returns the root. Larger views
 * refer to smaller ones by template name: the game details popup holds the templates for its mode
 * rows and leaderboard rows and creates no rows itself. Texts made with PlainText have no table
 * key and wait for values, while LocalText and LocalButton take theirs from a text table.
 */
#include "scenes/MatchTemplates.h"
#include "account/AvatarView.h"
#include "account/ExpLevelView.h"
#include "account/LevelText.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scenes.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "foundation/BasePopup.h"
#include "matches/GameDetailsView.h"
#include "matches/GameSelectionController.h"
#include "scenes/AccountTemplates.h"
#include "scenes/ChatTemplates.h"
#include "scenes/Widgets.h"
#include "social/MessageInstanceView.h"

namespace Builders {

using Engine::Ref;
using Engine::SceneObject;
namespace W = Widgets;

namespace {

// Builds the level display under the given parent and returns a reference to its component, ready
// to be stored in a view's field. The game statistics and the game details both use it.
Ref<ExpLevelView> ExpLevel(SceneObject& parent) {
    return Ref<ExpLevelView>(BuildExpLevelView(&parent, "level").GetComponent<ExpLevelView>());
}

// The button's own object serves as the template root, so the thumbnail and the name lie inside
// the pressable area.
SceneObject& BuildSelectGameBtn(SceneObject* parent) {
    auto& button = W::LocalButton(parent, "SelectGameBtn", "", "");
    auto& root = button.GameObject();
    auto& btn = root.AddComponent<GameSelection::SelectGameBtn>();
    btn.thumbnailImage = W::Picture(&root, "thumbnailImage");
    btn.gameNameText = W::PlainText(&root, "gameNameText");
    return root;
}

// The icon and the four texts are left for the code that fills the view; only the start button
// gets a fixed label.
SceneObject& BuildGameModeItemView(SceneObject* parent) {
    auto& root = W::Panel(parent, "GameModeItemView");
    auto& view = root.AddComponent<GameModeItemView>();
    view.gameIcon = W::Picture(&root, "gameIcon");
    view.gameName = W::PlainText(&root, "gameName");
    view.modeDescription = W::PlainText(&root, "modeDescription");
    view.costText = W::PlainText(&root, "costText");
    view.prizeText = W::PlainText(&root, "prizeText");
    view.startGame = W::LocalButton(&root, "startGame", "GamesList", "START_GAME");
    return root;
}

// The avatar and the level text come from the shared account builders. Those return the whole
// object, so the component the view needs is fetched from it.
SceneObject& BuildLeaderboardItemView(SceneObject* parent) {
    auto& root = W::Panel(parent, "LeaderboardItemView");
    auto& view = root.AddComponent<LeaderboardItemView>();
    view.rankText = W::PlainText(&root, "rankText");
    view.avatar = Ref<AvatarView>(BuildAvatarView(&root, "avatar").GetComponent<AvatarView>());
    view.usernameText = W::PlainText(&root, "usernameText");
    view.expText = W::PlainText(&root, "expText");
    view.levelText = Ref<LevelText>(BuildLevelText(&root, "levelText").GetComponent<LevelText>());
    return root;
}

SceneObject& BuildGameStatView(SceneObject* parent) {
    auto& root = W::Panel(parent, "GameStatView");
    auto& view = root.AddComponent<GameStatView>();
    view.iconImage = W::Picture(&root, "iconImage");
    view.gameNameText = W::PlainText(&root, "gameNameText");
    view.totalWinsText = W::PlainText(&root, "totalWinsText");
    view.expLevelView = ExpLevel(root);
    return root;
}

// One root object carries both the popup behaviour and the details view. The builder lays out the
// modes list, the leaderboard and the tutorial, and gives the view a holder for each.
SceneObject& BuildGameDetailsView(SceneObject* parent) {
    auto& root = W::Panel(parent, "GameDetailsView");
    auto& popup = root.AddComponent<BasePopup>();
    popup.isClosable = true;
    popup.closeBtns.push_back({W::LocalButton(&root, "closeBtn", "Shared", "CLOSE"), false});
    auto& view = root.AddComponent<GameDetailsView>();
    view.gameCoverImage = W::Picture(&root, "gameCoverImage");
    view.gameTitle = W::PlainText(&root, "gameTitle");
    view.level = ExpLevel(root);
    auto& modes = W::Panel(&root, "modesHolder");
    modes.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    view.modesHolder = Ref<SceneObject>(modes);
    // Looked up while this view is being built, so "GameModeItemView" has to be registered by
    // then. The same holds for "LeaderboardItemView" below; RegisterMatchTemplates registers both
    // ahead of this view.
    view.gameModeItemTemplate = Engine::Templates::Get("GameModeItemView");

    // The leaderboard fills on the first press of its tab.
    Ref<GameDetailsView> viewRef(view);
    auto& leaderboardTab = W::LocalButton(&root, "leaderboardTabBtn", "GamesList", "LEADERBOARD");
    // The listener keeps its own copy of the Ref and checks it on each press, so a press after the
    // view is gone does nothing.
    leaderboardTab.OnClick().AddPersistentListener([viewRef] {
        if (auto* v = viewRef.Get()) v->RequestLeaderboard();
    });
    auto& board = W::Panel(&root, "leaderboardHolder");
    board.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    view.leaderboardHolder = Ref<SceneObject>(board);
    // The two titles are the first children of the board, and a vertical layout places children in
    // their order. A row appended later therefore lands below both titles unless it is moved up
    // between them.
    view.playerRankTitle =
        Ref<SceneObject>(W::LocalText(&board, "playerRankTitle", "GamesList", "YOUR_RANK").GameObject());
    view.topPlayersTitle =
        Ref<SceneObject>(W::LocalText(&board, "topPlayersTitle", "GamesList", "TOP_PLAYERS").GameObject());
    view.itemTemplate = Engine::Templates::Get("LeaderboardItemView");

    auto& tutorialTab = W::LocalButton(&root, "tutorialTabBtn", "GamesList", "TUTORIAL");
    // Unlike the leaderboard tab, this one gets no listener here. The view receives the button's
    // object instead and can reach it as a whole.
    view.tutorialTabBtn = Ref<SceneObject>(tutorialTab.GameObject());
    auto& scrollObject = W::Panel(&root, "tutorialRect");
    auto& scroll = scrollObject.AddComponent<Engine::Ui::ScrollRect>();
    auto& content = W::Panel(&scrollObject, "content");
    content.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    // The content panel is the part that moves inside the scroll area, and its layout group stacks
    // whatever is put into it. Without this call the scroll area would not know which child to
    // move.
    scroll.SetContent(Ref<Engine::RectTransform>(content.GetComponent<Engine::RectTransform>()));
    view.tutorialRect = scroll;
    return root;
}

// A game's tutorial page: its title and rules text from the table "GamesList".
void RegisterTutorial(const std::string& name, const std::string& key) {
    // The builder runs later than this call, so name and key are captured by copy; references to
    // the caller's temporary strings would dangle. The return type is spelled out because a lambda
    // would otherwise deduce a copy of the object instead of a reference.
    Engine::Templates::Register(name, [name, key](SceneObject* parent) -> SceneObject& {
        auto& root = W::Panel(parent, name);
        W::LocalText(&root, "tutorialText", "GamesList", key);
        return root;
    });
}

// A line of the in-match chat: a small avatar, then the name above the text.
SceneObject& BuildInGameMessage(SceneObject* parent, const char* name, bool mine) {
    // Own and other players' lines share this code, and the mine flag is only passed on to
    // BuildAvatarRow. The row comes back with its root, its avatar and a column; the name is added
    // to the column first, which puts it above the message.
    auto row = BuildAvatarRow(parent, name, mine, 6); // our choice
    auto& view = row.root.AddComponent<MessageInstanceView>();
    view.avatar = row.avatar;
    view.usernameText = W::PlainText(&row.column, "usernameText");
    view.messageText = W::PlainText(&row.column, "messageText");
    return row.root;
}

} // namespace

// Item templates are registered before the details view that looks them up, so keep that order
// when adding new ones.
void RegisterMatchTemplates() {
    // A builder takes only the parent, so these two lambdas supply the remaining arguments: the
    // template's name and whose line it is.
    Engine::Templates::Register("InGameMyMessage", [](SceneObject* parent) -> SceneObject& {
        return BuildInGameMessage(parent, "InGameMyMessage", true);
    });
    Engine::Templates::Register("InGameOtherMessage", [](SceneObject* parent) -> SceneObject& {
        return BuildInGameMessage(parent, "InGameOtherMessage", false);
    });
    Engine::Templates::Register("SelectGameBtn", BuildSelectGameBtn);
    Engine::Templates::Register("GameModeItemView", BuildGameModeItemView);
    Engine::Templates::Register("LeaderboardItemView", BuildLeaderboardItemView);
    Engine::Templates::Register("GameStatView", BuildGameStatView);
    Engine::Templates::Register("GameDetailsView", BuildGameDetailsView);
    // The text key is passed separately because it does not always follow from the template name:
    // "SnakesAndLaddersTutorial" uses "SNAKES_TUTORIAL" and "DotsAndBoxesTutorial" uses
    // "DOTS_TUTORIAL".
    RegisterTutorial("LudoTutorial", "LUDO_TUTORIAL");
    RegisterTutorial("SnakesAndLaddersTutorial", "SNAKES_TUTORIAL");
    RegisterTutorial("MorabarabaTutorial", "MORABARABA_TUTORIAL");
    RegisterTutorial("DotsAndBoxesTutorial", "DOTS_TUTORIAL");
    RegisterTutorial("EsmfamilTutorial", "ESMFAMIL_TUTORIAL");
    // Each of these calls is defined in the file of its game, so a new game needs its own
    // function, a declaration in the header and a call here.
    RegisterGameLudoScene();
    RegisterGameSnakesAndLaddersScene();
    RegisterGameMorabarabaScene();
    RegisterGameDotsAndBoxesScene();
    RegisterGameEsmfamilScene();
    RegisterGameTicTacToeScene();
}

} // namespace Builders
