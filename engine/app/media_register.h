// Registers the drawing, UI, animation, audio and input components with the class registry.
#pragma once

namespace engine {

// Scene names: SpriteRenderer, CameraView (the C++ class engine::Camera), UIRect, Image, Text,
// Button, Animator, AudioSource, Joystick. Safe to call again.
void register_media_classes();

}  // namespace engine
