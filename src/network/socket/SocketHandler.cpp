/*
 * Owns the game's single socket connection and turns its events into typed channels. The
 * constructor creates the connection and binds the channels and the five game sockets on it; SetUp
 * then adds the connection callbacks and opens it, so no event can arrive before its channel
 * exists. From there a server event goes through its channel to the subscribers, while connect and
 * disconnect callbacks keep the connected flag and start the chat subscription. Close ends this
 * for good: a closed handler ignores later connects.
 */
#include "network/socket/SocketHandler.h"
#include "engine/net/ISocketIoClient.h"
#include "engine/platform/Platform.h"
#include "foundation/Log.h"
#include "foundation/SaveManager.h"
#include "games/dots_and_boxes/DotsAndBoxesSocket.h"
#include "games/esmfamil/EsmfamilSocket.h"
#include "games/ludo/LudoSocket.h"
#include "games/morabaraba/MorabarabaSocket.h"
#include "games/snakes_and_ladders/SnakeLadderSocket.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"
#include "network/socket/MatchModels.h"
#include "network/socket/SocketChannelBinding.h"
#include "social/ChatModels.h"
#include "social/ChatService.h"

namespace Game::Network::Socket {

// The key is checked before it is read, so with no saved user every id gives false, even an empty
// one.
bool Match::Models::IsSavedUserId(const std::string& id) {
    return SaveManager::HasKey("user_id") && SaveManager::Get<std::string>("user_id") == id;
}

// Two steps, because weak_from_this gives an empty pointer until a shared_ptr owns the object;
// calling SetUp from the constructor would leave the callbacks unable to reach the handler. The
// constructor is private, so make_shared can't be used.
std::shared_ptr<SocketHandler> SocketHandler::Create(const std::string& address) {
    std::shared_ptr<SocketHandler> h(new SocketHandler(address));
    h->SetUp();
    return h;
}

// The connection: WebSocket only, not opened until every handler is bound, reconnecting on its own.
SocketHandler::SocketHandler(const std::string& address)
    : _connection(Engine::Platform::CreateSocket(address)),
      OnLeaveUser(*_connection, "user-left", "SocketHandler:: OnUserLeaved:: User leaved. Data: "),
      OnMatchStart(*_connection, "match-started", "SocketHandler:: OnMatchStarted:: Match started. Data: "),
      OnMatchEnd(*_connection, "match-ended", "SocketHander:: OnMatchEnded:: Match ended! Data: "),
      OnTurnChange(*_connection, "change-turn-user", "SocketHandler:: OnTurnChanged:: Turn changed. Data: ",
                   "SocketHandler:: EmitOnTurnChanged:: Turn change emitted. Data: "),
      OnInGameChatMessage(*_connection, "send-chat-message", "In game chat message camed. Data: "),
      OnChatMessage(*_connection, "chat-message", "Chat message camed. Data: "),
      OnChatDeleteMessage(*_connection, "chat-delete-message", "Chat message deleted. Data: "),
      _morabaraba(std::make_unique<Games::Morabaraba::MorabarabaSocket>(*_connection)),
      _dotsAndBoxes(std::make_unique<Games::DotsAndBoxes::DotsAndBoxesSocket>(*_connection)),
      _esmfamil(std::make_unique<Games::Esmfamil::EsmfamilSocket>(*_connection)),
      _snakeLadder(std::make_unique<Games::SnakeLadder::SnakeLadderSocket>(*_connection)),
      _ludo(std::make_unique<Games::Ludo::LudoSocket>(*_connection)) {}

// The weak references have already expired here, so a disconnect raised by this Close no longer
// reaches the object.
SocketHandler::~SocketHandler() {
    Close();
}

// Can be called repeatedly; the destructor calls it again after an explicit Close. The flags
// change before the connection is closed, so a callback that runs during the close already sees
// the final state.
void SocketHandler::Close() {
    if (_closed) return;
    _closed = true;
    _isConnected = false;
    if (_connection) _connection->Close();
}

void SocketHandler::SetUp() {
    _connection->SetHeaderProvider([] {
        Engine::Net::HttpHeaders headers;
        // the token is read afresh at every handshake, so a reconnection after a refresh sends the new one
        headers.emplace_back("authorization", Rest::ServiceHandler::AccessToken().value_or(""));
        return headers;
    });
    // A strong reference captured here would form a cycle, handler to connection to callback to
    // handler, and the destructor would never run.
    std::weak_ptr<SocketHandler> weak = weak_from_this();
    _connection->OnConnect([weak](const std::string& sid) {
        auto self = weak.lock();
        // A connect that arrives after Close must neither set the flag again nor start a chat
        // subscription.
        if (!self || self->_closed) return;
        self->_isConnected = true;
        Logger::Log::NetworkInfo("Socket connected! Sid: ", sid);
        // The subscription is started on each connect, reconnections included. Without a client or
        // service handler it is skipped and the socket still counts as connected.
        if (Network::NetworkClient::HasInstance()) {
            if (auto handler = Network::NetworkClient::Instance().ServiceHandler())
                Engine::StartFlow(handler->ChatService().Subscribe());
        }
    });
    _connection->OnDisconnect([weak] {
        auto self = weak.lock();
        if (!self) return;
        self->_isConnected = false;
        Logger::Log::NetworkInfo("Socket disconnected!");
    });
    _connection->OnError([](const std::string& text) { Logger::Log::NetworkError(text); });
    _connection->OnReconnecting([](int) { Logger::Log::NetworkInfo("Socket is reconnecting..."); });
    _connection->Open();
}

// Sends nothing to the server: the packet goes straight to the local subscribers of OnTurnChange.
void SocketHandler::EmitOnTurnChanged(const Match::Models::UserTurnPacket& packet) {
    OnTurnChange.Emit(packet);
}

} // namespace Game::Network::Socket
