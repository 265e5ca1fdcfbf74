#include "network/socket/SocketHandler.h"
#include "engine/platform/Platform.h"
#include "foundation/LoggerManager.h"
#include "foundation/SaveManager.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"
#include "social/ChatService.h"

namespace Game::Network::Socket {

namespace {
Logger::LoggerManager* Log() {
    return Logger::LoggerManager::HasInstance() ? &Logger::LoggerManager::Instance() : nullptr;
}
} // namespace

bool Match::Models::IsSavedUserId(const std::string& id) {
    return SaveManager::HasKey("user_id") && SaveManager::Get<std::string>("user_id") == id;
}

std::shared_ptr<SocketHandler> SocketHandler::Create(const std::string& address) {
    std::shared_ptr<SocketHandler> h(new SocketHandler());
    h->SetUp(address);
    return h;
}

SocketHandler::~SocketHandler() {
    Close();
}

void SocketHandler::Close() {
    if (_closed) return;
    _closed = true;
    _isConnected = false;
    if (_connection) _connection->Close();
}

template <class P>
void SocketHandler::Bind(const std::string& event, const std::string& logPrefix,
                         Engine::Event<const P&> SocketHandler::*target) {
    std::weak_ptr<SocketHandler> weak = weak_from_this();
    _connection->On(event, [weak, logPrefix, target](const Engine::Json::Value& payload) {
        auto self = weak.lock();
        if (!self || self->_closed) return;
        P packet = Engine::Json::FromJson<P>(payload); // a malformed packet ends here, reported
        if (auto* log = Log()) log->LogNetworkInfo(logPrefix + Engine::Json::ToText(packet));
        ((*self).*target).Raise(packet);
    });
}

void SocketHandler::SetUp(const std::string& address) {
    // The connection: WebSocket only, not opened until every handler is bound, reconnecting on its own.
    _connection = Engine::Platform::CreateSocket(address);
    _connection->SetHeaderProvider([] {
        Engine::Net::HttpHeaders headers;
        // the token is read afresh at every handshake, so a reconnection after a refresh sends the new one
        headers.emplace_back("authorization", Rest::ServiceHandler::AccessToken().value_or(""));
        return headers;
    });
    std::weak_ptr<SocketHandler> weak = weak_from_this();
    _connection->OnConnect([weak](const std::string& sid) {
        auto self = weak.lock();
        if (!self || self->_closed) return;
        self->_isConnected = true;
        if (auto* log = Log()) log->LogNetworkInfo("Socket connected! Sid: " + sid);
        if (Network::NetworkClient::HasInstance()) {
            if (auto handler = Network::NetworkClient::Instance().ServiceHandler())
                Engine::StartFlow(handler->ChatService().Subscribe());
        }
    });
    _connection->OnDisconnect([weak] {
        auto self = weak.lock();
        if (!self) return;
        self->_isConnected = false;
        if (auto* log = Log()) log->LogNetworkInfo("Socket disconnected!");
    });
    _connection->OnError([](const std::string& text) {
        if (auto* log = Log()) log->LogNetworkError(text);
    });
    _connection->OnReconnecting([](int) {
        if (auto* log = Log()) log->LogNetworkInfo("Socket is reconnecting...");
    });
    using namespace Match::Models;
    Bind<UserLeavePacket>("user-left",
                          "SocketHandler:: OnUserLeaved:: User leaved. Data: ", &SocketHandler::OnLeaveUser);
    Bind<MatchStartPacket>("match-started", "SocketHandler:: OnMatchStarted:: Match started. Data: ",
                           &SocketHandler::OnMatchStart);
    Bind<MatchEndPacket>("match-ended",
                         "SocketHander:: OnMatchEnded:: Match ended! Data: ", &SocketHandler::OnMatchEnd);
    Bind<UserTurnPacket>("change-turn-user", "SocketHandler:: OnTurnChanged:: Turn changed. Data: ",
                         &SocketHandler::OnTurnChange);
    Bind<InGameChatMessagePacket>("send-chat-message",
                                  "In game chat message camed. Data: ", &SocketHandler::OnInGameChatMessage);
    Bind<Rest::Services::Chat::Models::ChatMessagePacket>(
        "chat-message", "Chat message camed. Data: ", &SocketHandler::OnChatMessage);
    Bind<DeleteMessageResponse>("chat-delete-message",
                                "Chat message deleted. Data: ", &SocketHandler::OnChatDeleteMessage);

    _morabaraba = std::make_unique<Games::Morabaraba::MorabarabaSocket>(*_connection);
    _dotsAndBoxes = std::make_unique<Games::DotsAndBoxes::DotsAndBoxesSocket>(*_connection);
    _esmfamil = std::make_unique<Games::Esmfamil::EsmfamilSocket>(*_connection);
    _snakeLadder = std::make_unique<Games::SnakeLadder::SnakeLadderSocket>(*_connection);
    _ludo = std::make_unique<Games::Ludo::LudoSocket>(*_connection);

    _connection->Open();
}

void SocketHandler::EmitOnTurnChanged(const Match::Models::UserTurnPacket& packet) {
    if (auto* log = Log())
        log->LogNetworkInfo("SocketHandler:: EmitOnTurnChanged:: Turn change emitted. Data: " +
                            Engine::Json::ToText(packet));
    OnTurnChange.Raise(packet);
}

} // namespace Game::Network::Socket
