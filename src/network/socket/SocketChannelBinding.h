#pragma once
// The part of SocketChannel that reads packets: included by the .cpp files that build sockets, so that the
// JSON library stays out of the headers that only name the channels.
#include "engine/core/UnhandledErrors.h"
#include "engine/json/Json.h"
#include "engine/net/ISocketIoClient.h"
#include "network/socket/SocketChannel.h"

#include <optional>
#include <utility>

namespace Game::Network::Socket {

template <class P>
SocketChannel<P>::SocketChannel(Engine::Net::ISocketIoClient& connection, std::string name,
                                std::string receivedLine, std::string emittedLine)
    : _core(std::make_shared<Core>()) {
    _core->name = std::move(name);
    _core->receivedLine = std::move(receivedLine);
    _core->emittedLine = std::move(emittedLine);
    _core->describe = [](const P& packet) -> std::string {
        if constexpr (requires { P::TYPE_NAME; })
            return P::TYPE_NAME;
        else
            return Engine::Json::ToText(packet);
    };
    std::weak_ptr<Core> weak = _core;
    connection.On(_core->name, [weak](const Engine::Json::Value& payload) {
        auto core = weak.lock();
        if (!core) return;
        std::optional<P> packet;
        try {
            packet = Engine::Json::FromJson<P>(payload);
        } catch (...) {
            Engine::UnhandledErrors::Report("socket event \"" + core->name + "\"", std::current_exception());
            return;
        }
        Raise(*core, core->receivedLine, *packet);
    });
}

} // namespace Game::Network::Socket
