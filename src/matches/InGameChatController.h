#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "network/socket/MatchModels.h"

#include <memory>
#include <string>

namespace Game::Network::Socket {
class SocketHandler;
}

class GameManagerBase;
class InGameChatView;

// The in-match chat: shows its view only while the scene's match has an id, sends the player's lines to the
// match and adds every line the server relays, the player's own included.
class InGameChatController : public Engine::Behaviour {
public:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnChatMessage(const Game::Network::Socket::Match::Models::InGameChatMessagePacket& packet);
    // Nothing without a match id. The line is not shown here: it shows when the server relays it.
    void SendMessage(const std::string& text);

private:
    std::string MatchId() const;
    Engine::Ref<InGameChatView> _view;
    Engine::Ref<GameManagerBase> _gameManager;
    std::weak_ptr<Game::Network::Socket::SocketHandler> _socket;
    Engine::Subscription _subscription;
};
