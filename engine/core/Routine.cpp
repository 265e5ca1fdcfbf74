/*
 * Runs coroutines and delayed calls from the frame loop, over one static state that has no lock
 * and so belongs to a single thread. Start registers a coroutine and runs it to its first
 * co_await, where MakeWait turns the awaitable into a condition and Suspend files it in one of two
 * wait lists. RunRoutines and RunEndOfFrame take those lists and resume what is ready, and Resume
 * erases a routine that has finished or was told to stop. The lists hold ids, not coroutine
 * handles, so an entry left behind by a stopped routine is simply skipped.
 */
#include "engine/core/Routine.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Console.h"
#include "engine/core/Scenes.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "engine/core/UnhandledErrors.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <vector>

namespace Engine {
namespace {

using Handle = std::coroutine_handle<Routine::promise_type>;

// running is set while the coroutine is executing. Its frame must not be destroyed then, so a stop
// in that time only sets stopRequested and Resume does the erasing.
struct RoutineState {
    Handle handle;
    const Behaviour* owner = nullptr;
    bool running = false;
    bool stopRequested = false;
};

// A negative due time means that the wait has none on that clock; IdleSeconds relies on this.
struct WaitEntry {
    uint64_t id;
    int64_t minFrame;
    std::function<bool()> ready;
    double dueScaled = -1;
    double dueUnscaled = -1;
    bool readyEarly = false;
};

// owner is only compared, never dereferenced; ownerLife tells whether the object still exists. seq
// identifies the call and breaks ties between equal due times.
struct CallEntry {
    uint64_t seq;
    const Behaviour* owner;
    std::weak_ptr<Object> ownerLife;
    std::string name;
    double due;
    std::function<void()> fn;
    bool cancelled = false;
};

struct SchedulerState {
    uint64_t nextId = 0;
    std::unordered_map<uint64_t, RoutineState> routines;
    std::unordered_map<const Behaviour*, std::vector<uint64_t>> byOwner;
    std::vector<WaitEntry> waiting;
    std::vector<WaitEntry> endOfFrame;
    std::vector<CallEntry> calls;
    uint64_t nextCallSeq = 0;
    uint64_t suspendingId = 0;
};
SchedulerState& S() {
    static SchedulerState s;
    return s;
}

// The bookkeeping goes first and the frame last: destroying it runs the destructors of the
// coroutine's locals, and if those call the scheduler they find the id already gone.
void Erase(uint64_t id) {
    auto& s = S();
    auto it = s.routines.find(id);
    if (it == s.routines.end()) return;
    Handle h = it->second.handle;
    const Behaviour* owner = it->second.owner;
    s.routines.erase(it);
    auto o = s.byOwner.find(owner);
    if (o != s.byOwner.end()) {
        std::erase(o->second, id);
        if (o->second.empty()) s.byOwner.erase(o);
    }
    if (h) h.destroy(); // suspended or finished: safe to destroy
}

void Resume(uint64_t id) {
    auto& s = S();
    auto it = s.routines.find(id);
    if (it == s.routines.end()) return;
    Handle h = it->second.handle;
    it->second.running = true;
    h.resume(); // exceptions are caught by the promise
    // Looked up again because the body may have started other routines, and a rehash of the map
    // invalidates iterators.
    it = s.routines.find(id);
    if (it == s.routines.end()) return;
    it->second.running = false;
    if (h.done() || it->second.stopRequested) Erase(id);
}

} // namespace

// The exception ends here: the coroutine goes on to its final suspend, so Resume sees it as done
// and erases it.
void Routine::promise_type::unhandled_exception() {
    UnhandledErrors::Report("routine", std::current_exception());
}

WaitFor::WaitFor(const AsyncOperation& op) : isDone([op] { return op.IsDone(); }) {}

namespace detail {

// No condition and no due time: the minimum frame set in Suspend is the whole wait.
RoutineWait MakeWait(NextFrame) {
    return {};
}
RoutineWait MakeWait(WaitEndOfFrame) {
    return {RoutineWait::Kind::EndOfFrame, {}};
}
// The due time is fixed when the routine suspends. The 1e-9 absorbs rounding: ten steps of 0.1 add
// up to 0.9999999999999999, which would otherwise miss a due time of 1 by a frame.
RoutineWait MakeWait(WaitSeconds w) {
    double due = Time::TimeSinceStart() + w.seconds;
    return {RoutineWait::Kind::Frame, [due] { return Time::TimeSinceStart() >= due - 1e-9; }, due};
}
RoutineWait MakeWait(WaitSecondsRealtime w) {
    double due = Time::UnscaledTime() + w.seconds;
    return {RoutineWait::Kind::Frame, [due] { return Time::UnscaledTime() >= due - 1e-9; }, -1, due};
}
RoutineWait MakeWait(WaitUntil w) {
    return {RoutineWait::Kind::Frame, std::move(w.predicate)};
}
RoutineWait MakeWait(WaitWhile w) {
    return {RoutineWait::Kind::Frame, [p = std::move(w.predicate)] { return !p(); }};
}
// A null task counts as completed, so the routine goes on in the next frame.
RoutineWait MakeWait(WaitForTask w) {
    return {RoutineWait::Kind::Frame, [t = std::move(w.task)] { return !t || t->IsCompleted(); }};
}
RoutineWait MakeWait(WaitFor w) {
    return {RoutineWait::Kind::Frame, std::move(w.isDone)};
}
// Also holds for an empty handle, since ids start at 1, and for a routine that was asked to stop
// but has not been erased yet.
RoutineWait MakeWait(WaitForRoutine w) {
    return {RoutineWait::Kind::Frame, [h = w.handle] { return !Scheduler::IsRunning(h); }};
}
// A negative limit counts as zero, and a null isDone leaves just the time limit. The limit is
// tested first, so isDone is not called once it has passed.
RoutineWait MakeWait(WaitForCompletion w) {
    const double due = Time::UnscaledTime() + std::max(0.0, w.realtimeLimit);
    return {
        RoutineWait::Kind::Frame,
        [due, done = std::move(w.isDone)] { return Time::UnscaledTime() >= due - 1e-9 || (done && done()); },
        -1, due, true};
}

// A routine that suspends in frame 10 gets minimum frame 11, even if RunRoutines has yet to run in
// frame 10. End-of-frame waits ignore this and can resume in the same frame.
void Suspend(uint64_t routineId, RoutineWait wait) {
    auto& s = S();
    WaitEntry e{routineId,      Time::FrameCount() + 1, std::move(wait.ready),
                wait.dueScaled, wait.dueUnscaled,       wait.readyEarly};
    if (wait.kind == RoutineWait::Kind::EndOfFrame)
        s.endOfFrame.push_back(std::move(e));
    else
        s.waiting.push_back(std::move(e));
}

} // namespace detail

RoutineHandle Scheduler::Start(Behaviour& owner, Routine routine) {
    // Release hands over ownership, so from here the coroutine must be either destroyed or
    // registered.
    Handle h = routine.Release();
    if (!h) return {};
    if (owner.IsDead() || !owner.GameObject().IsActiveInHierarchy()) {
        Console::Warning("Routine couldn't be started because the object " + owner.GameObject().Path() +
                         " is inactive or destroyed.");
        h.destroy();
        return {};
    }
    auto& s = S();
    uint64_t id = ++s.nextId;
    // The coroutine is created suspended, so the id is in place before the body can reach a
    // co_await, which files its wait under it.
    h.promise().id = id;
    s.routines[id] = RoutineState{h, &owner};
    s.byOwner[&owner].push_back(id);
    Resume(id); // runs synchronously up to its first wait
    return RoutineHandle{id};
}

void Scheduler::Stop(RoutineHandle handle) {
    auto& s = S();
    auto it = s.routines.find(handle.id);
    if (it == s.routines.end()) return;
    if (it->second.running)
        it->second.stopRequested = true; // destroyed once it suspends
    else
        Erase(handle.id);
}

void Scheduler::StopAll(const Behaviour& owner) {
    auto& s = S();
    auto it = s.byOwner.find(&owner);
    if (it == s.byOwner.end()) return;
    // A copy, because Erase removes ids from this vector and drops the vector itself once it is
    // empty.
    auto ids = it->second;
    for (uint64_t id : ids)
        Stop(RoutineHandle{id});
}

// Turns false as soon as a stop is requested, while RoutineCount still counts the routine until it
// is erased.
bool Scheduler::IsRunning(RoutineHandle handle) {
    auto& s = S();
    auto it = s.routines.find(handle.id);
    return it != s.routines.end() && !it->second.stopRequested;
}

size_t Scheduler::RoutineCount() {
    return S().routines.size();
}

void Scheduler::RunRoutines() {
    auto& s = S();
    const int64_t frame = Time::FrameCount();
    std::vector<WaitEntry> current;
    // Routines resumed below add their next waits to the emptied list, so this pass does not test
    // them a second time.
    current.swap(s.waiting);
    std::vector<WaitEntry> kept;
    kept.reserve(current.size());
    for (auto& e : current) {
        if (s.routines.find(e.id) == s.routines.end()) continue;
        if (e.minFrame > frame) {
            kept.push_back(std::move(e));
            continue;
        }
        bool ready = true;
        if (e.ready) {
            try {
                ready = e.ready();
            } catch (...) {
                UnhandledErrors::Report("routine wait", std::current_exception());
                // The routine is suspended here, so this erases it at once and the failing
                // condition is not asked again.
                Stop(RoutineHandle{e.id});
                continue;
            }
        }
        if (ready)
            Resume(e.id);
        else
            kept.push_back(std::move(e));
    }
    // entries added while resuming came later than every kept one
    kept.insert(kept.end(), std::make_move_iterator(s.waiting.begin()),
                std::make_move_iterator(s.waiting.end()));
    s.waiting.swap(kept);
}

void Scheduler::RunEndOfFrame() {
    auto& s = S();
    std::vector<WaitEntry> current;
    // Swapped out first, so a routine that waits for the end of the frame again is resumed in the
    // next run, not in an endless loop here.
    current.swap(s.endOfFrame);
    for (auto& e : current)
        if (s.routines.find(e.id) != s.routines.end()) Resume(e.id);
}

// A dead owner's call is dropped silently, and a negative delay counts as zero.
void Scheduler::ScheduleCall(Behaviour& owner, std::string name, double seconds, std::function<void()> fn) {
    if (owner.IsDead()) return;
    auto& s = S();
    s.calls.push_back(CallEntry{++s.nextCallSeq, &owner, owner.weak_from_this(), std::move(name),
                                Time::TimeSinceStart() + std::max(0.0, seconds), std::move(fn)});
}

// Cancels all the owner's calls of this name, duplicates included. They are only marked;
// RunScheduledCalls skips them and removes them at its end.
void Scheduler::CancelCall(const Behaviour& owner, const std::string& name) {
    for (auto& c : S().calls)
        if (c.owner == &owner && c.name == name) c.cancelled = true;
}

void Scheduler::CancelAllCalls(const Behaviour& owner) {
    for (auto& c : S().calls)
        if (c.owner == &owner) c.cancelled = true;
}

// A call that is firing no longer counts, as it is marked before its function runs.
bool Scheduler::IsCallScheduled(const Behaviour& owner, const std::string& name) {
    for (auto& c : S().calls)
        if (!c.cancelled && c.owner == &owner && c.name == name) return true;
    return false;
}

size_t Scheduler::ScheduledCallCount() {
    size_t n = 0;
    for (auto& c : S().calls)
        n += c.cancelled ? 0 : 1;
    return n;
}

double Scheduler::IdleSeconds() {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    auto& s = S();
    if (!s.endOfFrame.empty()) return 0;
    // Turns scaled time left into real seconds: 0.2 left at scale 2 is 0.1, while 1 left at scale
    // 0.5 would be 2 and is capped at a third. At scale 0 the due time cannot come nearer, so it
    // sets no limit.
    auto untilScaled = [](double due) {
        const double left = due - 1e-9 - Time::TimeSinceStart();
        if (left <= 0) return 0.0;
        const double scale = Time::TimeScale();
        if (scale <= 0) return kNever;
        return std::min(left / scale, 1.0 / 3.0);
    };
    double idle = kNever;
    for (const auto& e : s.waiting) {
        if (s.routines.find(e.id) == s.routines.end()) continue;
        if (e.readyEarly && e.ready) {
            // its completion may have run in this frame's drain, after the routines
            try {
                if (e.ready()) return 0;
            } catch (...) {
                return 0; // the next frame reports it
            }
        }
        // A wait without a due time is for the next frame or a condition that has to be polled, so
        // the loop may not sleep at all.
        if (e.dueScaled >= 0)
            idle = std::min(idle, untilScaled(e.dueScaled));
        else if (e.dueUnscaled >= 0)
            idle = std::min(idle, std::max(0.0, e.dueUnscaled - 1e-9 - Time::UnscaledTime()));
        else
            return 0;
    }
    for (const auto& c : s.calls)
        if (!c.cancelled) idle = std::min(idle, untilScaled(c.due));
    return idle;
}

void Scheduler::RunScheduledCalls() {
    auto& s = S();
    const double now = Time::TimeSinceStart();
    const uint64_t lastSeq = s.nextCallSeq;
    // Collected before anything fires, so a call scheduled by one of these waits for the next run
    // even with a zero delay.
    std::vector<std::pair<double, uint64_t>> due;
    for (auto& c : s.calls)
        if (!c.cancelled && c.seq <= lastSeq && c.due <= now + 1e-9) due.emplace_back(c.due, c.seq);
    if (!due.empty()) {
        // Orders by due time, then by scheduling order: (2.0, 5), (1.5, 7), (2.0, 3) fire as 7, 3,
        // 5.
        std::sort(due.begin(), due.end());
        for (auto& [_, seq] : due) {
            // Searched anew each time, since an earlier function may have added calls and
            // reallocated the vector.
            auto it = std::find_if(s.calls.begin(), s.calls.end(), [&](auto& c) { return c.seq == seq; });
            if (it == s.calls.end() || it->cancelled) continue;
            it->cancelled = true; // fires once
            // Holding the pointer keeps the owner's memory through the call. IsDead is asked as
            // well, because a destroyed object can still be held by others.
            auto life = it->ownerLife.lock();
            if (!life || life->IsDead()) continue;
            // Moved out of the entry, which may itself move in memory if the function schedules
            // another call.
            auto fn = std::move(it->fn);
            UnhandledErrors::Guard("scheduled call", fn);
        }
    }
    std::erase_if(s.calls, [](const CallEntry& c) { return c.cancelled; });
}

void Scheduler::Reset() {
    auto& s = S();
    // Ids are gathered first because Erase changes the map. The id counters are not reset, so a
    // handle from before cannot match a later routine.
    auto ids = std::vector<uint64_t>();
    for (auto& [id, _] : s.routines)
        ids.push_back(id);
    for (auto id : ids)
        Erase(id);
    s.waiting.clear();
    s.endOfFrame.clear();
    s.calls.clear();
}

} // namespace Engine
