/*
 * Runs timers that count down by frame time and act once when they run out. `die` and `spawn_exit`
 * share `tick`, which updates the label, counts `sch` down and then runs the action it was given,
 * with `wff` recording that it has run. `revers` keeps its own timer and latch.
 */
#include "battle/timers.h"

#include "battle/health.h"
#include "common/numeric.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/ui/ui.h"

namespace battle {

template <class Action>
void LevelCountdown::tick(Action&& at_zero) {
    // Halves go to the even number, so 2.5 shows as 2 and 3.5 as 4.
    inviv = common::round_half_even(static_cast<double>(sch));
    D = common::whole_number_text(inviv);
    chett->text = kLabel + D;
    if (sch > 0) {
        sch -= world().delta_time();
    } else if (!wff) {
        at_zero();
        wff = true;
    }
}

void die::on_frame() {
    tick([this] { plr->get_component<PlayerHealth>()->hp = kFatalHitPoints; });
}

void spawn_exit::on_create() {
    start();
    // Found at creation because the action in `on_frame` enables it.
    thi = get_component<engine::Collider2D>();
}

void spawn_exit::on_frame() {
    tick([this] { thi->set_enabled(true); });
}

void revers::on_frame() {
    if (sss > 0) sss -= world().delta_time();
    // Tested after the subtraction, so the flip comes in the frame that crosses 0. A timer at
    // exactly 0 neither counts nor flips.
    if (sss < 0 && !flp) {
        flp = true;
        engine::Vec3 s = transform().local_scale();
        transform().set_local_scale({kFacingLeft, s.y, s.z});
    }
}

namespace {
// Returns the builder so that a caller can chain its own fields.
template <class T>
engine::ClassBuilder<T> countdown_fields(engine::ClassBuilder<T> c) {
    c.field("wff", &T::wff)
        .field("sch", &T::sch)
        .field("inviv", &T::inviv)
        .field("strg", &T::strg)
        .field("chett", &T::chett)
        .field("D", &T::D);
    return c;
}
}  // namespace

void register_timer_classes() {
    auto& r = engine::Registry::global();
    countdown_fields(r.add<die>("die")).field("plr", &die::plr);
    countdown_fields(r.add<spawn_exit>("spawn_exit").field("thi", &spawn_exit::thi));
    r.add<revers>("revers").field("sss", &revers::sss).field("rev", &revers::rev).field("flp", &revers::flp);
}

}  // namespace battle
