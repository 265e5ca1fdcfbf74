#pragma once
// The network's one I/O context, run by the main thread's own wait (MainThread). Included only by the
// translation units that do the I/O.
#include <boost/asio/io_context.hpp>

#include <chrono>
#include <functional>

namespace Engine::Net {

class MainIo {
public:
    // Made, and installed as the main thread's waiter, on first use; it lives as long as the process, so
    // that handlers still queued when a client goes away can run (and find it closed) later.
    static boost::asio::io_context& Context();
    // Runs the context on this thread until done() or the deadline; false when the deadline came first
    // or when it cannot run here (called from inside one of its own handlers).
    static bool RunUntil(const std::function<bool()>& done, std::chrono::steady_clock::time_point deadline);
};

} // namespace Engine::Net
