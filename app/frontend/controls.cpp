/*
 * Turns pointers and keys into stick values, button presses and engine key states. A pointer that
 * comes down on a stick or a button leaves a Capture, which later moves update and letting go
 * removes. Buttons and the engine's keys act at once, while sticks are worked out in before_frame
 * from the captures and the held keys. Input goes to the recorder just before it is passed on,
 * stamped with frame_, so before_frame and after_frame must bracket each frame for the numbers to
 * fit.
 */
#include "app/frontend/controls.h"

#include <algorithm>
#include <cmath>

#include "app/frontend/painter.h"
#include "app/frontend/recorder.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"

namespace frontend {

namespace {

using engine::Vec2;

// An enabled image, text or button stops a pointer; an object with none of them is looked through,
// so a bare container does not cover what lies behind it.
bool catches_pointer(const engine::GameObject& o) {
    for (const auto& c : o.components()) {
        engine::Component* p = c.get();
        if ((dynamic_cast<engine::Image*>(p) || dynamic_cast<engine::Text*>(p) || dynamic_cast<engine::Button*>(p)) &&
            p->enabled())
            return true;
    }
    return false;
}

engine::Joystick* live_stick(const engine::GameObject& o) {
    auto j = o.get_component<engine::Joystick>();
    return j.valid() && j->enabled() ? j.get_if() : nullptr;
}

bool on_stick(const engine::GameObject& o, Vec2 p) {
    Vec2 centre;
    float radius;
    if (!live_stick(o) || !Painter::stick_circle(o, centre, radius)) return false;
    // Only the circle that is drawn can be grabbed, not the corners of its rectangle.
    return (p - centre).length() <= radius;
}

// A button that a press now would reach.
bool pressable(const engine::Button& b) { return b.interactable && b.active_and_enabled(); }

// A negative range counts by its size and a non-finite one as 0, so the keys cannot push a stick
// to NaN or infinity.
float stick_range(const engine::Joystick& j) { return std::isfinite(j.range) ? std::fabs(j.range) : 0.0f; }

}  // namespace

Controls::Capture* Controls::find(PointerId id) {
    for (auto& c : captures_)
        if (c.id == id) return &c;
    return nullptr;
}

void Controls::pointer_down(PointerId id, Vec2 p) {
    if (find(id)) pointer_up(id);  // a lost "up": start afresh
    auto order = engine::ui_draw_order(world_);
    // The draw order runs from back to front, so it is walked in reverse to meet the topmost
    // object first.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        engine::GameObject* o = *it;
        if (on_stick(*o, p)) {
            // The empty button ref is what marks a capture as a stick's; before_frame searches for
            // it.
            captures_.push_back({id, o->ref(), {}, p});
            return;
        }
        if (!catches_pointer(*o) || !o->get_component<engine::UIRect>()->contains(p)) continue;
        // The topmost thing under the pointer decides; a text on a button presses the button.
        for (engine::GameObject* up = o; up; up = up->parent()) {
            auto b = up->get_component<engine::Button>();
            if (!b.valid()) continue;
            bool click = false;
            // A button that cannot be pressed still captures the pointer, but it is not shown as
            // held and `click` stays false.
            if (pressable(*b)) {
                b->held = true;
                if (b->acts_while_held()) {
                    if (recorder_) recorder_->press(frame_, up->name());
                    b->press();
                } else {
                    click = true;
                }
            }
            captures_.push_back({id, up->ref(), b, p, click});
            return;
        }
        // What lies on top has no button on it or above it in the tree, so it swallows the pointer
        // and nothing is captured.
        return;
    }
}

bool Controls::over(const Capture& c) const {
    engine::Button* b = c.button.get_if();
    // Tests the last known position of the pointer; a button that has since been destroyed gives
    // false.
    return b && engine::button_at(world_, c.at).get_if() == b;
}

void Controls::pointer_move(PointerId id, Vec2 p) {
    Capture* c = find(id);
    if (!c) return;
    c->at = p;
    // A click shows pressed only while the pointer is on its button; dragged off, it will not act.
    if (c->click)
        if (engine::Button* b = c->button.get_if()) b->held = over(*c);
}

void Controls::pointer_up(PointerId id) { let_go(id, false); }

void Controls::let_go(PointerId id, bool cancel) {
    auto it = std::find_if(captures_.begin(), captures_.end(), [id](const Capture& c) { return c.id == id; });
    if (it == captures_.end()) return;
    // Copied and erased before the button acts, so whatever press() or release() sets off finds
    // the capture already gone, and `c` does not depend on the vector.
    Capture c = *it;
    captures_.erase(it);
    engine::Button* b = c.button.get_if();
    if (!b) return;
    // Cleared ahead of the checks below, so a button that was disabled under the finger does not
    // stay drawn as pressed.
    b->held = false;
    if (!pressable(*b)) return;
    if (c.click) {
        // Cancelling drops a click, but a button that acts while held still gets its release
        // further down, or it would go on acting.
        if (cancel || !over(c)) return;
        if (recorder_) recorder_->press(frame_, b->game_object().name());
        b->press();
        return;
    }
    if (!b->acts_while_held()) return;
    if (recorder_) recorder_->release(frame_, b->game_object().name());
    b->release();
}

void Controls::send_key(const std::string& name, int engine_key, bool held) {
    auto* input = world_.try_service<engine::InputSystem>();
    if (!input) return;
    if (recorder_) recorder_->key(frame_, name, held);
    input->set_key(static_cast<engine::Key>(engine_key), held);
}

void Controls::key(PlayKey k, bool down) {
    bool& held = held_[k];
    // Repeated "down" events of a held key end here, as does an "up" for a key never seen down,
    // since a new map entry starts as false.
    if (held == down) return;
    held = down;
    switch (k) {
        case PlayKey::Left: send_key("Left", static_cast<int>(engine::Key::Left), down); break;
        case PlayKey::Right: send_key("Right", static_cast<int>(engine::Key::Right), down); break;
        case PlayKey::Up: send_key("Up", static_cast<int>(engine::Key::Up), down); break;
        case PlayKey::Down: send_key("Down", static_cast<int>(engine::Key::Down), down); break;
        case PlayKey::Space: send_key("Space", static_cast<int>(engine::Key::Space), down); break;
        default: break;  // stick keys act in before_frame
    }
}

// let_go removes the front capture each time, which ends the first loop. In the second, key()
// writes only to entries that exist, so the iteration over held_ stays valid.
void Controls::release_all() {
    while (!captures_.empty()) let_go(captures_.front().id, true);
    for (auto& [k, held] : held_)
        if (held) key(k, false);
}

void Controls::before_frame() {
    auto* input = world_.try_service<engine::InputSystem>();
    if (!input) return;
    // Pointers on objects that left the scene let go.
    captures_.erase(std::remove_if(captures_.begin(), captures_.end(), [](const Capture& c) { return !c.object.valid(); }),
                    captures_.end());

    // The sticks in the scene now, left to right on the screen.
    struct Stick {
        engine::GameObject* o;
        engine::Joystick* j;
        Vec2 centre;
        float radius;
    };
    std::vector<Stick> sticks;
    for (engine::GameObject* o : engine::ui_draw_order(world_)) {
        Stick s{o, live_stick(*o), {}, 0};
        if (s.j && Painter::stick_circle(*o, s.centre, s.radius)) sticks.push_back(s);
    }
    // The order decides which keys drive which stick; a stable sort keeps sticks with the same x
    // in draw order.
    std::stable_sort(sticks.begin(), sticks.end(), [](const Stick& a, const Stick& b) { return a.centre.x < b.centre.x; });

    auto held = [this](PlayKey k) { return held_.count(k) && held_[k] ? 1.0f : 0.0f; };
    // Opposite keys cancel out: MoveRight and MoveLeft together give 0.
    const Vec2 move_keys{held(PlayKey::MoveRight) - held(PlayKey::MoveLeft), held(PlayKey::MoveUp) - held(PlayKey::MoveDown)};
    const Vec2 face_keys{held(PlayKey::FaceRight) - held(PlayKey::FaceLeft), held(PlayKey::FaceUp) - held(PlayKey::FaceDown)};

    std::map<std::string, Vec2> want;
    for (size_t i = 0; i < sticks.size(); ++i) {
        const Stick& s = sticks[i];
        const std::string& name = s.o->name();
        Vec2 v{0, 0};
        // The first pointer on a stick drives it; without one, its keys do.
        auto c = std::find_if(captures_.begin(), captures_.end(),
                              [&](const Capture& c) { return !c.button.is_set() && c.object.get_if() == s.o; });
        if (c != captures_.end()) {
            v = s.j->drag_value(c->at - s.centre, s.radius);
        } else {
            Vec2 keys{0, 0};
            // The leftmost stick listens to the move keys and the rightmost to the facing keys. A
            // lone stick is the first and takes the move keys only; any between the two ends
            // answer to pointers alone.
            if (i == 0) keys = move_keys;
            else if (i + 1 == sticks.size()) keys = face_keys;
            // For a range of 2, MoveRight alone gives (1, 0) * (1 * 2) = (2, 0).
            v = keys * (kKeyPush * stick_range(*s.j));
        }
        // Sticks sharing a name share their values: a pushed one wins over one at rest.
        auto [it, fresh] = want.emplace(name, v);
        if (!fresh && it->second == Vec2{0, 0}) it->second = v;
    }
    // A name last pushed whose stick went away comes back to rest.
    for (auto& [name, v] : sent_)
        if (!want.count(name)) want.emplace(name, Vec2{0, 0});

    for (auto& [name, v] : want) {
        auto it = sent_.find(name);
        Vec2 before = it == sent_.end() ? Vec2{0, 0} : it->second;
        // Only changes are passed on and recorded, so a stick held still adds nothing, and neither
        // does a new one at rest.
        if (before == v) continue;
        if (recorder_) recorder_->stick(frame_, name, v.x, v.y);
        input->set_stick(name, v.x, v.y);
        sent_[name] = v;
    }
}

}  // namespace frontend
