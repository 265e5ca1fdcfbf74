/*
 * Connects the match chat's view to the network. Incoming packets come from the socket event and
 * go straight to the view, while outgoing lines go over REST through the matches service. The id
 * held by the scene's game manager decides whether the view is shown and whether a line can be
 * sent.
 */
#include "matches/InGameChatController.h"
#include "matches/GameManagerBase.h"
#include "matches/InGameChatView.h"
#include "matches/MatchesService.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"
#include "network/socket/SocketHandler.h"

using Game::Network::NetworkClient;
using Game::Network::Socket::Match::Models::InGameChatMessagePacket;

void InGameChatController::Start() {
    _view = GetComponent<InGameChatView>();
    if (auto* view = _view.Get()) view->Init(*this);
    _gameManager = Engine::Scenes::FindFirst<GameManagerBase>();
    if (!NetworkClient::HasInstance()) return;
    if (auto socket = NetworkClient::Instance().SocketHandler()) {
        // Kept weak, so that OnDestroy unsubscribes from this same socket if it still exists and
        // does not prolong its life.
        _socket = socket;
        Engine::Ref<InGameChatController> self(*this);
        _subscription = socket->OnInGameChatMessage.Add(*this, [self](const InGameChatMessagePacket& packet) {
            if (auto* controller = self.Get()) controller->OnChatMessage(packet);
        });
    }
}

void InGameChatController::Update() {
    auto* view = _view.Get();
    if (!view) return;
    // Checked every frame, so the view follows the id when it appears or is cleared; comparing
    // with the view's state first avoids switching it again each time.
    const bool hasMatch = !MatchId().empty();
    if (!hasMatch && view->IsViewBaseActive())
        view->DeactivateViewBase();
    else if (hasMatch && !view->IsViewBaseActive())
        view->ActivateViewBase();
}

void InGameChatController::OnDestroy() {
    if (auto socket = _socket.lock()) socket->OnInGameChatMessage.Remove(_subscription);
}

void InGameChatController::OnChatMessage(const InGameChatMessagePacket& packet) {
    if (auto* view = _view.Get()) view->AddMessageInstance(packet);
}

void InGameChatController::SendMessage(const std::string& text) {
    const std::string matchId = MatchId();
    if (matchId.empty() || !NetworkClient::HasInstance()) return;
    if (auto handler = NetworkClient::Instance().ServiceHandler())
        Engine::StartFlow(handler->MatchesService().SendMessage(matchId, text));
}

// A scene without a game manager counts as having no match.
std::string InGameChatController::MatchId() const {
    auto* manager = _gameManager.Get();
    return manager ? manager->MatchId() : std::string();
}
