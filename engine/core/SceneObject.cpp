/*
 * Keeps the object tree of a scene and drives its components from waking through starting and
 * updating to destruction. Parents and scenes own objects through shared pointers, links upward
 * are raw, and the frame queues hold weak pointers. Outside a build, a component that becomes
 * active gets Awake and OnEnable at once and a queued Start; RunStarts then moves those with an
 * Update into the list RunUpdates walks. Destroy only marks and queues, and DestructionPoint does
 * the teardown. Changes to the tree also stamp the object and its ancestors.
 */
#include "engine/core/SceneObject.h"
#include "engine/core/Console.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scenes.h"
#include "engine/core/UnhandledErrors.h"

#include <algorithm>
#include <typeinfo>

namespace Engine {

namespace {
// Weak pointers let an object die while it is still listed, so readers lock each entry and skip
// the expired ones.
struct WorldState {
    std::vector<std::weak_ptr<Component>> pendingStart;
    std::vector<std::weak_ptr<Component>> updates; // start order
    std::vector<std::weak_ptr<Object>> destroyQueue;
    int buildDepth = 0;
    bool inStartPhase = false;
};
WorldState& W() {
    static WorldState w;
    return w;
}

template <class F>
void ForEachPreOrder(SceneObject& root, F&& fn) {
    fn(root);
    auto children = root.Children(); // snapshot: callbacks may change the hierarchy
    for (auto& c : children)
        if (!c->IsDead()) ForEachPreOrder(*c, fn);
}

// The shared pointers keep each listed object alive while callbacks unlink or destroy parts of the
// tree. Parents come before their children.
std::vector<std::shared_ptr<SceneObject>> PreOrderList(SceneObject& root) {
    std::vector<std::shared_ptr<SceneObject>> out;
    ForEachPreOrder(root, [&](SceneObject& o) {
        out.push_back(std::static_pointer_cast<SceneObject>(o.shared_from_this()));
    });
    return out;
}
} // namespace

// ---------------- ScreenChanges ----------------

void ScreenChanges::ContentOf(SceneObject* object) {
    if (!object) {
        Content();
        return;
    }
    ++s_content;
    ++s_drawing;
    // The object itself gets the exact stamp and its ancestors only the subtree stamp. A walk from
    // the root can thus pass over a branch whose subtree stamp has not moved.
    object->_contentStamp = s_content;
    for (SceneObject* o = object; o; o = o->_parent)
        o->_subtreeContentStamp = s_content;
}

void ScreenChanges::StructureOf(SceneObject* object) {
    if (!object) {
        Structure();
        return;
    }
    ++s_structure;
    ++s_content;
    ++s_drawing;
    object->_structureStamp = s_structure;
    for (SceneObject* o = object; o; o = o->_parent)
        o->_subtreeStructureStamp = s_structure;
}

// ---------------- Component ----------------

void Component::MarkContent() const {
    ScreenChanges::ContentOf(_owner);
}

void Component::MarkStructure() const {
    ScreenChanges::StructureOf(_owner);
}

Transform& Component::GetTransform() const {
    return _owner->GetTransform();
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && !IsDead() && _owner && _owner->IsActiveInHierarchy();
}

std::string Component::DebugName() const {
    return (_owner ? _owner->Path() : std::string("?")) + " <" + typeid(*this).name() + ">";
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled || IsDead()) return;
    _enabled = enabled;
    ScreenChanges::StructureOf(_owner);
    ScreenChanges::Layout();
    // Under an inactive object or during a build only the flag changes; Activate reads it later
    // and makes the callbacks then.
    if (!_owner->IsActiveInHierarchy() || World::IsBuilding()) return;
    if (enabled) {
        if (!_awoken) World::AwakeComponent(*this);
        World::EnableComponent(*this);
    } else {
        World::DisableComponent(*this);
    }
}

// ---------------- SceneObject ----------------

SceneObject& SceneObject::Create(std::string name, SceneObject* parent) {
    return CreateImpl(std::move(name), parent, false);
}
SceneObject& SceneObject::CreateUi(std::string name, SceneObject* parent) {
    return CreateImpl(std::move(name), parent, true);
}

SceneObject& SceneObject::CreateImpl(std::string name, SceneObject* parent, bool ui) {
    // The constructor is private, so make_shared cannot be used here. The list of the parent or
    // scene becomes the owner, and the returned reference is good only while something still holds
    // the object.
    std::shared_ptr<SceneObject> obj(new SceneObject(std::move(name)));
    ScreenChanges::Layout();
    if (parent) {
        obj->_parent = parent;
        parent->_children.push_back(obj);
    } else {
        Scene& scene = Scenes::Active();
        obj->_scene = &scene;
        scene._roots.push_back(obj);
    }
    ScreenChanges::StructureOf(obj.get());
    SceneObject& ref = *obj;
    // The transform comes first; it has no callbacks worth waking for.
    if (ui)
        ref.AddComponent<RectTransform>();
    else
        ref.AddComponent<Transform>();
    return ref;
}

void SceneObject::AttachComponent(std::shared_ptr<Component> c, bool wantsUpdate) {
    c->_owner = this;
    // AddComponent derives this from the type of &T::Update, which names the class that declares
    // the function. A type that inherits the empty Component::Update gets false and never enters
    // the update list.
    c->_wantsUpdate = wantsUpdate;
    ScreenChanges::StructureOf(this);
    Component& ref = *c;
    _components.push_back(std::move(c));
    // The component is already in the list here, so its Awake can find it through GetComponent.
    // During a build nothing wakes yet; EndBuild does that once the tree is complete.
    if (!World::IsBuilding() && IsActiveInHierarchy() && !_destroying && !IsDead()) {
        World::AwakeComponent(ref);
        // Awake may have disabled or destroyed the component or deactivated its object, so the
        // conditions are tested again before OnEnable.
        if (!ref.IsDead() && !ref._destroying && !_destroying && ref._enabled && IsActiveInHierarchy())
            World::EnableComponent(ref);
    }
}

// One inactive or dead object on the way to the root is enough to make everything below it
// inactive.
bool SceneObject::IsActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->_parent)
        if (!o->_activeSelf || o->IsDead()) return false;
    return true;
}

std::string SceneObject::Path() const {
    if (_parent) return _parent->Path() + "/" + _name;
    return _name;
}

Transform& SceneObject::GetTransform() const {
    // The unchecked cast relies on the first component being the transform: CreateImpl adds it
    // before any other, and Destroy refuses to remove it.
    return static_cast<Transform&>(*_components.front());
}

SceneObject* SceneObject::GetChild(int i) const {
    if (i < 0 || i >= static_cast<int>(_children.size())) return nullptr;
    return _children[static_cast<size_t>(i)].get();
}

// Looks at direct children only; among equal names the first in sibling order wins.
SceneObject* SceneObject::FindChild(const std::string& name) const {
    for (auto& c : _children)
        if (!c->IsDead() && c->_name == name) return c.get();
    return nullptr;
}

// Only roots store their scene, so the answer comes from the top of the parent chain.
Scene* SceneObject::GetScene() const {
    if (IsDead()) return nullptr;
    const SceneObject* o = this;
    while (o->_parent)
        o = o->_parent;
    return o->_scene;
}

std::vector<std::shared_ptr<SceneObject>>& SceneObject::SiblingList() const {
    if (_parent) return _parent->_children;
    return _scene->_roots;
}

int SceneObject::SiblingIndex() const {
    if (IsDead()) return -1;
    auto& list = SiblingList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void SceneObject::SetSiblingIndex(int index) {
    if (IsDead()) return;
    auto& list = SiblingList();
    int cur = SiblingIndex();
    if (cur < 0) return;
    auto self = list[static_cast<size_t>(cur)];
    list.erase(list.begin() + cur);
    // The range is that of the list without this object. Moving A in A, B, C to index 9 clamps to
    // 2 and gives B, C, A; SetAsLastSibling relies on this with its huge index.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, std::move(self));
    if (index != cur) {
        ScreenChanges::StructureOf(this);
        ScreenChanges::Layout();
    }
}

void SceneObject::SetParent(SceneObject* parent) {
    if (IsDead() || (parent && parent->IsDead())) return;
    if (parent == _parent && (parent || _scene)) return;
    for (SceneObject* p = parent; p; p = p->_parent)
        if (p == this) return; // would make a cycle
    // Activity and scene must be read before relinking, because both are found through the old
    // parent chain.
    const bool wasActive = IsActiveInHierarchy();
    Scene* scene = GetScene();
    auto& list = SiblingList();
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
    if (it == list.end()) return;
    // This copy keeps the object alive between leaving the old list and entering the new one.
    auto self = *it;
    // Stamps follow the current parent links, so this call reaches the old ancestors and the one
    // after relinking reaches the new ones. With a single call, one of the two branches would look
    // unchanged.
    ScreenChanges::StructureOf(this); // where it was
    list.erase(it);
    ScreenChanges::Layout();
    if (parent) {
        _parent = parent;
        _scene = nullptr;
        parent->_children.push_back(std::move(self));
    } else {
        _parent = nullptr;
        _scene = scene ? scene : &Scenes::Active();
        _scene->_roots.push_back(std::move(self));
    }
    ScreenChanges::StructureOf(this); // where it is now
    const bool nowActive = IsActiveInHierarchy();
    // Callbacks run only when activity in the hierarchy really flips; a move between two active
    // parents triggers none.
    if (wasActive && !nowActive) World::Deactivate(*this);
    if (!wasActive && nowActive && !World::IsBuilding()) World::Activate(*this);
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active || IsDead()) return;
    const bool wasActive = IsActiveInHierarchy();
    _activeSelf = active;
    ScreenChanges::StructureOf(this);
    ScreenChanges::Layout();
    const bool nowActive = IsActiveInHierarchy();
    if (World::IsBuilding()) return;
    // Under an inactive parent both values are false and only the flag is kept. It takes effect
    // when the parent becomes active and Activate walks down to this object.
    if (wasActive && !nowActive) World::Deactivate(*this);
    if (!wasActive && nowActive) World::Activate(*this);
}

// ---------------- Transform ----------------

Transform* Transform::Parent() const {
    SceneObject* p = GameObject().Parent();
    return p ? &p->GetTransform() : nullptr;
}

Transform* Transform::GetChild(int i) const {
    SceneObject* c = GameObject().GetChild(i);
    return c ? &c->GetTransform() : nullptr;
}

// Applies each ancestor's scale and then its offset, from the nearest upward; rotation plays no
// part. Local x 1 under a parent at x 10 with scale 2 gives 1 * 2 + 10 = 12.
Vector3 Transform::Position() const {
    Vector3 p = _localPosition;
    for (Transform* t = Parent(); t; t = t->Parent())
        p = Scale(p, t->_localScale) + t->_localPosition;
    return p;
}

void Transform::SetPosition(Vector3 world) {
    Transform* parent = Parent();
    if (!parent) {
        SetLocalPosition(world);
        return;
    }
    // Inverts Position: subtract the parent's world position, then divide by the product of all
    // ancestor scales. World x 12 under a parent at 10 with scale 2 gives (12 - 10) / 2 = 1. An
    // axis with zero scale cannot be inverted and gets local 0.
    Vector3 pp = parent->Position();
    Vector3 ps = parent->LocalScale();
    for (Transform* t = parent->Parent(); t; t = t->Parent())
        ps = Scale(ps, t->_localScale);
    Vector3 d = world - pp;
    SetLocalPosition({ps.x != 0 ? d.x / ps.x : 0, ps.y != 0 ? d.y / ps.y : 0, ps.z != 0 ? d.z / ps.z : 0});
}

// Angles are summed per axis along the parent chain, which is why SetEulerAngles can undo it with
// a plain subtraction.
Vector3 Transform::EulerAngles() const {
    Vector3 e = _localEuler;
    for (Transform* t = Parent(); t; t = t->Parent())
        e = e + t->_localEuler;
    return e;
}

void Transform::SetEulerAngles(Vector3 e) {
    Vector3 parent = Parent() ? Parent()->EulerAngles() : Vector3{};
    SetLocalEulerAngles(e - parent);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Has to be read before the move, since it depends on the old parents. Only the position is
    // restored; local angles and scale stay as they are.
    Vector3 world = Position();
    GameObject().SetParent(parent ? &parent->GameObject() : nullptr);
    if (worldPositionStays) SetPosition(world);
}

// ---------------- World ----------------

bool World::IsBuilding() {
    return W().buildDepth > 0;
}
void World::BeginBuild() {
    ++W().buildDepth;
}

void World::EndBuild(const std::vector<SceneObject*>& roots) {
    // Builds nest, and only the outermost end wakes anything. Roots passed to an inner EndBuild
    // are not remembered, so the outer call has to list whatever should wake.
    if (--W().buildDepth > 0) return;
    std::vector<std::shared_ptr<SceneObject>> keep;
    for (SceneObject* r : roots)
        if (r && !r->IsDead()) keep.push_back(std::static_pointer_cast<SceneObject>(r->shared_from_this()));
    // Waking one root may destroy or deactivate another, so each is tested again just before its
    // turn.
    for (auto& r : keep)
        if (!r->IsDead() && r->IsActiveInHierarchy()) Activate(*r);
}

void World::AwakeComponent(Component& c) {
    if (c._awoken || c.IsDead()) return;
    // Set before the call, so that code reached from Awake cannot run Awake a second time.
    c._awoken = true;
    auto keep = c.shared_from_this();
    UnhandledErrors::Guard("Awake", [&] { c.Awake(); });
}

void World::EnableComponent(Component& c) {
    if (c._enableCalled || c.IsDead() || c._destroying || !c._awoken) return;
    // This flag pairs the callbacks: OnEnable runs once until DisableComponent clears it, and
    // OnDisable runs only after an OnEnable.
    c._enableCalled = true;
    auto keep = c.shared_from_this();
    UnhandledErrors::Guard("OnEnable", [&] { c.OnEnable(); });
    QueueStart(c);
}

void World::DisableComponent(Component& c) {
    if (!c._enableCalled) return;
    c._enableCalled = false;
    auto keep = c.shared_from_this();
    UnhandledErrors::Guard("OnDisable", [&] { c.OnDisable(); });
}

void World::QueueStart(Component& c) {
    // Start happens once in a component's life, so a later enable queues nothing. The second flag
    // prevents duplicate entries when a component is toggled before its Start.
    if (c._started || c._startQueued) return;
    c._startQueued = true;
    W().pendingStart.push_back(std::static_pointer_cast<Component>(c.shared_from_this()));
}

void World::Activate(SceneObject& root) {
    auto list = PreOrderList(root);
    for (auto& o : list) {
        // Callbacks of earlier objects may have killed or deactivated this one, hence the test at
        // every object and again at every component.
        if (o->IsDead() || !o->IsActiveInHierarchy()) continue;
        auto comps = o->_components; // snapshot
        for (auto& c : comps) {
            if (c->IsDead() || o->IsDead() || !o->IsActiveInHierarchy()) continue;
            // A disabled component on an active object still gets Awake here, but OnEnable waits
            // until it is enabled.
            if (!c->_awoken) AwakeComponent(*c);
            if (c->_enabled && !c->_destroying && !o->_destroying && o->IsActiveInHierarchy())
                EnableComponent(*c);
        }
    }
}

void World::Deactivate(SceneObject& root) {
    auto list = PreOrderList(root);
    for (auto& o : list) {
        auto comps = o->_components;
        for (auto& c : comps) {
            if (c->IsDead()) continue;
            // Does nothing for a component without a preceding OnEnable, whereas
            // OnLeaveActiveHierarchy reaches disabled components too.
            DisableComponent(*c);
            UnhandledErrors::Guard("OnLeaveActiveHierarchy", [&] { c->OnLeaveActiveHierarchy(); });
        }
    }
}

void World::RunStarts() {
    auto& w = W();
    w.inStartPhase = true;
    // Components created by a Start in this phase start in it too.
    for (size_t i = 0; i < w.pendingStart.size(); ++i) {
        // Start may append to the vector and move its storage, so the loop goes by index and holds
        // its own shared pointer.
        auto c = w.pendingStart[i].lock();
        if (!c) continue;
        // Cleared before the checks, so that a component skipped here can be queued again when it
        // is next enabled.
        c->_startQueued = false;
        if (c->IsDead() || c->_destroying || c->_started) continue;
        if (!c->_enabled || !c->_owner->IsActiveInHierarchy() || c->_owner->_destroying)
            continue; // re-queued at enable
        c->_started = true;
        // Joining the list here makes update order equal start order. A RunUpdates that follows in
        // the same frame already includes this component.
        if (c->_wantsUpdate) w.updates.push_back(c);
        UnhandledErrors::Guard("Start", [&] { c->Start(); });
    }
    w.pendingStart.clear();
    w.inStartPhase = false;
}

void World::RunUpdates() {
    auto& w = W();
    const size_t n = w.updates.size();
    bool sweep = false;
    for (size_t i = 0; i < n; ++i) {
        auto c = w.updates[i].lock();
        // The dead test has to precede any use of the owner, a raw pointer that may outlive its
        // object once the component is dead.
        if (!c || c->IsDead()) {
            sweep = true;
            continue;
        }
        if (!c->_enabled || !c->_owner->IsActiveInHierarchy()) continue;
        UnhandledErrors::Guard("Update", [&] { c->Update(); });
    }
    // Dead entries are removed after the loop, because erasing inside it would shift the indices
    // still to be visited.
    if (sweep)
        std::erase_if(w.updates, [](const std::weak_ptr<Component>& p) {
            auto c = p.lock();
            return !c || c->IsDead();
        });
}

bool World::HasFrameWork() {
    auto& w = W();
    // A waiting entry counts even if its component is disabled; the next RunStarts drops it from
    // the queue.
    for (const auto& weak : w.pendingStart)
        if (auto c = weak.lock(); c && !c->IsDead()) return true;
    for (const auto& weak : w.updates) {
        auto c = weak.lock();
        if (c && !c->IsDead() && c->_enabled && c->_owner->IsActiveInHierarchy() && c->WantsFrames())
            return true;
    }
    return false;
}

size_t World::UpdateCount() {
    return W().updates.size();
}

void Destroy(SceneObject& object) {
    if (object._destroying || object.IsDead()) return;
    // Stops a second request from queueing the object again. Until the destruction point it is not
    // dead, so lookups still find it and its updates still run.
    object._destroying = true;
    ScreenChanges::StructureOf(&object);
    W().destroyQueue.push_back(object.weak_from_this());
}

void Destroy(Component& component) {
    if (component._destroying || component.IsDead()) return;
    if (dynamic_cast<Transform*>(&component)) {
        Console::Warning("Destroying the transform is not allowed; destroy the object instead.");
        return;
    }
    component._destroying = true;
    ScreenChanges::StructureOf(component._owner);
    W().destroyQueue.push_back(component.weak_from_this());
}

void World::TeardownComponent(Component& c) {
    // OnDisable, then OnDestroy only if Awake ran.
    DisableComponent(c);
    if (c._awoken) UnhandledErrors::Guard("OnDestroy", [&] { c.OnDestroy(); });
}

void World::KillComponent(Component& c) {
    c._dead = true;
    UnhandledErrors::Guard("OnDeath", [&] { c.OnDeath(); });
}

void World::Teardown(SceneObject& root) {
    ScreenChanges::StructureOf(&root);
    ScreenChanges::Layout();
    auto list = PreOrderList(root);
    // Two passes: OnDisable and OnDestroy run across the whole subtree before anything in it is
    // marked dead, so these callbacks can still look up components of the other objects.
    for (auto& o : list) {
        o->_destroying = true;
        auto comps = o->_components;
        for (auto& c : comps)
            if (!c->IsDead()) TeardownComponent(*c);
    }
    for (auto& o : list) {
        o->_dead = true;
        for (auto& c : o->_components)
            if (!c->IsDead()) KillComponent(*c);
    }
    // Unlink from the parent or the scene; children go with it.
    auto self = std::static_pointer_cast<SceneObject>(root.shared_from_this());
    if (root._parent) {
        std::erase_if(root._parent->_children, [&](auto& p) { return p.get() == &root; });
    } else if (root._scene) {
        std::erase_if(root._scene->_roots, [&](auto& p) { return p.get() == &root; });
    }
}

void World::DestroyImmediate(SceneObject& object) {
    if (object.IsDead()) return;
    Teardown(object);
}

void World::DestructionPoint() {
    auto& w = W();
    // The batch is moved out first, because callbacks may call Destroy and grow the queue. Such
    // requests are handled by the next round of this loop, within the same call.
    while (!w.destroyQueue.empty()) {
        auto queue = std::move(w.destroyQueue);
        w.destroyQueue.clear();
        for (auto& weak : queue) {
            auto obj = weak.lock();
            // If a parent and its child were both queued, the parent's teardown already killed the
            // child, and its entry is skipped here.
            if (!obj || obj->IsDead()) continue;
            if (auto* so = dynamic_cast<SceneObject*>(obj.get())) {
                Teardown(*so);
            } else if (auto* c = dynamic_cast<Component*>(obj.get())) {
                TeardownComponent(*c);
                KillComponent(*c);
                ScreenChanges::StructureOf(c->_owner);
                ScreenChanges::Layout();
                auto& comps = c->_owner->_components;
                // The locked pointer still holds the component, so c stays valid while the owner's
                // list lets go of it.
                std::erase_if(comps, [&](auto& p) { return p.get() == c; });
            }
        }
    }
}

// Empties the queues without running callbacks. The entries are weak, so this frees no object.
void World::Reset() {
    auto& w = W();
    w.pendingStart.clear();
    w.updates.clear();
    w.destroyQueue.clear();
    w.buildDepth = 0;
}

} // namespace Engine
