// The player's health: the armour table and arm pieces, the damage formula, enemy shots, the
// frame check, and the death sequence with its banking and its failures.
#include <cmath>
#include <string>
#include <vector>

#include "battle/health.h"
#include "battle/shots.h"
#include "battle_fixture.h"
#include "coin_counter.h"
#include "engine/audio/audio.h"
#include "engine/physics/collider.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace {

using battle::PlayerHealth;
using battle::ShotScript1;
using battle_test::BattleTest;
using engine::GameObject;
using engine::Vec3;

class HealthTest : public BattleTest {
protected:
    HealthTest() { battle_test::register_coin_counter(); }

    GameObject& ui(const char* name) {
        auto& o = world().create_object(name);
        o.add_component<engine::UIRect>();
        return o;
    }
    GameObject& piece(const char* name, Vec3 at) {
        auto& o = world().create_object(name);
        o.add_component<engine::SpriteRenderer>();
        o.transform().set_position(at);
        return o;
    }

    // The soldier with every field the scenes fill, and the store as the first run leaves it.
    PlayerHealth& soldier(int32_t armour, const char* coins = "350", int pictures = 40, bool audio = true) {
        store().set_int("SETTED_ARMOR", armour);
        store().set_string("MONEY", "2500");
        store().set_string("MONEY_NATO", "2500");
        soldier_ = &world().create_object("Soldier");
        soldier_->transform().set_local_position({0, 0, 2});
        soldier_->transform().set_local_scale({60, 60, 3});
        if (audio) soldier_->add_component<engine::AudioSource>();
        soldier_->add_component<engine::CircleCollider2D>().set_trigger(true);
        auto& h = soldier_->add_component<PlayerHealth>();
        counter_ = &world().create_object("Coins");
        battle_test::add_coin_counter(*counter_, coins);
        nato_counter_ = &world().create_object("NatoCoins");
        h.II = counter_->ref();
        h.hpround = ui("HpBar").get_component<engine::UIRect>();
        h.armround = ui("ArmBar").get_component<engine::UIRect>();
        GameObject** screen[] = {&phon_, &exit_, &next_, &res_, &retry_};
        const char* names[] = {"PHON", "exit", "next", "res", "retry"};
        for (int i = 0; i < 5; ++i) {
            *screen[i] = &ui(names[i]);
            (*screen[i])->set_active(false);
        }
        next_->add_component<engine::Image>();
        next_->add_component<engine::Button>();
        h.PHON = phon_->ref();
        h.exit = exit_->ref();
        h.next = next_->ref();
        h.res = res_->ref();
        h.retry = retry_->ref();
        h.lh1 = piece("lh1", {10, 20, 1}).ref();
        h.lh2 = piece("lh2", {30, 40, 5}).ref();
        h.rh1 = piece("rh1", {50, 60, 1}).ref();
        h.rh2 = piece("rh2", {70, 80, 5}).ref();
        h.prik = world().create_object("prik").ref();
        h.hit = {"hit"};
        auto& effect = world().create_object("Effect", nullptr, true);
        h.EFF = effect.transform().self_ref(&effect.transform());
        h.sprites.clear();
        for (int i = 0; i < pictures; ++i) h.sprites.push_back("pic" + std::to_string(i));
        return h;
    }

    // An enemy shot of `damage` flying into the soldier during the next physics step.
    GameObject& enemy_shot(int16_t damage, float x = -2000) {
        auto& s = world().create_object("EnemyShot");
        s.transform().set_position({x, 0, -6});
        add_floating_body(s).set_kinematic(true);
        s.add_component<engine::CircleCollider2D>().set_trigger(true);
        s.add_component<ShotScript1>().damage = damage;
        return s;
    }
    void into_soldier(GameObject& shot) { shot.transform().set_position({0, 0, -6}); }
    // One shot of 41 fired into the soldier: created, then moved in for the next step.
    engine::Ref<GameObject> shoot_soldier() {
        GameObject& shot = enemy_shot(41);
        auto ref = shot.ref();
        frames(1);
        into_soldier(shot);
        frames(1);
        return ref;
    }

    int effects() const {
        int n = 0;
        for (GameObject* o : const_cast<HealthTest*>(this)->world().objects()) n += o->name() == "Effect";
        return n;
    }
    float hp_bar(PlayerHealth& h) { return h.hpround->transform().local_scale().x; }
    float arm_bar(PlayerHealth& h) { return h.armround->transform().local_scale().x; }
    bool hits_played() {
        const auto starts = soldier_->get_component<engine::AudioSource>()->take_starts();
        return !starts.empty() && starts.back().clip.name == "hit" && starts.back().one_shot;
    }

    GameObject* soldier_ = nullptr;
    GameObject* counter_ = nullptr;
    GameObject* nato_counter_ = nullptr;
    GameObject *phon_ = nullptr, *exit_ = nullptr, *next_ = nullptr, *res_ = nullptr, *retry_ = nullptr;
};

TEST(DamageFormula, ThirtyTwoBitFloatsWithHalvesToEven) {
    struct Case {
        int32_t hp, d, a;
        float koef, koef1;
        int32_t out;
    };
    const Case cases[] = {
        {1000, 41, 959, 0.5f, 1000, 979},    // 978.66
        {600, 40, 25, 0.5f, 1000, 560},      // 560.5 goes to the even 560
        {601, 40, 25, 0.5f, 1000, 562},      // 561.5 goes to 562
        {1000, 41, -31, 0.5f, 1000, 958},    // a negative remainder costs extra
        {1000, 41, 0, 0.5f, 1000, 959},      // no armour: the full hit
        {1000, 41, 1959, 1.0f, 2000, 999},   // EKZ10
        {-2147483647, 41, 0, 0.5f, 1000, INT32_MIN},  // the integer part saturates
    };
    for (const Case& c : cases)
        EXPECT_EQ(battle::hit_points_after(c.hp, c.d, c.a, c.koef, c.koef1), c.out) << c.hp << " " << c.a;
    // No armour row and no scene value: 0/0 is no number, and the hit fails.
    EXPECT_THROW(battle::hit_points_after(1000, 41, 0, 0, 0), engine::OperationError);
    EXPECT_THROW(battle::hit_points_after(1000, 41, 5, 0.5f, 0), engine::OperationError);
    EXPECT_THROW(battle::hit_points_after(2147483000, -2147483000, 2147483647, 1000, 1e-30f), engine::OperationError);
}

TEST_F(HealthTest, ArmourTableSetsPointsAndPiecesAndUnknownIdsChangeNothing) {
    struct Case {
        int32_t id, arm;
        float koef;
        std::vector<int> pictures;
    };
    const Case cases[] = {
        {1, 1250, 0.6f, {4, 5, 6, 7}},      {3, 1000, 0.5f, {0, 1, 2, 3}},      {4, 1500, 0.75f, {8, 9, 10, 11}},
        {5, 1750, 0.85f, {12, 13, 14, 15}}, {6, 2000, 1.0f, {36, 37, 38, 39}},  {7, 1100, 0.45f, {16, 17, 18, 19}},
        {8, 1300, 0.55f, {16, 17, 18, 19}}, {9, 1600, 0.75f, {24, 25, 26, 27}}, {10, 1750, 0.8f, {20, 21, 22, 23}},
        {11, 2200, 0.95f, {32, 33, 34, 35}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        PlayerHealth& h = soldier(c.id);
        world().start_scene();
        EXPECT_EQ(h.AID, c.id);
        EXPECT_EQ(h.arm, c.arm);
        EXPECT_EQ(h.koef, c.koef);
        EXPECT_EQ(h.koef1, static_cast<float>(c.arm));
        const engine::Ref<GameObject>* pieces[] = {&h.lh1, &h.lh2, &h.rh1, &h.rh2};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ((*pieces[i])->get_component<engine::SpriteRenderer>()->sprite, "pic" + std::to_string(c.pictures[i]));
        world().clear();
    }
    for (int32_t id : {0, 2, 12, -3}) {
        SCOPED_TRACE(id);
        PlayerHealth& h = soldier(id);
        h.arm = 77;
        world().start_scene();
        EXPECT_EQ(h.arm, 77);
        EXPECT_EQ(h.koef1, 0.0f);
        EXPECT_EQ(h.lh1->get_component<engine::SpriteRenderer>()->sprite, "");
        world().clear();
    }
}

TEST_F(HealthTest, ArmPiecesTakeScaleTurnAndMoveOfTheirArmour) {
    // B5: the second pieces grow and move, the left one to the soldier's depth.
    PlayerHealth& b5 = soldier(3);
    world().start_scene();
    EXPECT_EQ(b5.lh2->transform().local_scale(), (Vec3{3.8f, 3.8f, 3}));
    EXPECT_EQ(b5.lh2->transform().position(), (Vec3{28.5f, 40.5f, 2}));
    EXPECT_EQ(b5.rh2->transform().position(), (Vec3{68.5f, 80.5f, 5}));
    EXPECT_EQ(b5.lh1->transform().position(), (Vec3{10, 20, 1}));
    world().clear();

    // SA2: lh1 sits on lh2's y (read before lh2 moves), rh1 turns by 20 degrees.
    PlayerHealth& sa2 = soldier(7);
    world().start_scene();
    EXPECT_EQ(sa2.lh1->transform().position(), (Vec3{8.5f, 40.5f, 2}));
    EXPECT_EQ(sa2.lh2->transform().position(), (Vec3{28.5f, 40.5f, 2}));
    EXPECT_EQ(sa2.rh1->transform().position(), (Vec3{56, 63, 2}));
    EXPECT_NEAR(sa2.rh1->transform().euler_deg().z, 20, 1e-4);
    EXPECT_EQ(sa2.rh1->transform().local_scale(), (Vec3{4, 4, 3}));
    EXPECT_EQ(sa2.rh2->transform().position(), (Vec3{68.5f, 80.5f, 5}));
    world().clear();

    // A list too short for the id stops the dressing at that picture: the armour is set,
    // the pieces dressed before it keep their new look, the rest their scene look.
    PlayerHealth& short_list = soldier(3, "350", 2);
    world().start_scene();
    EXPECT_EQ(short_list.arm, 1000);
    EXPECT_EQ(short_list.lh2->get_component<engine::SpriteRenderer>()->sprite, "pic1");
    EXPECT_EQ(short_list.lh2->transform().local_scale().x, 3.8f);
    EXPECT_EQ(short_list.rh1->get_component<engine::SpriteRenderer>()->sprite, "");
    EXPECT_EQ(short_list.rh2->transform().position(), (Vec3{70, 80, 5}));
    EXPECT_TRUE(world().log().contains("sprites has 2 entries; index 2 is outside it"));
}

TEST_F(HealthTest, EnemyShotsCostHitPointsAndWearTheArmour) {
    PlayerHealth& h = soldier(3);
    world().start_scene();
    auto shot_ref = shoot_soldier();
    EXPECT_EQ(h.hp, 979);
    EXPECT_EQ(h.arm, 959);
    EXPECT_FLOAT_EQ(hp_bar(h), 0.979f);
    EXPECT_FLOAT_EQ(arm_bar(h), 0.959f);
    EXPECT_FALSE(shot_ref.valid());
    EXPECT_TRUE(hits_played());
    ASSERT_EQ(effects(), 1);
    for (GameObject* o : world().objects())
        if (o->name() == "Effect") {
            EXPECT_EQ(o->transform().position(), (Vec3{0, 0, -6}));
        }
    frames(static_cast<int>(std::ceil(PlayerHealth::kEffectSeconds / engine::World::kFixedStep)) + 1);
    EXPECT_EQ(effects(), 0);

    // Armour worn below the hit: the remainder costs extra, the bar shows it until the next hit.
    h.arm = 10;
    h.hp = 1000;
    h.Damage(41);
    EXPECT_EQ(h.arm, -31);
    EXPECT_EQ(h.hp, 958);
    EXPECT_FLOAT_EQ(arm_bar(h), -0.031f);
    frames(1);
    EXPECT_EQ(h.arm, 0);
    EXPECT_FLOAT_EQ(arm_bar(h), -0.031f);
    h.Damage(41);
    EXPECT_EQ(h.hp, 917);
}

TEST_F(HealthTest, HitsToDeathWithFullAndWithoutArmour) {
    for (bool armour : {true, false}) {
        SCOPED_TRACE(armour);
        PlayerHealth& h = soldier(3);
        world().start_scene();
        if (!armour) h.arm = 0;
        auto alive = h.self_ref(&h);  // gone with the soldier once the death has run
        int hits = 0;
        while (alive.valid() && hits < 100) {
            alive->Damage(41);
            ++hits;
            frames(1);
        }
        EXPECT_EQ(hits, armour ? 31 : 25);
        world().clear();
    }
}

TEST_F(HealthTest, ShotsThatCannotHurt) {
    // Immune: the shot's flag is cleared and it flies on.
    PlayerHealth& immune = soldier(3);
    immune.isEnemy = false;
    world().start_scene();
    GameObject& s1 = enemy_shot(41);
    auto p1 = s1.get_component<ShotScript1>();
    p1->isEnemyShot = true;
    frames(1);
    into_soldier(s1);
    frames(2);
    EXPECT_EQ(immune.hp, 1000);
    ASSERT_TRUE(p1.valid());
    EXPECT_FALSE(p1->isEnemyShot);
    EXPECT_EQ(effects(), 0);
    world().clear();

    // No armour row and no scene value: the hit sounds, then fails at the hit points.
    PlayerHealth& bare = soldier(0);
    world().start_scene();
    auto r2 = shoot_soldier();
    EXPECT_EQ(bare.hp, 1000);
    EXPECT_TRUE(hits_played());
    EXPECT_TRUE(r2.valid());
    EXPECT_EQ(effects(), 1);
    world().clear();

    // No audio source: the hit ends at its first step, nothing is taken and the shot flies on.
    PlayerHealth& silent = soldier(3, "350", 40, /*audio=*/false);
    world().start_scene();
    auto r3 = shoot_soldier();
    EXPECT_EQ(silent.hp, 1000);
    EXPECT_EQ(silent.arm, 1000);
    EXPECT_TRUE(r3.valid());
    EXPECT_EQ(effects(), 1);
}

TEST_F(HealthTest, FrameCheckClampsAndNoticesDeath) {
    PlayerHealth& h = soldier(3);
    world().start_scene();
    h.hp = 1450;
    frames(1);
    EXPECT_EQ(h.hp, 1000);
    EXPECT_EQ(h.hpn, "1450");  // the text is taken before the clamp
    EXPECT_FLOAT_EQ(hp_bar(h), 1.0f);
    EXPECT_EQ(h.tar, "1000");

    // The level's time limit; a balance that cannot be read keeps the soldier up to be seen.
    store().set_string("MONEY", "none");
    h.hp = -100;
    frames(1);
    EXPECT_EQ(h.hpn, "0");
    EXPECT_TRUE(phon_->active_self());
    store().set_string("MONEY", "2500");
    auto me = soldier_->ref();
    frames(1);
    EXPECT_FALSE(me.valid());
    EXPECT_EQ(store().get_string("MONEY"), "2850");
}

TEST_F(HealthTest, DeathShowsTheScreenBanksTheUssrCoinsOnceAndRemovesTheSoldier) {
    PlayerHealth& h = soldier(3);
    world().start_scene();
    auto me = soldier_->ref();
    auto prik = h.prik;
    auto hp_bar_object = h.hpround;
    h.hp = 1;
    GameObject& first = enemy_shot(41);
    GameObject& second = enemy_shot(41, -2100);
    auto second_ref = second.ref();
    frames(1);
    into_soldier(first);
    into_soldier(second);  // both in the same step, the first one fatal
    frames(1);
    EXPECT_EQ(store().get_string("MONEY"), "2850");
    EXPECT_EQ(store().get_string("MONEY_NATO"), "2500");
    for (GameObject* o : {phon_, exit_, next_, res_, retry_}) EXPECT_TRUE(o->active_self()) << o->name();
    EXPECT_FALSE(next_->get_component<engine::Button>()->interactable);
    engine::Color tint = next_->get_component<engine::Image>()->color;
    EXPECT_FLOAT_EQ(tint.r * 255, 104);
    EXPECT_FLOAT_EQ(tint.g * 255, 31);
    EXPECT_EQ(hp_bar_object->transform().local_scale().x, 0);
    EXPECT_FALSE(me.valid());
    EXPECT_FALSE(prik.valid());
    EXPECT_TRUE(second_ref.valid());  // the second shot found the player dead
}

TEST_F(HealthTest, DeathThatCannotBankRetriesEveryFrameAndBanksOnceWhenItCan) {
    PlayerHealth& h = soldier(3);
    store().set_string("MONEY", "");
    world().start_scene();
    auto me = soldier_->ref();
    h.hp = 0;
    frames(3);
    EXPECT_TRUE(phon_->active_self());
    EXPECT_EQ(hp_bar(h), 0);
    EXPECT_EQ(store().get_string("MONEY"), "");
    EXPECT_TRUE(me.valid());
    EXPECT_TRUE(h.prik.valid());
    EXPECT_FALSE(h.dead());

    store().set_string("MONEY", " +2500 ");
    h.prik.reset();  // a missing prik fails after the bank: the retry must not bank again
    frames(3);
    EXPECT_EQ(store().get_string("MONEY"), "2850");
    EXPECT_TRUE(me.valid());
    EXPECT_EQ(h.HU, "350");
    EXPECT_EQ(h.HU1, "2850");
    EXPECT_EQ(h.HU2, 2850);
    EXPECT_EQ(h.HU3, 350);
    h.prik = world().create_object("prik2").ref();
    frames(1);
    EXPECT_EQ(store().get_string("MONEY"), "2850");
    EXPECT_FALSE(me.valid());
}

TEST_F(HealthTest, SoldierTakenAwayThisFrameNeitherTakesHitsNorDies) {
    // The level's exit removed the soldier in this step; a fatal shot after it does nothing.
    PlayerHealth& h = soldier(3);
    world().start_scene();
    h.hp = 1;
    GameObject& shot = enemy_shot(41);
    auto shot_ref = shot.ref();
    frames(1);
    world().destroy(*soldier_);
    into_soldier(shot);
    frames(1);
    EXPECT_TRUE(shot_ref.valid());  // not taken: it flies on
    EXPECT_EQ(store().get_string("MONEY"), "2500");
    EXPECT_FALSE(phon_->active_self());
}

TEST_F(HealthTest, CoinTextThatDoesNotParseStopsTheBank) {
    PlayerHealth& h = soldier(3, "");
    world().start_scene();
    h.hp = 0;
    frames(2);
    EXPECT_EQ(store().get_string("MONEY"), "2500");
    EXPECT_EQ(h.HU2, 2500);  // the balance was parsed before the coins
    EXPECT_FALSE(h.dead());
}

}  // namespace
