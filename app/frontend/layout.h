// Where things land on the output: the letterboxed game area, the UI canvas inside it, and
// the camera's view of the world.
#pragma once

#include "engine/core/math.h"

namespace frontend {

// The UI canvas: 1280 x 720 units, origin at the centre, y up. Its aspect is the game's.
constexpr float kCanvasWidth = 1280.0f;
constexpr float kCanvasHeight = 720.0f;

// A rectangle in output pixels (x right, y down), from its top left corner.
struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(engine::Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

// The largest rectangle of the given aspect (width / height) centred in an area; the rest of
// the area is the black margin. A non-positive or non-finite aspect gives the whole area.
PixelRect fit_aspect(const PixelRect& area, float aspect);

// The game area of an output of w x h pixels: the canvas's aspect, centred.
PixelRect letterbox(int w, int h);

// The UI canvas laid over a game area.
class CanvasMap {
public:
    explicit CanvasMap(const PixelRect& area) : area_(area) {}
    engine::Vec2 to_pixels(engine::Vec2 canvas) const;
    engine::Vec2 to_canvas(engine::Vec2 pixels) const;
    // Output pixels per canvas unit.
    float scale() const { return area_.h / kCanvasHeight; }
    const PixelRect& area() const { return area_; }

private:
    PixelRect area_;
};

// A camera's view rectangle (centre and half extents in world units) laid over a game area,
// fitted to keep the world's proportions.
class ViewMap {
public:
    ViewMap(const PixelRect& area, engine::Vec2 centre, engine::Vec2 half_extents);
    engine::Vec2 to_pixels(engine::Vec2 world) const;
    // Output pixels per world unit.
    float scale() const { return scale_; }
    // The part of the game area the view covers (its background).
    const PixelRect& area() const { return area_; }
    bool usable() const { return scale_ > 0; }

private:
    PixelRect area_;
    engine::Vec2 centre_;
    float scale_ = 0;
};

}  // namespace frontend
