/*
 * Keeps the registered scene builders and object templates, and swaps the active scene while a
 * second, persistent scene survives each load. LoadAsync only queues a request; ProcessLoads takes
 * one from the front per call and hands it to DoLoad, which destroys the old roots, runs the
 * builder against the new scene, ends the build and raises the change event. LoadNow goes straight
 * to DoLoad. All of it shares one state object without a lock, and building is bracketed by
 * World::BeginBuild and World::EndBuild.
 */
#include "engine/core/Scenes.h"
#include "engine/core/Console.h"

#include <deque>
#include <map>

namespace Engine {
namespace {
struct ScenesState {
    std::map<std::string, Scenes::Builder> builders;
    std::map<std::string, std::function<SceneObject&(SceneObject*)>> templates;
    std::unique_ptr<Scene> active = std::make_unique<Scene>("Untitled");
    std::unique_ptr<Scene> persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    std::deque<std::pair<std::string, std::shared_ptr<AsyncOperation>>> loads;
    Event<std::string, std::string> activeChanged;
};
// Created at the first call, so registrations made by static initialisers of other sources find
// the maps already built.
ScenesState& S() {
    static ScenesState s;
    return s;
}
} // namespace

void Templates::Register(const std::string& name, std::function<SceneObject&(SceneObject* parent)> builder) {
    S().templates[name] = std::move(builder);
}
bool Templates::Has(const std::string& name) {
    return S().templates.count(name) > 0;
}
// The builder is copied into the result, so registering the same name again does not alter a
// Template already handed out.
Template Templates::Get(const std::string& name) {
    auto it = S().templates.find(name);
    if (it == S().templates.end()) {
        Console::Error("Templates:: Get:: unknown template " + name);
        return Template{name, {}};
    }
    return Template{name, it->second};
}

SceneObject& Instantiate(const Template& t, SceneObject* parent) {
    if (!t.build) throw std::runtime_error("Instantiate: empty template " + t.name);
    World::BeginBuild();
    SceneObject* root = nullptr;
    try {
        root = &t.build(parent);
    } catch (...) {
        // BeginBuild must be matched even when the builder throws; the empty list means there is
        // no root to hand over, and the error goes on to the caller.
        World::EndBuild({});
        throw;
    }
    World::EndBuild({root});
    return *root;
}

void Scenes::Register(const std::string& name, Builder builder) {
    S().builders[name] = std::move(builder);
}
bool Scenes::IsRegistered(const std::string& name) {
    return S().builders.count(name) > 0;
}
Scene& Scenes::Active() {
    return *S().active;
}
Scene& Scenes::Persistent() {
    return *S().persistent;
}
Event<std::string, std::string>& Scenes::ActiveChanged() {
    return S().activeChanged;
}

AsyncOperation Scenes::LoadAsync(const std::string& name) {
    AsyncOperation op;
    // The queued copy shares its state with the returned handle, which is how the caller sees the
    // flags ProcessLoads sets later.
    S().loads.emplace_back(name, std::make_shared<AsyncOperation>(op));
    return op;
}

// Moves the whole tree: a nested object is first traced up to its topmost parent. Nothing happens
// if that one has no scene or is already persistent.
void Scenes::KeepAcrossLoads(SceneObject& root) {
    SceneObject* top = &root;
    while (top->Parent())
        top = top->Parent();
    Scene* from = top->_scene;
    auto& s = S();
    if (!from || from == s.persistent.get()) return;
    auto& roots = from->_roots;
    for (auto it = roots.begin(); it != roots.end(); ++it)
        if (it->get() == top) {
            // This extra reference keeps the object alive between leaving one list and joining the
            // other.
            auto keep = *it;
            roots.erase(it);
            top->_scene = s.persistent.get();
            s.persistent->_roots.push_back(std::move(keep));
            ScreenChanges::Structure();
            return;
        }
}

void Scenes::ForEachRoot(const std::function<void(SceneObject&)>& fn) {
    auto& s = S();
    // Iterates over a copy, so fn may create or destroy roots; one destroyed meanwhile is skipped
    // by IsDead. Active roots come first, so FindFirst prefers them over persistent ones.
    auto roots = s.active->_roots;
    for (auto& r : roots)
        if (!r->IsDead()) fn(*r);
    auto persistent = s.persistent->_roots;
    for (auto& r : persistent)
        if (!r->IsDead()) fn(*r);
}

void Scenes::DoLoad(const std::string& name) {
    auto& s = S();
    auto it = s.builders.find(name);
    // An unknown name is refused before anything is destroyed, so the current scene stays as it
    // is.
    if (it == s.builders.end()) {
        Console::Error("Scenes:: LoadAsync:: no scene named " + name);
        return;
    }
    // 1. Destroy the objects of the scene being replaced.
    std::string previous = s.active->Name();
    auto roots = s.active->_roots;
    for (auto& r : roots)
        if (!r->IsDead()) World::DestroyImmediate(*r);
    // 2. Build the new scene; it counts as active while it is built and woken.
    s.active = std::make_unique<Scene>(name);
    ScreenChanges::Structure();
    ScreenChanges::Layout();
    World::BeginBuild();
    try {
        it->second();
    } catch (...) {
        // A throwing builder is reported but not undone: what it had built stays in the scene, is
        // passed to EndBuild, and the change event still follows.
        UnhandledErrors::Report("scene builder " + name, std::current_exception());
    }
    std::vector<SceneObject*> built;
    for (auto& r : s.active->_roots)
        built.push_back(r.get());
    World::EndBuild(built);
    // 3. Tell the listeners.
    s.activeChanged.Raise(previous, name);
}

bool Scenes::HasPendingLoads() {
    return !S().loads.empty();
}

void Scenes::ProcessLoads() {
    auto& s = S();
    if (s.loads.empty()) return;
    // Copied and popped before loading, because the builder or a listener may queue another load;
    // that one waits for a later call.
    auto [name, op] = s.loads.front();
    s.loads.pop_front();
    const bool known = s.builders.count(name) > 0;
    DoLoad(name);
    // Failed means only that the name was unknown. Both flags are set after DoLoad, so listeners
    // of the change event still see the operation as not done.
    op->_state->failed = !known;
    op->_state->done = true;
}

void Scenes::LoadNow(const std::string& name) {
    DoLoad(name);
}

// Returns to two empty scenes but keeps the registered builders and templates. Operations of the
// dropped loads never become done, and listeners are removed without being told.
void Scenes::Reset() {
    auto& s = S();
    s.loads.clear();
    auto roots = s.active->_roots;
    for (auto& r : roots)
        if (!r->IsDead()) World::DestroyImmediate(*r);
    auto keep = s.persistent->_roots;
    for (auto& r : keep)
        if (!r->IsDead()) World::DestroyImmediate(*r);
    s.active = std::make_unique<Scene>("Untitled");
    s.persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    ScreenChanges::Structure();
    ScreenChanges::Layout();
    s.activeChanged.Clear();
}

} // namespace Engine
