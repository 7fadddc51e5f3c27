/*
 * A button re-reads its stored count each frame, runs its cool-down timer down and sets tints and
 * digit from the two. A press reads the count again, then heals, stores one less and restarts the
 * timer. ReloadRate links the two paths: aidnow sets it, on_frame lowers it and ready() tests it.
 * The row of the button's class supplies the store key and the heal amount.
 */
#include "loot/aid_use.h"

#include "battle/health.h"
#include "common/keys.h"
#include "common/numeric.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"

namespace loot {

namespace {

// The float divisor matters: with integers, a part of 140 would come out as 0 instead of about
// 0.55.
constexpr engine::Color rgba(int r, int g, int b, int a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// The button's and the icon's tints, by state; a press shows its own ready tint.
struct Tint {
    engine::Color button, icon;
};
constexpr Tint kCoolingTint{rgba(140, 140, 140, 140), rgba(140, 140, 140, 255)};
constexpr Tint kReadyTint{rgba(255, 255, 255, 100), rgba(255, 255, 255, 255)};
constexpr Tint kEmptyTint{rgba(110, 110, 110, 110), rgba(110, 110, 110, 255)};
constexpr Tint kPressedTint{rgba(255, 255, 255, 110), rgba(255, 255, 255, 255)};

}  // namespace

template <class U>
void UseButton<U>::tint(const engine::Color& button, const engine::Color& icon) {
    btph->template get_component<engine::Image>()->color = button;
    icph->template get_component<engine::Image>()->color = icon;
}

template <class U>
void UseButton<U>::on_frame() {
    aidn = engine::prefs(world()).get_int(U::row().key);
    const bool empty = aidn <= 0;
    // The time is taken off before ready() is asked, so a frame going from 0.01 to -0.01 is tinted
    // twice and ends on the ready tint.
    if (ReloadRate > 0) {
        ReloadRate -= world().delta_time();
        const Tint& t = empty ? kEmptyTint : kCoolingTint;
        tint(t.button, t.icon);
    }
    if (ready()) {
        const Tint& t = empty ? kEmptyTint : kReadyTint;
        tint(t.button, t.icon);
    }

    // With 2.4 seconds left the digit is 3, with 1.4 it is 2 and with 0.4 it is 1; an empty store
    // blanks it even while cooling.
    const float t = ReloadRate;
    if (t > 2 && t < 3 && !empty) txt->text = "3";
    else if (t > 1 && t < 2 && !empty) txt->text = "2";
    else if (t > 0 && t < 1 && !empty) txt->text = "1";
    else if (ready() || empty) txt->text = "";
    // At exactly 1 or 2 the digit of the frame before stays.
}

template <class U>
void UseButton<U>::aidnow() {
    engine::PreferenceStore& store = engine::prefs(world());
    // Read anew, as the store may have changed since on_frame filled aidn.
    const int32_t count = store.get_int(U::row().key);
    aidn = count;
    if (count <= 0) {
        tint(kEmptyTint.button, kEmptyTint.icon);
        return;
    }
    tint(kPressedTint.button, kPressedTint.icon);
    // A press while cooling or at full health has shown its tint by now but spends nothing.
    if (!ready()) return;
    battle::PlayerHealth& health = player->template get_component<battle::PlayerHealth>().get();
    if (health.hp >= battle::PlayerHealth::kFullHealth) return;
    health.hp = common::saturating_add(health.hp, U::row().heal);
    aidn = count - 1;
    store.set_int(U::row().key, aidn);
    ReloadRate = kCooldown;
}

template <class U>
void UseButton<U>::describe(const char* scene_name) {
    engine::Registry::global()
        .add<U>(scene_name)
        .field("aidn", &U::aidn)
        .field("player", &U::player)
        .field("ReloadRate", &U::ReloadRate)
        .field("btph", &U::btph)
        .field("icph", &U::icph)
        .field("txt", &U::txt)
        .operation("aidnow", &U::aidnow);
}

const UseRow& ap_use::row() {
    static constexpr UseRow r{common::keys::kAidKits, 500};
    return r;
}

const UseRow& bint_use::row() {
    static constexpr UseRow r{common::keys::kBandages, 150};
    return r;
}

// The header declares these extern, so the template bodies can stay here; a further button class
// needs its own line.
template class UseButton<ap_use>;
template class UseButton<bint_use>;

void register_aid_use_classes() {
    ap_use::describe("ap_use");
    bint_use::describe("bint_use");
}

}  // namespace loot
