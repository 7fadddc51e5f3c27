/*
 * Runs the ten pickups from one table: row() gives a class its entry of kRows, and on_contact
 * follows it. A contact with anything but the player bounces the pickup; the player's touch
 * switches its collider off, raises a counter found by tag and, for items with a count key, the
 * stored count too. Coins stop at the counter. The same table drives registration, where describe
 * exposes the scene fields a row names.
 */
#include "loot/pickups.h"

#include <string_view>

#include "battle/soldier.h"
#include "common/keys.h"
#include "common/numeric.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render.h"
#include "engine/store/store.h"
#include "loot/counters.h"

namespace loot {

namespace {

namespace keys = common::keys;

// Each of these four gives a reference into the component, so on_contact can raise the field in
// place without knowing its class.
int32_t& boosts(engine::GameObject& o) { return o.get_component<boost_now>()->ch_now; }
int32_t& blueprints(engine::GameObject& o) { return o.get_component<boost_now>()->bpr_now; }
int32_t& ussr_coins(engine::GameObject& o) { return o.get_component<MONEYN>()->MNN1; }
int32_t& nato_coins(engine::GameObject& o) { return o.get_component<NT_MONEYN>()->MNN1; }

constexpr const char* kTally = "GG_BOOST";
constexpr const char* kUssrCounter = "GG";
constexpr const char* kNatoCounter = "GG1";

using F = std::array<const char*, 8>;
// Rows are found by position, so their order must be that of LOOT_PICKUPS: kRows[kIC25] is the
// fourth entry.
const PickupRow kRows[] = {
    // name  tag  raises  count key  amount  base speed  delay  wakes rb  fields
    {"AID", kTally, boosts, keys::kAidKits, std::nullopt, 300, 1, false, F{"rb", "vel", "value", "CH", "GG", "dropped", "gt"}},
    {"BINTS", kTally, boosts, keys::kBandages, std::nullopt, 300, 2, false, F{"rb", "vel", "value", "CH", "gt", "GG"}},
    {"CHER", kTally, blueprints, keys::kBlueprints, std::nullopt, 300, 2, false,
     F{"rb", "vel", "value", "CH", "dropped", "str_drp", "GG", "gt"}},
    {"IC25", kUssrCounter, ussr_coins, nullptr, 25, 200, 1, true, F{"GG", "rb", "vel", "v", "gt"}},
    {"IC50", kUssrCounter, ussr_coins, nullptr, 50, 200, 1, true, F{"GG", "rb", "vel", "gt"}},
    {"IC100", kUssrCounter, ussr_coins, nullptr, 100, 300, 1, true, F{"GG", "rb", "vel", "gt"}},
    {"IC500", kUssrCounter, ussr_coins, nullptr, 500, 350, 1, true, F{"GG", "rb", "gt", "vel"}},
    {"NB25", kNatoCounter, nato_coins, nullptr, 25, 200, 1, true, F{"GG", "rb", "vel", "gt"}},
    {"NB100", kNatoCounter, nato_coins, nullptr, 100, 300, 1, true, F{"GG", "rb", "vel", "gt"}},
    {"NB500", kNatoCounter, nato_coins, nullptr, 500, 350, 1, true, F{"GG", "rb", "vel", "gt"}},
};

enum Member {
#define LOOT_PICKUP_INDEX(P) k##P,
    LOOT_PICKUPS(LOOT_PICKUP_INDEX)
#undef LOOT_PICKUP_INDEX
    kMembers
};
// Compares the counts alone: a swapped pair of rows would still compile.
static_assert(kMembers == std::size(kRows));

template <class P>
void describe(const PickupRow& row) {
    auto c = engine::Registry::global().add<P>(row.name);
    // Unused places of the array are null and end the loop; CHER fills all eight, so there the
    // array's end does.
    for (const char* f : row.fields) {
        if (!f) break;
        const std::string_view n = f;
        if (n == "rb") c.field(f, &Pickup::rb);
        else if (n == "vel") c.field(f, &Pickup::vel);
        else if (n == "value") c.field(f, &Pickup::value);
        else if (n == "CH") c.field(f, &Pickup::CH);
        else if (n == "GG") c.field(f, &Pickup::GG);
        else if (n == "dropped") c.field(f, &Pickup::dropped);
        else if (n == "str_drp") c.field(f, &Pickup::str_drp);
        else if (n == "v") c.field(f, &Pickup::v);
        else if (n == "gt") c.field(f, &Pickup::gt);
    }
}

}  // namespace

#define LOOT_PICKUP_ROW(P) \
    const PickupRow& P::row() const { return kRows[k##P]; }
LOOT_PICKUPS(LOOT_PICKUP_ROW)
#undef LOOT_PICKUP_ROW

void Pickup::on_create() { vel = world().random().range(kBounceExtraMin, kBounceExtraMax + 1); }

void Pickup::on_contact(engine::Collider2D& other) {
    const PickupRow& r = row();
    if (!other.game_object().get_component<battle::bl_ControllerExampleRUN>().is_set()) {
        // Sideways speed is dropped. An aid kit that drew 7 leaves at 300 + 7 = 307 units per
        // second upward.
        rb->set_velocity({0, static_cast<float>(vel) + r.base_speed});
        return;
    }
    // Taken: from here on the pickup hears of no further touch, so it credits once.
    get_component<engine::Collider2D>()->set_enabled(false);
    // Hidden but kept alive: the sound and the delayed destroy at the end still need the object.
    get_component<engine::SpriteRenderer>()->set_enabled(false);
    get_component<engine::AudioSource>()->play_one_shot(gt);
    GG = world().find_with_tag(r.tag);
    if (r.wakes_body) rb->set_simulated(true);
    const int32_t amount = r.fixed_amount ? *r.fixed_amount : value;
    // The counter comes before the store: if its component is absent, r.raised throws and no
    // stored count has changed.
    int32_t& raised = r.raised(GG.get());
    raised = common::saturating_add(raised, amount);
    if (r.count_key) {
        engine::PreferenceStore& store = engine::prefs(world());
        // Rows with a count key have no fixed amount, so value is also what the counter got: 4
        // stored and a value of 2 make 6.
        CH = common::saturating_add(store.get_int(r.count_key), value);
        store.set_int(r.count_key, CH);
    }
    world().destroy(game_object(), r.delay);
}

void register_pickup_classes() {
#define LOOT_PICKUP_DESCRIBE(P) describe<P>(kRows[k##P]);
    LOOT_PICKUPS(LOOT_PICKUP_DESCRIBE)
#undef LOOT_PICKUP_DESCRIBE
}

}  // namespace loot
