#include "games/ludo/LudoSocket.h"
#include "foundation/LoggerManager.h"

namespace Game::Network::Socket::Games::Ludo {

namespace {

void LogInfo(const std::string& line) {
    if (Logger::LoggerManager::HasInstance()) Logger::LoggerManager::Instance().LogNetworkInfo(line);
}

// Each raise writes its line, then calls the subscribers, if any, in the order they subscribed.
template <class P>
void Raise(const Engine::Event<const P&>& event, const std::string& line, const P& packet) {
    LogInfo(line);
    if (event.HasSubscribers()) event.Raise(packet);
}

// Binds one event of the connection: its first argument read into P (a packet that does not fit ends the
// handler with a reported error and raises nothing), then handed to `raise` while the channel lives.
template <class P, class Events>
void Bind(Engine::Net::ISocketIoClient& connection, const std::string& name,
          const std::shared_ptr<Events>& events, void (*raise)(Events&, const P&)) {
    std::weak_ptr<Events> weak = events;
    connection.On(name, [weak, raise](const Engine::Json::Value& payload) {
        auto alive = weak.lock();
        if (!alive) return;
        P packet = Engine::Json::FromJson<P>(payload);
        raise(*alive, packet);
    });
}

} // namespace

LudoSocket::LudoSocket(Engine::Net::ISocketIoClient& connection) : _events(std::make_shared<Events>()) {
    Bind<Models::MoveTokenPacket>(connection, "ludo:move-token", _events, &LudoSocket::TokenMoved);
    Bind<Models::DiceRollPacket>(connection, "ludo:roll-dice", _events, &LudoSocket::DiceRolled);
    Bind<Models::KnockOffTokenPacket>(connection, "ludo:knock-off-token", _events,
                                      &LudoSocket::TokenKnockedOff);
}

void LudoSocket::TokenMoved(Events& events, const Models::MoveTokenPacket& packet) {
    Raise(events.moveToken, "LudoSocket:: OnTokenMoved:: Token moved. Data: " + Engine::Json::ToText(packet),
          packet);
}

void LudoSocket::EmitOnTokenMoved(const Models::MoveTokenPacket& packet) {
    Raise(_events->moveToken,
          "LudoSocket:: EmitOnTokenMoved:: Token move emitted. Data: " + Engine::Json::ToText(packet),
          packet);
}

void LudoSocket::DiceRolled(Events& events, const Models::DiceRollPacket& packet) {
    Raise(events.rollDice, "LudoSocket:: OnDiceRolled:: Dice rolled. Data: " + Engine::Json::ToText(packet),
          packet);
}

void LudoSocket::EmitOnDiceRolled(const Models::DiceRollPacket& packet) {
    Raise(_events->rollDice,
          "LudoSocket:: EmitOnDiceRolled:: Dice roll emitted. Data: " + Engine::Json::ToText(packet), packet);
}

void LudoSocket::TokenKnockedOff(Events& events, const Models::KnockOffTokenPacket& packet) {
    Raise(events.knockOffToken,
          std::string("LudoSocket:: OnTokenKnockedOff:: Token knocked off. Data: ") +
              Models::KnockOffTokenPacket::TYPE_NAME,
          packet);
}

} // namespace Game::Network::Socket::Games::Ludo
