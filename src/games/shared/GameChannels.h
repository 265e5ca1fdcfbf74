#pragma once
#include "engine/core/Event.h"
#include "engine/json/Json.h"
#include "engine/net/ISocketIoClient.h"
#include "games/esmfamil/EsmfamilSocket.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Game::Network::Socket::Games {

// A game's events on the shared connection. Each event's first argument is re-raised to the channel's
// subscribers; a bot match raises the same events locally with Raise.
class GameChannel {
public:
    GameChannel(Engine::Net::ISocketIoClient& connection, std::string logName,
                std::vector<std::string> events);
    virtual ~GameChannel() = default;
    Engine::Event<const Engine::Json::Value&>& On(const std::string& event);
    void Raise(const std::string& event, const Engine::Json::Value& payload);
    const std::vector<std::string>& Events() const { return _events; }

private:
    std::string _logName;
    std::vector<std::string> _events;
    // events live in shared blocks so that a handler bound on the connection never outlives them
    std::shared_ptr<std::map<std::string, Engine::Event<const Engine::Json::Value&>>> _channels;
};

} // namespace Game::Network::Socket::Games

namespace Game::Network::Socket::Games::Morabaraba {
class MorabarabaSocket final : public GameChannel {
public:
    explicit MorabarabaSocket(Engine::Net::ISocketIoClient& c)
        : GameChannel(c, "MorabarabaSocket",
                      {"morabaraba:add-cows", "morabaraba:move-cow", "morabaraba:drop-cow"}) {}
};
} // namespace Game::Network::Socket::Games::Morabaraba
namespace Game::Network::Socket::Games::DotsAndBoxes {
class DotsAndBoxesSocket final : public GameChannel {
public:
    explicit DotsAndBoxesSocket(Engine::Net::ISocketIoClient& c)
        : GameChannel(c, "DotsAndBoxesSocket", {"dot-and-box:add-line"}) {}
};
} // namespace Game::Network::Socket::Games::DotsAndBoxes
namespace Game::Network::Socket::Games::SnakeLadder {
class SnakeLadderSocket final : public GameChannel {
public:
    explicit SnakeLadderSocket(Engine::Net::ISocketIoClient& c)
        : GameChannel(c, "SnakeLadderSocket", {"snake-ladder:move-token", "snake-ladder:roll-dice"}) {}
};
} // namespace Game::Network::Socket::Games::SnakeLadder
