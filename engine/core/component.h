// Component: a part of a game object. Behaviour: a component with game code, run by the scheduler.
#pragma once

#include <memory>
#include <string>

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
    Transform& transform() const;
    World& world() const;
    bool attached() const { return owner_ != nullptr; }

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    // Enabled, on an object that is active in the scene and not a template.
    bool active_and_enabled() const;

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
    LifeTokenPtr token_ = LifeTokenPtr::make();
    bool enabled_ = true;
    // Set once for game code, so the scheduler and contact delivery tell behaviours apart
    // without a type test.
    bool behaviour_ = false;
};

// Game code. Every hook is optional.
class Behaviour : public Component {
public:
    Behaviour() : Component(BehaviourTag{}) {}
    Behaviour(const Behaviour& other) : Component(other) {}

    virtual void on_create() {}
    virtual void on_frame() {}
    virtual void on_late_frame() {}
    virtual void on_physics_step() {}
    virtual void on_contact(Collider2D& /*other*/) {}

    bool created() const { return created_; }

private:
    friend class World;
    bool created_ = false;
    bool scheduled_ = false;  // waiting in the world's creation queue
};

}  // namespace engine
