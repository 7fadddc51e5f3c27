// A world with a store in memory and the armoury classes registered, with helpers to build the
// armoury's objects in code and press their buttons as the UI does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "armoury/armoury.h"
#include "engine/app/engine.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"

namespace armoury_test {

class ArmouryTest : public ::testing::Test {
protected:
    ArmouryTest() {
        engine::register_engine_classes();
        armoury::register_classes();
        world_.provide<engine::PreferenceStore>(store_.get());
        world_.add_system(store_.get());
    }

    engine::World& world() { return world_; }
    engine::PreferenceStore& store() { return *store_; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world_.frame(engine::World::kFixedStep);
    }
    // Frames enough to cover `seconds` of game time.
    static int frames_for(float seconds) {
        return static_cast<int>(seconds / engine::World::kFixedStep + 0.999f);
    }

    engine::GameObject& object(const std::string& name, bool active = true) {
        engine::GameObject& o = world_.create_object(name);
        o.set_active(active);
        return o;
    }

    // Adds a component by its scene name, as a scene file would.
    engine::Component& add(engine::GameObject& o, const std::string& cls) {
        const engine::ClassInfo* info = engine::Registry::global().find(cls);
        EXPECT_NE(info, nullptr) << cls;
        return o.attach(info->make());
    }

    // Writes a scene field through the class registry, as the scene loader does.
    static void set_field(engine::Component& c, const std::string& name, const engine::Value& v) {
        engine::write_field(c, name, v);
    }
    static void set_ref(engine::Component& c, const std::string& name, engine::GameObject& target) {
        set_field(c, name, engine::Value::of_object(&target));
    }

    // A UI button on `o` whose press runs `operation` of the `cls` component on `o`.
    static engine::Button& bind_button(engine::GameObject& o, const std::string& cls, const std::string& operation) {
        auto& b = o.add_component<engine::Button>();
        b.bindings.push_back({o.ref(), cls, operation, std::nullopt});
        return b;
    }
    // Presses the button on `o` as the player does, and runs the frame that delivers the press.
    // A hidden button takes no press.
    void click(engine::GameObject& o) {
        auto b = o.get_component<engine::Button>();
        ASSERT_TRUE(b.valid()) << o.name() << " has no button";
        b->press();
        frames(1);
    }

private:
    engine::World world_{3};
    std::unique_ptr<engine::PreferenceStore> store_ = engine::PreferenceStore::in_memory();
};

}  // namespace armoury_test
