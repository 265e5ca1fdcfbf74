/*
 * Builds the object trees that the online game scenes share: player panels, results panels, chat,
 * waiting panel, timer bar and die. Each builder creates widgets under a parent object and stores
 * references to them in the fields of a view or manager, so the scene tree holds the objects and
 * the components only point at them. BuildOnlineGameScene expects the manager to exist already,
 * fills it and calls the local builders in the order in which the panels should lie over each
 * other. The per-frame logic here is PopOutAnimation, which turns animator triggers into showing
 * or hiding an object.
 */
#include "scenes/GameSceneCommon.h"
#include "account/AvatarView.h"
#include "account/LevelText.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scenes.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "foundation/AudioManager.h"
#include "matches/GameManagerBaseView.h"
#include "matches/InGameChatController.h"
#include "matches/InGameChatView.h"
#include "matches/InGameFriendRequest.h"
#include "matches/ResultsViews.h"
#include "scenes/AccountTemplates.h"
#include "scenes/Widgets.h"

#include <optional>

namespace Builders {

namespace W = Widgets;
using Engine::SceneObject;

namespace {

// Fills the fields that both results views share. The caller adds the view to the panel first,
// then sets the opponents' fields and hides the panel. Both panels get children with the same
// names, so only the parent tells them apart.
void FillResults(ResultsViewBase& view, SceneObject& panel) {
    view.resultText = W::PlainText(&panel, "resultText");
    view.winResultObj = Engine::Ref<SceneObject>(W::Panel(&panel, "winResultObj"));
    view.loseResultObj = Engine::Ref<SceneObject>(W::Panel(&panel, "loseResultObj"));
    view.drawResultObj = Engine::Ref<SceneObject>(W::Panel(&panel, "drawResultObj"));
    view.confettiParticle =
        Engine::Ref<SceneObject>(W::Picture(&panel, "confettiParticle", "confetti").GameObject());
    view.playerScoreTitleText = W::LocalText(&panel, "playerScoreTitleText", "SharedGame_UI", "YOUR_SCORE");
    view.playerScoreText = W::PlainText(&panel, "playerScoreText");
    view.coinPrizeText = W::PlainText(&panel, "coinPrizeText");
    view.xpPrizeText = W::PlainText(&panel, "xpPrizeText");
    view.returnToMenuBtn = W::LocalButton(&panel, "returnToMenuBtn", "SharedGame_UI", "RETURN_TO_MENU");
}

// The friend-request pop-out's animation: its triggers, in the order they were set, show and hide the
// pop-out.
class PopOutAnimation : public Engine::Behaviour {
public:
    // Both references are set by FriendRequestPopOut after the component is added; until the
    // animator is there, Update returns at once.
    Engine::Ref<Engine::Ui::Animator> animator;
    Engine::Ref<SceneObject> popOut;

    // Reads the animator's record from where the last call stopped, and the last toggle trigger
    // found wins. With _seen at 2 and five entries, it reads entries 2, 3 and 4; if 2 opens and 4
    // closes, the pop-out ends hidden.
    void Update() override {
        auto* a = animator.Get();
        if (!a) return;
        const auto& history = a->History();
        // With _seen at 4 and a record of one entry, reading restarts at 0, so that the new entry
        // is not skipped.
        if (_seen > history.size()) _seen = 0; // the record was cleared
        // Stays empty when the new entries hold no toggle trigger; the pop-out and the triggers
        // are then left as they are.
        std::optional<bool> show;
        for (size_t i = _seen; i < history.size(); ++i) {
            const auto& set = history[i];
            // Entries of other kinds, and triggers not marked as known, are passed over but still
            // count as read.
            if (set.kind != Engine::Ui::AnimatorSet::Kind::Trigger || !set.known) continue;
            if (set.name == InGameFriendRequest::_TOGGLE_OPEN_ANIM) show = true;
            if (set.name == InGameFriendRequest::_TOGGLE_CLOSE_ANIM) show = false;
        }
        if (show) {
            // Both triggers are reset, not just the winning one, so an overruled open or close
            // does not stay set.
            a->ResetTrigger(InGameFriendRequest::_TOGGLE_OPEN_ANIM);
            a->ResetTrigger(InGameFriendRequest::_TOGGLE_CLOSE_ANIM);
            if (auto* target = popOut.Get()) target->SetActive(*show);
        }
        // The size is taken again after the resets and SetActive, so entries added meanwhile count
        // as read.
        _seen = a->History().size();
    }

private:
    // Index of the first entry not yet read.
    size_t _seen = 0;
};

// The pop-out beside a player's panel: a toggle, and the pop-out with the send button; a short note shows
// once a request counts as sent.
void FriendRequestPopOut(SceneObject& panel) {
    auto& request = panel.AddComponent<InGameFriendRequest>();
    auto& animator = panel.AddComponent<Engine::Ui::Animator>();
    // These are the same constants that PopOutAnimation compares against, so the two places have
    // to change together.
    animator.DeclareTrigger(InGameFriendRequest::_TOGGLE_OPEN_ANIM);
    animator.DeclareTrigger(InGameFriendRequest::_TOGGLE_CLOSE_ANIM);
    request.animator = animator;
    // The toggle hangs on the panel and not in the pop-out; inside it, the toggle would vanish
    // with the pop-out and could not open it again.
    request.toggleBtn = W::LocalButton(&panel, "friendRequestToggleBtn", "SharedGame_UI", "ADD_FRIEND");
    auto& popOut = W::Panel(&panel, "friendRequestPopOut");
    request.sendFriendRequest =
        W::LocalButton(&popOut, "sendFriendRequestBtn", "SharedGame_UI", "SEND_FRIEND_REQUEST");
    // PopOutAnimation acts only on a trigger, so the closed starting state has to be set here.
    popOut.SetActive(false);
    auto& animation = panel.AddComponent<PopOutAnimation>();
    animation.animator = animator;
    animation.popOut = Engine::Ref<SceneObject>(popOut);

    // A child of the panel, so the note stays visible when the pop-out closes.
    auto& sent = W::LocalText(&panel, "friendRequestSentText", "SharedGame_UI", "FRIEND_REQUEST_SENT");
    sent.GameObject().SetActive(false);
    // The listener holds a reference that it checks on each call, so it does nothing once the note
    // is gone.
    Engine::Ref<SceneObject> sentRef(sent.GameObject());
    request.onRequestSent.AddPersistentListener([sentRef] {
        if (auto* o = sentRef.Get()) o->SetActive(true);
    });
}

// Creates one player's panel and returns its view, with the friend request component on the same
// object.
InGamePlayerInfoView& PlayerPanel(SceneObject& parent, const std::string& name) {
    auto& o = W::Panel(&parent, name);
    auto& view = o.AddComponent<InGamePlayerInfoView>();
    view.avatar = Engine::Ref<AvatarView>(BuildAvatarView(&o, "avatar").GetComponent<AvatarView>());
    view.playerName = W::PlainText(&o, "playerName");
    auto& holder = W::Picture(&o, "playerScoreHolder");
    view.playerScoreHolder = holder;
    // The score is a child of its holder, so hiding or moving the holder takes the number along.
    view.playerScore = W::PlainText(&holder.GameObject(), "playerScore", "0");
    auto& glow = W::Picture(&o, "turnGlow");
    // The glow's object stays active and is invisible only through its alpha, so showing it means
    // raising the alpha.
    glow.SetAlpha(0);
    view.turnGlow = glow;
    view.levelText = Engine::Ref<LevelText>(BuildLevelText(&o, "levelText").GetComponent<LevelText>());
    auto& timer = W::Picture(&o, "timer");
    // With the filled type the fill amount decides how much of the picture is drawn; at 0 nothing
    // shows.
    timer.SetType(Engine::Ui::ImageType::Filled);
    timer.SetFillAmount(0);
    view.timer = timer;
    FriendRequestPopOut(o);
    return view;
}

// The cast gives null for an object whose transform is not a RectTransform, and the reference is
// then built from null.
Engine::Ref<Engine::RectTransform> RectOf(SceneObject& o) {
    return Engine::Ref<Engine::RectTransform>(dynamic_cast<Engine::RectTransform*>(&o.GetTransform()));
}

// The in-match chat: the bubble, the input and the open button show while the match runs; the panel holds
// the lines.
void InGameChat(SceneObject& parent) {
    auto& root = W::Panel(&parent, "inGameChat");
    auto& view = root.AddComponent<InGameChatView>();
    root.AddComponent<InGameChatController>();
    // View and controller sit on the root, which stays active; only this child is hidden, so
    // hiding the chat does not deactivate its components.
    auto& base = W::Panel(&root, "viewBase");
    view.viewBase = Engine::Ref<SceneObject>(base);

    // Stands beside the chat panel, not in it, so its messages can show while that panel is
    // closed.
    auto& temp = W::Panel(&base, "tempMessageHolder");
    temp.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    view.tempMessageHolder = Engine::Ref<SceneObject>(temp);
    view.openChatPanelBtn = W::LocalButton(&base, "openChatPanelBtn", "SharedGame_UI", "OPEN_CHAT");
    view.messageInputField = W::Input(&base, "messageInputField", "SharedGame_UI", "CHAT_PLACEHOLDER");

    auto& panel = W::Panel(&base, "chatPanel");
    view.chatPanel = Engine::Ref<SceneObject>(panel);
    view.closeChatPanelBtn = W::LocalButton(&panel, "closeChatPanelBtn", "SharedGame_UI", "CLOSE_CHAT");
    auto& scroll = panel.AddComponent<Engine::Ui::ScrollRect>();
    auto& holder = W::Panel(&panel, "chatsHolder");
    holder.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    // The scroll component is on the chat panel, and the holder with the lines is the part it
    // moves.
    scroll.SetContent(RectOf(holder));
    view.chatsHolder = Engine::Ref<SceneObject>(holder);
    view.updateLayouts = {RectOf(holder), RectOf(panel)};

    view.myMessageTemplate = Engine::Templates::Get("InGameMyMessage");
    view.otherMessageTemplate = Engine::Templates::Get("InGameOtherMessage");
    // The chat starts hidden as a whole, and activating viewBase brings it up.
    base.SetActive(false);
}

} // namespace

// Makes the file-local PlayerPanel available to other scene builders.
InGamePlayerInfoView& BuildInGamePlayerPanel(SceneObject& parent, const std::string& name) {
    return PlayerPanel(parent, name);
}

// The three reference parameters are outputs: the caller's slider, fill and gradient fields are
// overwritten.
SceneObject& BuildTimerBar(SceneObject& parent, Engine::Ref<Engine::Ui::Slider>& timer,
                           Engine::Ref<Engine::Ui::Image>& timerFill, Engine::Ui::Gradient& timerColor,
                           const char* name) {
    auto& bar = W::Panel(&parent, name);
    auto& slider = bar.AddComponent<Engine::Ui::Slider>();
    // A full bar is 1, which is also where the gradient's green key lies.
    slider.SetValue(1);
    timer = slider;
    timerFill = W::Picture(&bar, "timerFill");
    // our choice: green while most of the turn is left, through yellow to red at the end
    timerColor.SetKeys({{Engine::Color{0.90f, 0.20f, 0.20f, 1}, 0},
                        {Engine::Color{0.95f, 0.80f, 0.20f, 1}, 0.5f},
                        {Engine::Color{0.25f, 0.75f, 0.35f, 1}, 1}},
                       {{1, 0}, {1, 1}});
    // A scene that wants the bar visible before the first turn has to activate it itself, as the
    // Snakes and Ladders scene does.
    bar.SetActive(false);
    return bar;
}

// Picture, button, animator and Dice all sit on one object, so placing that object places the
// whole die.
Games::Shared::Dice& BuildDie(SceneObject& parent, Engine::Vector2 at, Engine::Vector2 size) {
    auto& dieImage = W::Picture(&parent, "dice", "dice_1");
    auto& die = dieImage.GameObject();
    W::Place(die, at, size);
    die.AddComponent<Engine::Ui::Button>();
    auto& animator = die.AddComponent<Engine::Ui::Animator>();
    animator.DeclareBool("IsWaiting");
    animator.DeclareBool("IsRolling");
    auto& dice = die.AddComponent<Games::Shared::Dice>();
    dice.baseImage = dieImage;
    dice.animator = animator;
    // Faces are added in ascending order, each with its number and sprite name: n = 3 adds {3,
    // "dice_3"} as the third entry.
    for (int n = 1; n <= 6; ++n)
        dice.faces.push_back({n, "dice_" + std::to_string(n)});
    dice.errorText = W::LocalText(&die, "diceErrorText", "SharedGame_UI", "NOT_YOUR_TURN");
    return dice;
}

SceneObject& BuildOnlineGameScene(const char* /*sceneName*/, Games::Shared::OnlineGameManager& manager,
                                  SceneObject& managerObject, int seats) {
    // Our choice of colours: the local player blue, the opponents red, green and yellow.
    manager.localPlayerColor = Engine::Color{0.20f, 0.45f, 0.90f, 1};
    // Three colours cover the opponents of a four-seat game, in opponent order.
    manager.opponentPlayersColor = {Engine::Color{0.90f, 0.25f, 0.25f, 1},
                                    Engine::Color{0.25f, 0.75f, 0.35f, 1},
                                    Engine::Color{0.95f, 0.80f, 0.20f, 1}};
    auto& view = managerObject.AddComponent<GameManagerBaseView>();
    view.exitGamePopup = Engine::Templates::Get("ConfirmPopup");

    // This panel holds the player panels. The Snakes and Ladders scene looks it up by this name,
    // so renaming it would leave that view's playersInfoHolder unset.
    auto& board = W::Panel(&managerObject, "board");
    for (int i = 0; i < seats; ++i)
        manager.playerInfoViews.emplace_back(PlayerPanel(board, "player" + std::to_string(i)));

    auto& warning = W::PlainText(&managerObject, "timeoutWarningText");
    view.timeoutWarningText = warning;

    // The notifier is on the outer object and switches a child, so it stays active while the text
    // is hidden.
    auto& notifierObject = W::Panel(&managerObject, "myTurnNotifier");
    auto& notifier = notifierObject.AddComponent<MyTurnNotifier>();
    notifier.text = Engine::Ref<SceneObject>(
        W::LocalText(&notifierObject, "myTurnText", "SharedGame_UI", "YOUR_TURN").GameObject());
    notifier.animationLength = 1.5f; // our choice

    auto& leave = W::LocalButton(&managerObject, "leaveBtn", "SharedGame_UI", "LEAVE_GAME");
    // The button keeps a checked reference, so a press after the manager is gone leaves nothing to
    // call.
    Engine::Ref<Games::Shared::OnlineGameManager> managerRef(manager);
    leave.OnClick().AddPersistentListener([managerRef] {
        if (auto* m = managerRef.Get()) m->LeaveGame();
    });
    // A listener of its own, so the click sound does not depend on the manager still existing.
    leave.OnClick().AddPersistentListener([] { AudioManager::Click(); });

    // Built for every seat count, so a four-seat scene has both results panels and can also show a
    // two-player result.
    auto& two = W::Panel(&managerObject, "twoPlayerResultsView");
    auto& twoView = two.AddComponent<TwoPlayerResultsView>();
    FillResults(twoView, two);
    twoView.opponentScoreTitleText =
        W::LocalText(&two, "opponentScoreTitleText", "SharedGame_UI", "OPPONENT_SCORE");
    twoView.opponentScoreText = W::PlainText(&two, "opponentScoreText");
    two.SetActive(false);
    manager.twoPlayerResultsView = twoView;

    // With two seats this block is skipped and the manager's fourPlayerResultsView is not set
    // here.
    if (seats > 2) {
        auto& four = W::Panel(&managerObject, "fourPlayerResultsView");
        auto& fourView = four.AddComponent<FourPlayerResultsView>();
        FillResults(fourView, four);
        // Unlike the two-player title, these carry no localisation key, so their words have to be
        // set at run time.
        fourView.opponent1ScoreTitleText = W::PlainText(&four, "opponent1ScoreTitleText");
        fourView.opponent2ScoreTitleText = W::PlainText(&four, "opponent2ScoreTitleText");
        fourView.opponent3ScoreTitleText = W::PlainText(&four, "opponent3ScoreTitleText");
        fourView.opponent1ScoreText = W::PlainText(&four, "opponent1ScoreText");
        fourView.opponent2ScoreText = W::PlainText(&four, "opponent2ScoreText");
        fourView.opponent3ScoreText = W::PlainText(&four, "opponent3ScoreText");
        four.SetActive(false);
        manager.fourPlayerResultsView = fourView;
    }

    InGameChat(managerObject);

    // The waiting panel last, so that it covers the board.
    auto& waitingObject = W::Panel(&managerObject, "matchmakeView");
    // As with the chat, the component is on the outer object and only the inner panel is hidden,
    // so the view stays active.
    auto& waiting = waitingObject.AddComponent<MatchMakeWaitingView>();
    auto& panel = W::Panel(&waitingObject, "panel");
    waiting.panel = Engine::Ref<SceneObject>(panel);
    // The group's alpha applies to the panel and everything in it, so the panel can fade as one.
    waiting.canvasGroup = panel.AddComponent<Engine::Ui::CanvasGroup>();
    waiting.titleText = W::PlainText(&panel, "titleText");
    waiting.cancelMatchmakeBtn = W::LocalButton(&panel, "cancelMatchmakeBtn", "Shared", "CANCEL");
    waiting.fadeOutDuration = 1;
    panel.SetActive(false);
    view.matchmakeView = waiting;
    // Children added after this call land above the waiting panel. A scene that adds some has to
    // move that panel to the end again, as the Snakes and Ladders scene does.
    return managerObject;
}

} // namespace Builders
