#pragma once
#include "network/socket/SocketChannel.h"

#include <memory>
#include <string>

// Only named here: the packets (network/socket/MatchModels.h, social/ChatModels.h) and the game sockets
// (games/<game>/<Game>Socket.h) are included by the files that use them.
namespace Game::Network::Socket::Match::Models {
struct UserLeavePacket;
struct MatchStartPacket;
struct MatchEndPacket;
struct UserTurnPacket;
struct InGameChatMessagePacket;
struct DeleteMessageResponse;
} // namespace Game::Network::Socket::Match::Models
namespace Game::Network::Rest::Services::Chat::Models {
struct ChatMessagePacket;
}
namespace Game::Network::Socket::Games::Ludo {
struct LudoSocket;
}
namespace Game::Network::Socket::Games::SnakeLadder {
struct SnakeLadderSocket;
}
namespace Game::Network::Socket::Games::Morabaraba {
struct MorabarabaSocket;
}
namespace Game::Network::Socket::Games::DotsAndBoxes {
struct DotsAndBoxesSocket;
}
namespace Game::Network::Socket::Games::Esmfamil {
struct EsmfamilSocket;
}

namespace Game::Network::Socket {

// The one Socket.IO connection to the game server. It only listens: each event is a typed channel that
// reads its packet and re-raises it. Held by shared_ptr; every handler bound on the connection holds a weak
// reference to what it raises.
class SocketHandler : public std::enable_shared_from_this<SocketHandler> {
public:
    // Opens the connection to address; every handshake carries the saved access token.
    static std::shared_ptr<SocketHandler> Create(const std::string& address);
    ~SocketHandler();

    void Close();
    bool IsConnected() const { return _isConnected; }
    void EmitOnTurnChanged(const Match::Models::UserTurnPacket& packet);

private:
    // declared before the channels, which bind on it as they are built
    std::shared_ptr<Engine::Net::ISocketIoClient> _connection;

public:
    SocketChannel<Match::Models::UserLeavePacket> OnLeaveUser;
    SocketChannel<Match::Models::MatchStartPacket> OnMatchStart;
    SocketChannel<Match::Models::MatchEndPacket> OnMatchEnd;
    SocketChannel<Match::Models::UserTurnPacket> OnTurnChange;
    SocketChannel<Match::Models::InGameChatMessagePacket> OnInGameChatMessage;
    SocketChannel<Rest::Services::Chat::Models::ChatMessagePacket> OnChatMessage;
    SocketChannel<Match::Models::DeleteMessageResponse> OnChatDeleteMessage;

    Games::Morabaraba::MorabarabaSocket& MorabarabaSocket() { return *_morabaraba; }
    Games::DotsAndBoxes::DotsAndBoxesSocket& DotsAndBoxesSocket() { return *_dotsAndBoxes; }
    Games::Esmfamil::EsmfamilSocket& EsmfamilSocket() { return *_esmfamil; }
    Games::SnakeLadder::SnakeLadderSocket& SnakeLadderSocket() { return *_snakeLadder; }
    Games::Ludo::LudoSocket& LudoSocket() { return *_ludo; }

private:
    explicit SocketHandler(const std::string& address);
    void SetUp();

    bool _isConnected = false;
    bool _closed = false;
    std::unique_ptr<Games::Morabaraba::MorabarabaSocket> _morabaraba;
    std::unique_ptr<Games::DotsAndBoxes::DotsAndBoxesSocket> _dotsAndBoxes;
    std::unique_ptr<Games::Esmfamil::EsmfamilSocket> _esmfamil;
    std::unique_ptr<Games::SnakeLadder::SnakeLadderSocket> _snakeLadder;
    std::unique_ptr<Games::Ludo::LudoSocket> _ludo;
};

} // namespace Game::Network::Socket
