/*
 * Turns contacts with opposing shots into damage, death, loot and debris. A contact handler
 * filters the touching object through hurting_shot, passes the shot's damage to Damage on its own
 * object and then removes the shot. For HealthScript a killing hit also freezes the grave marker,
 * which until then copies the unit's position on its frames, and runs the loot table against dice
 * rolled at creation. AIM_SCR changes its picture and stays in the world. In both, `drop` is the
 * latch that keeps a second killing hit from paying out again.
 */
#include "battle/enemy_health.h"

#include <array>

#include "battle/shots.h"
#include "common/numeric.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/render.h"

namespace battle {

namespace {

// Shared by effects, pickups and debris: place_copy takes just x and y from its caller, so the
// depth of the shot or anchor has no influence.
constexpr float kSpawnDepth = -6.0f;

// The player shot on a touching object, when it is of the other side than `isEnemy`.
ShotScript* hurting_shot(engine::Collider2D& other, bool isEnemy) {
    ShotScript* shot = other.game_object().get_component<ShotScript>().get_if();
    // A null result makes both contact handlers return at once, so a shot of the unit's own side
    // is neither counted nor removed.
    if (!shot || shot->isEnemyShot == isEnemy) return nullptr;
    return shot;
}

engine::Ref<engine::GameObject> place_copy(engine::World& world, const engine::Ref<engine::Transform>& tmpl, float x, float y) {
    return world.instantiate(tmpl->game_object(), {x, y, kSpawnDepth});
}

// One row of the loot drop: when the die meets the condition, the pickup falls at dx from
// the anchor. A row without a pickup is the point at which the drop counts as fallen.
struct LootRow {
    enum class Test { Equal, NotEqual, AtMost, AtLeast };
    // Pointers to members let one static table serve every HealthScript; drop_loot binds them to
    // its own object with this->*.
    int32_t HealthScript::*die;
    Test test;
    int32_t value;
    engine::Ref<engine::Transform> HealthScript::*pickup;
    float dx;
};

// Rows are tested independently, so one die can release several pickups. With Chance25 at 1 both
// AtMost rows hold and IC25 falls at -5 and at 10; with 2, IC25 falls at -5 and NB100 at 9.
// Chance50 always satisfies exactly one of its two rows, because Equal 2 and NotEqual 2 exclude
// each other.
constexpr std::array<LootRow, 9> kLootTable = {{
    {&HealthScript::Chance100, LootRow::Test::Equal, 5, &HealthScript::IC100, -4},
    {&HealthScript::Chance50, LootRow::Test::Equal, 2, &HealthScript::IC50, 7},
    {&HealthScript::Chance50, LootRow::Test::NotEqual, 2, &HealthScript::NB25, -10},
    {&HealthScript::Chance25, LootRow::Test::AtMost, 2, &HealthScript::IC25, -5},
    {&HealthScript::Chance25, LootRow::Test::AtMost, 1, &HealthScript::IC25, 10},
    {&HealthScript::Chance25, LootRow::Test::AtLeast, 2, &HealthScript::NB100, 9},
    {&HealthScript::Chance500, LootRow::Test::Equal, 49, &HealthScript::IC500, -1},
    {nullptr, LootRow::Test::Equal, 0, nullptr, 0},
    {&HealthScript::Chance500, LootRow::Test::Equal, 66, &HealthScript::NB500, -3},
}};

bool holds(LootRow::Test t, int32_t die, int32_t value) {
    switch (t) {
        case LootRow::Test::Equal: return die == value;
        case LootRow::Test::NotEqual: return die != value;
        case LootRow::Test::AtMost: return die <= value;
        case LootRow::Test::AtLeast: return die >= value;
    }
    // Reached just for a value outside the enumerators; such a row would drop nothing.
    return false;
}

}  // namespace

// ---- HealthScript ----

void HealthScript::on_create() {
    auto& rnd = world().random();
    // The dice are stored now and compared at death; drop_loot rolls nothing itself.
    Chance100 = rnd.range(1, 11);
    Chance50 = rnd.range(1, 6);
    Chance25 = rnd.range(0, 4);
    Chance500 = rnd.range(1, 101);
    drop = true;
}

void HealthScript::on_contact(engine::Collider2D& other) {
    ShotScript* shot = hurting_shot(other, isEnemy);
    if (!shot) return;
    engine::GameObject& shot_object = shot->game_object();
    // The effect appears where the shot was, not at the unit's centre.
    engine::Vec3 at = shot_object.transform().position();
    auto effect = place_copy(world(), EFF, at.x, at.y);
    Damage(shot->damage);
    world().destroy(shot_object);
    world().destroy(*effect, kHitEffectLife);
}

void HealthScript::Damage(int32_t damageCount) {
    // Saturation keeps a large hit on an already negative count at the int32 minimum; wrapping
    // round would give a positive count and revive the unit.
    hp = common::saturating_sub(hp, damageCount);
    get_component<engine::AudioSource>()->play_one_shot(hit);
    if (hp > 0) return;
    // The grave first, so that the marker never follows a removed unit.
    mog->get_component<engine::SpriteRenderer>()->set_enabled(true);
    mog->get_component<mogila>()->dth = true;
    engine::Vec3 at = transform().position();
    auto effect = place_copy(world(), EFFD, at.x, at.y);
    world().destroy(*effect, kDeathEffectLife);
    // A second killing hit before the removal (several shots in one step) drops nothing more.
    if (!drop) return;
    drop_loot();
    world().destroy(game_object());
}

void HealthScript::drop_loot() {
    for (const LootRow& row : kLootTable) {
        if (!row.pickup) {
            // The latch falls before the last row, and continue instead of return still lets that
            // row be tested: a Chance500 of 66 places NB500 after drop is already false.
            drop = false;
            continue;
        }
        if (!holds(row.test, this->*row.die, row.value)) continue;
        engine::Vec3 anchor = A->position();
        place_copy(world(), this->*row.pickup, anchor.x + row.dx, anchor.y);
    }
}

// ---- mogila ----

void mogila::on_create() { dth = false; }

void mogila::on_frame() {
    if (dth) return;
    // The depth comes from ratez alone, not from the unit. A unit at (100, 20) with ratte 5,
    // rattey -3 and ratez 2 puts the marker at (485, 267, -8).
    engine::Vec3 unit = priv->transform().position();
    transform().set_position({unit.x + kOffsetX + static_cast<float>(ratte), unit.y + kOffsetY + static_cast<float>(rattey),
                              static_cast<float>(ratez) - kDepthBelow});
}

// ---- AIM_SCR ----

void AIM_SCR::on_create() { drop = true; }

void AIM_SCR::on_contact(engine::Collider2D& other) {
    ShotScript* shot = hurting_shot(other, isEnemy);
    if (!shot) return;
    Damage(shot->damage);
    world().destroy(shot->game_object());
}

void AIM_SCR::Damage(int32_t damageCount) {
    hp = common::saturating_sub(hp, damageCount);
    // Later hits still lower hp, but with drop false they return here, so the debris, the collider
    // and the picture are dealt with once.
    if (hp > 0 || !drop) return;
    engine::Vec3 at = A->position();
    place_copy(world(), BAX, at.x, at.y);
    drop = false;
    col->set_enabled(false);
    spriteR = get_component<engine::SpriteRenderer>();
    spriteR->sprite = spriteD;
}

void register_enemy_health_classes() {
    auto& r = engine::Registry::global();
    r.add<HealthScript>("HealthScript")
        .field("IC100", &HealthScript::IC100)
        .field("IC50", &HealthScript::IC50)
        .field("IC25", &HealthScript::IC25)
        .field("IC500", &HealthScript::IC500)
        .field("NB100", &HealthScript::NB100)
        .field("NB25", &HealthScript::NB25)
        .field("NB500", &HealthScript::NB500)
        .field("hp", &HealthScript::hp)
        .field("Chance100", &HealthScript::Chance100)
        .field("Chance50", &HealthScript::Chance50)
        .field("Chance25", &HealthScript::Chance25)
        .field("Chance500", &HealthScript::Chance500)
        .field("drop", &HealthScript::drop)
        .field("A", &HealthScript::A)
        .field("EFF", &HealthScript::EFF)
        .field("EFFD", &HealthScript::EFFD)
        .field("hit", &HealthScript::hit)
        .field("type", &HealthScript::type)
        .field("mog", &HealthScript::mog)
        .field("isEnemy", &HealthScript::isEnemy);
    r.add<mogila>("mogila")
        .field("priv", &mogila::priv)
        .field("ratte", &mogila::ratte)
        .field("rattey", &mogila::rattey)
        .field("ratez", &mogila::ratez)
        .field("dth", &mogila::dth);
    // spriteR is private; the friend declaration in AIM_SCR is what allows its address to be taken
    // here.
    r.add<AIM_SCR>("AIM_SCR")
        .field("hp", &AIM_SCR::hp)
        .field("drop", &AIM_SCR::drop)
        .field("A", &AIM_SCR::A)
        .field("col", &AIM_SCR::col)
        .field("spriteD", &AIM_SCR::spriteD)
        .field("BAX", &AIM_SCR::BAX)
        .field("spriteR", &AIM_SCR::spriteR)
        .field("isEnemy", &AIM_SCR::isEnemy);
}

}  // namespace battle
