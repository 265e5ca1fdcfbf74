#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Scenes.h"

#include <string>
#include <typeinfo>

// Base of the persistent managers: one registered instance per type, kept across scene loads. A later copy
// (in a scene that loads again) destroys its own object at creation, before anything else of it runs.
template <class T>
class Singleton : public Engine::Behaviour {
public:
    // The registered manager. Throws MissingReferenceError when none is registered (or it was destroyed).
    static T& Instance() {
        T* p = _instance.Get();
        if (!p)
            throw Engine::MissingReferenceError(std::string("no registered instance of ") + typeid(T).name());
        return *p;
    }
    static bool HasInstance() { return static_cast<bool>(_instance); }

    void Awake() override { Register(); }

protected:
    // Runs after the manager has registered.
    virtual void AfterAwake() {}
    bool IsRegistered() const { return _instance.IsSameAs(this); }

private:
    void Register() {
        if (T* existing = _instance.Get(); existing && existing != this) {
            Engine::Destroy(GameObject());
            return;
        }
        GameObject().SetParent(nullptr);
        _instance = Engine::Ref<T>(static_cast<T&>(*this));
        Engine::Scenes::KeepAcrossLoads(GameObject());
        AfterAwake();
    }
    static inline Engine::Ref<T> _instance;
};
