/*
 * Translates between typed line packets and the JSON payloads of one socket event. Subscribe wraps
 * the handler in a decoder, and EmitOnLineAdded encodes a packet and raises it under the same
 * event name, so a line raised locally is decoded again before a handler gets it. Unsubscribe
 * needs the subscription that Subscribe returned.
 */
#include "games/dots_and_boxes/LineChannel.h"
#include "foundation/LoggerManager.h"
#include "network/socket/SocketHandler.h"

namespace Games::DotsAndBoxes::LineChannel {

namespace {
const std::string EVENT = "dot-and-box:add-line";
} // namespace

Engine::Subscription Subscribe(Game::Network::Socket::SocketHandler& socket, const Engine::Object& owner,
                               std::function<void(const AddLinePacket&)> handler) {
    return socket.DotsAndBoxesSocket().On(EVENT).Add(
        owner, [handler = std::move(handler)](const Engine::Json::Value& payload) {
            AddLinePacket packet;
            // Only the decoding is inside the try, so an exception thrown by the handler itself is
            // not taken for an unreadable payload.
            try {
                packet = Engine::Json::FromJson<AddLinePacket>(payload);
            } catch (const std::exception& e) {
                if (Logger::LoggerManager::HasInstance())
                    Logger::LoggerManager::Instance().LogNetworkError(
                        "DotsAndBoxesSocket:: OnAddLine:: The line does not read as a line and is ignored (" +
                        std::string(e.what()) + "). Data: " + Engine::Json::Dump(payload));
                // Leaves whether or not a logger exists; otherwise the handler would get an empty
                // or half-filled packet.
                return;
            }
            handler(packet);
        });
}

void Unsubscribe(Game::Network::Socket::SocketHandler& socket, Engine::Subscription subscription) {
    socket.DotsAndBoxesSocket().On(EVENT).Remove(subscription);
}

void EmitOnLineAdded(Game::Network::Socket::SocketHandler& socket, const AddLinePacket& packet) {
    if (Logger::LoggerManager::HasInstance())
        Logger::LoggerManager::Instance().LogNetworkInfo("DotsAndBoxesSocket:: EmitOnAddLine:: Line add emitted. Data: " +
                                                         packet.ToString());
    socket.DotsAndBoxesSocket().Raise(EVENT, Engine::Json::ToJson(packet));
}

} // namespace Games::DotsAndBoxes::LineChannel
