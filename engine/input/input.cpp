/*
 * Turns queued stick and key values into input that holds still for a whole frame. The setters
 * only fill queues; begin_frame moves these into the maps that key, axis and stick read. It also
 * hands new stick values to the Joystick components in the world's StickList, matched by object
 * name, while a stick that enters later fetches its value from the map.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/registry.h"

namespace engine {

namespace {

// A negative range counts by its size and a non-finite one as 0, so clamp_axis never gives
// std::clamp a lower bound above the upper.
float limit(float range) { return std::isfinite(range) ? std::fabs(range) : 0.0f; }

// NaN reads as rest; anything else is held inside [-r, r].
float clamp_axis(float v, float r) {
    if (std::isnan(v)) return 0.0f;
    return std::clamp(v, -r, r);
}

}  // namespace

// ---- sticks ----

void Joystick::apply(float h, float v) {
    float r = limit(range);
    h_ = clamp_axis(h, r);
    v_ = clamp_axis(v, r);
}

Vec2 Joystick::drag_value(Vec2 offset, float radius) const {
    float r = limit(range);
    // Written as a negation so that a NaN radius is refused along with zero and negative ones.
    if (!(radius > 0) || !std::isfinite(offset.x) || !std::isfinite(offset.y)) return {0, 0};
    Vec2 v{offset.x / radius * r, offset.y / radius * r};
    float len = v.length();
    // Shortens the value but keeps its direction. With range 5 and radius 50, a drag of (30, 40)
    // gives (3, 4) and stays; (100, 0) gives (10, 0) and is cut to (5, 0).
    if (len > r && len > 0) v = v * (r / len);
    return v;
}

void Joystick::on_enter_world() {
    Vec2 v{0, 0};
    if (auto* in = world().try_service<InputSystem>()) v = in->stick(game_object().name());
    apply(v.x, v.y);
}

void Joystick::on_attach() { world().state<StickList>().sticks.add(*this); }
void Joystick::on_detach() { world().state<StickList>().sticks.remove(*this); }

void Joystick::describe() { Registry::global().add<Joystick>("Joystick").field("range", &Joystick::range); }

// ---- the system ----

void InputSystem::set_stick(const std::string& object_name, float h, float v) { queued_sticks_[object_name] = {h, v}; }

void InputSystem::set_key(Key k, bool held) { queued_keys_[k] = held; }

bool InputSystem::key(Key k) const {
    auto it = keys_.find(k);
    return it != keys_.end() && it->second;
}

float InputSystem::axis(const std::string& name) const {
    // Opposite keys held together cancel to 0.
    auto pair = [this](Key minus, Key plus) { return (key(plus) ? 1.0f : 0.0f) - (key(minus) ? 1.0f : 0.0f); };
    if (name == "Horizontal") return pair(Key::Left, Key::Right);
    if (name == "Vertical") return pair(Key::Down, Key::Up);
    return 0.0f;
}

Vec2 InputSystem::stick(const std::string& object_name) const {
    auto it = sticks_.find(object_name);
    return it == sticks_.end() ? Vec2{0, 0} : Vec2{it->second.h, it->second.v};
}

void InputSystem::begin_frame(World& world) {
    for (auto& [k, held] : queued_keys_) keys_[k] = held;
    queued_keys_.clear();
    if (queued_sticks_.empty()) return;
    auto queued = std::move(queued_sticks_);
    queued_sticks_.clear();
    for (auto& [name, value] : queued) sticks_[name] = value;
    for (Joystick* j : world.state<StickList>().sticks.items()) {
        auto it = queued.find(j->game_object().name());
        if (it != queued.end()) j->apply(it->second.h, it->second.v);
    }
}

InputSystem& input(World& world) { return world.service<InputSystem>(); }

}  // namespace engine
