#pragma once
#include "engine/core/Object.h"
#include "engine/core/UnhandledErrors.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

struct Subscription {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// A multicast event. Each raise runs synchronously, in subscription order, over the list as it was when
// the raise began: a handler added meanwhile waits for the next raise; one removed meanwhile still runs.
// Handlers whose owner is dead are skipped. Each handler is its own flow: an exception is reported and the
// next handler runs.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Subscription Add(Handler fn) { return AddImpl(OwnerToken(), std::move(fn)); }
    Subscription Add(const Object& owner, Handler fn) { return AddImpl(OwnerToken(owner), std::move(fn)); }
    template <class T>
    Subscription Add(const std::shared_ptr<T>& owner, Handler fn) {
        return AddImpl(OwnerToken(std::weak_ptr<const void>(owner)), std::move(fn));
    }
    void Remove(Subscription s) {
        if (!s) return;
        std::erase_if(_entries, [&](const std::shared_ptr<Entry>& e) { return e->id == s.id; });
    }
    void Clear() { _entries.clear(); }
    bool HasSubscribers() const { return !_entries.empty(); }
    size_t Count() const { return _entries.size(); }

    void Raise(Args... args) const {
        auto snapshot = _entries; // shared entries: removal during the raise does not skip them
        for (auto& e : snapshot) {
            if (!e->owner.IsAlive()) continue;
            UnhandledErrors::Guard("event handler", [&] { e->fn(args...); });
        }
    }
    void operator()(Args... args) const { Raise(args...); }

private:
    struct Entry {
        uint64_t id;
        OwnerToken owner;
        Handler fn;
    };
    Subscription AddImpl(OwnerToken owner, Handler fn) {
        auto e = std::make_shared<Entry>(Entry{++_nextId, std::move(owner), std::move(fn)});
        _entries.push_back(e);
        return Subscription{e->id};
    }
    std::vector<std::shared_ptr<Entry>> _entries;
    uint64_t _nextId = 0;
};

} // namespace Engine
