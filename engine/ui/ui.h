// The UI toolkit model, in screen space over the world: rectangles, images, texts, buttons.
// Screen space is a 1280 x 720 canvas, origin at the centre, y up; the front end scales it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class GameObject;

// A screen-space rectangle: its centre is the object's position, its size is scaled by the
// object's scale, so a rectangle scaled along x draws a bar.
class UIRect : public Component {
public:
    Vec2 size{100, 100};
    // Drawn rectangle: centre and size after scale.
    void screen_rect(Vec2& centre, Vec2& drawn_size) const;
    static void describe();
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
    // A press: queued to the start of the next frame; a non-interactable or switched-off
    // button (or one on an inactive object) does nothing.
    void press();
    static void describe();
};

}  // namespace engine
