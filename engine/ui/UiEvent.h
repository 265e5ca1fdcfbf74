#pragma once
#include "engine/core/Object.h"
#include "engine/core/UnhandledErrors.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Engine::Ui {

// Names one run-time listener of a UiEvent, for RemoveListener.
struct ListenerToken {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// The event type of widgets and of events wired by builders. It keeps two lists: persistent listeners, added
// by the builders (the editor's wiring), and run-time listeners, added by code. RemoveAllListeners clears
// only the run-time list, so what a template wired stays.
//
// Invoke runs the persistent listeners, then the run-time ones, each list in the order added, over the lists
// as they were when the invoke began: a listener added meanwhile waits for the next invoke, one removed
// meanwhile still runs. Listeners whose owner is dead are skipped. Each listener is its own flow: an
// exception is reported and the next listener runs. Invokes may nest.
template <class... Args>
class UiEvent {
public:
    using Handler = std::function<void(Args...)>;

    UiEvent() = default;
    UiEvent(const UiEvent&) = delete;
    UiEvent& operator=(const UiEvent&) = delete;

    void AddPersistentListener(Handler fn) { Add(_persistent, OwnerToken(), std::move(fn)); }
    void AddPersistentListener(const Object& owner, Handler fn) {
        Add(_persistent, OwnerToken(owner), std::move(fn));
    }
    ListenerToken AddListener(Handler fn) { return Add(_runtime, OwnerToken(), std::move(fn)); }
    ListenerToken AddListener(const Object& owner, Handler fn) {
        return Add(_runtime, OwnerToken(owner), std::move(fn));
    }
    template <class T>
    ListenerToken AddListener(const std::shared_ptr<T>& owner, Handler fn) {
        return Add(_runtime, OwnerToken(std::weak_ptr<const void>(owner)), std::move(fn));
    }

    void RemoveListener(ListenerToken token) {
        if (!token) return;
        std::erase_if(_runtime, [&](const std::shared_ptr<Entry>& e) { return e->id == token.id; });
    }
    // Removes the run-time listeners only.
    void RemoveAllListeners() { _runtime.clear(); }

    int PersistentListenerCount() const { return static_cast<int>(_persistent.size()); }
    int ListenerCount() const { return static_cast<int>(_runtime.size()); }

    void Invoke(Args... args) const {
        // Work on copies only: a listener may destroy the widget that owns this event.
        std::vector<std::shared_ptr<Entry>> snapshot;
        snapshot.reserve(_persistent.size() + _runtime.size());
        snapshot.insert(snapshot.end(), _persistent.begin(), _persistent.end());
        snapshot.insert(snapshot.end(), _runtime.begin(), _runtime.end());
        for (const auto& e : snapshot) {
            if (!e->owner.IsAlive()) continue;
            UnhandledErrors::Guard("UI event listener", [&] { e->fn(args...); });
        }
    }

private:
    struct Entry {
        uint64_t id;
        OwnerToken owner;
        Handler fn;
    };
    ListenerToken Add(std::vector<std::shared_ptr<Entry>>& list, OwnerToken owner, Handler fn) {
        auto e = std::make_shared<Entry>(Entry{++_nextId, std::move(owner), std::move(fn)});
        list.push_back(e);
        return ListenerToken{e->id};
    }
    std::vector<std::shared_ptr<Entry>> _persistent;
    std::vector<std::shared_ptr<Entry>> _runtime;
    uint64_t _nextId = 0;
};

} // namespace Engine::Ui
