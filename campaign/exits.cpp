/*
 * Turns the player's touch on an exit into stored progress and banked coins. A contact is first
 * filtered by is_player(); reach() then writes the level's progress key and hands over to
 * complete(), which swaps the scene's objects and pays out both sides. The last level's exit
 * bypasses reach(): it writes its fixed key itself and goes either to the ending, whose timed half
 * runs in on_frame(), or to complete(). The preference store is what carries the result beyond the
 * scene.
 */
#include "campaign/exits.h"

#include "battle/soldier.h"
#include "common/banking.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/store/store.h"
#include "loot/counters.h"

namespace campaign {

namespace k = common::keys;

namespace {
// The last level of the last campaign.
const char* final_level_key() { return k::kCampaigns.back().completion_key; }
}  // namespace

bool LevelExit::is_player(const engine::Collider2D& other) {
    const engine::GameObject& o = other.game_object();
    return o.get_component<battle::bl_ControllerExampleRUN>().valid() && !o.marked_for_destroy();
}

void LevelExit::reach(k::ExitKind kind, const engine::Collider2D& other) {
    if (!is_player(other)) return;
    // An id for which this kind yields no key records nothing, yet the level still completes and
    // pays out below.
    if (auto key = k::exit_progress_key(kind, gamelevelid)) engine::prefs(world()).set_int(*key, 1);
    complete();
}

void LevelExit::complete() {
    for (auto* shown : {&gm, &gm1, &gm2, &gm3, &gm4}) (*shown)->set_active(true);
    world().destroy(*player);
    world().destroy(*prik);
    // Both counters are looked up before either side is banked.
    loot::MONEYN& ussr = II->get_component<loot::MONEYN>().get();
    loot::NT_MONEYN& nato = II1->get_component<loot::NT_MONEYN>().get();
    engine::PreferenceStore& store = engine::prefs(world());
    common::bank_coins(store, k::kMoney, ussr.D, {HU, HU1, HU2, HU3});
    common::bank_coins(store, k::kMoneyNato, nato.D, {NHU, NHU1, NHU2, NHU3});
}

void exit_final::on_frame() {
    // The countdown runs only after the ending has begun. With sch at 2 and frames of 0.5 s, four
    // frames bring it to 0 and the fifth shows kn.
    if (!isend) return;
    if (sch > 0) sch -= world().delta_time();
    else kn->set_active(true);
}

void exit_final::on_contact(engine::Collider2D& other) {
    if (!is_player(other)) return;
    engine::PreferenceStore& store = engine::prefs(world());
    // Written ahead of the ending check, so the level counts as done even when this contact only
    // starts the ending.
    store.set_int(final_level_key(), 1);
    if (!store.has(k::kEnding)) {
        isend = true;
        pls->set_active(true);
        // Storing the marker sends the next contact past this branch and on to complete().
        store.set_int(k::kEnding, 1);
        return;
    }
    complete();
}

namespace {
template <class T>
engine::ClassBuilder<T> describe_exit(const char* name) {
    auto c = engine::Registry::global().add<T>(name);
    c.field("gm", &T::gm)
        .field("gm1", &T::gm1)
        .field("gm2", &T::gm2)
        .field("gm3", &T::gm3)
        .field("gm4", &T::gm4)
        .field("II", &T::II)
        .field("II1", &T::II1)
        .field("gamelevelid", &T::gamelevelid)
        .field("HU", &T::HU)
        .field("HU1", &T::HU1)
        .field("HU2", &T::HU2)
        .field("HU3", &T::HU3)
        .field("NHU", &T::NHU)
        .field("NHU1", &T::NHU1)
        .field("NHU2", &T::NHU2)
        .field("NHU3", &T::NHU3)
        .field("player", &T::player)
        .field("prik", &T::prik);
    return c;
}
}  // namespace

void register_exit_classes() {
    describe_exit<EXIT_LVL>("EXIT_LVL");
    describe_exit<ntc2_exit>("ntc2_exit");
    describe_exit<exit_final>("exit_final")
        .field("pls", &exit_final::pls)
        .field("kn", &exit_final::kn)
        .field("sch", &exit_final::sch)
        .field("isend", &exit_final::isend);
    engine::Registry::global().add<EXIT_FROM_LVL>("EXIT_FROM_LVL");
}

}  // namespace campaign
