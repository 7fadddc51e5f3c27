// The armoury's palette and the three ways its furniture changes what is drawn: painting the
// UI image (or sprite) an object carries, colouring the UI text it carries, showing or hiding
// it. A missing object or component ends the calling operation at that step.
#pragma once

#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace armoury {

// An opaque 0-255 colour.
struct Rgb {
    uint8_t r, g, b;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

namespace palette {
inline constexpr Rgb kButtonLive{124, 36, 33};   // a press would act: affordable, available
inline constexpr Rgb kButtonDead{89, 27, 25};    // it would not: too expensive, locked, owned, chosen
inline constexpr Rgb kStockShort{255, 0, 0};     // a price text whose stock falls short
inline constexpr Rgb kStockCovers{255, 255, 0};  // a price text whose stock covers it
inline constexpr Rgb kPictureOwned{255, 255, 255};
inline constexpr Rgb kPictureNotOwned{164, 164, 164};
inline constexpr Rgb kPictureLocked{0, 0, 0};
}  // namespace palette

// The colour of the UI image on `object`.
void paint(const engine::Ref<engine::GameObject>& object, Rgb colour);
// The colour of the sprite renderer on `object` (pictures drawn as sprites).
void paint_sprite(const engine::Ref<engine::GameObject>& object, Rgb colour);
// The colour of the UI text on `object`.
void colour_text(const engine::Ref<engine::GameObject>& object, Rgb colour);
// The object's own active flag.
void show(const engine::Ref<engine::GameObject>& object, bool shown);

}  // namespace armoury
