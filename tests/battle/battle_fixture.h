// A running engine with the battle classes registered, and small helpers to build scenes in code.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/battle.h"
#include "engine/app/media_register.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/json.h"
#include "engine/scene/scene_file.h"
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

    // Builds the shipped sandbox level with `extra` objects added (scene-file objects); the
    // components of classes this test program does not register (other folders') are left out.
    void build_sandbox(const std::vector<engine::Value>& extra = {}) {
        std::ifstream in(std::string(GAME_SOURCE_DIR) + "/content/scenes/sandbox.json");
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        auto doc = engine::parse_json(text.str(), error);
        ASSERT_TRUE(doc) << error;
        // The shared pieces are expanded first, so their components are weeded out too.
        engine::PiecePlaces places;
        ASSERT_TRUE(engine::expand_pieces(*doc, engine::piece_folder(std::string(GAME_SOURCE_DIR) + "/content/pieces"),
                                          places, error))
            << error;
        for (auto& [key, objects] : doc->map) {
            if (key != "objects" && key != "templates") continue;
            for (engine::Value& o : objects.list)
                for (auto& [k, comps] : o.map)
                    if (k == "components")
                        std::erase_if(comps.list, [](const engine::Value& c) {
                            const engine::Value* t = c.member("type");
                            return !t || !engine::Registry::global().find(t->text);
                        });
            if (key == "objects") objects.list.insert(objects.list.end(), extra.begin(), extra.end());
        }
        auto scene = engine::SceneFile::parse("sandbox.json", engine::to_json(*doc), error);
        ASSERT_TRUE(scene) << error;
        scene->build(world());
        world().start_scene();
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
