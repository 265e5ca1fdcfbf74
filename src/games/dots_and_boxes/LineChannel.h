#pragma once
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "games/dots_and_boxes/DotsAndBoxesPackets.h"

#include <functional>

namespace Game::Network::Socket {
class SocketHandler;
}

namespace Games::DotsAndBoxes {

// The game's one move event, "dot-and-box:add-line", on the socket handler's channel, typed: a payload
// that does not read as a line packet is reported as a network error and raised to nobody.
namespace LineChannel {
using AddLinePacket = Game::Network::Socket::Games::DotsAndBoxes::Models::AddLinePacket;

Engine::Subscription Subscribe(Game::Network::Socket::SocketHandler& socket, const Engine::Object& owner,
                               std::function<void(const AddLinePacket&)> handler);
void Unsubscribe(Game::Network::Socket::SocketHandler& socket, Engine::Subscription subscription);
// Raises the line on the phone, as a bot match does; nothing is sent to the server.
void EmitOnLineAdded(Game::Network::Socket::SocketHandler& socket, const AddLinePacket& packet);
} // namespace LineChannel

} // namespace Games::DotsAndBoxes
