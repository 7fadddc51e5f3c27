// Level timers: the time limit `die`, the exit that opens after a countdown `spawn_exit`, and
// `revers`, which turns its object to face left once after a delay.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class Collider2D;
class Text;
}  // namespace engine

namespace battle {

// The countdown shared by `die` and `spawn_exit`: "Time left: " and the whole seconds left,
// and an action once the time is up.
class LevelCountdown : public engine::Behaviour {
public:
    static constexpr const char* kLabel = "Time left: ";

    bool wff = false;  // the action at zero is done
    float sch = 0;     // seconds left
    double inviv = 0;  // `sch` taken to the nearest whole number
    std::string strg;
    engine::Ref<engine::Text> chett;
    std::string D;

protected:
    void start() { wff = false; }
    // Shows the time before this frame's decrement, then counts down, or acts once at zero.
    template <class Action>
    void tick(Action&& at_zero);
};

// The level's time limit: when it runs out the player's hit points become -100.
class die final : public LevelCountdown {
public:
    static constexpr int32_t kFatalHitPoints = -100;

    engine::Ref<engine::GameObject> plr;

    void on_create() override { start(); }
    void on_frame() override;
};

// An exit that opens when its countdown runs out: the first collider on its own object is
// switched on (the scene leaves it off).
class spawn_exit final : public LevelCountdown {
public:
    void on_create() override;
    void on_frame() override;

private:
    friend void register_timer_classes();
    engine::Ref<engine::Collider2D> thi;
};

// Turns its object to face left (horizontal scale -60) once, when the delay has gone below 0.
class revers final : public engine::Behaviour {
public:
    static constexpr float kFacingLeft = -60.0f;

    float sss = 0;
    bool flp = false;

    void on_create() override { flp = false; }
    void on_frame() override;

private:
    friend void register_timer_classes();
    engine::Ref<revers> rev;
};

void register_timer_classes();

}  // namespace battle
