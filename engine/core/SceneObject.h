#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ScreenChanges.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Engine {

class SceneObject;
class Scene;
class Transform;
class Component;
void Destroy(SceneObject& object);
void Destroy(Component& component);

// A component of a scene object, with the engine's lifecycle callbacks.
class Component : public Object {
public:
    SceneObject& GameObject() const { return *_owner; }
    Transform& GetTransform() const;
    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return _started; }
    bool HasAwoken() const { return _awoken; }
    std::string DebugName() const override;

    template <class T>
    T* GetComponent() const;

    // Lifecycle callbacks; the engine calls them, in its order.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    // With an Update: true while that Update has to run every frame because it counts frame time or
    // animates; an Update that only follows other state (which changes in frames anyway) keeps false, so
    // that an idle frame loop may sleep.
    virtual bool WantsFrames() const { return false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Engine hooks: the object left the active hierarchy; the component reached its destruction point.
    virtual void OnLeaveActiveHierarchy() {}
    virtual void OnDeath() {}

protected:
    // What this component shows as text or state changed (ScreenChanges::ContentOf its object).
    void MarkContent() const;
    // What of its object a listing of the screen shows changed (ScreenChanges::StructureOf its object).
    void MarkStructure() const;

private:
    friend class SceneObject;
    friend class World;
    friend void Destroy(SceneObject&);
    friend void Destroy(Component&);
    SceneObject* _owner = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _enableCalled = false;
    bool _started = false;
    bool _startQueued = false;
    bool _wantsUpdate = false;
    bool _destroying = false;
};

// An object of a scene: a name, an active flag, a hierarchy, and its components (the first is its Transform).
class SceneObject final : public Object {
public:
    // With no parent, the object goes to the root of the active scene.
    static SceneObject& Create(std::string name, SceneObject* parent = nullptr);
    static SceneObject& CreateUi(std::string name, SceneObject* parent = nullptr);

    const std::string& Name() const { return _name; }
    void SetName(std::string name) {
        SetAndMark(_name, std::move(name), [this] { ScreenChanges::StructureOf(this); });
    }
    void SetActive(bool active);
    bool IsActiveSelf() const { return _activeSelf; }
    bool IsActiveInHierarchy() const;
    bool IsDestroying() const { return _destroying; }
    std::string DebugName() const override { return Path(); }
    // Names from the root down, joined by "/".
    std::string Path() const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    Transform& GetTransform() const;
    const std::vector<std::shared_ptr<Component>>& Components() const { return _components; }

    // Hierarchy (Transform forwards here).
    SceneObject* Parent() const { return _parent; }
    int ChildCount() const { return static_cast<int>(_children.size()); }
    SceneObject* GetChild(int i) const;
    const std::vector<std::shared_ptr<SceneObject>>& Children() const { return _children; }
    void SetParent(SceneObject* parent); // appended last; null moves it to the root of its scene
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    Scene* GetScene() const;
    SceneObject* FindChild(const std::string& name) const;

    // The content generation (ScreenChanges) of the last change to what the widgets of this object show,
    // and of the last such change to it or to any object below it.
    uint64_t ContentStamp() const { return _contentStamp; }
    uint64_t SubtreeContentStamp() const { return _subtreeContentStamp; }
    // The structure generation of the last structure change made at this object, and of the last one made
    // at it or at any object below it.
    uint64_t StructureStamp() const { return _structureStamp; }
    uint64_t SubtreeStructureStamp() const { return _subtreeStructureStamp; }
    // Asks for the stamps to be read into the cache (a walk over many objects that reads only their stamps
    // asks for them all first).
    void PrefetchStamps() const {
        __builtin_prefetch(&_contentStamp);
        __builtin_prefetch(&_subtreeStructureStamp);
    }

private:
    friend class ScreenChanges;
    friend class World;
    friend class Scene;
    friend class Scenes;
    friend void Destroy(SceneObject&);
    friend void Destroy(Component&);
    explicit SceneObject(std::string name) : _name(std::move(name)) {}
    static SceneObject& CreateImpl(std::string name, SceneObject* parent, bool ui);
    void AttachComponent(std::shared_ptr<Component> c, bool wantsUpdate);
    std::vector<std::shared_ptr<SceneObject>>& SiblingList() const;

    std::string _name;
    bool _activeSelf = true;
    bool _destroying = false;
    SceneObject* _parent = nullptr;
    Scene* _scene = nullptr; // set on roots only
    std::vector<std::shared_ptr<SceneObject>> _children;
    std::vector<std::shared_ptr<Component>> _components;
    uint64_t _contentStamp = 0;
    uint64_t _subtreeContentStamp = 0;
    uint64_t _structureStamp = 0;
    uint64_t _subtreeStructureStamp = 0;
};

// Position, rotation and scale; the hierarchy itself lives on the scene object.
class Transform : public Component {
public:
    Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 p) { SetAndMark(_localPosition, p, &ScreenChanges::Drawing); }
    Vector3 Position() const;
    void SetPosition(Vector3 p);
    Vector3 LocalEulerAngles() const { return _localEuler; }
    void SetLocalEulerAngles(Vector3 e) { SetAndMark(_localEuler, e, &ScreenChanges::Drawing); }
    Vector3 EulerAngles() const;
    void SetEulerAngles(Vector3 e);
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 s) { SetAndMark(_localScale, s, &ScreenChanges::Drawing); }

    Transform* Parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return GameObject().ChildCount(); }
    Transform* GetChild(int i) const;
    int SiblingIndex() const { return GameObject().SiblingIndex(); }
    void SetSiblingIndex(int i) { GameObject().SetSiblingIndex(i); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }

protected:
    Vector3 _localPosition{};
    Vector3 _localEuler{};
    Vector3 _localScale{1, 1, 1};
};

// Destruction is deferred to the destruction point at the end of the frame.
void Destroy(SceneObject& object);
void Destroy(Component& component);
template <class T>
void Destroy(const Ref<T>& ref) {
    if (T* p = ref.Get()) Destroy(*p);
}

// Bookkeeping of lifecycle calls; used by the frame loop.
class World {
public:
    static void RunStarts();
    static void RunUpdates();
    static void DestructionPoint();
    static bool IsBuilding();
    static void BeginBuild();
    // Ends a build; at the outermost level wakes the given roots (pre-order).
    static void EndBuild(const std::vector<SceneObject*>& roots);
    // Destroys an object now (scene unloads and shutdown).
    static void DestroyImmediate(SceneObject& object);
    static void Reset();
    static size_t UpdateCount();
    // Work for the next frame: components waiting for their Start, or an Update that wants frames.
    static bool HasFrameWork();

private:
    friend class SceneObject;
    friend class Component;
    friend void Destroy(SceneObject&);
    friend void Destroy(Component&);
    static void Activate(SceneObject& root);   // Awake/OnEnable/queue Start below root
    static void Deactivate(SceneObject& root); // OnDisable and stop routines below root
    static void AwakeComponent(Component& c);
    static void EnableComponent(Component& c);
    static void DisableComponent(Component& c);
    static void QueueStart(Component& c);
    static void Teardown(SceneObject& o);
    static void TeardownComponent(Component& c);
    static void KillComponent(Component& c);
};

// ---- templates ----

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *c;
    constexpr bool overridesUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    AttachComponent(std::move(c), overridesUpdate);
    return ref;
}

template <class T>
T* SceneObject::GetComponent() const {
    for (auto& c : _components)
        if (!c->IsDead())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : _components)
        if (!c->IsDead())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !IsActiveInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : _children) {
        if (child->IsDead() || (!includeInactive && !child->IsActiveSelf())) continue;
        if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !IsActiveInHierarchy()) return out;
    auto own = GetComponents<T>();
    out.insert(out.end(), own.begin(), own.end());
    for (auto& child : _children) {
        if (child->IsDead() || (!includeInactive && !child->IsActiveSelf())) continue;
        auto sub = child->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->_parent)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return _owner->GetComponent<T>();
}

} // namespace Engine
