// Draws a world on an SDL renderer: the camera's view letterboxed into the output, sprites in
// drawing order, then the UI canvas over it with its images, texts, buttons and sticks.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "app/frontend/layout.h"
#include "engine/core/math.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {
class World;
class GameObject;
class Joystick;
}  // namespace engine

namespace frontend {

// DejaVu Sans from fonts-dejavu-core.
std::string default_font_path();

// 0..1 to a byte; NaN reads as 0, anything outside is held to the range.
uint8_t color_byte(float component);

class Painter {
public:
    // The renderer must outlive the painter. Needs TTF_Init for texts.
    explicit Painter(SDL_Renderer* renderer, std::string font_path = default_font_path());
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Clears the whole output to black and draws the world and its UI into the game area.
    void draw(engine::World& world);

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

    void draw_world(engine::World& world, const PixelRect& area);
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
