// The UI toolkit model, in screen space over the world: rectangles, images, texts, buttons.
// Screen space is a 1280 x 720 canvas, origin at the centre, y up; the front end scales it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_list.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace engine {

class GameObject;
class World;

// A screen-space rectangle: its pivot sits at the object's position, its size is scaled by the
// object's scale, so a rectangle scaled along x draws a bar. With the pivot on the left edge
// (0, 0.5) a bar shrinks towards its left end, and a negative scale draws it leftwards.
class UIRect : public Component {
public:
    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};  // (0, 0) the lower left corner, (1, 1) the upper right
    // Drawn rectangle: centre and size after scale (the size is never negative).
    void screen_rect(Vec2& centre, Vec2& drawn_size) const;
    // Turn about the depth axis in degrees, for pictures such as a loading wheel.
    float rotation_deg() const;
    bool contains(Vec2 screen_point) const;
    static void describe();

    void on_attach() override;
    void on_detach() override;

private:
    friend class ComponentList<UIRect>;
    ListPlace list_place_;
};

// Every UI rectangle in play in a world: the drawing order walks only the trees that hold one.
struct UiLists : WorldState {
    ComponentList<UIRect> rects;
};

class Image : public Component {
public:
    Color color{};
    std::string sprite;
    static void describe();
};

class Text : public Component {
public:
    std::string text;
    Color color{};
    int font_size = 24;
    static void describe();
};

// One bound operation: an object, a behaviour class on it, an operation and an optional int.
struct ButtonBinding {
    Ref<GameObject> target;
    std::string class_name;
    std::string operation;
    std::optional<int32_t> argument;
};

class Button : public Component {
public:
    bool interactable = true;
    std::vector<ButtonBinding> bindings;
    // Run when the pointer lets go of the button (hold buttons: arrows, fire, jump).
    std::vector<ButtonBinding> release_bindings;
    // A pointer is on the button now, so it is drawn pressed. Set by the front end; not a
    // scene field.
    bool held = false;
    // A hold button acts as the pointer comes down (and again as it lets go); any other acts
    // when a press is let go over it.
    bool acts_while_held() const { return !release_bindings.empty(); }
    // A press: queued to the start of the next frame; a non-interactable or switched-off
    // button (or one on an inactive object) does nothing.
    void press();
    // The pointer lets go: the release bindings, by the same rules as a press.
    void release();
    static void describe();
};

// The UI objects (those with a UIRect) active in the scene, in drawing order: parents before
// their children, top-level objects and siblings in creation order; later ones draw on top.
std::vector<GameObject*> ui_draw_order(World& world);
// The topmost UI object under a screen point that catches the pointer (one with an enabled
// image, text or button), or missing.
Ref<GameObject> ui_hit(World& world, Vec2 screen_point);
// The button that a pointer at this point presses: the one on the hit object or its nearest
// parent with a button (a text on a button presses the button), or missing.
Ref<Button> button_at(World& world, Vec2 screen_point);

// Scene form of a binding: {"target": <object>, "class": "...", "operation": "...",
// "argument": <whole number>} with "argument" optional.
template <>
struct FieldTraits<ButtonBinding> {
    static Value to_value(const ButtonBinding& b);
    static std::string from_value(const Value& v, ButtonBinding& out);
    static void remap(ButtonBinding& b, const RefMap& map) { FieldTraits<Ref<GameObject>>::remap(b.target, map); }
};

}  // namespace engine
