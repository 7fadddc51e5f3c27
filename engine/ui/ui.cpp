/*
 * Lays out UI rectangles, turns button presses into queued operations and decides which object a
 * pointer hits. Rectangles enter and leave a per-world list as they attach and detach; the drawing
 * order is rebuilt from that list on each call, and hit testing walks the same order backwards, so
 * what is drawn last is hit first. A found button is pressed or released separately, which queues
 * one call per binding, and the target is looked up only when that call runs. The describe()
 * functions and the binding's value conversion connect these types to the registry.
 */
#include "engine/ui/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"

namespace engine {

// ---- rectangles ----

void UIRect::screen_rect(Vec2& centre, Vec2& drawn_size) const {
    Vec3 p = transform().position();
    Vec3 s = transform().lossy_scale();
    // Signed, so that a negative scale lays the rectangle out on the other side of its pivot.
    Vec2 sized{size.x * s.x, size.y * s.y};
    centre = {p.x + (0.5f - pivot.x) * sized.x, p.y + (0.5f - pivot.y) * sized.y};
    drawn_size = {std::fabs(sized.x), std::fabs(sized.y)};
}

float UIRect::rotation_deg() const { return transform().rotation().z_deg(); }

// Points exactly on an edge count as inside. The half sizes can be compared directly because
// screen_rect() never returns a negative size.
bool UIRect::contains(Vec2 point) const {
    Vec2 c, s;
    screen_rect(c, s);
    return std::fabs(point.x - c.x) <= s.x * 0.5f && std::fabs(point.y - c.y) <= s.y * 0.5f;
}

void UIRect::describe() {
    Registry::global().add<UIRect>("UIRect").field("size", &UIRect::size).field("pivot", &UIRect::pivot);
}

void Image::describe() {
    Registry::global().add<Image>("Image").field("color", &Image::color).field("sprite", &Image::sprite);
}

// The quoted names are the registry's keys and need not match the members: font_size is registered
// as "fontSize".
void Text::describe() {
    Registry::global()
        .add<Text>("Text")
        .field("text", &Text::text)
        .field("color", &Text::color)
        .field("fontSize", &Text::font_size);
}

// ---- buttons ----

namespace {

// Runs one binding when its queued call comes up. The target is resolved here, not at the press,
// so an object lost in between ends in a log line. Only the first component whose registered class
// name matches gets the operation.
void deliver(World& world, const ButtonBinding& b, const std::string& button) {
    const std::string what = b.class_name + "." + b.operation;
    GameObject* target = b.target.get_if();
    if (!target) {
        world.log().write("Button " + button + ": the target of " + what + " is missing");
        return;
    }
    for (const auto& c : target->components()) {
        const ClassInfo* info = Registry::global().of(*c);
        if (info && info->name == b.class_name) {
            // Null stands for "no argument", which keeps it distinct from an argument of 0. The
            // pointer refers into the binding, so it holds only as long as b does.
            const int32_t* arg = b.argument ? &*b.argument : nullptr;
            world.invoke_operation(*c, b.operation, arg);
            return;
        }
    }
    world.log().write("Button " + button + ": no " + b.class_name + " on " + target->name() + " for " + what);
}

// The button's state is checked once, at the press: switching it off afterwards does not withdraw
// calls already queued. Bindings are queued in list order.
void fire(const Button& button, const std::vector<ButtonBinding>& list) {
    if (!button.interactable || !button.active_and_enabled()) return;
    World& world = button.world();
    const std::string name = button.game_object().name();
    // Each call carries its own copy: the button may change or go before the next frame.
    for (const ButtonBinding& b : list) world.queue_call([&world, b, name] { deliver(world, b, name); });
}

}  // namespace

void Button::press() { fire(*this, bindings); }
void Button::release() { fire(*this, release_bindings); }

void Button::describe() {
    Registry::global()
        .add<Button>("Button")
        .field("interactable", &Button::interactable)
        .field("bindings", &Button::bindings)
        .field("releaseBindings", &Button::release_bindings);
}

Value FieldTraits<ButtonBinding>::to_value(const ButtonBinding& b) {
    std::vector<std::pair<std::string, Value>> m;
    m.emplace_back("target", FieldTraits<Ref<GameObject>>::to_value(b.target));
    m.emplace_back("class", Value::of_string(b.class_name));
    m.emplace_back("operation", Value::of_string(b.operation));
    // Left out when unset, so a binding without an argument reads back without one instead of with
    // 0.
    if (b.argument) m.emplace_back("argument", Value::of_number(*b.argument));
    return Value::of_map(std::move(m));
}

// Returns an empty string on success, otherwise the reason. The record is built in a local binding
// and moved to `out` only at the end, so a failed read leaves `out` as it was.
std::string FieldTraits<ButtonBinding>::from_value(const Value& v, ButtonBinding& out) {
    if (v.type != Value::Type::Map) return "expected a record with target, class and operation";
    ButtonBinding b;
    bool has_class = false, has_operation = false;
    for (const auto& [key, member] : v.map) {
        if (key == "target") {
            // An empty target is allowed here; pressing the button then logs it.
            if (member.type == Value::Type::Null || (member.type == Value::Type::Object && member.object == nullptr)) {
                b.target.reset();
            } else if (member.type == Value::Type::Object) {
                b.target = member.object->ref();
            } else {
                return "target: expected an object reference";
            }
        } else if (key == "class") {
            if (member.type != Value::Type::String || member.text.empty()) return "class: expected a class name";
            b.class_name = member.text;
            has_class = true;
        } else if (key == "operation") {
            if (member.type != Value::Type::String || member.text.empty()) return "operation: expected an operation name";
            b.operation = member.text;
            has_operation = true;
        } else if (key == "argument") {
            // A null argument reads the same as an absent one.
            if (member.type == Value::Type::Null) continue;
            int32_t a = 0;
            auto e = FieldTraits<int32_t>::from_value(member, a);
            if (!e.empty()) return "argument: " + e;
            b.argument = a;
        } else {
            return "unknown member \"" + key + "\"";
        }
    }
    if (!has_class) return "missing member \"class\"";
    if (!has_operation) return "missing member \"operation\"";
    out = std::move(b);
    return {};
}

// ---- drawing order and pointer hits ----

namespace {

// Depth first, parent before children. An inactive object cuts off its whole subtree, while an
// active one without a UIRect is left out but its children are still visited.
void collect(GameObject* o, std::vector<GameObject*>& out) {
    if (!o->in_play() || !o->active_self()) return;
    if (o->get_component<UIRect>().is_set()) out.push_back(o);
    for (GameObject* child : o->children()) collect(child, out);
}

// A bare UIRect lets the pointer through to whatever lies beneath. A button's `interactable` flag
// is not consulted, so a non-interactable button still catches the pointer.
bool catches_pointer(const GameObject& o) {
    for (const auto& c : o.components()) {
        Component* p = c.get();
        if ((dynamic_cast<Image*>(p) || dynamic_cast<Text*>(p) || dynamic_cast<Button*>(p)) && p->enabled()) return true;
    }
    return false;
}

}  // namespace

// Together with on_detach() this keeps the list that ui_draw_order() starts from; a rectangle
// missing from it could leave its whole tree undrawn.
void UIRect::on_attach() { world().state<UiLists>().rects.add(*this); }
void UIRect::on_detach() { world().state<UiLists>().rects.remove(*this); }

std::vector<GameObject*> ui_draw_order(World& world) {
    // The top-level objects of the trees holding a rectangle, in creation order.
    std::vector<GameObject*> roots;
    for (UIRect* r : world.state<UiLists>().rects.items()) {
        GameObject* o = &r->game_object();
        while (o->parent()) o = o->parent();
        roots.push_back(o);
    }
    auto by_id = [](const GameObject* a, const GameObject* b) { return a->id() < b->id(); };
    // Each rectangle adds its own root, so roots repeat. Sorting puts equal ones side by side,
    // which std::unique needs: ids 5, 5, 2, 5 become 2, 5, 5, 5 and then 2, 5. Without this a tree
    // would be collected once per rectangle.
    std::sort(roots.begin(), roots.end(), by_id);
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    std::vector<GameObject*> out;
    for (GameObject* o : roots) collect(o, out);
    return out;
}

Ref<GameObject> ui_hit(World& world, Vec2 point) {
    auto order = ui_draw_order(world);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* o = *it;
        // The UIRect needs no check, since collect() lists only objects that have one.
        if (catches_pointer(*o) && o->get_component<UIRect>()->contains(point)) return o->ref();
    }
    return {};
}

// Only the topmost hit and its ancestors are searched, so an image lying over an unrelated button
// blocks it.
Ref<Button> button_at(World& world, Vec2 point) {
    Ref<GameObject> hit = ui_hit(world, point);
    for (GameObject* o = hit.get_if(); o; o = o->parent())
        if (auto b = o->get_component<Button>(); b.is_set()) return b;
    return {};
}

}  // namespace engine
