#pragma once
#include "engine/core/Behaviour.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine::Ui {

enum class AnimatorParameterType { Bool, Float, Trigger };

// One change made to an animator, as recorded.
struct AnimatorSet {
    enum class Kind { Bool, Float, Trigger, ResetTrigger, Play };
    Kind kind;
    std::string name; // parameter or state
    bool boolValue = false;
    float floatValue = 0;
    int64_t frame = 0;
    double time = 0;   // scaled seconds since start
    bool known = true; // false when the name was not declared with that type (the set did nothing)
};

// Headless animator: parameters declared by the builder, values that read back, and a record of every set.
// A set or get of a name that was not declared (or of another type) gives a warning and changes nothing; the
// set is still recorded, marked unknown. A trigger stays set until ResetTrigger, and reads back through
// GetBool.
class Animator : public Behaviour {
public:
    void DeclareBool(const std::string& name, bool initial = false);
    void DeclareFloat(const std::string& name, float initial = 0);
    void DeclareTrigger(const std::string& name);
    bool HasParameter(const std::string& name) const;

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);

    // Jumps to a state by name; the last state played reads back.
    void Play(const std::string& state);
    const std::string& CurrentState() const { return _state; }

    const std::vector<AnimatorSet>& History() const { return _history; }
    void ClearHistory() { _history.clear(); }

private:
    struct Parameter {
        std::string name;
        AnimatorParameterType type;
        bool boolValue = false;
        float floatValue = 0;
    };
    Parameter* Find(const std::string& name, AnimatorParameterType type, const char* action) const;
    void Declare(const std::string& name, AnimatorParameterType type, bool b, float f);
    void Record(AnimatorSet::Kind kind, const std::string& name, bool b, float f, bool known);
    std::vector<Parameter> _parameters;
    std::vector<AnimatorSet> _history;
    std::string _state;
};

} // namespace Engine::Ui
