// Component: a part of a game object. Behaviour: a component with game code, run by the scheduler.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/ref.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider2D;

class Component {
public:
    Component() = default;
    // A copy (template instantiation) starts detached: the world attaches it to its new object.
    Component(const Component& other) : enabled_(other.enabled_), behaviour_(other.behaviour_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& game_object() const { return *owner_; }
    Transform& transform() const { return *transform_; }
    World& world() const;
    bool attached() const { return owner_ != nullptr; }

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    // Enabled, on an object that is active in the scene and not a template.
    bool active_and_enabled() const { return enabled_ && live_; }

    // The first component of type T on this component's object.
    template <class T>
    Ref<T> get_component() const;

    template <class Self>
    Ref<Self> self_ref(Self* self) const {
        return Ref<Self>(self, token_);
    }

    const LifeTokenPtr& token() const { return token_; }
    // The scene-file name of this component's class ("" for an unregistered class).
    std::string class_name() const;

    // Engine-side lifetime, for components that keep state in a system (bodies, sources).
    virtual void on_enter_world() {}
    virtual void on_leave_world() {}
    virtual void on_enabled_changed() {}
    // Attached to an object in play (at once, before it enters the world at the next
    // scheduling point), and leaving play with its object whether or not it entered: what
    // engine lists use to hold exactly the components in play.
    virtual void on_attach() {}
    virtual void on_detach() {}
    // The object's active-in-scene flag changed (its own flag or a parent's, or a new parent).
    virtual void on_active_changed() {}
    // Fields were written through the class registry while in play (not through setters).
    virtual void on_fields_written() {}

    bool is_behaviour() const { return behaviour_; }

protected:
    struct BehaviourTag {};
    explicit Component(BehaviourTag) : behaviour_(true) {}

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    Transform* transform_ = nullptr;  // the owner's, kept beside it for the many reads of it
    LifeTokenPtr token_ = LifeTokenPtr::make();
    bool enabled_ = true;
    // Attached to an object in play and active in the scene: kept by the object as its flags
    // change, so per-frame checks read this component alone.
    bool live_ = false;
    // Set once for game code, so the scheduler and contact delivery tell behaviours apart
    // without a type test.
    bool behaviour_ = false;
};

// The per-frame hooks a behaviour class gives code to: a pass walks only the behaviours whose
// class fills its hook.
enum HookBit : uint8_t { kHookPhysicsStep = 1, kHookFrame = 2, kHookLateFrame = 4, kHookContact = 8, kAllHooks = 15 };

// Game code. Every hook is optional.
class Behaviour : public Component {
public:
    Behaviour() : Component(BehaviourTag{}) {}
    Behaviour(const Behaviour& other) : Component(other), hooks_(other.hooks_) {}

    virtual void on_create() {}
    virtual void on_frame() {}
    virtual void on_late_frame() {}
    virtual void on_physics_step() {}
    virtual void on_contact(Collider2D& /*other*/) {}

    bool created() const { return created_; }
    // Whether this behaviour's class fills a per-frame hook (every hook, for a class the
    // engine did not make: it cannot tell, so nothing is skipped).
    bool takes(HookBit hook) const { return (hooks_ & hook) != 0; }

private:
    friend class World;
    template <class T>
    friend void mark_hooks(T& c);
    bool created_ = false;
    bool scheduled_ = false;  // waiting in the world's creation queue
    uint8_t hooks_ = kAllHooks;
};

// A hook counts as filled unless the class plainly inherits Behaviour's empty one; a hook that
// cannot be looked at from here (a private override, an overload) counts as filled.
template <class P>
constexpr uint8_t own_hook(P, P /*empty*/, HookBit) {
    return 0;
}
template <class P, class E>
constexpr uint8_t own_hook(P, E /*empty*/, HookBit bit) {
    return bit;
}
template <class T>
constexpr uint8_t hooks_of() {
    uint8_t m = 0;
    if constexpr (requires { &T::on_physics_step; })
        m |= own_hook(&T::on_physics_step, &Behaviour::on_physics_step, kHookPhysicsStep);
    else m |= kHookPhysicsStep;
    if constexpr (requires { &T::on_frame; }) m |= own_hook(&T::on_frame, &Behaviour::on_frame, kHookFrame);
    else m |= kHookFrame;
    if constexpr (requires { &T::on_late_frame; })
        m |= own_hook(&T::on_late_frame, &Behaviour::on_late_frame, kHookLateFrame);
    else m |= kHookLateFrame;
    if constexpr (requires { &T::on_contact; }) m |= own_hook(&T::on_contact, &Behaviour::on_contact, kHookContact);
    else m |= kHookContact;
    return m;
}

// Called wherever the engine makes a component of a known class (add_component, the class
// registry's factory and copy), so each behaviour knows its class's hooks from the start.
template <class T>
void mark_hooks(T& c) {
    if constexpr (std::is_base_of_v<Behaviour, T>) static_cast<Behaviour&>(c).hooks_ = hooks_of<T>();
}

}  // namespace engine
