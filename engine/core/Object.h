#pragma once
#include "engine/core/Errors.h"

#include <memory>
#include <string>
#include <typeinfo>

namespace Engine {

// Base of every engine object (scene objects and components). Objects are owned through shared_ptr by
// their scene, parent or object; everything else refers to them through Ref.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // True from the destruction point on.
    bool IsDead() const { return _dead; }
    virtual std::string DebugName() const { return typeid(*this).name(); }

protected:
    friend class World;
    bool _dead = false;
};

// Liveness test used by events, tweens and flows that are bound to an owner.
class OwnerToken {
public:
    OwnerToken() = default;
    explicit OwnerToken(const Object& o) : _ptr(const_cast<Object&>(o).weak_from_this()), _set(true) {}
    explicit OwnerToken(std::weak_ptr<const void> anyShared)
        : _any(std::move(anyShared)), _set(true), _isAny(true) {}
    bool IsSet() const { return _set; }
    bool IsAlive() const {
        if (!_set) return true;
        if (_isAny) return !_any.expired();
        auto p = _ptr.lock();
        return p && !p->IsDead();
    }

private:
    std::weak_ptr<Object> _ptr;
    std::weak_ptr<const void> _any;
    bool _set = false;
    bool _isAny = false;
};

// A liveness-checked handle. Reads false from the destruction point on; -> on a dead handle throws.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T& obj) : _ptr(std::static_pointer_cast<T>(obj.shared_from_this())) {}
    Ref(T* obj) {
        if (obj) _ptr = std::static_pointer_cast<T>(obj->shared_from_this());
    }
    Ref(const std::shared_ptr<T>& p) : _ptr(p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : _ptr(other.Weak()) {}

    T* Get() const {
        auto p = _ptr.lock();
        if (!p || static_cast<const Object*>(p.get())->IsDead()) return nullptr;
        return p.get(); // still owned by its parent until the destruction point
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const {
        T* p = Get();
        if (!p)
            throw MissingReferenceError(std::string("The object of type ") + typeid(T).name() +
                                        " has been destroyed but you are still trying to access it.");
        return p;
    }
    T& operator*() const { return *operator->(); }
    // Keeps the memory alive across a dereference (not the object's life).
    std::shared_ptr<T> Lock() const { return _ptr.lock(); }
    const std::weak_ptr<T>& Weak() const { return _ptr; }
    bool IsSameAs(const Object* o) const { return !_ptr.expired() && _ptr.lock().get() == o; }
    friend bool operator==(const Ref& a, const Ref& b) {
        return !a._ptr.owner_before(b._ptr) && !b._ptr.owner_before(a._ptr);
    }
    void Reset() { _ptr.reset(); }

    template <class U>
    Ref<U> As() const {
        auto p = _ptr.lock();
        return Ref<U>(std::dynamic_pointer_cast<U>(p));
    }

private:
    std::weak_ptr<T> _ptr;
};

} // namespace Engine
