/*
 * Draws a match invitation and carries a tap on it through to joining the match. Setup stores the
 * message and the game and enables the button for a pending match; Join hands copies of both to a
 * coroutine. That coroutine asks the chat controller for the message again, redraws the row
 * through Setup, and decides by the newest message it has. Setup can therefore run several times
 * on one row and must leave no trace of the earlier run in its button.
 */
#include "social/InviteToMatchView.h"
#include "engine/core/Scenes.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "matches/FriendlyGameController.h"
#include "social/ChatController.h"

using MatchStatus = Game::Network::Socket::Match::Enums::MatchStatus;

namespace {
// The friendly-games panel of the chat the row is in; any panel of the loaded scenes when the row's own
// chat has none.
FriendlyGameController* FindController(const Engine::SceneObject& row) {
    // Starts at the parent and searches below each ancestor in turn, so the panel closest up the
    // hierarchy wins over one that belongs to another chat.
    for (auto* o = row.Parent(); o; o = o->Parent())
        if (auto* c = o->GetComponentInChildren<FriendlyGameController>(true)) return c;
    return Engine::Scenes::FindFirst<FriendlyGameController>();
}

const char* StatusKey(MatchStatus status) {
    switch (status) {
    case MatchStatus::Pending:
        return "CUM_PLAY_THIS_GAME";
    case MatchStatus::InProgress:
        return "CUM_PLAY_THIS_GAME_PROGRESS";
    case MatchStatus::Finished:
        return "CUM_PLAY_THIS_GAME_END";
    }
    // A status outside the three cases gives null, and Setup then leaves the message text as it
    // was.
    return nullptr;
}
} // namespace

std::optional<std::string> InviteToMatchView::Id() const {
    if (!_packet) return std::nullopt;
    return _packet->Id;
}

Engine::Ui::Button* InviteToMatchView::JoinButton() const {
    return _btn.Get();
}

void InviteToMatchView::Setup(const ChatMessagePacket& packet, std::shared_ptr<GameInfo> gameInfo) {
    _controller = Engine::Ref<FriendlyGameController>(FindController(GameObject()));
    _chatController = Engine::Ref<ChatController>(Engine::Scenes::FindFirst<ChatController>());

    _btn = GetComponent<Engine::Ui::Button>();
    if (auto* btn = _btn.Get()) {
        // Setup runs again on every refresh. Without this, a row set up twice would start two
        // joins and play two clicks for one tap.
        btn->OnClick().RemoveAllListeners();
        Engine::Ref<InviteToMatchView> self(*this);
        btn->OnClick().AddListener(*this, [self] {
            if (auto* row = self.Get()) row->Join();
        });
        btn->OnClick().AddListener(*this, [] { AudioManager::Click(); });
    }

    _packet = packet;
    _gameInfo = std::move(gameInfo);

    const auto* sender = packet.Sender ? &*packet.Sender : nullptr;
    if (sender)
        if (auto* view = avatar.Get()) view->Setup(sender->Details.Avatar, sender->Details.AvatarCover);
    if (auto* name = usernameText.Get()) name->SetPlainText(sender ? sender->Username : std::string());

    // Disabled first, so a message without a match, or with a match in any status but Pending,
    // can't be tapped. A row whose match has started since the last Setup loses its button here
    // too.
    if (auto* btn = _btn.Get()) btn->SetInteractable(false);
    if (packet.Match) {
        if (packet.Match->Status == MatchStatus::Pending)
            if (auto* btn = _btn.Get()) btn->SetInteractable(true);
        const char* key = StatusKey(packet.Match->Status);
        if (key && _gameInfo)
            if (auto* text = messageText.Get())
                text->SetText(Engine::L10n::Localization::GetString("Friends_UI", key,
                                                                    _gameInfo->GetLocalizedDisplayName()));
    }
    if (_gameInfo)
        if (auto* icon = gameIcon.Get()) icon->SetSprite(_gameInfo->Icon());
}

void InviteToMatchView::Join() {
    if (!_packet || !_gameInfo) return;
    // JoinFlow is static and takes everything by value, so it never touches this row's fields
    // after it suspends, when the row may be gone.
    auto flow =
        JoinFlow(Engine::Ref<InviteToMatchView>(*this), _chatController, _controller, *_packet, _gameInfo);
    // The join goes on with the panel's controller, also when the row itself goes meanwhile.
    if (auto* controller = _controller.Get())
        Engine::StartFlow(*controller, std::move(flow));
    else
        Engine::StartFlow(*this, std::move(flow));
}

Engine::Task<> InviteToMatchView::JoinFlow(Engine::Ref<InviteToMatchView> row,
                                           Engine::Ref<ChatController> chat,
                                           Engine::Ref<FriendlyGameController> controller,
                                           ChatMessagePacket packet, std::shared_ptr<GameInfo> gameInfo) {
    // Stays empty until the callback delivers a message. Flow and callback share ownership, so the
    // slot outlives whichever of them ends first.
    auto fresh = std::make_shared<std::optional<ChatMessagePacket>>();
    if (auto* hub = chat.Get()) {
        std::function<void(const ChatMessagePacket&)> onUpdate =
            [row, fresh, gameInfo](const ChatMessagePacket& message) {
                *fresh = message;
                if (auto* r = row.Get()) r->Setup(message, gameInfo);
            };
        auto update = hub->UpdateMessage(packet, std::move(onUpdate));
        co_await update;
    }
    // Without a chat controller or a delivered update, the message the row showed at the tap
    // decides. If that one said Pending but the fresh one says InProgress, Setup has already
    // disabled the button and the flow ends here without joining.
    const ChatMessagePacket& current = *fresh ? **fresh : packet;
    if (!current.Match || current.Match->Status != MatchStatus::Pending) co_return;
    if (auto* c = controller.Get()) c->JoinGame(current.Match->Id, gameInfo);
}
