#pragma once
#include "engine/core/MainThread.h"
#include "engine/core/Task.h"
#include "engine/core/UnhandledErrors.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace Engine::Remote {

enum class AsyncOperationStatus { None, Succeeded, Failed };

// A remote-asset operation that failed; the message says why.
class RemoteAssetError : public std::runtime_error {
public:
    explicit RemoteAssetError(const std::string& what) : std::runtime_error(what) {}
};

template <class R>
class AsyncOperationHandle;

namespace Detail {
struct OperationStateBase {
    virtual ~OperationStateBase() = default;
    // Forgets the callbacks of an operation that will never complete.
    virtual void Drop() = 0;
};

template <class R>
struct OperationState final : OperationStateBase {
    using Stored = std::conditional_t<std::is_void_v<R>, bool, R>;
    AsyncOperationStatus status = AsyncOperationStatus::None;
    bool done = false;
    bool released = false;
    std::string error;
    std::optional<Stored> result;
    std::vector<std::function<void(const AsyncOperationHandle<R>&)>> callbacks;
    void Drop() override { callbacks.clear(); }
};
} // namespace Detail

// The state of a remote-asset operation, shared by every copy of the handle. Status is None until the
// operation completes. Completed callbacks run when it completes, in the order they were added, and never
// inside the call that adds them: added to a completed operation, a callback runs in a later turn of the
// main-thread queue. A released handle is invalid: it reads as not done, and its callbacks no longer run.
template <class R = void>
class AsyncOperationHandle {
public:
    using Callback = std::function<void(const AsyncOperationHandle&)>;

    AsyncOperationHandle() = default;

    bool IsValid() const { return _s && !_s->released; }
    bool IsDone() const { return IsValid() && _s->done; }
    AsyncOperationStatus Status() const { return IsValid() ? _s->status : AsyncOperationStatus::None; }
    // Why the operation failed; empty otherwise.
    std::string Error() const { return IsValid() ? _s->error : std::string(); }

    // The result of a succeeded operation; throws std::logic_error otherwise.
    decltype(auto) Result() const {
        if (Status() != AsyncOperationStatus::Succeeded)
            throw std::logic_error("AsyncOperationHandle::Result on an operation that did not succeed" +
                                   (Error().empty() ? std::string() : ": " + Error()));
        if constexpr (!std::is_void_v<R>) return static_cast<const R&>(*_s->result);
    }

    void Completed(Callback fn) const {
        if (!IsValid() || !fn) return;
        if (!_s->done) {
            _s->callbacks.push_back(std::move(fn));
            return;
        }
        MainThread::Post([handle = *this, fn = std::move(fn)] {
            if (handle.IsValid()) UnhandledErrors::Guard("remote asset completion", [&] { fn(handle); });
        });
    }

    // A task that ends with the operation: its result, or a RemoteAssetError.
    Task<R> GetTask() const {
        if (!IsValid())
            return Tasks::FromException<R>(
                std::make_exception_ptr(RemoteAssetError("invalid operation handle")));
        TaskCompletionSource<R> done;
        Completed([done](const AsyncOperationHandle& h) mutable {
            if (h.Status() != AsyncOperationStatus::Succeeded)
                done.SetException(std::make_exception_ptr(RemoteAssetError(h.Error())));
            else if constexpr (std::is_void_v<R>)
                done.SetResult();
            else
                done.SetResult(h.Result());
        });
        return done.GetTask();
    }

    friend bool operator==(const AsyncOperationHandle& a, const AsyncOperationHandle& b) {
        return a._s == b._s;
    }

private:
    friend class RemoteAssets;
    using State = Detail::OperationState<R>;
    explicit AsyncOperationHandle(std::shared_ptr<State> s) : _s(std::move(s)) {}

    // Runs the work, records its outcome, then the callbacks.
    void Complete(const std::function<R()>& work, bool autoRelease) const {
        try {
            if constexpr (std::is_void_v<R>) {
                work();
                _s->result = true;
            } else {
                _s->result.emplace(work());
            }
            _s->status = AsyncOperationStatus::Succeeded;
        } catch (const std::exception& e) {
            _s->status = AsyncOperationStatus::Failed;
            _s->error = e.what();
        } catch (...) {
            _s->status = AsyncOperationStatus::Failed;
            _s->error = "unknown error";
        }
        _s->done = true;
        auto callbacks = std::move(_s->callbacks);
        _s->callbacks.clear();
        for (auto& fn : callbacks) {
            if (_s->released) break;
            UnhandledErrors::Guard("remote asset completion", [&] { fn(*this); });
        }
        if (autoRelease) Release();
    }
    void Release() const {
        _s->released = true;
        _s->result.reset();
        _s->callbacks.clear();
    }

    std::shared_ptr<State> _s;
};

} // namespace Engine::Remote
