/*
 * Puts objects into a waiting state at creation and switches them over later. Two conditions are
 * polled each frame: the object's own renderer being visible, or the countdown in sch running out.
 * on_create has to run before on_frame, because it finds the components that the later switch
 * uses. A flag, hasSpawned or wff, records that the switch has happened; in spawn_et it does not
 * stop the switch from being repeated.
 */
#include "battle/activation.h"

#include "battle/enemy_brain.h"
#include "battle/enemy_health.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render.h"

namespace battle {

namespace {

// Counts a delay down by the frame time; true once it has run out, one frame after it
// reaches zero (at once for a delay of zero or less).
bool delay_over(engine::World& world, float& sch) {
    if (sch > 0) {
        // With sch at 0.01 and a frame of 0.016 it falls to -0.006 and the answer is still false;
        // the next call returns true.
        sch -= world.delta_time();
        return false;
    }
    return true;
}

}  // namespace

bool FirstSight::first_seen() const { return red->is_visible() && !hasSpawned; }

// ---- Render ----

void Render::on_create() {
    world().set_target_frame_rate(kFrameRate);
    an = get_component<engine::Animator>();
    healthScript = get_component<HealthScript>();
    Raycast = get_component<RayCast>();
    rg = get_component<engine::Rigidbody2D>();
    col = get_component<engine::Collider2D>();
    Raycast->wsp = false;
    rg->set_kinematic(true);
    col->set_enabled(false);
    hasSpawned = false;
    Raycast->set_enabled(false);
    red = get_component<engine::SpriteRenderer>();
    healthScript->set_enabled(false);
    walk->set_enabled(false);
    an->set_enabled(false);
}

void Render::on_frame() {
    if (first_seen()) {
        Raycast->wsp = true;
        Spawn();
    }
    // Runs while asleep as well as awake. An awake enemy that leaves the screen gets false here,
    // and its brain then has only its circle casts to find the player.
    Raycast->wsp = red->is_visible();
}

// The walk sound stays off: the brain starts it when it moves.
void Render::Spawn() {
    healthScript->set_enabled(true);
    rg->set_kinematic(false);
    hasSpawned = true;
    col->set_enabled(true);
    Raycast->set_enabled(true);
    an->set_enabled(true);
}

// ---- Render_SPRT ----

void Render_SPRT::on_create() {
    sprt = get_component<engine::SpriteRenderer>();
    sprt1 = sr->get_component<engine::SpriteRenderer>();
    sprt->set_enabled(true);
    sprt1->set_enabled(false);
    hasSpawned = false;
    // The same renderer as sprt, so it is the first picture's own visibility that triggers the
    // swap.
    red = get_component<engine::SpriteRenderer>();
}

void Render_SPRT::on_frame() {
    if (first_seen()) Spawn();
}

void Render_SPRT::Spawn() {
    sprt->set_enabled(false);
    hasSpawned = true;
    sprt1->set_enabled(true);
}

// ---- spawn ----

void spawn::on_create() {
    coll = get_component<engine::CapsuleCollider2D>();
    Raycast = get_component<RayCast>();
    rb = get_component<engine::Rigidbody2D>();
    rb->set_kinematic(true);
    Raycast->set_enabled(false);
    coll->set_enabled(false);
    wff = false;
    walk->set_enabled(false);
}

void spawn::on_frame() {
    // delay_over is tested first so that the countdown runs. wff then limits waking to one time: a
    // part switched off afterwards is not switched on again here, unlike in spawn_et.
    if (!delay_over(world(), sch) || wff) return;
    rb->set_kinematic(false);
    Raycast->set_enabled(true);
    coll->set_enabled(true);
    wff = true;
}

// ---- spawn_et ----

void spawn_et::on_create() {
    Raycast = get_component<viz_rc>();
    Raycast->set_enabled(false);
    wff = false;
    walk->set_enabled(false);
}

// Repeated every frame once the delay is over, so a brain switched off meanwhile runs again.
void spawn_et::on_frame() {
    if (!delay_over(world(), sch)) return;
    Raycast->set_enabled(true);
    wff = true;
}

void register_activation_classes() {
    auto& r = engine::Registry::global();
    // walk has to be supplied from outside: on_create looks up col, rg and an itself and clears
    // hasSpawned, replacing whatever they held.
    r.add<Render>("Render")
        .field("hasSpawned", &Render::hasSpawned)
        .field("col", &Render::col)
        .field("rg", &Render::rg)
        .field("walk", &Render::walk)
        .field("an", &Render::an);
    r.add<Render_SPRT>("Render_SPRT")
        .field("hasSpawned", &Render_SPRT::hasSpawned)
        .field("sr", &Render_SPRT::sr)
        .field("sprt", &Render_SPRT::sprt)
        .field("sprt1", &Render_SPRT::sprt1);
    r.add<spawn>("spawn").field("walk", &spawn::walk).field("sch", &spawn::sch).field("wff", &spawn::wff);
    r.add<spawn_et>("spawn_et").field("walk", &spawn_et::walk).field("sch", &spawn_et::sch).field("wff", &spawn_et::wff);
}

}  // namespace battle
