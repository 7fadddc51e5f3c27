// The drawing model: sprite renderers and orthographic cameras, and the visibility pass that
// tells each renderer whether any camera saw it in the last frame.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

class SpriteRenderer : public Component {
public:
    std::string sprite;          // picture name under content/pictures ("" for none)
    Color color{};
    int sorting_order = 0;
    // Size at scale 1 in world units when there is no picture (a picture's own size wins).
    Vec2 size{1, 1};

    // Seen by any camera in the last visibility pass (a disabled renderer is never seen).
    bool is_visible() const { return visible_; }
    // World-space bounds: centre and half extents, from the picture's size and the world scale.
    void bounds(Vec2& centre, Vec2& half_extents) const;

    static void describe();

private:
    friend class VisibilitySystem;
    bool visible_ = false;
};

class Camera : public Component {
public:
    float half_height = 360;     // orthographic size: half the view's height in world units
    float aspect = 16.0f / 9.0f; // width / height; the front end sets the window's
    Color background = Color::from_bytes(0, 0, 0);

    // View rectangle in world units, centred on the camera object's position.
    void view(Vec2& centre, Vec2& half_extents) const;

    static void describe();
};

class VisibilitySystem : public System {
public:
    void after_late_frame(World& world) override { update(world); }
    void scene_started(World& world) override { update(world); }
    void update(World& world);
};

}  // namespace engine
