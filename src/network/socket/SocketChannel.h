#pragma once
#include "engine/core/Event.h"
#include "foundation/Log.h"

#include <memory>
#include <string>

namespace Engine::Net {
class ISocketIoClient;
}

namespace Game::Network::Socket {

// One server event on the shared connection, read into its packet type P and raised as a typed event.
// - Received: the event's first argument is read into P. A packet that does not fit is reported as an error
//   naming the event, and raises nothing; one that fits writes the received line, then raises.
// - Emitted: a bot match raises the same event on the phone with Emit, which writes the emitted line first
//   (the received line for a channel that was given none).
// - A line is its prefix followed by the packet as JSON text, or by P::TYPE_NAME for a packet that declares
//   one; it is built only while network-info logging is on.
// - Subscribers are called in the order they were added; Remove stops one (Engine::Event's rules).
// - The event lives in a shared block that the connection's handler holds weakly, so the handler never
//   outlives it: an event arriving after the channel is gone reaches nobody and writes nothing.
//
// This header only names the packet types. The constructor, which reads packets, is defined in
// SocketChannelBinding.h: the .cpp that builds a socket includes that one.
template <class P>
class SocketChannel {
public:
    using Packet = P;
    using Handler = typename Engine::Event<const P&>::Handler;

    SocketChannel(Engine::Net::ISocketIoClient& connection, std::string name, std::string receivedLine,
                  std::string emittedLine = {});
    SocketChannel(const SocketChannel&) = delete;
    SocketChannel& operator=(const SocketChannel&) = delete;

    Engine::Subscription Add(Handler fn) { return _core->event.Add(std::move(fn)); }
    Engine::Subscription Add(const Engine::Object& owner, Handler fn) {
        return _core->event.Add(owner, std::move(fn));
    }
    template <class T>
    Engine::Subscription Add(const std::shared_ptr<T>& owner, Handler fn) {
        return _core->event.Add(owner, std::move(fn));
    }
    void Remove(Engine::Subscription subscription) { _core->event.Remove(subscription); }
    bool HasSubscribers() const { return _core->event.HasSubscribers(); }
    size_t Count() const { return _core->event.Count(); }

    // The local raise of a bot match: the emitted line, then the subscribers, as if the server had sent it.
    void Emit(const P& packet) const {
        Raise(*_core, _core->emittedLine.empty() ? _core->receivedLine : _core->emittedLine, packet);
    }

    const std::string& Name() const { return _core->name; }

private:
    struct Core {
        Engine::Event<const P&> event;
        std::string name;
        std::string receivedLine;
        std::string emittedLine;
        std::string (*describe)(const P&) = nullptr; // the packet as its lines show it
    };

    static void Raise(const Core& core, const std::string& prefix, const P& packet) {
        if (Logger::Log::IsOn(Logger::Log::Level::NetworkInfo))
            Logger::Log::Write(Logger::Log::Level::NetworkInfo, prefix + core.describe(packet));
        core.event.Raise(packet);
    }

    std::shared_ptr<Core> _core;
};

} // namespace Game::Network::Socket
