/*
 * Does the arithmetic between output pixels, the UI canvas and the world. A game area is fitted
 * first, then points are placed about its centre, with y flipped because pixels count downwards.
 */
#include "app/frontend/layout.h"

#include <cmath>

namespace frontend {

PixelRect fit_aspect(const PixelRect& area, float aspect) {
    if (!(aspect > 0) || !std::isfinite(aspect) || area.w <= 0 || area.h <= 0) return area;
    // Full width is tried first: 1000 x 1000 at 16:9 gives 1000 x 562.5, placed 218.75 down.
    float w = area.w, h = area.w / aspect;
    if (h > area.h) {
        h = area.h;
        w = area.h * aspect;
    }
    return {area.x + (area.w - w) * 0.5f, area.y + (area.h - h) * 0.5f, w, h};
}

PixelRect letterbox(int w, int h) {
    return fit_aspect({0, 0, static_cast<float>(w > 0 ? w : 0), static_cast<float>(h > 0 ? h : 0)},
                      kCanvasWidth / kCanvasHeight);
}

engine::Vec2 CanvasMap::to_pixels(engine::Vec2 c) const {
    float s = scale();
    return {area_.x + area_.w * 0.5f + c.x * s, area_.y + area_.h * 0.5f - c.y * s};
}

engine::Vec2 CanvasMap::to_canvas(engine::Vec2 p) const {
    float s = scale();
    if (!(s > 0)) return {0, 0};
    return {(p.x - area_.x - area_.w * 0.5f) / s, (area_.y + area_.h * 0.5f - p.y) / s};
}

ViewMap::ViewMap(const PixelRect& area, engine::Vec2 centre, engine::Vec2 half) : centre_(centre) {
    bool ok = half.x > 0 && half.y > 0 && std::isfinite(half.x) && std::isfinite(half.y) && std::isfinite(centre.x) &&
              std::isfinite(centre.y);
    area_ = ok ? fit_aspect(area, half.x / half.y) : area;
    // Unusable input leaves the scale at 0, which usable() reports. An area 720 high with half.y 5
    // gives 72 pixels per unit.
    scale_ = ok && area_.h > 0 ? area_.h / (2 * half.y) : 0;
}

engine::Vec2 ViewMap::to_pixels(engine::Vec2 w) const {
    return {area_.x + area_.w * 0.5f + (w.x - centre_.x) * scale_, area_.y + area_.h * 0.5f - (w.y - centre_.y) * scale_};
}

}  // namespace frontend
