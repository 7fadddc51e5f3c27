// A running engine with the battle classes registered, and small helpers to build scenes in code.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/battle.h"
#include "engine/app/media_register.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/store/store.h"

namespace battle_test {

class BattleTest : public ::testing::Test {
protected:
    BattleTest() {
        engine::register_physics_classes();
        engine::register_media_classes();
        battle::register_classes();
        world_.provide<engine::PhysicsSystem>(&physics_);
        world_.add_system(&physics_);
        world_.provide<engine::InputSystem>(&input_);
        world_.add_system(&input_);
        world_.provide<engine::PreferenceStore>(store_.get());
        world_.add_system(store_.get());
    }

    engine::World& world() { return world_; }
    engine::InputSystem& input() { return input_; }
    engine::PreferenceStore& store() { return *store_; }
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

private:
    engine::World world_{7};
    engine::PhysicsSystem physics_{world_};
    engine::InputSystem input_;
    std::unique_ptr<engine::PreferenceStore> store_ = engine::PreferenceStore::in_memory();
};

}  // namespace battle_test
