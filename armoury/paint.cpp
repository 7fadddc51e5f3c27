/*
 * Looks up the component on the object at every call and overwrites its colour, keeping no state
 * between calls.
 */
#include "armoury/paint.h"

#include "engine/core/errors.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace armoury {

namespace {

// The painters all convert here, so any transparency the scene gave a component is replaced
// together with its colour.
engine::Color opaque(Rgb c) { return engine::Color::from_bytes(c.r, c.g, c.b); }

}  // namespace

void paint(const engine::Ref<engine::GameObject>& object, Rgb colour) {
    object->get_component<engine::Image>()->color = opaque(colour);
}

void paint_sprite(const engine::Ref<engine::GameObject>& object, Rgb colour) {
    object->get_component<engine::SpriteRenderer>()->color = opaque(colour);
}

void colour_text(const engine::Ref<engine::GameObject>& object, Rgb colour) {
    object->get_component<engine::Text>()->color = opaque(colour);
}

void show(const engine::Ref<engine::GameObject>& object, bool shown) { object->set_active(shown); }

}  // namespace armoury
