// A small world for the weapon tests: an in-memory store, the sticks, and helpers to fill
// fields by their scene names (the way a scene file does).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "battle/battle.h"
#include "engine/app/media_register.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/store/store.h"
#include "weapons/weapons.h"

namespace weapons_test {

class Rig {
public:
    Rig() : store_(engine::PreferenceStore::in_memory()) {
        engine::register_media_classes();
        battle::register_classes();
        weapons::register_classes();
        world.provide<engine::PreferenceStore>(store_.get());
        world.add_system(store_.get());
        world.provide<engine::InputSystem>(&input);
        world.add_system(&input);
    }

    engine::PreferenceStore& store() { return *store_; }

    // Fills a registered field by its scene name; a name the class does not register fails.
    static void set(engine::Component& c, const std::string& field, const engine::Value& v) {
        const engine::ClassInfo* info = engine::Registry::global().of(c);
        if (info == nullptr) throw std::runtime_error("unregistered component");
        const engine::FieldInfo* f = info->field(field);
        if (f == nullptr) throw std::runtime_error(info->name + " has no field " + field);
        std::string error = f->set(c, v);
        if (!error.empty()) throw std::runtime_error(field + ": " + error);
    }
    static void set_ref(engine::Component& c, const std::string& field, engine::GameObject& o) {
        set(c, field, engine::Value::of_object(&o));
    }

    engine::World world;
    engine::InputSystem input;

private:
    std::unique_ptr<engine::PreferenceStore> store_;
};

}  // namespace weapons_test
