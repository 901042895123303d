#pragma once
// The root of everything the engine names: scene objects, components and assets.
// Ref<T> is the weak handle the game keeps; it reads as none once the object is destroyed.

#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object;
struct TypeInfo;

namespace detail {
// Shared between an object and every Ref to it. The object clears `object` when destroyed.
struct Life {
    Object* object = nullptr;
};
}  // namespace detail

class Object {
public:
    Object();
    explicit Object(std::string name);
    // A copy is a new object: same name, its own identity.
    Object(const Object& other);
    Object& operator=(const Object& other);
    virtual ~Object();

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // Unique for the life of the process, never reused.
    int GetInstanceID() const { return _instanceId; }
    // Stable for the object's life and equal across identical runs.
    int GetHashCode() const { return _instanceId; }

    // True once Destroy has run to its end (after the frame's deferred destruction).
    bool IsDestroyed() const { return _life->object == nullptr; }

    // The class name, for messages ("Ball", "RotatableBlock").
    virtual const char* TypeName() const { return "Object"; }
    // The reflection table of the object's class.
    virtual const TypeInfo& GetType() const;
    static const TypeInfo& StaticType();

    const std::shared_ptr<detail::Life>& life() const { return _life; }

protected:
    // Called by the owner right before memory goes away; after it every Ref reads none.
    void MarkDestroyed() { _life->object = nullptr; }

private:
    std::string _name;
    int _instanceId;
    std::shared_ptr<detail::Life> _life;
};

// A weak handle to an engine object. Copying never allocates.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT
    Ref(T* object) {        // NOLINT: handles are made from live pointers freely
        if (object) _life = static_cast<const Object*>(object)->life();
    }
    Ref(T& object) : Ref(&object) {}  // NOLINT
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : _life(other.lifeBlock()) {}  // NOLINT

    // The object, or nullptr when none was set or it was destroyed.
    T* get() const {
        if (!_life || !_life->object) return nullptr;
        return static_cast<T*>(_life->object);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void Reset() { _life.reset(); }

    const std::shared_ptr<detail::Life>& lifeBlock() const { return _life; }

private:
    std::shared_ptr<detail::Life> _life;
};

// Downcast of a handle; none when the object is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& r) {
    return Ref<U>(dynamic_cast<U*>(r.get()));
}

}  // namespace engine
