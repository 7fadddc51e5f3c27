// Draws a world on an SDL renderer: the camera's view letterboxed into the output, sprites in
// drawing order, then the UI canvas over it with its images, texts, buttons and sticks.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "app/frontend/layout.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {
class GameObject;
class Joystick;
}  // namespace engine

namespace frontend {

// DejaVu Sans from fonts-dejavu-core.
std::string default_font_path();

// 0..1 to a byte; NaN reads as 0, anything outside is held to the range.
uint8_t color_byte(float component);

// Where moving things are drawn between game frames. It keeps the world position of every
// object with a sprite or a camera from the start of each game frame (where the frame before left it), so that a drawing can
// place the object between there and where it is now by the part of a game step the display
// has gone past: smooth motion at display rates that are not the game's. Drawing only; the
// world is never moved by it.
class MotionHistory : public engine::System {
public:
    void begin_frame(engine::World& world) override;
    // Where to draw `o`: `fraction` (0 to 1) of the way from its position a game frame ago to
    // its position now; just where it is now when it was not there a frame ago or leapt
    // farther than anything in the game moves in a step (a respawn, a placement).
    engine::Vec3 drawn_position(const engine::GameObject& o, float fraction) const;

    static constexpr float kLeap = 4096.0f;

private:
    std::unordered_map<uint64_t, engine::Vec3> before_;  // by object id
};

class Painter {
public:
    // The renderer must outlive the painter. Needs TTF_Init for texts.
    explicit Painter(SDL_Renderer* renderer, std::string font_path = default_font_path());
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Clears the whole output to black and draws the world and its UI into the game area.
    // With a motion history, the camera and the sprites are placed between their last two
    // game frames by the world's step fraction; without one, where they are.
    void draw(engine::World& world, const MotionHistory* motion = nullptr);

    // The game area and the canvas of the renderer's current output size.
    CanvasMap canvas() const;

    // Where a stick is drawn, in canvas units: its centre and the radius its knob can travel.
    static bool stick_circle(const engine::GameObject& o, engine::Vec2& centre, float& radius);

private:
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        bool used = false;
    };
    SDL_Texture* picture(const std::string& name);
    TTF_Font* font(int pixel_size);
    TextEntry* text_texture(const std::string& text, int pixel_size, int wrap_width);
    SDL_Texture* make_disc();

    void draw_world(engine::World& world, const PixelRect& area, const MotionHistory* motion);
    void draw_ui(engine::World& world, const CanvasMap& canvas);
    void draw_stick(const engine::GameObject& o, const engine::Joystick& stick, const CanvasMap& canvas);
    void fill(const PixelRect& r, engine::Color c, float angle_deg = 0, int flip = 0, SDL_Texture* texture = nullptr);

    SDL_Renderer* renderer_;
    std::string font_path_;
    SDL_Texture* white_ = nullptr;
    SDL_Texture* disc_ = nullptr;
    std::unordered_map<std::string, SDL_Texture*> pictures_;  // nullptr: cannot be loaded
    std::map<int, TTF_Font*> fonts_;
    std::unordered_map<std::string, TextEntry> texts_;
};

}  // namespace frontend
