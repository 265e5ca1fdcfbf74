#pragma once
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

#include <functional>
#include <string>

namespace Engine {

// A component with routines and delayed calls by name. Both end with the component; routines also stop
// when its object leaves the active hierarchy (disabling the component does not stop them).
class Behaviour : public Component {
public:
    RoutineHandle StartRoutine(Routine routine) { return Scheduler::Start(*this, std::move(routine)); }
    void StopRoutine(RoutineHandle h) { Scheduler::Stop(h); }
    void StopAllRoutines() { Scheduler::StopAll(*this); }

    // Fires once in phase 8 of the first frame whose scaled clock reaches the due time, even while the
    // component is disabled or its object inactive. Cancelled when the component is destroyed.
    void ScheduleCall(std::string name, double seconds, std::function<void()> fn) {
        Scheduler::ScheduleCall(*this, std::move(name), seconds, std::move(fn));
    }
    void CancelScheduledCall(const std::string& name) { Scheduler::CancelCall(*this, name); }
    void CancelAllScheduledCalls() { Scheduler::CancelAllCalls(*this); }
    bool IsCallScheduled(const std::string& name) const { return Scheduler::IsCallScheduled(*this, name); }

    void OnLeaveActiveHierarchy() final { StopAllRoutines(); }
    void OnDeath() final {
        StopAllRoutines();
        CancelAllScheduledCalls();
    }
};

} // namespace Engine
