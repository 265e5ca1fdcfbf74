#pragma once
#include "engine/core/Event.h"
#include "engine/net/ISocketIoClient.h"
#include "games/ludo/LudoSocket.h"
#include "games/shared/GameChannels.h"
#include "network/socket/MatchModels.h"
#include "social/ChatModels.h"

#include <memory>
#include <string>

namespace Game::Network::Socket {

// The one Socket.IO connection to the game server. It only listens: each event is read into its packet and
// re-raised as a typed event. Held by shared_ptr; every handler bound on the connection holds a weak one.
class SocketHandler : public std::enable_shared_from_this<SocketHandler> {
public:
    // Opens the connection to address; every handshake carries the saved access token.
    static std::shared_ptr<SocketHandler> Create(const std::string& address);
    ~SocketHandler();

    void Close();
    bool IsConnected() const { return _isConnected; }
    void EmitOnTurnChanged(const Match::Models::UserTurnPacket& packet);

    Engine::Event<const Match::Models::UserLeavePacket&> OnLeaveUser;
    Engine::Event<const Match::Models::MatchStartPacket&> OnMatchStart;
    Engine::Event<const Match::Models::MatchEndPacket&> OnMatchEnd;
    Engine::Event<const Match::Models::UserTurnPacket&> OnTurnChange;
    Engine::Event<const Match::Models::InGameChatMessagePacket&> OnInGameChatMessage;
    Engine::Event<const Rest::Services::Chat::Models::ChatMessagePacket&> OnChatMessage;
    Engine::Event<const Match::Models::DeleteMessageResponse&> OnChatDeleteMessage;

    Games::Morabaraba::MorabarabaSocket& MorabarabaSocket() { return *_morabaraba; }
    Games::DotsAndBoxes::DotsAndBoxesSocket& DotsAndBoxesSocket() { return *_dotsAndBoxes; }
    Games::Esmfamil::EsmfamilSocket& EsmfamilSocket() { return *_esmfamil; }
    Games::SnakeLadder::SnakeLadderSocket& SnakeLadderSocket() { return *_snakeLadder; }
    Games::Ludo::LudoSocket& LudoSocket() { return *_ludo; }

private:
    SocketHandler() = default;
    void SetUp(const std::string& address);
    template <class P>
    void Bind(const std::string& event, const std::string& logPrefix,
              Engine::Event<const P&> SocketHandler::*target);

    std::shared_ptr<Engine::Net::ISocketIoClient> _connection;
    bool _isConnected = false;
    bool _closed = false;
    std::unique_ptr<Games::Morabaraba::MorabarabaSocket> _morabaraba;
    std::unique_ptr<Games::DotsAndBoxes::DotsAndBoxesSocket> _dotsAndBoxes;
    std::unique_ptr<Games::Esmfamil::EsmfamilSocket> _esmfamil;
    std::unique_ptr<Games::SnakeLadder::SnakeLadderSocket> _snakeLadder;
    std::unique_ptr<Games::Ludo::LudoSocket> _ludo;
};

} // namespace Game::Network::Socket
