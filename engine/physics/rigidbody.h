// Rigidbody2D: a simulated body. Objects without one are static ground for their colliders.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class PhysicsSystem;

class Rigidbody2D : public Component {
public:
    Rigidbody2D() = default;
    Rigidbody2D(const Rigidbody2D& other);
    ~Rigidbody2D() override;

    // Readable and writable from any hook; a write replaces the body's current velocity.
    Vec2 velocity() const;
    void set_velocity(Vec2 v);
    // Linear drag; a negative value is taken as 0.
    float drag() const { return drag_; }
    void set_drag(float d);
    float gravity_scale() const { return gravity_scale_; }
    void set_gravity_scale(float g);
    float mass() const { return mass_; }
    void set_mass(float m);
    // Kinematic bodies are not moved by the simulation (only by their velocity); clearing the
    // flag restores simulation.
    bool kinematic() const { return kinematic_; }
    void set_kinematic(bool k);
    // A body that is not simulated takes part in nothing.
    bool simulated() const { return simulated_; }
    void set_simulated(bool s);
    bool freeze_rotation() const { return freeze_rotation_; }
    void set_freeze_rotation(bool f);

    void on_enter_world() override;
    void on_leave_world() override;
    void on_enabled_changed() override;

    static void describe();  // registers the class and its scene fields

private:
    friend class PhysicsSystem;
    Vec2 velocity_{};
    float drag_ = 0;
    float gravity_scale_ = 1;
    float mass_ = 1;
    bool kinematic_ = false;
    bool simulated_ = true;
    bool freeze_rotation_ = true;
    void* body_ = nullptr;  // the physics system's handle while in the world
};

}  // namespace engine
