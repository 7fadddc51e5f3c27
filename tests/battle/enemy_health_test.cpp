// Enemy health, its loot drop and grave marker, and destructible targets.
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "enemy_rig.h"

namespace {

using battle::AIM_SCR;
using battle::HealthScript;
using battle::ShotScript;
using battle_test::EnemyTest;
using engine::GameObject;
using engine::Vec3;

// Damages enemies and targets and checks what is left behind: hit points, effects, coins, debris,
// the grave and the removal of the object. Most tests call on_contact or Damage directly, so the
// result can be read before a frame runs, while an object due for removal is still there and only
// marked. A shot's contact leads to the loss of hit points, and a result of zero or less leads to
// the death, where the drop flag lets the loot fall once. Loot dice are drawn at creation, so
// tests that need certain coins set them after start_scene.
class EnemyHealthTest : public EnemyTest {
protected:
    engine::Collider2D& collider_of(GameObject& o) { return *o.get_component<engine::Collider2D>(); }
};

// A shot hurts when its side flag differs from the receiver's, so a receiver on the player's side
// is hurt by a shot flagged enemy. The other payload, ShotScript1, is ignored whatever the flags
// say, and its shot is not used up.
TEST_F(EnemyHealthTest, PlayerShotOfTheOtherSideHurtsAndIsRemoved) {
    struct Case {
        const char* name;
        bool receiver_is_enemy;
        bool shot_is_enemy;
        bool enemy_payload;  // an enemy shot, carrying the other payload
        bool hurts;
    };
    const Case cases[] = {
        {"player shot at an enemy", true, false, false, true},
        {"same side", true, true, false, false},
        {"receiver on the player's side, shot flagged enemy", false, true, false, true},
        {"receiver and shot both on the player's side", false, false, false, false},
        {"an enemy shot", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = enemy<void>({0, 0, 0});
        e.health->isEnemy = c.receiver_is_enemy;
        GameObject& shot = player_shot({5, 7, 0}, 30, c.shot_is_enemy);
        if (c.enemy_payload) {
            // The contact below is made with a second object that carries only the other payload,
            // so the player's shot must play no part in this row.
            shot.get_component<ShotScript>()->set_enabled(false);
            GameObject& other = world().create_object("EnemyShotCopy");
            other.add_component<engine::CircleCollider2D>().set_trigger(true);
            other.add_component<battle::ShotScript1>();
            world().start_scene();
            e.health->on_contact(collider_of(other));
            EXPECT_EQ(e.health->hp, 100);
            EXPECT_FALSE(other.marked_for_destroy());
            world().destroy(other);
        } else {
            world().start_scene();
            e.health->on_contact(collider_of(shot));
            // The shot carries 30, so 100 becomes 70.
            EXPECT_EQ(e.health->hp, c.hurts ? 70 : 100);
            EXPECT_EQ(shot.marked_for_destroy(), c.hurts);
            auto effects = copies("HitEffect");
            ASSERT_EQ(effects.size(), c.hurts ? 1u : 0u);
            if (c.hurts) {
                EXPECT_EQ(effects[0]->transform().position(), (Vec3{5, 7, -6}));
                EXPECT_EQ(e.object->get_component<engine::AudioSource>()->take_starts().size(), 1u);
                // The hit effect lasts 0.15 s.
                engine::Ref<GameObject> fx = effects[0]->ref();
                // The limit of one second makes an effect that stays forever fail the check below
                // instead of hanging the test.
                const double made = world().game_time();
                while (fx.valid() && world().game_time() < made + 1) frames(1);
                // Objects go at frame boundaries, so the lifetime may be off by up to one step.
                EXPECT_NEAR(world().game_time() - made, 0.15, engine::World::kFixedStep + 1e-6);
            }
        }
        clear_objects();
    }
}

// The result decides, not the value before it: 41 - 41 is 0 and kills, 42 - 41 leaves 1, and -5
// minus -10 gives 5, which lives. In the last row a wrapped sum would be 2147483644, and the enemy
// would survive a hit that should kill it.
TEST_F(EnemyHealthTest, ExactlyZeroHitPointsKills) {
    struct Case {
        int32_t hp, damage;
        bool dies;
    };
    const Case cases[] = {{41, 41, true}, {42, 41, false}, {10, 41, true}, {1, 0, false}, {-5, -10, false},
                          {INT32_MIN + 1, 5, true}};  // the sum saturates, it does not wrap
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hp << " - " << c.damage);
        auto e = enemy<void>({0, 0, 0});
        world().start_scene();
        e.health->hp = c.hp;
        e.health->Damage(c.damage);
        EXPECT_EQ(e.object->marked_for_destroy(), c.dies);
        EXPECT_EQ(e.grave->get_component<engine::SpriteRenderer>()->enabled(), c.dies);
        EXPECT_EQ(e.grave->get_component<battle::mogila>()->dth, c.dies);
        EXPECT_EQ(copies("DeathEffect").size(), c.dies ? 1u : 0u);
        // The flag stays up while the enemy lives and goes down once its loot has fallen.
        EXPECT_FALSE(e.health->drop == c.dies);
        clear_objects();
    }
}

TEST_F(EnemyHealthTest, LootDiceChooseTheCoinsThatFall) {
    using Drop = std::vector<std::pair<std::string, float>>;  // template, x offset from the anchor
    struct Case {
        int32_t c100, c50, c25, c500;
        Drop want;
    };
    // In these rows a first die of 5 drops IC100, 1 drops NB100 and 10 neither. A second die of 2
    // drops IC50, while 1 and 5 drop NB25. A third of 0 or 1 drops two IC25, 2 drops one and 3
    // none. A fourth of 49 drops IC500, 66 drops NB500, and 1 and 100 nothing.
    const Case cases[] = {
        {5, 2, 0, 49, {{"IC100", -4}, {"IC50", 7}, {"IC25", -5}, {"IC25", 10}, {"IC500", -1}}},
        {1, 1, 3, 1, {{"NB25", -10}, {"NB100", 9}}},
        {1, 2, 2, 66, {{"IC50", 7}, {"IC25", -5}, {"NB100", 9}, {"NB500", -3}}},
        {10, 5, 1, 100, {{"NB25", -10}, {"IC25", -5}, {"IC25", 10}}},
    };
    const std::set<std::string> loot = {"IC100", "IC50", "IC25", "IC500", "NB100", "NB25", "NB500"};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.c100 << " " << c.c50 << " " << c.c25 << " " << c.c500);
        auto e = enemy<void>({100, 50, 0});
        GameObject& anchor = world().create_object("Anchor");
        // The anchor stands away from the enemy at 100, 50, so the coins show which of the two
        // they fall from: IC100 at -4 lands at x 296. Their depth is -6, not the anchor's 2.
        anchor.transform().set_local_position({300, 40, 2});
        e.health->A = tref(anchor);
        world().start_scene();
        auto& h = *e.health;
        h.Chance100 = c.c100;
        h.Chance50 = c.c50;
        h.Chance25 = c.c25;
        h.Chance500 = c.c500;
        h.Damage(1000);
        Drop got;
        for (auto* o : world().objects())
            if (loot.count(o->name())) {
                EXPECT_EQ(o->transform().position().y, 40.0f);
                EXPECT_EQ(o->transform().position().z, -6.0f);
                got.emplace_back(o->name(), o->transform().position().x - 300.0f);
            }
        // The order counts too, because the lists are compared element by element.
        EXPECT_EQ(got, c.want);
        EXPECT_FALSE(h.drop);
        clear_objects();
    }

    // The dice at creation: each over its whole range.
    std::set<int32_t> seen[4];
    // The widest die has 100 faces, so 600 draws give each face about six chances to turn up.
    for (int i = 0; i < 600; ++i) {
        auto& o = world().create_object("Dice");
        auto& h = o.add_component<HealthScript>();
        world().start_scene();
        EXPECT_TRUE(h.drop);
        seen[0].insert(h.Chance100);
        seen[1].insert(h.Chance50);
        seen[2].insert(h.Chance25);
        seen[3].insert(h.Chance500);
        world().destroy(o);
    }
    const std::pair<int32_t, int32_t> ranges[] = {{1, 10}, {1, 5}, {0, 3}, {1, 100}};
    for (int d = 0; d < 4; ++d) {
        // The set is sorted, so its ends are the lowest and highest draw. Together with the size
        // this proves that no face is left out: 0 to 3 must give exactly four values.
        EXPECT_EQ(*seen[d].begin(), ranges[d].first);
        EXPECT_EQ(*seen[d].rbegin(), ranges[d].second);
        EXPECT_EQ(seen[d].size(), static_cast<size_t>(ranges[d].second - ranges[d].first + 1));
    }
}

TEST_F(EnemyHealthTest, TwoKillingShotsInOneStepDropTheLootOnce) {
    auto e = enemy<void>({0, 0, 0});
    e.health->hp = 30;  // either shot alone kills
    GameObject& a = player_shot({-1000, 0, 0});
    GameObject& b = player_shot({-1000, 100, 0});
    world().start_scene();
    e.health->Chance100 = 1;
    e.health->Chance25 = 3;  // one NB25 and one NB100: two pickups
    e.health->Chance50 = 1;
    e.health->Chance500 = 1;
    // A reference that can be asked whether its object still exists, since the enemy is gone by
    // the time of the check.
    engine::Ref<GameObject> enemy_ref = e.object->ref();
    // Everything is created while the shots are still far away. Moving them afterwards makes both
    // contacts fall into one step.
    frames(1);
    // Both onto the enemy in the same step.
    a.transform().set_local_position({0, 0, 0});
    b.transform().set_local_position({0, 5, 0});
    frames(1);
    // The first shot already kills, but the enemy stays until the end of the frame, so the second
    // still hits it and makes its own hit and death effects. Only the loot is held back, by the
    // drop flag that the first death lowered.
    EXPECT_EQ(copies("HitEffect").size(), 2u);
    EXPECT_EQ(copies("DeathEffect").size(), 2u);
    EXPECT_EQ(copies("NB25").size(), 1u);
    EXPECT_EQ(copies("NB100").size(), 1u);
    EXPECT_FALSE(enemy_ref.valid());  // removed once, at the end of that frame
    frames(1);
    EXPECT_EQ(copies("NB25").size(), 1u);
}

TEST_F(EnemyHealthTest, GraveFollowsItsUnitUntilItDiesThenStays) {
    auto e = enemy<void>({100, 20, 0});
    auto& grave = *e.grave->get_component<battle::mogila>();
    grave.ratte = 5;
    grave.rattey = -3;
    grave.ratez = 4;
    world().start_scene();
    frames(1);
    // The grave stands 385 to the right of its unit and 247 above it. Moving the unit from 100 to
    // 200 must carry the grave from 485 to 585.
    EXPECT_EQ(e.grave->transform().position(), (Vec3{485, 267, -6}));
    e.object->transform().set_local_position({200, 20, 0});
    frames(1);
    EXPECT_EQ(e.grave->transform().position().x, 585.0f);
    e.health->Damage(1000);
    // The unit is removed during these frames, and the grave must manage without it and keep its
    // last place.
    frames(3);
    EXPECT_EQ(e.grave->transform().position(), (Vec3{585, 267, -6}));
    EXPECT_TRUE(e.grave->get_component<engine::SpriteRenderer>()->enabled());
}

// The second die of 1 drops NB25 before the third die needs two IC25, whose template is gone. The
// exception leaves Damage at that point, so the drop flag stays up and the enemy is not removed.
TEST_F(EnemyHealthTest, MissingPiecesEndTheDeathWhereTheyAreNeeded) {
    auto e = enemy<void>({0, 0, 0});
    e.health->IC25.reset();
    world().start_scene();
    e.health->Chance100 = 1;
    e.health->Chance50 = 1;
    e.health->Chance25 = 0;
    e.health->Chance500 = 1;
    world().guarded(*e.health, "Damage", [&] { e.health->Damage(1000); });
    EXPECT_TRUE(world().log().contains("MissingReference in HealthScript.Damage"));
    EXPECT_EQ(copies("NB25").size(), 1u);  // the rows before the missing template fell
    EXPECT_TRUE(e.health->drop);
    EXPECT_FALSE(e.object->marked_for_destroy());  // the removal comes after the loot
}

// Four shots of 41 take the target from 100 to 59, 18, -23 and -64. The debris falls at -23, the
// first result not above zero. The fourth shot is still used up and still lowers the hit points,
// but brings no second debris.
TEST_F(EnemyHealthTest, TargetDropsItsDebrisOnceAndSwitchesItsSecondColliderOff) {
    auto& t = world().create_object("Target");
    t.add_component<engine::SpriteRenderer>().sprite = "target_whole";
    auto& solid = t.add_component<engine::BoxCollider2D>();
    auto& hit_area = t.add_component<engine::BoxCollider2D>();
    hit_area.set_trigger(true);
    auto& target = t.add_component<AIM_SCR>();
    target.hp = 100;
    // The target is its own anchor, so the debris lands where it stands, at a depth of -6.
    target.A = tref(t);
    // Only the collider named here is switched off at the break. The trigger stays on, so the
    // broken target can still be hit.
    target.col = solid.self_ref(&solid);
    target.spriteD = "target_broken";
    target.BAX = tref(plain_template("Debris"));
    t.transform().set_local_position({10, 20, 0});
    world().start_scene();

    // Flagged as being on the target's own side, so it must neither hurt nor be used up.
    GameObject& own_side = player_shot({0, 0, 0}, 41, true);
    target.on_contact(*own_side.get_component<engine::Collider2D>());
    EXPECT_EQ(target.hp, 100);
    EXPECT_FALSE(own_side.marked_for_destroy());
    for (int i = 0; i < 2; ++i) {
        GameObject& s = player_shot({0, 0, 0});
        target.on_contact(*s.get_component<engine::Collider2D>());
        EXPECT_TRUE(s.marked_for_destroy());
    }
    EXPECT_EQ(target.hp, 18);
    EXPECT_TRUE(copies("Debris").empty());
    for (int i = 0; i < 2; ++i) {
        GameObject& s = player_shot({0, 0, 0});
        target.on_contact(*s.get_component<engine::Collider2D>());
        EXPECT_TRUE(s.marked_for_destroy());
    }
    EXPECT_EQ(target.hp, -64);
    auto debris = copies("Debris");
    ASSERT_EQ(debris.size(), 1u);
    EXPECT_EQ(debris[0]->transform().position(), (Vec3{10, 20, -6}));
    EXPECT_FALSE(solid.enabled());
    EXPECT_TRUE(hit_area.enabled());
    EXPECT_EQ(t.get_component<engine::SpriteRenderer>()->sprite, "target_broken");
    EXPECT_FALSE(target.drop);
}

}  // namespace
