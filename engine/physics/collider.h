// 2D colliders: box, circle and capsule. The collision layer is the object's layer.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class PhysicsSystem;

class Collider2D : public Component {
public:
    Collider2D() = default;
    Collider2D(const Collider2D& other);
    ~Collider2D() override;

    Vec2 offset() const { return offset_; }
    void set_offset(Vec2 o);
    // Triggers report contacts and take part in queries but do not collide.
    bool is_trigger() const { return trigger_; }
    void set_trigger(bool t);

    void on_enter_world() override;
    void on_leave_world() override;
    void on_enabled_changed() override;

protected:
    friend class PhysicsSystem;
    void shape_changed();
    Vec2 offset_{};
    bool trigger_ = false;
    void* fixture_ = nullptr;  // the physics system's handle while in the world
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 size() const { return size_; }
    void set_size(Vec2 s);
    static void describe();

private:
    friend class PhysicsSystem;
    Vec2 size_{1, 1};
};

class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }
    void set_radius(float r);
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
    static void describe();

private:
    friend class PhysicsSystem;
    Vec2 size_{0.5f, 1};
};

}  // namespace engine
