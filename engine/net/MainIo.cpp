#include "engine/net/MainIo.h"

#include "engine/core/Console.h"
#include "engine/core/MainThread.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>

#include <atomic>
#include <map>
#include <memory>
#include <unistd.h>

namespace Engine::Net {
namespace {

namespace asio = boost::asio;

class Waiter final : public IMainThreadWaiter {
public:
    Waiter() : _io(1), _work(_io.get_executor()) {}

    asio::io_context& Io() { return _io; }

    void Poll() override {
        if (_running) return; // from inside a handler
        Guarded([this] { PollSome(); });
    }

    void WaitUntil(std::chrono::steady_clock::time_point deadline) override {
        if (_running) return;
        // A wake-up that came before this wait ends it at once.
        if (_woken.exchange(false)) {
            Poll();
            return;
        }
        Guarded([&] {
            // run_one_until wakes at least once a second; with no deadline there is no need to
            const std::size_t ran =
                deadline == std::chrono::steady_clock::time_point::max() ? _io.run_one() : _io.run_one_until(deadline);
            // Once a completion has queued a job (a socket event), the job runs first, in the drain that
            // follows; the rest of what is ready waits for that drain's poll.
            if (ran > 0) PollSome(/*untilJob=*/true);
        });
        _woken.store(false);
    }

    void Wake() override {
        // One queued no-op is enough to end a wait; more would only wake later waits for nothing.
        if (_woken.exchange(true)) return;
        asio::post(_io, [] {});
    }

    bool WatchReadable(int fd, std::function<void()> ready) override {
        if (_running) return false;
        auto& input = _inputs[fd];
        if (!input) {
            const int copy = dup(fd);
            if (copy < 0) {
                _inputs.erase(fd);
                return false;
            }
            input = std::make_unique<asio::posix::stream_descriptor>(_io, copy);
        }
        // epoll refuses regular files; they are always readable, and the wait ends at once with an error.
        input->async_wait(asio::posix::stream_descriptor::wait_read,
                          [ready = std::move(ready)](const boost::system::error_code& error) {
                              if (error == asio::error::operation_aborted) return;
                              ready();
                          });
        return true;
    }

    void ForgetReadable(int fd) override {
        // closing the copy cancels its wait, whose handler then sees operation_aborted
        _inputs.erase(fd);
    }

    bool RunUntil(const std::function<bool()>& done, std::chrono::steady_clock::time_point deadline) {
        if (_running) return done();
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            Guarded([&] { _io.run_one_until(deadline); });
        }
        return true;
    }

private:
    // What is ready, within bounds: a stream that never pauses must not hold up the frames. With untilJob,
    // no more once the main thread has a job.
    void PollSome(bool untilJob = false) {
        for (int i = 0; i < kMaxHandlersPerPoll; ++i) {
            if (untilJob && MainThread::HasPending()) return;
            if (_io.poll_one() == 0) return;
        }
    }

    static constexpr int kMaxHandlersPerPoll = 1000;

    template <class F>
    void Guarded(F&& f) {
        _running = true;
        try {
            f();
        } catch (const std::exception& e) {
            Console::Error(std::string("Unhandled exception in network completion: ") + e.what());
        } catch (...) {
            Console::Error("Unhandled exception in network completion: a non-standard exception");
        }
        _running = false;
        if (_io.stopped()) _io.restart();
    }

    asio::io_context _io;
    asio::executor_work_guard<asio::io_context::executor_type> _work;
    std::atomic<bool> _woken{false};
    bool _running = false; // main thread
    std::map<int, std::unique_ptr<asio::posix::stream_descriptor>> _inputs; // by the watched descriptor
};

Waiter& TheWaiter() {
    // Never destroyed: queued handlers may hold clients' last state until the process ends.
    static Waiter* waiter = [] {
        auto* w = new Waiter();
        MainThread::SetWaiter(w);
        return w;
    }();
    return *waiter;
}

} // namespace

asio::io_context& MainIo::Context() {
    return TheWaiter().Io();
}

bool MainIo::RunUntil(const std::function<bool()>& done, std::chrono::steady_clock::time_point deadline) {
    return TheWaiter().RunUntil(done, deadline);
}

} // namespace Engine::Net
