/*
 * Passes socket events on to local subscribers through a map of events keyed by name. The
 * constructor binds one connection handler per name, and both those handlers and Raise end in the
 * same map entry, so subscribers cannot tell a local event from a relayed one.
 */
#include "games/shared/GameChannels.h"
#include "foundation/LoggerManager.h"

namespace Game::Network::Socket::Games {

GameChannel::GameChannel(Engine::Net::ISocketIoClient& connection, std::string logName,
                         std::vector<std::string> events)
    : _logName(std::move(logName)), _events(std::move(events)),
      _channels(std::make_shared<std::map<std::string, Engine::Event<const Engine::Json::Value&>>>()) {
    for (auto& e : _events) {
        (*_channels)[e];
        std::weak_ptr<std::map<std::string, Engine::Event<const Engine::Json::Value&>>> weak = _channels;
        connection.On(e, [weak, e, name = _logName](const Engine::Json::Value& payload) {
            // Holding the map for the whole call keeps it alive even if a subscriber destroys the
            // channel meanwhile.
            auto channels = weak.lock();
            if (!channels) return;
            if (Logger::LoggerManager::HasInstance())
                Logger::LoggerManager::Instance().LogNetworkInfo(name + ":: " + e +
                                                                 ":: Data: " + Engine::Json::Dump(payload));
            (*channels)[e].Raise(payload);
        });
    }
}

Engine::Event<const Engine::Json::Value&>& GameChannel::On(const std::string& event) {
    // An unlisted name gets a new entry that only Raise can fire. Later insertions leave the
    // returned reference valid.
    return (*_channels)[event];
}

void GameChannel::Raise(const std::string& event, const Engine::Json::Value& payload) {
    (*_channels)[event].Raise(payload);
}

} // namespace Game::Network::Socket::Games
