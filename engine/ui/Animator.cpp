/*
 * Keeps a list of named, typed parameters in memory and logs each set, reset and played state with
 * its frame and time. Access by name goes through Find, which warns and returns null when the name
 * or type does not fit; setters then skip the write but still log it, and getters return false or
 * 0. No transitions are worked out here: Play only stores a name. Parameters must be declared
 * before they can hold a value.
 */
#include "engine/ui/Animator.h"
#include "engine/core/Console.h"
#include "engine/core/Time.h"

namespace Engine::Ui {

namespace {
const char* TypeName(AnimatorParameterType type) {
    switch (type) {
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Trigger:
        return "trigger";
    }
    // Reached only by a value outside the enumerators. With no default case, compilers can warn
    // when a new enumerator is not handled.
    return "?";
}
} // namespace

// Declaring a name again replaces its type and value in place, so names stay unique and Find can
// stop at the first match. A new name may make the vector reallocate, which invalidates pointers
// from Find.
void Animator::Declare(const std::string& name, AnimatorParameterType type, bool b, float f) {
    for (auto& p : _parameters)
        if (p.name == name) {
            p = Parameter{name, type, b, f};
            return;
        }
    _parameters.push_back(Parameter{name, type, b, f});
}

void Animator::DeclareBool(const std::string& name, bool initial) {
    Declare(name, AnimatorParameterType::Bool, initial, 0);
}
void Animator::DeclareFloat(const std::string& name, float initial) {
    Declare(name, AnimatorParameterType::Float, false, initial);
}
void Animator::DeclareTrigger(const std::string& name) {
    Declare(name, AnimatorParameterType::Trigger, false, 0);
}

bool Animator::HasParameter(const std::string& name) const {
    for (auto& p : _parameters)
        if (p.name == name) return true;
    return false;
}

// Const so that the getters can share it, yet it returns a mutable pointer for the setters.
// `action` is the public method's name: it appears in the warning and also decides whether a
// trigger may be read.
Animator::Parameter* Animator::Find(const std::string& name, AnimatorParameterType type,
                                    const char* action) const {
    for (auto& p : _parameters) {
        if (p.name != name) continue;
        // GetBool reads triggers as well.
        const bool readsTrigger = type == AnimatorParameterType::Bool &&
                                  p.type == AnimatorParameterType::Trigger &&
                                  std::string(action) == "GetBool";
        if (p.type == type || readsTrigger) return const_cast<Parameter*>(&p);
        Console::Warning("Animator." + std::string(action) + ": parameter '" + name + "' is a " +
                             TypeName(p.type) + ", not a " + TypeName(type),
                         this);
        return nullptr;
    }
    Console::Warning("Animator." + std::string(action) + ": parameter '" + name + "' does not exist.", this);
    return nullptr;
}

void Animator::Record(AnimatorSet::Kind kind, const std::string& name, bool b, float f, bool known) {
    // Entries pile up until ClearHistory is called.
    _history.push_back(AnimatorSet{kind, name, b, f, Time::FrameCount(), Time::TimeSinceStart(), known});
}

void Animator::SetBool(const std::string& name, bool value) {
    Parameter* p = Find(name, AnimatorParameterType::Bool, "SetBool");
    if (p) p->boolValue = value;
    Record(AnimatorSet::Kind::Bool, name, value, 0, p != nullptr);
}

bool Animator::GetBool(const std::string& name) const {
    const Parameter* p = Find(name, AnimatorParameterType::Bool, "GetBool");
    return p && p->boolValue;
}

void Animator::SetFloat(const std::string& name, float value) {
    Parameter* p = Find(name, AnimatorParameterType::Float, "SetFloat");
    if (p) p->floatValue = value;
    Record(AnimatorSet::Kind::Float, name, false, value, p != nullptr);
}

float Animator::GetFloat(const std::string& name) const {
    const Parameter* p = Find(name, AnimatorParameterType::Float, "GetFloat");
    return p ? p->floatValue : 0;
}

void Animator::SetTrigger(const std::string& name) {
    Parameter* p = Find(name, AnimatorParameterType::Trigger, "SetTrigger");
    // A trigger keeps its state in boolValue, which is how GetBool can read it. Setting it twice
    // leaves it true but logs two entries.
    if (p) p->boolValue = true;
    Record(AnimatorSet::Kind::Trigger, name, true, 0, p != nullptr);
}

void Animator::ResetTrigger(const std::string& name) {
    Parameter* p = Find(name, AnimatorParameterType::Trigger, "ResetTrigger");
    if (p) p->boolValue = false;
    Record(AnimatorSet::Kind::ResetTrigger, name, false, 0, p != nullptr);
}

void Animator::Play(const std::string& state) {
    // States are not declared, so any name is accepted and logged as known.
    _state = state;
    Record(AnimatorSet::Kind::Play, state, false, 0, true);
}

} // namespace Engine::Ui
