/*
 * Dresses the player in the stored armour, takes shots against armour and hit points, and runs the
 * death screen. At creation the stored id selects a row of a static table, whose looks are applied
 * step by step in the order that row names. A contact leads to Damage, which wears the armour down
 * first, derives the hit points from what is left and redraws both bars. Death can be entered from
 * Damage or from the frame check, and the flags dead_ and banked_ make it repeatable after a
 * failure without banking twice.
 */
#include "battle/health.h"

#include <span>

#include "battle/shots.h"
#include "common/banking.h"
#include "common/keys.h"
#include "common/numeric.h"
#include "engine/core/errors.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/render.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"

namespace battle {

namespace {

using engine::Vec2;
using P = ArmPiece;

constexpr float kTurnDegrees = 20.0f;
// The death screen's disabled button.
constexpr engine::Color kDeadTint{104 / 255.0f, 31 / 255.0f, 31 / 255.0f, 1.0f};

// A look that resizes and shifts a piece without turning it, and that takes its height from the
// piece itself.
PieceLook scaled(Vec2 s, Vec2 move, bool player_depth) { return {s, false, move, player_depth, false}; }

// The looks of the heavier armours (ids 6 to 11) share one shape: lh1 sits on lh2, rh1 turns.
std::array<PieceLook, 4> heavy(Vec2 lh1, Vec2 lh2, Vec2 lh2_move, Vec2 rh1, Vec2 rh1_move, Vec2 rh2, Vec2 rh2_move) {
    // lh1's own shift is fixed here for the whole family: half a unit above lh2 and 1.5 to the
    // left of where lh1 stood.
    return {{{lh1, false, Vec2{-1.5f, 0.5f}, true, true},
             scaled(lh2, lh2_move, true),
             {rh1, true, rh1_move, true, false},
             scaled(rh2, rh2_move, false)}};
}

// Has to be defined ahead of kArmourTable, which copies it. Neither is constexpr, and such objects
// in one source file are initialised in the order of their definitions.
const std::array<PieceLook, 4> kGa5ekzLooks =
    heavy({4, 6}, {4.5f, 4}, {4, 0.5f}, {4.5f, 4}, {6, 3}, {4, 6}, {4, 0.5f});

// An empty look {} means that the piece changes its picture and nothing else, as lh1 and rh1 do
// for ids 1 and 3. The picture numbers index `sprites`, so the scene's list must reach the highest
// one in the chosen row: id 6 needs at least 40 entries, for 36 to 39.
const std::array<ArmourRow, 10> kArmourTable = {{
    {1, 1250, 0.6f, {4, 5, 6, 7},
     {{{}, scaled({2.5f, 3.5f}, {-1.5f, 0.5f}, true), {}, scaled({2.8f, 3.5f}, {-1.5f, 0.5f}, false)}},
     DressOrder::LeftThenRight},
    {3, 1000, 0.5f, {0, 1, 2, 3},
     {{{}, scaled({3.8f, 3.8f}, {-1.5f, 0.5f}, true), {}, scaled({3.8f, 3.8f}, {-1.5f, 0.5f}, false)}},
     DressOrder::LeftThenRight},
    {4, 1500, 0.75f, {8, 9, 10, 11}, {{{}, {}, {}, scaled({3, 4}, {-1.5f, 0.5f}, false)}}, DressOrder::PicturesFirst},
    {5, 1750, 0.85f, {12, 13, 14, 15}, {}, DressOrder::PicturesFirst},
    {6, 2000, 1.0f, {36, 37, 38, 39}, kGa5ekzLooks, DressOrder::Interleaved},
    {7, 1100, 0.45f, {16, 17, 18, 19},
     heavy({4, 4}, {4, 4}, {-1.5f, 0.5f}, {4, 4}, {6, 3}, {4, 4}, {-1.5f, 0.5f}), DressOrder::Interleaved},
    {8, 1300, 0.55f, {16, 17, 18, 19},
     heavy({4, 4}, {4.5f, 4}, {-1.5f, 0.5f}, {4.5f, 4}, {6, 3}, {4, 4}, {-1.5f, 0.5f}), DressOrder::Interleaved},
    {9, 1600, 0.75f, {24, 25, 26, 27},
     heavy({4, 4}, {4.5f, 4}, {-1.5f, 0.5f}, {4.06f, 3.6f}, {2, 2}, {4, 4}, {-5, -3}),
     DressOrder::PicturesInterleaved},
    {10, 1750, 0.8f, {20, 21, 22, 23}, kGa5ekzLooks, DressOrder::Interleaved},
    {11, 2200, 0.95f, {32, 33, 34, 35}, kGa5ekzLooks, DressOrder::Interleaved},
}};

enum class What { Picture, Scale, Turn, Move };
struct Step {
    P piece;
    What what;
};

// In this and the other three sequences lh1 moves before lh2, because a look with y_from_lh2 reads
// lh2's current height. For id 6 with lh2 at y 10, lh1 lands at 10.5 and lh2 then rises to 10.5;
// the other way round lh1 would end at 11.
constexpr Step kLeftThenRight[] = {
    {P::lh1, What::Picture}, {P::lh2, What::Picture}, {P::lh1, What::Scale}, {P::lh1, What::Turn},
    {P::lh1, What::Move},    {P::lh2, What::Scale},   {P::lh2, What::Turn},  {P::lh2, What::Move},
    {P::rh1, What::Picture}, {P::rh2, What::Picture}, {P::rh1, What::Scale}, {P::rh1, What::Turn},
    {P::rh1, What::Move},    {P::rh2, What::Scale},   {P::rh2, What::Turn},  {P::rh2, What::Move},
};
constexpr Step kPicturesFirst[] = {
    {P::lh1, What::Picture}, {P::lh2, What::Picture}, {P::rh1, What::Picture}, {P::rh2, What::Picture},
    {P::lh1, What::Scale},   {P::lh1, What::Turn},    {P::lh1, What::Move},    {P::lh2, What::Scale},
    {P::lh2, What::Turn},    {P::lh2, What::Move},    {P::rh1, What::Scale},   {P::rh1, What::Turn},
    {P::rh1, What::Move},    {P::rh2, What::Scale},   {P::rh2, What::Turn},    {P::rh2, What::Move},
};
// There are no Turn steps for lh1, lh2 and rh2, since the rows that use this order are built by
// heavy(), which turns rh1 alone. A row that turned another piece would need a step added here, or
// its turn would be skipped silently.
constexpr Step kInterleaved[] = {
    {P::lh1, What::Picture}, {P::lh2, What::Picture}, {P::lh1, What::Scale}, {P::rh1, What::Turn},
    {P::lh1, What::Move},    {P::lh2, What::Scale},   {P::lh2, What::Move},  {P::rh1, What::Picture},
    {P::rh2, What::Picture}, {P::rh1, What::Scale},   {P::rh1, What::Move},  {P::rh2, What::Scale},
    {P::rh2, What::Move},
};
constexpr Step kPicturesInterleaved[] = {
    {P::lh1, What::Picture}, {P::lh2, What::Picture}, {P::rh1, What::Picture}, {P::rh2, What::Picture},
    {P::lh1, What::Scale},   {P::rh1, What::Turn},    {P::lh1, What::Move},    {P::lh2, What::Scale},
    {P::lh2, What::Move},    {P::rh1, What::Scale},   {P::rh1, What::Move},    {P::rh2, What::Scale},
    {P::rh2, What::Move},
};

std::span<const Step> steps_of(DressOrder order) {
    switch (order) {
        case DressOrder::LeftThenRight: return kLeftThenRight;
        case DressOrder::PicturesFirst: return kPicturesFirst;
        case DressOrder::Interleaved: return kInterleaved;
        case DressOrder::PicturesInterleaved: return kPicturesInterleaved;
    }
    // An order outside the enumerators gives an empty sequence, so nothing would be dressed.
    return {};
}

// Whether a step has anything to do for this row (a step without its value touches nothing).
bool applies(const PieceLook& look, What what) {
    switch (what) {
        case What::Picture: return true;
        case What::Scale: return look.scale.has_value();
        case What::Turn: return look.turned;
        case What::Move: return look.move.has_value();
    }
    return false;
}

}  // namespace

const ArmourRow* armour_row(int32_t armour_id) {
    // The result points into the static table, so it stays valid for as long as the program runs
    // and the caller must not free it.
    for (const ArmourRow& row : kArmourTable)
        if (row.id == armour_id) return &row;
    return nullptr;
}

int32_t hit_points_after(int32_t hp, int32_t d, int32_t a, float koef, float koef1) {
    // The integer parts saturate: a scene may hold hit points or damage near the int32 ends.
    const float lost = static_cast<float>(common::saturating_sub(hp, d));
    // `a` is the armour already reduced by this hit. With hp 1000, d 100, a 1150, koef 0.6 and
    // koef1 1250, lost is 900, worn is 115000, worn / koef1 is 92 and the armour gives back 55.2,
    // so 955.2 rounds to 955.
    const float worn = static_cast<float>(common::saturating_mul(a, d));
    const float result = lost + koef * (worn / koef1);
    return common::round_to_int(result);
}

engine::Ref<engine::GameObject>& PlayerHealth::piece(ArmPiece p) {
    switch (p) {
        case ArmPiece::lh1: return lh1;
        case ArmPiece::lh2: return lh2;
        case ArmPiece::rh1: return rh1;
        case ArmPiece::rh2: return rh2;
    }
    return lh1;
}

void PlayerHealth::on_create() {
    AID = engine::prefs(world()).get_int(common::keys::kSelectedArmour);
    const ArmourRow* row = armour_row(AID);
    if (row == nullptr) return;
    arm = row->arm;
    koef = row->koef;
    // Keeps the full armour value while `arm` falls; it is the divisor both for the absorbed share
    // and for the armour bar.
    koef1 = static_cast<float>(row->arm);
    dress(*row);
}

void PlayerHealth::dress(const ArmourRow& row) {
    const float soldier_z = transform().local_scale().z;
    const float soldier_depth = transform().position().z;
    for (const Step& step : steps_of(row.order)) {
        const size_t i = static_cast<size_t>(step.piece);
        const PieceLook& look = row.looks[i];
        // Besides saving work, this guards the optionals: look.scale and look.move are
        // dereferenced below without another check. It also runs before the piece is looked up, so
        // a skipped step does not touch its reference.
        if (!applies(look, step.what)) continue;
        engine::Transform& t = piece(step.piece)->transform();
        switch (step.what) {
            case What::Picture:
                // checked_at guards the index, since the length of `sprites` is set by the scene
                // and not by the table.
                piece(step.piece)->get_component<engine::SpriteRenderer>()->sprite =
                    engine::checked_at(sprites, row.pictures[i], "sprites");
                break;
            case What::Scale: t.set_local_scale({look.scale->x, look.scale->y, soldier_z}); break;
            case What::Turn: t.set_rotation(engine::Quat::from_euler_deg(0, 0, kTurnDegrees)); break;
            case What::Move: {
                engine::Vec3 at = t.position();
                // Only the height can come from lh2; x still starts from the piece's own position.
                const float y = look.y_from_lh2 ? lh2->transform().position().y : at.y;
                t.set_position({at.x + look.move->x, y + look.move->y, look.player_depth ? soldier_depth : at.z});
                break;
            }
        }
    }
}

void PlayerHealth::draw_bar(const engine::Ref<engine::UIRect>& bar, float scale) {
    // The fill is the x scale, with 1 for a full bar and 0 for an empty one.
    bar->transform().set_local_scale({scale, 1, 0});
}

void PlayerHealth::on_frame() {
    if (gone()) return;
    tar = std::to_string(arm);
    hpn = hp <= 0 ? "0" : std::to_string(hp);
    if (arm <= 0) arm = 0;
    // Caps hit points raised from elsewhere, so that the bar's fraction cannot exceed 1.
    if (hp > kFullHealth) hp = kFullHealth;
    rhp = static_cast<float>(hp) / static_cast<float>(kFullHealth);
    draw_bar(hpround, rhp);
    // Covers hit points that reached 0 without a call to Damage, and repeats a death sequence that
    // stopped part way. Once the sequence completes, gone() returns before this line.
    if (hp <= 0) death();
}

void PlayerHealth::on_contact(engine::Collider2D& other) {
    if (gone()) return;
    engine::GameObject& shot_object = other.game_object();
    auto shot = shot_object.get_component<ShotScript1>();
    if (!shot.valid()) return;
    // The shot's side is overwritten before the isEnemy test, so a contact that does no damage
    // still leaves this mark on the shot.
    shot->isEnemyShot = isEnemy;
    if (!isEnemy) return;
    const engine::Vec3 at = shot_object.transform().position();
    auto effect = world().instantiate(EFF->game_object(), {at.x, at.y, kEffectDepth});
    // This call may run the whole death sequence. The shot and the effect are separate objects, so
    // they are still cleaned up afterwards.
    Damage(shot->damage);
    world().destroy(shot_object);
    world().destroy(*effect, kEffectSeconds);
}

void PlayerHealth::Damage(int32_t damageCount) {
    get_component<engine::AudioSource>()->play_one_shot(hit);
    // Armour must fall before the hit points are computed, because hit_points_after expects what
    // remains. From 1250 armour and 1000 hit points, a hit of 100 under id 1 leaves 1150 and 955,
    // so the bars show 0.92 and 0.955.
    if (arm >= 1) arm = common::saturating_sub(arm, damageCount);
    hp = hit_points_after(hp, damageCount, arm, koef, koef1);
    rhp = static_cast<float>(hp) / static_cast<float>(kFullHealth);
    rarm = static_cast<float>(arm) / koef1;
    draw_bar(hpround, rhp);
    // The armour bar is redrawn on hits and at death, not by on_frame, so a change to `arm` made
    // elsewhere does not show until then.
    draw_bar(armround, rarm);
    if (hp <= 0) death();
}

void PlayerHealth::death() {
    img = next->get_component<engine::Button>();
    // The screen's objects are shown first, then `next` alone is tinted and made unclickable.
    for (auto* shown : {&PHON, &exit, &retry, &res, &next}) (*shown)->set_active(true);
    next->get_component<engine::Image>()->color = kDeadTint;
    img->interactable = false;
    draw_bar(armround, 0);
    draw_bar(hpround, 0);
    // A sequence that failed after the bank (a missing `prik`) must not bank again when the
    // next frame runs it once more.
    if (!banked_) {
        // The counter is reached by component and field name, so renaming either one compiles
        // cleanly and fails here at run time.
        const engine::Value coins = engine::read_field(engine::component_named(*II, "MONEYN"), "D");
        common::bank_coins(engine::prefs(world()), common::keys::kMoney, coins.text, {HU, HU1, HU2, HU3});
        // Set after the bank call, so if that call throws, the flag stays false and the next
        // attempt banks the coins.
        banked_ = true;
    }
    world().destroy(*prik);
    world().destroy(game_object());
    // Comes last on purpose: if an earlier step throws, dead_ remains false and on_frame can enter
    // the sequence again.
    dead_ = true;
}

void register_health_classes() {
    using C = PlayerHealth;
    // dead_ and banked_ are left out of the registered fields; they are internal to one death and
    // start false in a new object.
    engine::Registry::global()
        .add<C>("PlayerHealth")
        .field("hp", &C::hp)
        .field("sprites", &C::sprites)
        .field("isEnemy", &C::isEnemy)
        .field("hpn", &C::hpn)
        .field("II", &C::II)
        .field("hpround", &C::hpround)
        .field("armround", &C::armround)
        .field("HU", &C::HU)
        .field("HU1", &C::HU1)
        .field("HU2", &C::HU2)
        .field("HU3", &C::HU3)
        .field("koef", &C::koef)
        .field("koef1", &C::koef1)
        .field("AID", &C::AID)
        .field("arm", &C::arm)
        .field("tar", &C::tar)
        .field("rhp", &C::rhp)
        .field("rarm", &C::rarm)
        .field("PHON", &C::PHON)
        .field("exit", &C::exit)
        .field("next", &C::next)
        .field("res", &C::res)
        .field("retry", &C::retry)
        .field("lh1", &C::lh1)
        .field("lh2", &C::lh2)
        .field("rh1", &C::rh1)
        .field("rh2", &C::rh2)
        .field("nst", &C::nst)
        .field("prik", &C::prik)
        .field("hit", &C::hit)
        .field("EFF", &C::EFF)
        .field("img", &C::img);
}

}  // namespace battle
