#pragma once
#include "engine/core/Event.h"
#include "engine/net/ISocketIoClient.h"
#include "games/esmfamil/EsmfamilModels.h"

#include <memory>

namespace Game::Network::Socket::Games::Esmfamil {

// Esm-Famil's four round events on the shared connection, re-raised as typed events. The game has no bot
// matches, so nothing is ever raised on the phone. Every event writes its network-info line first; a
// packet that does not fit its type is written as a network warning and raised to nobody.
class EsmfamilSocket {
public:
    explicit EsmfamilSocket(Engine::Net::ISocketIoClient& connection);
    EsmfamilSocket(const EsmfamilSocket&) = delete;
    EsmfamilSocket& operator=(const EsmfamilSocket&) = delete;

    Engine::Event<const Models::StartRoundPacket&>& OnStartRound() { return _events->startRound; }
    Engine::Event<const Models::StartVotingPacket&>& OnStartVoting() { return _events->startVoting; }
    Engine::Event<const Models::RoundResultPacket&>& OnRoundResults() { return _events->roundResults; }
    Engine::Event<const Models::GetAnswersFromClientsPacket&>& GetAnswers() { return _events->getAnswers; }

    // The handlers of "esm-famil:start-round", "esm-famil:start-voting", "esm-famil:round-results" and
    // "esm-famil:get-answers-from-clients".
    void OnRoundStarted(const Models::StartRoundPacket& packet) { RoundStarted(*_events, packet); }
    void OnVotingStarted(const Models::StartVotingPacket& packet) { VotingStarted(*_events, packet); }
    void OnResults(const Models::RoundResultPacket& packet) { Results(*_events, packet); }
    void GetAnswersFromClient(const Models::GetAnswersFromClientsPacket& packet) {
        AnswersAsked(*_events, packet);
    }

private:
    // The events live in a shared block, so that a handler bound on the connection never outlives them.
    struct Events {
        Engine::Event<const Models::StartRoundPacket&> startRound;
        Engine::Event<const Models::StartVotingPacket&> startVoting;
        Engine::Event<const Models::RoundResultPacket&> roundResults;
        Engine::Event<const Models::GetAnswersFromClientsPacket&> getAnswers;
    };
    static void RoundStarted(Events& events, const Models::StartRoundPacket& packet);
    static void VotingStarted(Events& events, const Models::StartVotingPacket& packet);
    static void Results(Events& events, const Models::RoundResultPacket& packet);
    static void AnswersAsked(Events& events, const Models::GetAnswersFromClientsPacket& packet);

    std::shared_ptr<Events> _events;
};

} // namespace Game::Network::Socket::Games::Esmfamil
