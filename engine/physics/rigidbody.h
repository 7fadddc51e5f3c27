// Rigidbody2D: a body the simulation moves. An object without one is static ground for its
// colliders. The colliders on the same object (and only those) move with its body.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class PhysicsSystem;
namespace physics_detail {
struct Body;
}

class Rigidbody2D : public Component {
public:
    Rigidbody2D() = default;
    // A copy carries the original's current values but no body of its own until it enters
    // the world.
    Rigidbody2D(const Rigidbody2D& other);
    ~Rigidbody2D() override;

    // World units per second. Readable and writable from any hook; a write replaces the body's
    // velocity for the next step. Reads give the result of the last step or the last write.
    Vec2 velocity() const { return velocity_; }
    void set_velocity(Vec2 v);
    // Linear drag; a negative value is taken as 0.
    float drag() const { return drag_ > 0 ? drag_ : 0; }
    void set_drag(float d);
    float gravity_scale() const { return gravity_scale_; }
    void set_gravity_scale(float g);
    float mass() const { return mass_; }
    void set_mass(float m);
    // Kinematic bodies are not moved by the simulation (only by their velocity); clearing the
    // flag restores simulation.
    bool kinematic() const { return kinematic_; }
    void set_kinematic(bool k);
    // A body that is not simulated takes part in nothing (nor do its colliders). A switched-off
    // Rigidbody2D counts as not simulated.
    bool simulated() const { return simulated_; }
    void set_simulated(bool s);
    bool freeze_rotation() const { return freeze_rotation_; }
    void set_freeze_rotation(bool f);

    void on_enter_world() override;
    void on_leave_world() override;
    void on_enabled_changed() override;
    void on_active_changed() override;
    void on_fields_written() override;

    static void describe();  // registers the class and its scene fields

private:
    friend class PhysicsSystem;
    void settings_changed();

    Vec2 velocity_{};
    float drag_ = 0;
    float gravity_scale_ = 1;
    float mass_ = 1;
    bool kinematic_ = false;
    bool simulated_ = true;
    bool freeze_rotation_ = true;
    // Set while the body is in a world's physics system.
    PhysicsSystem* system_ = nullptr;
    physics_detail::Body* body_ = nullptr;
};

}  // namespace engine
