/*
 * Flies shots and lets a barrier absorb some of them. Each mover draws its random factors once in
 * `on_create`, rebuilds `movement` from them and the aim in `on_frame`, and hands it to the rigid
 * body in `on_physics_step`. A shot therefore keeps its scatter for life, while a changed aim
 * still takes effect. `gunid` is read only at creation, so it must be set before then.
 */
#include "battle/shots.h"

#include <array>
#include <initializer_list>

#include "battle/older_controls.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace battle {

namespace {

struct SpreadRow {
    int32_t half_width;
    std::initializer_list<int32_t> classes;
};

// Classes 3, 4 and 5 have no row on purpose: their weapons fire without spread.
const std::array<SpreadRow, 12> kSpreadTable = {{
    {250, {1}},
    {225, {7, 27, 28, 36}},
    {200, {6, 13, 21, 29, 30, 31, 32}},
    {175, {8, 14, 22, 33}},
    {162, {9, 23, 34}},
    {150, {15}},
    {125, {2, 10, 16, 17, 24, 37}},
    {100, {11, 12, 18}},
    {87, {19, 35, 38}},
    {75, {20}},
    {50, {25, 26, 39}},
    {25, {40}},
}};

// The body is looked up on each call, so a mover's object must carry a `Rigidbody2D`.
void set_body_velocity(const engine::Component& mover, engine::Vec2 v) {
    mover.get_component<engine::Rigidbody2D>()->set_velocity(v);
}

}  // namespace

// The first match wins, so a class listed twice would take the upper row's width. Class 27 gives
// 225 and class 3 gives 0.
int32_t spread_half_width(int32_t gunid) {
    for (const SpreadRow& row : kSpreadTable)
        for (int32_t c : row.classes)
            if (c == gunid) return row.half_width;
    return 0;
}

// ---- MoveScript ----

void MoveScript::on_create() {
    // The bounds must be settled before `H` is drawn from them below. Class 1 gives -250 to 250; a
    // result of 0 leaves `NG` and `VG` as the mover already holds them.
    if (int32_t x = spread_half_width(gunid); x != 0) {
        NG = -x;
        VG = x;
    }
    auto& rnd = world().random();
    V = rnd.range(6, 6);
    S = rnd.range(2, 4);
    H = rnd.range(NG, VG);
    // A `B` of exactly 0 counts as facing left.
    dir = B > 0 ? 1 : -1;
    // The creation value has no factor S in its vertical part; the frame value does.
    movement = {speed.x * static_cast<float>(V) * static_cast<float>(S) * static_cast<float>(dir),
                static_cast<float>(H) + 7.0f * speed.y * A};
}

void MoveScript::on_frame() {
    dir = B > 0 ? 1 : -1;
    // With `speed` (10, 10), `V` 6, `S` 3, `dir` 1, `A` 2 and `H` 20, this gives (180, 200).
    movement = {speed.x * static_cast<float>(V) * static_cast<float>(S) * static_cast<float>(dir),
                static_cast<float>(H) + 3.0f * speed.y * A * static_cast<float>(S)};
}

void MoveScript::on_physics_step() { set_body_velocity(*this, movement); }

// ---- MoveScript1 ----

void MoveScript1::on_create() {
    // `movement` is not set here, so it stays zero until the first `on_frame`.
    auto& rnd = world().random();
    V = rnd.range(6, 6);
    S = rnd.range(-20, 20);
    H = rnd.range(-100, 100);
}

void MoveScript1::on_frame() {
    const float s = static_cast<float>(S);
    const float h = static_cast<float>(H);
    // `AB` * `BA` is 1 up to rounding, so x is `S` minus 90 times `speed.x`, and only y depends on
    // the slope B / A. With `speed` 135, `A` 500 and `B` 100, the movement is (`S` - 12150, `H` -
    // 24300). Both offsets must be nonzero because each serves as a divisor.
    if (A != 0 && B != 0 && A > 0) {
        AB = A / B;
        BA = B / A;
        movement = {s + AB * (BA * -90.0f) * speed.x, h + BA * (speed.y * -1.8f) * 500.0f};
    } else if (A != 0 && B != 0 && A < 0) {
        AB = A / B;
        BA = B / A;
        movement = {s + AB * (BA * speed.x * 90.0f), h + BA * (speed.y * 1.8f) * 500.0f};
    } else if (A == 0) {
        // With no horizontal offset there is no slope to form, so `B` scales y directly and the
        // shot flies left.
        movement = {s - 90.0f * speed.x, h - 1.8f * speed.y * B};
    } else if (A > 0 && B == 0) {
        movement = {s - 90.0f * speed.x, h};
    } else if (A < 0 && B == 0) {
        movement = {s + 90.0f * speed.x, h};
    }
    // A NaN offset matches no case and leaves the last movement in place.
}

void MoveScript1::on_physics_step() { set_body_velocity(*this, movement); }

// ---- BR ----

void BR::on_contact(engine::Collider2D& other) {
    engine::GameObject& shot_object = other.game_object();
    auto shot = shot_object.get_component<ShotScript>();
    // Enemy shots carry `ShotScript1`, a separate type, so they leave here whatever their flag
    // says.
    if (!shot.valid()) return;
    if (shot->isEnemyShot == isEnemy) return;
    get_component<engine::AudioSource>()->play_one_shot(touch);
    // The position is read before the shot is destroyed. The effect takes the shot's x and y but a
    // fixed depth of -6, and is itself removed after a delay of 0.08.
    engine::Vec3 at = shot_object.transform().position();
    auto effect = world().instantiate(EFF->game_object(), {at.x, at.y, -6.0f});
    world().destroy(shot_object);
    world().destroy(*effect, 0.08f);
}

void register_shot_classes() {
    auto& r = engine::Registry::global();
    r.add<ShotScript>("ShotScript").field("damage", &ShotScript::damage).field("isEnemyShot", &ShotScript::isEnemyShot);
    r.add<ShotScript1>("ShotScript1")
        .field("damage", &ShotScript1::damage)
        .field("isEnemyShot", &ShotScript1::isEnemyShot);
    r.add<MoveScript>("MoveScript")
        .field("script", &MoveScript::script)
        .field("B", &MoveScript::B)
        .field("A", &MoveScript::A)
        .field("Player", &MoveScript::Player)
        .field("V", &MoveScript::V)
        .field("NG", &MoveScript::NG)
        .field("VG", &MoveScript::VG)
        .field("S", &MoveScript::S)
        .field("H", &MoveScript::H)
        .field("dir", &MoveScript::dir)
        .field("gunid", &MoveScript::gunid)
        .field("speed", &MoveScript::speed)
        .field("direction", &MoveScript::direction);
    r.add<MoveScript1>("MoveScript1")
        .field("script", &MoveScript1::script)
        .field("B", &MoveScript1::B)
        .field("A", &MoveScript1::A)
        .field("V", &MoveScript1::V)
        .field("S", &MoveScript1::S)
        .field("H", &MoveScript1::H)
        .field("AB", &MoveScript1::AB)
        .field("BA", &MoveScript1::BA)
        .field("speed", &MoveScript1::speed)
        .field("direction", &MoveScript1::direction);
    r.add<BR>("BR").field("isEnemy", &BR::isEnemy).field("EFF", &BR::EFF).field("touch", &BR::touch);
}

}  // namespace battle
