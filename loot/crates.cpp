/*
 * Decides a crate's loot when it is created and hands it out at the player's touch. on_create
 * draws both rolls; on_contact sounds once, looks up the crate's key in the store and, if it is
 * absent, places copies of the pickups and then sets it. The key outlives the level, while opened,
 * fh and the rolls start afresh with each created crate.
 */
#include "loot/crates.h"

#include "battle/soldier.h"
#include "common/keys.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/render.h"
#include "engine/store/store.h"

namespace loot {

namespace {

// Where each piece of loot lands, in world units from the anchor's x.
constexpr float kAidKitDx = -15;
constexpr float kBandageDx = 10;
constexpr float kRareBlueprintDx = -5;
constexpr float kCommonBlueprintDx = 0;
constexpr float kTopBlueprintDx = 5;
constexpr float kSpawnDepth = -6;

}  // namespace

void CASE::on_create() {
    // The upper bound is exclusive, hence the + 1: range(1, 5) gives 1 to 4.
    RS = world().random().range(1, kLootRollMax + 1);
    RS1 = world().random().range(1, kBlueprintRollMax + 1);
    opened = false;
    fh = false;
}

void CASE::place(const engine::Ref<engine::GameObject>& pickup, float dx) const {
    const engine::Vec3 at = A->transform().position();
    engine::Ref<engine::GameObject> copy = world().instantiate(*pickup);
    copy->transform().set_position({at.x + dx, at.y, kSpawnDepth});
}

void CASE::on_contact(engine::Collider2D& other) {
    if (!other.game_object().get_component<battle::bl_ControllerExampleRUN>().is_set()) return;
    fh = true;
    if (!opened) {
        opened = true;
        get_component<engine::AudioSource>()->play_one_shot(open);
    }
    const auto key = common::keys::crate_key(CID);
    // A crate id without a key ends here: it has sounded but gives nothing and keeps its picture.
    if (!key) return;
    engine::PreferenceStore& store = engine::prefs(world());
    if (!store.has(*key)) {
        get_component<engine::SpriteRenderer>()->sprite = spr;
        if (RS == kAidKitRoll) place(AIDKIT, kAidKitDx);
        else place(BINT, kBandageDx);
        // 3 is also within the 17 of the next test, so it must be asked first: of the 19 rolls 1
        // gives CHER3, 16 give CHER2 and 2 give CHER1.
        if (RS1 == kRareBlueprintRoll) place(CHER3, kRareBlueprintDx);
        else if (RS1 <= kCommonBlueprintMax) place(CHER2, kCommonBlueprintDx);
        else place(CHER1, kTopBlueprintDx);
        // Written last: a loot step cut short by missing content runs again at the next touch.
        store.set_int(*key, 1);
    }
    // Also reached by a crate emptied in an earlier load, which still has to look open.
    get_component<engine::SpriteRenderer>()->sprite = spr;
}

void CASE::describe() {
    engine::Registry::global()
        .add<CASE>("CASE")
        .field("AIDKIT", &CASE::AIDKIT)
        .field("BINT", &CASE::BINT)
        .field("CHER1", &CASE::CHER1)
        .field("CHER2", &CASE::CHER2)
        .field("CHER3", &CASE::CHER3)
        .field("spr", &CASE::spr)
        .field("RS", &CASE::RS)
        .field("RS1", &CASE::RS1)
        .field("CID", &CASE::CID)
        .field("A", &CASE::A)
        .field("opened", &CASE::opened)
        .field("open", &CASE::open)
        .field("fh", &CASE::fh);
}

}  // namespace loot
