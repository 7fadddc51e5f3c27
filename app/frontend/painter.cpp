/*
 * Draws a frame with SDL: black over the whole output, the world through the main camera, then the
 * UI on top, with world and UI each clipped to their area. Shapes, pictures and texts all end in
 * fill(), which tints a texture and copies it to the output. Pictures and fonts are cached for the
 * painter's life, texts only while they are being drawn. MotionHistory stores positions for
 * blending, so begin_frame must run before the world moves and draw after it.
 */
#include "app/frontend/painter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/frontend/notes.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/pictures.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace frontend {

namespace {

using engine::Color;
using engine::Vec2;

// A button under a finger is drawn a third darker, so the press is seen before it acts.
Color pressed(Color c) { return {c.r * 0.65f, c.g * 0.65f, c.b * 0.65f, c.a}; }

constexpr int kDiscSize = 128;
// The largest text size we ask the font for; beyond it a text would not fit any screen.
constexpr float kMaxTextPixels = 512;
// The knob's radius as a part of the stick's.
constexpr float kKnobPart = 0.42f;

PixelRect centred(Vec2 centre, float w, float h) { return {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h}; }

// Rounds outwards so that a partly covered pixel is not cut off: an edge from 10.4 to 20.2 becomes
// 10 to 21, 11 pixels wide.
SDL_Rect clip_of(const PixelRect& r) {
    int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    int x1 = static_cast<int>(std::ceil(r.x + r.w)), y1 = static_cast<int>(std::ceil(r.y + r.h));
    return {x0, y0, x1 - x0, y1 - y0};
}

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Pixel sizes past this are no picture anyone can see, and float-to-int would break on them.
bool drawable(const PixelRect& r) {
    constexpr float kFar = 1e7f;
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h) && r.w > 0 && r.h > 0 &&
           r.w < kFar && r.h < kFar && std::fabs(r.x) < kFar && std::fabs(r.y) < kFar;
}

// Takes ownership of the surface and frees it whether or not a texture comes of it. Null passes
// through, so a failed load can be handed straight in.
SDL_Texture* texture_from(SDL_Renderer* renderer, SDL_Surface* surface) {
    if (!surface) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

}  // namespace

std::string default_font_path() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

uint8_t color_byte(float c) {
    if (!(c > 0)) return 0;  // NaN too
    if (c >= 1) return 255;
    // 0.5 gives 127.5, which lround takes away from zero to 128.
    return static_cast<uint8_t>(std::lround(c * 255.0f));
}

Painter::Painter(SDL_Renderer* renderer, std::string font_path) : renderer_(renderer), font_path_(std::move(font_path)) {
    // One white pixel serves for all plain rectangles: stretched to size and tinted, it takes on
    // any colour.
    SDL_Surface* px = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    if (px) SDL_FillRect(px, nullptr, SDL_MapRGBA(px->format, 255, 255, 255, 255));
    white_ = texture_from(renderer_, px);
    // A stretched single pixel stays a sharp rectangle only with nearest sampling.
    if (white_) SDL_SetTextureScaleMode(white_, SDL_ScaleModeNearest);
    disc_ = make_disc();
}

// Textures belong to the renderer and fonts to SDL_ttf, so the painter has to be destroyed before
// either of them is shut down.
Painter::~Painter() {
    for (auto& [_, t] : pictures_)
        if (t) SDL_DestroyTexture(t);
    for (auto& [_, e] : texts_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    for (auto& [_, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (disc_) SDL_DestroyTexture(disc_);
    if (white_) SDL_DestroyTexture(white_);
}

SDL_Texture* Painter::make_disc() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kDiscSize, kDiscSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    const float r = kDiscSize * 0.5f;
    for (int y = 0; y < kDiscSize; ++y) {
        // The pitch is in bytes and may exceed the width of a row, so the step is made on a byte
        // pointer before the cast.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kDiscSize; ++x) {
            // Measured from the middle of the pixel. With r = 64, the pixel at x 127, y 64 is
            // about 63.5 away, so its alpha is about 0.5, while anything 64 or further out is
            // clear.
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            // One pixel of soft edge.
            float a = std::clamp(r - d, 0.0f, 1.0f);
            row[x] = SDL_MapRGBA(s->format, 255, 255, 255, color_byte(a));
        }
    }
    SDL_UnlockSurface(s);
    return texture_from(renderer_, s);
}

// The size is asked for afresh on each call, so a resized window is followed without any notice to
// the painter.
CanvasMap Painter::canvas() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return CanvasMap(letterbox(w, h));
}

SDL_Texture* Painter::picture(const std::string& name) {
    auto it = pictures_.find(name);
    if (it != pictures_.end()) return it->second;
    SDL_Texture* t = nullptr;
    std::string path = engine::Pictures::global().path_of(name);
    if (path.empty()) {
        note_once("picture:" + name, "no picture \"" + name + "\" under " + engine::Pictures::global().root() +
                                         "; drawn as a rectangle of its colour");
    } else {
        t = texture_from(renderer_, IMG_Load(path.c_str()));
        if (!t) note_once("picture:" + name, "cannot read picture " + path + ": " + IMG_GetError());
    }
    // A null is stored too, so a missing or unreadable picture is tried once and not on every
    // frame. A file that appears later is not picked up.
    pictures_.emplace(name, t);
    return t;
}

TTF_Font* Painter::font(int px) {
    auto it = fonts_.find(px);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_WasInit() ? TTF_OpenFont(font_path_.c_str(), px) : nullptr;
    if (f) TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
    else note_once("font", "cannot open the font " + font_path_ + ": " + (TTF_WasInit() ? TTF_GetError() : "no TTF_Init") +
                               "; texts are not drawn");
    // Failures are kept as null per size; the shared "font" key means that only the first one is
    // noted.
    fonts_.emplace(px, f);
    return f;
}

Painter::TextEntry* Painter::text_texture(const std::string& text, int px, int wrap) {
    // The numbers stand before the text, so a text with colons of its own cannot be taken for
    // another entry. Colour is not in the key: the text is rendered white and tinted by fill(), so
    // one texture serves for every colour.
    std::string key = std::to_string(px) + ":" + std::to_string(wrap) + ":" + text;
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        TextEntry e;
        if (TTF_Font* f = font(px)) {
            SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                            static_cast<Uint32>(wrap));
            if (s) {
                e.w = s->w;
                e.h = s->h;
            }
            e.texture = texture_from(renderer_, s);
        }
        it = texts_.emplace(std::move(key), e).first;
    }
    // Set even when rendering failed, so the empty entry outlives the sweep in draw() and the text
    // is not tried again on each frame it stays on screen.
    it->second.used = true;
    return it->second.texture ? &it->second : nullptr;
}

void Painter::fill(const PixelRect& r, Color c, float angle, int flip, SDL_Texture* texture) {
    if (!drawable(r)) return;
    SDL_Texture* t = texture ? texture : white_;
    if (!t) return;
    // SDL keeps these values on the texture, and white_, disc_ and the pictures are shared, so
    // both are set on each use; otherwise the previous tint would show.
    SDL_SetTextureColorMod(t, color_byte(c.r), color_byte(c.g), color_byte(c.b));
    SDL_SetTextureAlphaMod(t, color_byte(c.a));
    SDL_FRect dst{r.x, r.y, r.w, r.h};
    if (!std::isfinite(angle)) angle = 0;
    // The null rectangle takes the whole texture and the null point turns it about the middle of
    // `dst`.
    SDL_RenderCopyExF(renderer_, t, nullptr, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void MotionHistory::begin_frame(engine::World& world) {
    // What a drawing places: the objects of sprites and cameras.
    before_.clear();
    const engine::RenderLists& lists = world.state<engine::RenderLists>();
    auto keep = [this](const engine::Component& c) {
        const engine::GameObject& o = c.game_object();
        // emplace ignores an id it already holds, so an object with both a sprite and a camera is
        // stored once.
        before_.emplace(o.id(), o.transform().position());
    };
    for (const engine::SpriteRenderer* r : lists.sprites.items()) keep(*r);
    for (const engine::Camera* c : lists.cameras.items()) keep(*c);
}

engine::Vec3 MotionHistory::drawn_position(const engine::GameObject& o, float fraction) const {
    const engine::Vec3 now = o.transform().position();
    auto it = before_.find(o.id());
    // An object with no stored position, such as one made since begin_frame, is drawn where it is
    // now. So is everything when the fraction is outside 0 to 1 or NaN.
    if (it == before_.end() || !(fraction >= 0 && fraction < 1)) return now;
    const engine::Vec3 was = it->second;
    const engine::Vec3 d = now - was;
    // A move of more than kLeap on either axis counts as a jump, which is shown at once rather
    // than as a slide across the view.
    if (!(std::fabs(d.x) <= kLeap && std::fabs(d.y) <= kLeap)) return now;
    // From x 2 to x 4 with a fraction of 0.25, the object is drawn at 2.5.
    return was + d * fraction;
}

void Painter::draw(engine::World& world, const MotionHistory* motion) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderClear(renderer_);
    CanvasMap map = canvas();
    if (map.area().w <= 0 || map.area().h <= 0) return;
    // Clears the marks that text_texture sets again for each text drawn; the sweep at the end goes
    // by them, so it must come after both drawing calls.
    for (auto& [_, e] : texts_) e.used = false;
    draw_world(world, map.area(), motion);
    draw_ui(world, map);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Texts that were not drawn this time are let go, so a changing counter does not pile up.
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second.used) {
            ++it;
            continue;
        }
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = texts_.erase(it);
    }
}

void Painter::draw_world(engine::World& world, const PixelRect& area, const MotionHistory* motion) {
    engine::Camera* camera = engine::main_camera(world);
    if (!camera) return;
    const float fraction = world.step_fraction();
    auto place = [&](const engine::GameObject& o) {
        return motion ? motion->drawn_position(o, fraction) : o.transform().position();
    };
    Vec2 centre, half;
    camera->view(centre, half);
    // The camera is blended like the sprites. With its current position against their blended
    // ones, things moving along with it would appear to shake.
    centre = place(camera->game_object()).xy();
    ViewMap view(area, centre, half);
    if (!view.usable()) return;
    SDL_Rect clip = clip_of(view.area());
    SDL_RenderSetClipRect(renderer_, &clip);
    Color bg = camera->background;
    // Makes the background opaque whatever alpha the camera's colour has, so the black clear does
    // not show through.
    bg.a = 1;
    fill(view.area(), bg);

    for (engine::SpriteRenderer* r : engine::sprites_in_draw_order(world, *camera)) {
        const engine::Transform& t = r->transform();
        engine::Vec3 p = place(r->game_object());
        engine::Vec3 s = t.lossy_scale();
        Vec2 base = r->base_size();
        // The size takes the scale without its sign; a negative scale is turned into a flip below,
        // since fill() draws nothing for a negative width.
        float w = base.x * std::fabs(s.x) * view.scale();
        float h = base.y * std::fabs(s.y) * view.scale();
        Vec2 c = view.to_pixels(p.xy());
        if (!finite(c)) continue;
        int flip = (s.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (s.y < 0 ? SDL_FLIP_VERTICAL : 0);
        // A picture that cannot be had gives null, and fill() then draws a plain rectangle in the
        // sprite's colour.
        SDL_Texture* tex = r->sprite.empty() ? nullptr : picture(r->sprite);
        // The world turns counter-clockwise with y up; the screen's angles run clockwise.
        fill(centred(c, w, h), r->color, -t.rotation().z_deg(), flip, tex);
    }
}

// Gives the circle in canvas units, the largest that fits the object's rectangle. Controls uses it
// for touches as well, so what is drawn and what can be grabbed stay the same. The outputs are to
// be used only when it returns true.
bool Painter::stick_circle(const engine::GameObject& o, Vec2& centre, float& radius) {
    auto rect = o.get_component<engine::UIRect>();
    if (!rect.valid()) return false;
    Vec2 size;
    rect->screen_rect(centre, size);
    radius = std::min(size.x, size.y) * 0.5f;
    return finite(centre) && radius > 0 && std::isfinite(radius);
}

void Painter::draw_stick(const engine::GameObject& o, const engine::Joystick& stick, const CanvasMap& canvas) {
    Vec2 centre;
    float radius;
    if (!stick_circle(o, centre, radius)) return;
    Color base{1, 1, 1, 0.3f};
    if (auto img = o.get_component<engine::Image>(); img.valid() && img->enabled()) base = img->color;
    Color knob = base;
    // The knob is more opaque than its base so that it stands out: 0.3 becomes 0.7. NaN is caught
    // first because clamp would let it through.
    knob.a = std::clamp(std::isnan(base.a) ? 0.0f : base.a + 0.4f, 0.0f, 1.0f);
    float range = std::fabs(stick.range);
    Vec2 push{0, 0};
    // Turns the stick's value into a part of its range; with a zero or non-finite range the knob
    // rests in the middle.
    if (range > 0 && std::isfinite(range)) push = {stick.horizontal() / range, stick.vertical() / range};
    float knob_r = radius * kKnobPart;
    // With a radius of 100 the knob's is 42, so a full push moves it by 58 and its edge just meets
    // the rim.
    Vec2 knob_c = centre + push * (radius - knob_r);
    float s = canvas.scale();
    fill(centred(canvas.to_pixels(centre), 2 * radius * s, 2 * radius * s), base, 0, 0, disc_);
    fill(centred(canvas.to_pixels(knob_c), 2 * knob_r * s, 2 * knob_r * s), knob, 0, 0, disc_);
}

void Painter::draw_ui(engine::World& world, const CanvasMap& canvas) {
    SDL_Rect clip = clip_of(canvas.area());
    SDL_RenderSetClipRect(renderer_, &clip);
    const float s = canvas.scale();
    for (engine::GameObject* o : engine::ui_draw_order(world)) {
        auto rect = o->get_component<engine::UIRect>();
        Vec2 c, size;
        rect->screen_rect(c, size);
        PixelRect px = centred(canvas.to_pixels(c), size.x * s, size.y * s);
        float angle = -rect->rotation_deg();

        auto stick = o->get_component<engine::Joystick>();
        if (stick.valid() && stick->enabled()) {
            // A live stick is drawn in place of the object's own image, of which only the colour
            // is used.
            draw_stick(*o, *stick, canvas);
        } else if (auto img = o->get_component<engine::Image>(); img.valid() && img->enabled()) {
            SDL_Texture* tex = img->sprite.empty() ? nullptr : picture(img->sprite);
            Color color = img->color;
            // `held` is kept up to date by Controls. Only an image on the button's own object
            // darkens, not those of its children.
            if (auto b = o->get_component<engine::Button>(); b.valid() && b->held) color = pressed(color);
            fill(px, color, angle, 0, tex);
        }

        auto text = o->get_component<engine::Text>();
        if (!text.valid() || !text->enabled() || text->text.empty() || text->font_size <= 0) continue;
        // The font is opened at its size in output pixels instead of stretching a smaller text,
        // which keeps letters sharp: size 24 at a scale of 1.5 asks for 36.
        float want = std::min(static_cast<float>(text->font_size) * s, kMaxTextPixels);
        if (!(want >= 1)) continue;
        // A wrap of 0 breaks lines only at newlines; it is used for boxes too narrow or too wide
        // to give a sensible width.
        int wrap = px.w >= 1 && px.w < 1e5f ? static_cast<int>(px.w) : 0;
        TextEntry* e = text_texture(text->text, static_cast<int>(std::lround(want)), wrap);
        if (!e) continue;
        // Drawn at the texture's own size about the middle of the box, never squeezed into it, so
        // a long text may reach past the edges.
        fill(centred(canvas.to_pixels(c), static_cast<float>(e->w), static_cast<float>(e->h)), text->color, angle, 0,
             e->texture);
    }
}

}  // namespace frontend
