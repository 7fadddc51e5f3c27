// Input: on-screen sticks, held keys and the "Horizontal" and "Vertical" axes. A headless
// driver or the front end queues values; they apply at the start of the next frame.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_list.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

enum class Key { Left, Right, Up, Down, Space, Escape };

// An on-screen stick, placed on a UI object. Values run up to `range` (5) in magnitude and are
// exactly 0 at rest.
class Joystick : public Component {
public:
    float range = 5.0f;
    float horizontal() const { return h_; }
    float vertical() const { return v_; }

    // The value for a pointer dragged `offset` screen units from the stick's centre, where
    // `radius` is how far the handle can go: inside a circle of `range`, exactly 0 at rest.
    Vec2 drag_value(Vec2 offset, float radius) const;

    // A stick that enters the scene takes the values last given to its object's name.
    void on_enter_world() override;
    void on_attach() override;
    void on_detach() override;
    static void describe();

private:
    friend class InputSystem;
    friend class ComponentList<Joystick>;
    void apply(float h, float v);
    float h_ = 0, v_ = 0;
    ListPlace list_place_;
};

// Every stick in play in a world, for handing queued values to them.
struct StickList : WorldState {
    ComponentList<Joystick> sticks;
};

class InputSystem : public System {
public:
    // Queued; applied at the start of the next frame. A stick is named by its object's name.
    void set_stick(const std::string& object_name, float h, float v);
    void set_key(Key k, bool held);

    bool key(Key k) const;
    // "Horizontal" and "Vertical", each in [-1, 1], from the arrow keys; unknown names read 0.
    float axis(const std::string& name) const;
    // The values last applied for a stick name, (0, 0) when none.
    Vec2 stick(const std::string& object_name) const;

    void begin_frame(World& world) override;

private:
    struct StickValue {
        float h, v;
    };
    std::map<std::string, StickValue> queued_sticks_;
    std::map<std::string, StickValue> sticks_;  // last values, kept for sticks created later
    std::map<Key, bool> queued_keys_;
    std::map<Key, bool> keys_;
};

InputSystem& input(World& world);

}  // namespace engine
