#pragma once
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Scene {
public:
    explicit Scene(std::string name) : _name(std::move(name)) {}
    const std::string& Name() const { return _name; }
    const std::vector<std::shared_ptr<SceneObject>>& Roots() const { return _roots; }

private:
    friend class SceneObject;
    friend class Scenes;
    friend class World;
    std::string _name;
    std::vector<std::shared_ptr<SceneObject>> _roots;
};

// The state of an asynchronous engine operation.
class AsyncOperation {
public:
    AsyncOperation() : _state(std::make_shared<State>()) {}
    bool IsDone() const { return _state->done; }
    bool Failed() const { return _state->failed; }

private:
    friend class Scenes;
    struct State {
        bool done = false;
        bool failed = false;
    };
    std::shared_ptr<State> _state;
};

// A template: a named builder that makes a tree of objects under a parent and returns its root.
struct Template {
    std::string name;
    std::function<SceneObject&(SceneObject* parent)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

class Templates {
public:
    static void Register(const std::string& name, std::function<SceneObject&(SceneObject* parent)> builder);
    static Template Get(const std::string& name); // empty template (and an error line) when unknown
    static bool Has(const std::string& name);
};

// Runs the template's builder, then wakes the new tree. With no parent, the copy goes to the active scene's
// root.
SceneObject& Instantiate(const Template& t, SceneObject* parent = nullptr);
template <class T>
T& Instantiate(const Template& t, SceneObject* parent = nullptr) {
    SceneObject& root = Instantiate(t, parent);
    T* c = root.GetComponent<T>();
    if (!c) throw std::runtime_error("template " + t.name + " has no component of the asked type");
    return *c;
}

class Scenes {
public:
    using Builder = std::function<void()>;
    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);
    // Loads in single mode: completes in phase 3 of a later frame, in request order, at most one per frame.
    static AsyncOperation LoadAsync(const std::string& name);
    static Scene& Active();
    // (previous scene name, next scene name)
    static Event<std::string, std::string>& ActiveChanged();
    static void KeepAcrossLoads(SceneObject& root);
    static Scene& Persistent();

    template <class T>
    static T* FindFirst();
    template <class T>
    static std::vector<T*> FindAll();

    // Frame loop, phase 3.
    static void ProcessLoads();
    static bool HasPendingLoads();
    // Loads at once, outside the frame loop (start-up of tests and tools).
    static void LoadNow(const std::string& name);
    static void Reset();
    static void ForEachRoot(const std::function<void(SceneObject&)>& fn);

private:
    static void DoLoad(const std::string& name);
};

template <class T>
T* Scenes::FindFirst() {
    T* found = nullptr;
    ForEachRoot([&](SceneObject& root) {
        if (!found) found = root.GetComponentInChildren<T>(false);
    });
    return found;
}

template <class T>
std::vector<T*> Scenes::FindAll() {
    std::vector<T*> all;
    ForEachRoot([&](SceneObject& root) {
        auto v = root.GetComponentsInChildren<T>(false);
        all.insert(all.end(), v.begin(), v.end());
    });
    return all;
}

} // namespace Engine
