// A running engine with the battle classes registered, and small helpers to build scenes in code.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "battle/battle.h"
#include "engine/app/engine.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace battle_test {

class BattleTest : public ::testing::Test {
protected:
    BattleTest() {
        engine::register_engine_classes();
        battle::register_classes();
    }

    engine::World& world() { return eng.world(); }
    void frames(int n, float dt = engine::World::kFixedStep) {
        for (int i = 0; i < n; ++i) world().frame(dt);
    }

    // Writes a field through the class registry, as the scene loader does (reaches private
    // scene-filled fields too).
    static void set_field(engine::Component& c, const std::string& name, const engine::Value& v) {
        const engine::ClassInfo* info = engine::Registry::global().of(c);
        ASSERT_NE(info, nullptr);
        const engine::FieldInfo* f = info->field(name);
        ASSERT_NE(f, nullptr) << name;
        ASSERT_EQ(f->set(c, v), "") << name;
    }

    // A body that only moves by the velocity written into it.
    static engine::Rigidbody2D& add_floating_body(engine::GameObject& o) {
        auto& body = o.add_component<engine::Rigidbody2D>();
        body.set_gravity_scale(0);
        return body;
    }

    engine::Engine eng{engine::Engine::Options{GAME_SOURCE_DIR "/content", "", 7}};
};

}  // namespace battle_test
