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

Vec2 SpriteRenderer::base_size() const {
    Vec2 s;
    if (!sprite.empty() && Pictures::global().size_of(sprite, s)) return s;
    return size;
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
    Vec3 ay = q.rotate({0, hy, 0});
    half_extents = {std::fabs(ax.x) + std::fabs(ay.x), std::fabs(ax.y) + std::fabs(ay.y)};
}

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
    std::vector<Box> views;
    std::vector<SpriteRenderer*> renderers;
    for (GameObject* o : world.objects()) {
        for (const auto& c : o->components()) {
            if (auto* cam = dynamic_cast<Camera*>(c.get())) {
                if (camera_counts(*cam)) views.push_back(view_box(*cam));
            } else if (auto* r = dynamic_cast<SpriteRenderer*>(c.get())) {
                renderers.push_back(r);
            }
        }
    }
    for (SpriteRenderer* r : renderers) {
        r->visible_ = false;
        if (views.empty() || !r->active_and_enabled()) continue;
        Box b;
        r->bounds(b.centre, b.half);
        r->visible_ = std::any_of(views.begin(), views.end(), [&](const Box& v) { return overlaps(b, v); });
    }
}

Camera* main_camera(World& world) {
    for (GameObject* o : world.objects())
        for (auto& cam : o->get_components<Camera>())
            if (camera_counts(*cam.raw())) return cam.raw();
    return nullptr;
}

std::vector<SpriteRenderer*> sprites_in_draw_order(World& world, const Camera& camera) {
    Box view = view_box(camera);
    struct Item {
        SpriteRenderer* r;
        float z;
    };
    std::vector<Item> items;
    for (GameObject* o : world.objects()) {
        for (auto& ref : o->get_components<SpriteRenderer>()) {
            SpriteRenderer* r = ref.raw();
            if (!r->active_and_enabled()) continue;
            Box b;
            r->bounds(b.centre, b.half);
            if (overlaps(b, view)) items.push_back({r, o->transform().position().z});
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.r->sorting_order != b.r->sorting_order) return a.r->sorting_order < b.r->sorting_order;
        return a.z > b.z;
    });
    std::vector<SpriteRenderer*> out;
    out.reserve(items.size());
    for (auto& i : items) out.push_back(i.r);
    return out;
}

}  // namespace engine
