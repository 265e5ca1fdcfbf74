#include "games/esmfamil/EsmfamilSocket.h"
#include "engine/json/JsonReadError.h"
#include "foundation/LoggerManager.h"

namespace Game::Network::Socket::Games::Esmfamil {

namespace {

template <class P>
void Raise(const Engine::Event<const P&>& event, const std::string& line, const P& packet) {
    if (Logger::LoggerManager::HasInstance()) Logger::LoggerManager::Instance().LogNetworkInfo(line);
    if (event.HasSubscribers()) event.Raise(packet);
}

// Binds one event of the connection: its first argument read into P, then handed to `raise` while the
// channel lives.
template <class P, class Events>
void Bind(Engine::Net::ISocketIoClient& connection, const std::string& name, const std::string& handler,
          const std::shared_ptr<Events>& events, void (*raise)(Events&, const P&)) {
    std::weak_ptr<Events> weak = events;
    connection.On(name, [weak, raise, handler](const Engine::Json::Value& payload) {
        auto alive = weak.lock();
        if (!alive) return;
        P packet;
        try {
            packet = Engine::Json::FromJson<P>(payload);
        } catch (const Engine::Json::JsonReadError& e) {
            if (Logger::LoggerManager::HasInstance())
                Logger::LoggerManager::Instance().LogNetworkWarning("EsmfamilSocket:: " + handler +
                                                                    ":: Packet not read (" + e.what() +
                                                                    "). Data: " + Engine::Json::Dump(payload));
            return;
        }
        raise(*alive, packet);
    });
}

} // namespace

EsmfamilSocket::EsmfamilSocket(Engine::Net::ISocketIoClient& connection) : _events(std::make_shared<Events>()) {
    Bind<Models::StartRoundPacket>(connection, "esm-famil:start-round", "OnRoundStarted", _events,
                                   &EsmfamilSocket::RoundStarted);
    Bind<Models::StartVotingPacket>(connection, "esm-famil:start-voting", "OnVotingStarted", _events,
                                    &EsmfamilSocket::VotingStarted);
    Bind<Models::RoundResultPacket>(connection, "esm-famil:round-results", "OnResults", _events,
                                    &EsmfamilSocket::Results);
    Bind<Models::GetAnswersFromClientsPacket>(connection, "esm-famil:get-answers-from-clients",
                                              "GetAnswersFromClient", _events, &EsmfamilSocket::AnswersAsked);
}

void EsmfamilSocket::RoundStarted(Events& events, const Models::StartRoundPacket& packet) {
    Raise(events.startRound,
          "EsmfamilSocket:: OnRoundStarted:: Round started. Data: " + Engine::Json::ToText(packet), packet);
}

void EsmfamilSocket::VotingStarted(Events& events, const Models::StartVotingPacket& packet) {
    Raise(events.startVoting,
          "EsmfamilSocket:: OnVotingStarted:: Voting started. Data: " + Engine::Json::ToText(packet), packet);
}

void EsmfamilSocket::Results(Events& events, const Models::RoundResultPacket& packet) {
    Raise(events.roundResults,
          "EsmfamilSocket:: OnResults:: Round results received. Data: " + Engine::Json::ToText(packet), packet);
}

void EsmfamilSocket::AnswersAsked(Events& events, const Models::GetAnswersFromClientsPacket& packet) {
    Raise(events.getAnswers,
          "EsmfamilSocket:: GetAnswersFromClient:: Server asks every client for its answers. Data: " +
              Engine::Json::ToText(packet),
          packet);
}

} // namespace Game::Network::Socket::Games::Esmfamil
