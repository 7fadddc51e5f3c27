// 2D colliders: box, circle and capsule. The collision layer is the object's layer. A collider
// belongs to the Rigidbody2D on its own object (never to one on a parent); on an object without
// one it is static ground. Sizes and offsets follow the object's world scale: a negative scale
// mirrors the offset, the shape keeps its size.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class PhysicsSystem;
namespace physics_detail {
struct Shape;
}

class Collider2D : public Component {
public:
    Collider2D() = default;
    // A copy carries the original's values but no fixtures until it enters the world.
    Collider2D(const Collider2D& other);
    ~Collider2D() override;

    Vec2 offset() const { return offset_; }
    void set_offset(Vec2 o);
    // Triggers report contacts and take part in queries but do not collide.
    bool is_trigger() const { return trigger_; }
    void set_trigger(bool t);
    // How much this collider grips what it slides on (0: not at all); two colliders in contact
    // grip by the geometric mean of theirs. A negative or non-numeric value counts as 0.
    float friction() const { return friction_; }
    void set_friction(float f);
    static constexpr float kDefaultFriction = 0.4f;

    void on_enter_world() override;
    void on_leave_world() override;
    void on_enabled_changed() override;
    void on_active_changed() override;
    void on_fields_written() override;

    // What the physics system builds.
    enum class Kind { Box, Circle, Capsule };
    virtual Kind kind() const = 0;
    // The size at scale 1 in world units; for a circle both components hold the radius.
    virtual Vec2 extent() const = 0;

protected:
    friend class PhysicsSystem;
    void shape_changed();
    Vec2 offset_{};
    bool trigger_ = false;
    float friction_ = kDefaultFriction;
    // Set while the collider is in a world's physics system.
    PhysicsSystem* system_ = nullptr;
    physics_detail::Shape* shape_ = nullptr;
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 size() const { return size_; }
    void set_size(Vec2 s);
    Kind kind() const override { return Kind::Box; }
    Vec2 extent() const override { return size_; }
    static void describe();

private:
    friend class PhysicsSystem;
    Vec2 size_{1, 1};
};

class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }
    void set_radius(float r);
    Kind kind() const override { return Kind::Circle; }
    Vec2 extent() const override { return {radius_, radius_}; }
    static void describe();

private:
    friend class PhysicsSystem;
    float radius_ = 0.5f;
};

// A capsule standing upright when size.y >= size.x, lying otherwise.
class CapsuleCollider2D : public Collider2D {
public:
    Vec2 size() const { return size_; }
    void set_size(Vec2 s);
    Kind kind() const override { return Kind::Capsule; }
    Vec2 extent() const override { return size_; }
    static void describe();

private:
    friend class PhysicsSystem;
    Vec2 size_{0.5f, 1};
};

}  // namespace engine
