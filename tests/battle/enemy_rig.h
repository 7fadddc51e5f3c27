// Enemies built in code as the levels hold them: a soldier enemy with its gun, gun sprite,
// shot template, grave marker and loot templates, and a player on the enemies' layer.
#pragma once

#include <string>
#include <vector>

#include "battle/activation.h"
#include "battle/enemy_brain.h"
#include "battle/enemy_health.h"
#include "battle/shots.h"
#include "battle_fixture.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/physics/collider.h"
#include "engine/render/render.h"

namespace battle_test {

class EnemyTest : public BattleTest {
protected:
    struct Enemy {
        engine::GameObject* object;
        engine::GameObject* walk;
        engine::GameObject* gun;
        engine::GameObject* sprite;
        engine::GameObject* shot;  // template
        engine::GameObject* grave;
        engine::Rigidbody2D* body;
        battle::HealthScript* health;
        battle::WeaponScript1* weapon;
        engine::AudioSource& walk_source() const { return *walk->get_component<engine::AudioSource>(); }
        bool running() const { return object->get_component<engine::Animator>()->get_bool("IsRunning"); }
    };

    // A template with one marker behaviour-free component, named like the pickup it stands for.
    engine::GameObject& plain_template(const std::string& name) {
        auto& t = world().create_object(name, nullptr, /*is_template=*/true);
        t.add_component<engine::SpriteRenderer>();
        return t;
    }

    engine::GameObject& player(engine::Vec3 at) {
        auto& p = world().create_object("Player");
        p.set_layer(8);
        p.transform().set_local_position(at);
        p.transform().set_local_scale({60, 60, 1});
        p.add_component<engine::BoxCollider2D>();
        return p;
    }

    // A soldier enemy at `at` with everything its health and brain look up. `Brain` is
    // RayCast, RayCast_ST or viz_rc, or void for none.
    // With `asleep`, the enemy carries Render ahead of its health and brain, as the levels
    // place it, so that it switches them off before they are created.
    template <class Brain>
    Enemy enemy(engine::Vec3 at, engine::GameObject* target = nullptr, bool asleep = false) {
        Enemy e{};
        auto& o = world().create_object("Enemy");
        o.set_layer(9);
        o.transform().set_local_position(at);
        o.transform().set_local_scale({37, 60, 1});
        e.object = &o;
        e.body = &add_floating_body(o);
        o.add_component<engine::CapsuleCollider2D>().set_size({1, 1});
        o.add_component<engine::SpriteRenderer>();
        auto& anim = o.add_component<engine::Animator>();
        anim.parameters = {{"IsRunning", "bool"}};
        o.add_component<engine::AudioSource>();
        if (asleep) o.add_component<battle::Render>();
        e.health = &o.add_component<battle::HealthScript>();

        e.walk = &world().create_object("Walk", &o);
        auto& walk = e.walk->add_component<engine::AudioSource>();
        walk.clip = engine::AudioClip{"walk"};
        if (asleep) o.get_component<battle::Render>()->walk = walk.self_ref(&walk);
        e.shot = &world().create_object("EnemyShot", nullptr, true);
        add_floating_body(*e.shot);
        e.shot->add_component<engine::CircleCollider2D>().set_trigger(true);
        e.shot->add_component<battle::ShotScript1>();
        e.shot->add_component<battle::MoveScript1>();
        e.gun = &world().create_object("Gun", &o);
        e.gun->add_component<engine::AudioSource>();
        e.weapon = &e.gun->add_component<battle::WeaponScript1>();
        auto& flash = world().create_object("Flash", e.gun);
        auto& picture = world().create_object("GunPicture", e.gun);
        e.weapon->shotPrefab = e.shot->transform().self_ref(&e.shot->transform());
        e.weapon->gun = picture.ref();
        e.weapon->eff = flash.ref();
        e.sprite = &world().create_object("GunSprite", &o);
        e.sprite->add_component<battle::Rotation>().gun = picture.ref();

        e.grave = &world().create_object("Grave");
        e.grave->add_component<engine::SpriteRenderer>().set_enabled(false);
        e.grave->add_component<battle::mogila>().priv = o.ref();
        auto& h = *e.health;
        h.hp = 100;
        h.hit = engine::AudioClip{"hit"};
        h.mog = e.grave->ref();
        h.A = o.transform().self_ref(&o.transform());
        h.EFF = tref(plain_template("HitEffect"));
        h.EFFD = tref(plain_template("DeathEffect"));
        h.IC100 = tref(plain_template("IC100"));
        h.IC50 = tref(plain_template("IC50"));
        h.IC25 = tref(plain_template("IC25"));
        h.IC500 = tref(plain_template("IC500"));
        h.NB100 = tref(plain_template("NB100"));
        h.NB25 = tref(plain_template("NB25"));
        h.NB500 = tref(plain_template("NB500"));

        if constexpr (!std::is_void_v<Brain>) {
            auto& b = o.add_component<Brain>();
            b.RigBud = e.body->self_ref(e.body);
            if (target) b.fff = target->ref();
            b.ST = e.shot->ref();
            b.AA = e.gun->ref();
            b.BB = e.sprite->ref();
            if constexpr (std::is_base_of_v<battle::EnemyBody, Brain>) {
                b.anim = anim.self_ref(&anim);
                b.scale = 37;
                auto& ws = *e.walk->get_component<engine::AudioSource>();
                b.walk = ws.self_ref(&ws);
                b.hs = o.ref();
                b.type = 1;
            }
        }
        return e;
    }

    static engine::Ref<engine::Transform> tref(engine::GameObject& o) { return o.transform().self_ref(&o.transform()); }

    // The live copies named `name`, in creation order.
    std::vector<engine::GameObject*> copies(const std::string& name) {
        std::vector<engine::GameObject*> out;
        for (auto* o : world().objects())
            if (o->name() == name) out.push_back(o);
        return out;
    }

    // Ends every live object, for a table's next case.
    void clear_objects() {
        for (auto* o : world().objects()) world().destroy(*o);
        frames(1);
    }

    // A player shot of the given side and damage, placed on `at`.
    engine::GameObject& player_shot(engine::Vec3 at, int16_t damage = 41, bool enemy_side = false) {
        auto& s = world().create_object("PlayerShot");
        s.set_layer(10);
        s.transform().set_local_position(at);
        s.transform().set_local_scale({12, 4, 1});
        add_floating_body(s).set_kinematic(true);
        s.add_component<engine::CircleCollider2D>().set_trigger(true);
        auto& p = s.add_component<battle::ShotScript>();
        p.damage = damage;
        p.isEnemyShot = enemy_side;
        return s;
    }
};

}  // namespace battle_test
