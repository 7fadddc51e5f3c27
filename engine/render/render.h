// The drawing model: sprite renderers and orthographic cameras, and the visibility pass that
// tells each renderer whether any camera saw it in the last frame.
//
// Scene names: "SpriteRenderer" and "CameraView". The camera component is registered as
// "CameraView", not "Camera", because the game has a behaviour of its own named Camera.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_list.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

class SpriteRenderer : public Component {
public:
    SpriteRenderer() = default;
    // A copy starts unseen: it has not been drawn by anything yet.
    SpriteRenderer(const SpriteRenderer& other)
        : Component(other), sprite(other.sprite), color(other.color), sorting_order(other.sorting_order), size(other.size) {}

    std::string sprite;          // picture name under content/pictures ("" for none)
    Color color{};
    int sorting_order = 0;
    // Size at scale 1 in world units when there is no picture (a picture's own size wins).
    Vec2 size{1, 1};

    // Seen by any camera in the last visibility pass (a disabled renderer is never seen).
    bool is_visible() const { return visible_ && active_and_enabled(); }
    // World-space bounds: centre and half extents, from the picture's size and the world scale.
    // A rotated renderer gives the box around its turned rectangle.
    void bounds(Vec2& centre, Vec2& half_extents) const;
    // The size at scale 1 that is drawn: the picture's, or `size` without a readable picture.
    Vec2 base_size() const { return sprite.empty() ? size : picture_size(); }

    static void describe();

    void on_attach() override;
    void on_detach() override;

private:
    friend class VisibilitySystem;
    friend class ComponentList<SpriteRenderer>;
    Vec2 picture_size() const;
    bool visible_ = false;
    ListPlace list_place_;
    // The picture's size as last read, while `sprite` and the catalogue stay as they were.
    mutable std::string sized_sprite_;
    mutable uint64_t sized_generation_ = 0;
    mutable bool sized_known_ = false;
    mutable bool sized_valid_ = false;
    mutable Vec2 sized_{};
};

class Camera : public Component {
public:
    float half_height = 360;     // orthographic size: half the view's height in world units
    float aspect = 16.0f / 9.0f; // width / height; the front end sets the window's
    Color background = Color::from_bytes(0, 0, 0);

    // View rectangle in world units, centred on the camera object's position.
    void view(Vec2& centre, Vec2& half_extents) const;

    static void describe();

    void on_attach() override;
    void on_detach() override;

private:
    friend class ComponentList<Camera>;
    ListPlace list_place_;
};

// Every sprite renderer and camera in play in a world.
struct RenderLists : WorldState {
    ComponentList<SpriteRenderer> sprites;
    ComponentList<Camera> cameras;
};

class VisibilitySystem : public System {
public:
    void after_late_frame(World& world) override { update(world); }
    void scene_started(World& world) override { update(world); }
    void update(World& world);
};

// The camera the front end draws through: the first enabled camera on an active object.
Camera* main_camera(World& world);
// The renderers a camera sees now, in drawing order: by sorting order, then farther (larger z)
// first, then creation order.
std::vector<SpriteRenderer*> sprites_in_draw_order(World& world, const Camera& camera);

}  // namespace engine
