// The battle's running engine with the loot classes registered too, and helpers to build the
// level's counters and their texts in code.
#pragma once

#include <string>

#include "battle/battle_fixture.h"
#include "battle/soldier.h"
#include "engine/audio/audio.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "loot/counters.h"
#include "loot/loot.h"
#include "loot/pickups.h"

namespace loot_test {

class LootTest : public battle_test::BattleTest {
protected:
    LootTest() { loot::register_classes(); }

    // A UI text on an object of its own.
    engine::Ref<engine::Text> text(const std::string& name) {
        auto& t = world().create_object(name).add_component<engine::Text>();
        return t.self_ref(&t);
    }
    // A behaviour on a new object with a tag.
    template <class T>
    T& tagged(const std::string& name, const std::string& tag) {
        auto& o = world().create_object(name);
        o.set_tag(tag);
        return o.add_component<T>();
    }

    // The level's three tagged objects, with their texts.
    struct Level {
        loot::MONEYN* ussr;
        loot::NT_MONEYN* nato;
        loot::boost_now* tally;
    };
    Level level() {
        Level lv{&tagged<loot::MONEYN>("ussr_coins", "GG"), &tagged<loot::NT_MONEYN>("nato_coins", "GG1"),
                 &tagged<loot::boost_now>("tally", "GG_BOOST")};
        lv.ussr->MONEYtext = lv.ussr->T = lv.ussr->TD = text("ussr_text");
        lv.nato->MONEYtext = lv.nato->NT = lv.nato->NTD = text("nato_text");
        lv.tally->text_bst = lv.tally->text_bpr = text("tally_text");
        return lv;
    }

    // An object that carries the player marker (switched off: it needs no sticks here) and a
    // solid box 60 units wide, standing still at `at`.
    engine::GameObject& player(engine::Vec3 at = {0, 0, 0}) {
        auto& o = world().create_object("player");
        o.set_layer(8);
        o.transform().set_position(at);
        o.add_component<engine::BoxCollider2D>().set_size({60, 60});
        o.add_component<battle::bl_ControllerExampleRUN>().set_enabled(false);
        return o;
    }

    // A pickup of the class named `member` as its template is built: a trigger, a picture, a
    // sound and a weightless body of its own.
    loot::Pickup& pickup(const std::string& member, engine::Vec3 at, bool is_template = false) {
        auto& o = world().create_object(member, nullptr, is_template);
        o.transform().set_position(at);
        auto& body = add_floating_body(o);
        auto& box = o.add_component<engine::BoxCollider2D>();
        box.set_size({20, 20});
        box.set_trigger(true);
        o.add_component<engine::SpriteRenderer>();
        o.add_component<engine::AudioSource>();
        const engine::ClassInfo* info = engine::Registry::global().find(member);
        EXPECT_NE(info, nullptr) << member;
        auto& p = dynamic_cast<loot::Pickup&>(o.attach(info->make()));
        p.rb = body.self_ref(&body);
        p.gt = {"pickup_" + member};
        return p;
    }
};

}  // namespace loot_test
