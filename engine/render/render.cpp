/*
 * Decides which sprites a camera sees and in what order they are drawn. Attached renderers and
 * cameras sit in the world's RenderLists, which the visibility pass, the choice of main camera and
 * the draw list all walk. Sprites and views are both reduced to axis-aligned boxes and compared by
 * one test. The draw list measures afresh instead of reading the visibility flags, so neither has
 * to run before the other.
 */
#include "engine/render/render.h"

#include <algorithm>
#include <cmath>

#include "engine/core/registry.h"
#include "engine/render/pictures.h"

namespace engine {

namespace {

struct Box {
    Vec2 centre, half;
};

// Half widths 1 and 2 with centres at x 0 and 3 still meet. A NaN in either box makes a comparison
// false, so such a box overlaps nothing.
bool overlaps(const Box& a, const Box& b) {
    // Touching edges count: a sprite flush with the screen's border is on it.
    return std::fabs(a.centre.x - b.centre.x) <= a.half.x + b.half.x &&
           std::fabs(a.centre.y - b.centre.y) <= a.half.y + b.half.y;
}

Box view_box(const Camera& c) {
    Box b;
    c.view(b.centre, b.half);
    return b;
}

bool camera_counts(const Camera& c) { return c.active_and_enabled(); }

}  // namespace

// Asks the catalogue again only when the sprite name or the catalogue's generation has changed. A
// failed lookup is remembered too, but `size` is then read live, so editing it takes effect at
// once.
Vec2 SpriteRenderer::picture_size() const {
    Pictures& pictures = Pictures::global();
    if (!sized_valid_ || sized_generation_ != pictures.generation() || sprite != sized_sprite_) {
        sized_sprite_ = sprite;
        sized_generation_ = pictures.generation();
        sized_known_ = pictures.size_of(sprite, sized_);
        sized_valid_ = true;
    }
    return sized_known_ ? sized_ : size;
}

void SpriteRenderer::bounds(Vec2& centre, Vec2& half_extents) const {
    const Transform& t = transform();
    Vec3 pos = t.position();
    Vec3 scale = t.lossy_scale();
    Vec2 base = base_size();
    float hx = base.x * std::fabs(scale.x) * 0.5f;
    float hy = base.y * std::fabs(scale.y) * 0.5f;
    centre = pos.xy();
    Quat q = t.rotation();
    if (q == Quat::identity()) {
        half_extents = {hx, hy};
        return;
    }
    // The box around the rectangle's turned corners; only x and y matter to a 2D camera.
    Vec3 ax = q.rotate({hx, 0, 0});
    // Half sizes 1 by 0.5 turned by 90 degrees give ax (0, 1) and ay (-0.5, 0), so the box is 0.5
    // by 1.
    Vec3 ay = q.rotate({0, hy, 0});
    half_extents = {std::fabs(ax.x) + std::fabs(ay.x), std::fabs(ax.y) + std::fabs(ay.y)};
}

void SpriteRenderer::on_attach() { world().state<RenderLists>().sprites.add(*this); }
void SpriteRenderer::on_detach() { world().state<RenderLists>().sprites.remove(*this); }
void Camera::on_attach() { world().state<RenderLists>().cameras.add(*this); }
void Camera::on_detach() { world().state<RenderLists>().cameras.remove(*this); }

void SpriteRenderer::describe() {
    Registry::global()
        .add<SpriteRenderer>("SpriteRenderer")
        .field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("sortingOrder", &SpriteRenderer::sorting_order)
        .field("size", &SpriteRenderer::size);
}

void Camera::view(Vec2& centre, Vec2& half_extents) const {
    centre = transform().position().xy();
    float h = std::fabs(half_height);
    half_extents = {h * std::fabs(aspect), h};
}

void Camera::describe() {
    Registry::global()
        .add<Camera>("CameraView")
        .field("halfHeight", &Camera::half_height)
        .field("aspect", &Camera::aspect)
        .field("background", &Camera::background);
}

void VisibilitySystem::update(World& world) {
    RenderLists& lists = world.state<RenderLists>();
    std::vector<Box> views;
    for (Camera* cam : lists.cameras.items())
        if (camera_counts(*cam)) views.push_back(view_box(*cam));
    for (SpriteRenderer* r : lists.sprites.items()) {
        // Cleared before the early exit, so a disabled renderer, or one in a world with no enabled
        // camera, does not keep its last answer.
        r->visible_ = false;
        if (views.empty() || !r->active_and_enabled()) continue;
        Box b;
        r->bounds(b.centre, b.half);
        for (const Box& v : views)
            if (overlaps(b, v)) {
                r->visible_ = true;
                break;
            }
    }
}

Camera* main_camera(World& world) {
    Camera* first = nullptr;
    // Compares by ComponentList's own order, so the choice does not depend on how the list is
    // arranged; null when no camera counts.
    for (Camera* cam : world.state<RenderLists>().cameras.items())
        if (camera_counts(*cam) && (!first || ComponentList<Camera>::earlier(cam, first))) first = cam;
    return first;
}

std::vector<SpriteRenderer*> sprites_in_draw_order(World& world, const Camera& camera) {
    Box view = view_box(camera);
    struct Item {
        SpriteRenderer* r;
        float z;
    };
    std::vector<Item> items;
    for (SpriteRenderer* r : world.state<RenderLists>().sprites.items()) {
        if (!r->active_and_enabled()) continue;
        Box b;
        r->bounds(b.centre, b.half);
        float z = r->game_object().transform().position().z;
        // A NaN z would break the strict ordering that std::stable_sort requires, so it sorts as
        // 0.
        if (overlaps(b, view)) items.push_back({r, std::isnan(z) ? 0.0f : z});
    }
    // Order 0 at z 5, order 0 at z 1, then order 1 at z 9: depth matters only between equal
    // sorting orders.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.r->sorting_order != b.r->sorting_order) return a.r->sorting_order < b.r->sorting_order;
        if (a.z != b.z) return a.z > b.z;
        return ComponentList<SpriteRenderer>::earlier(a.r, b.r);
    });
    std::vector<SpriteRenderer*> out;
    out.reserve(items.size());
    for (auto& i : items) out.push_back(i.r);
    return out;
}

}  // namespace engine
