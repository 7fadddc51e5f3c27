// A world with an in-memory store and the campaign classes, and helpers that place and fill
// behaviours by their scene names, as a scene file does.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "engine/app/media_register.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"

namespace campaign_test {

// A colour as 0-255 bytes, the way the game's design writes them.
struct Rgb {
    int r, g, b;
    friend bool operator==(Rgb, Rgb) = default;
    friend std::ostream& operator<<(std::ostream& os, Rgb c) { return os << "(" << c.r << "," << c.g << "," << c.b << ")"; }
};

class CampaignTest : public ::testing::Test {
protected:
    CampaignTest() {
        engine::register_media_classes();
        campaign::register_classes();
        world.provide<engine::PreferenceStore>(store_.get());
        world.add_system(store_.get());
    }

    engine::PreferenceStore& store() { return *store_; }

    // A new component of the registered class `cls` on `o`.
    static engine::Component& add(engine::GameObject& o, const std::string& cls) {
        const engine::ClassInfo* info = engine::Registry::global().find(cls);
        if (!info) throw std::runtime_error("no class " + cls);
        return o.attach(info->make());
    }
    // Writes a registered field by its scene name; a name the class lacks fails the test.
    static void set(engine::Component& c, const std::string& field, const engine::Value& v) {
        const engine::ClassInfo* info = engine::Registry::global().of(c);
        ASSERT_NE(info, nullptr);
        const engine::FieldInfo* f = info->field(field);
        ASSERT_NE(f, nullptr) << info->name << "." << field;
        ASSERT_EQ(f->set(c, v), "") << field;
    }
    static void set_ref(engine::Component& c, const std::string& field, engine::GameObject& o) {
        set(c, field, engine::Value::of_object(&o));
    }
    static bool has_field(const std::string& cls, const std::string& field) {
        const engine::ClassInfo* info = engine::Registry::global().find(cls);
        return info && info->field(field);
    }
    // Runs a button operation as a press delivers it.
    void press(engine::Component& c, const std::string& op) { world.invoke_operation(c, op, nullptr); }

    // A UI object with an image, as the scenes' tiles, faces and pictures are.
    engine::GameObject& picture(const std::string& name) {
        auto& o = world.create_object(name);
        o.add_component<engine::UIRect>();
        o.add_component<engine::Image>();
        return o;
    }
    // The colours of the images on these objects, in their order.
    static std::vector<Rgb> colours_of(const std::vector<engine::GameObject*>& objects) {
        std::vector<Rgb> out;
        for (const engine::GameObject* o : objects) {
            engine::Color c = o->get_component<engine::Image>()->color;
            out.push_back({int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))});
        }
        return out;
    }

    engine::World world{11};

private:
    std::unique_ptr<engine::PreferenceStore> store_ = engine::PreferenceStore::in_memory();
};

}  // namespace campaign_test
