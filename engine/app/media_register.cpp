/*
 * Calls the static describe() of nine component classes in turn; those of Animator and AudioSource
 * add the class name and its fields to Registry::global().
 */
#include "engine/app/media_register.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace engine {

void register_media_classes() {
    SpriteRenderer::describe();
    Camera::describe();
    UIRect::describe();
    Image::describe();
    Text::describe();
    Button::describe();
    Animator::describe();
    AudioSource::describe();
    Joystick::describe();
}

}  // namespace engine
