// A world with a store in memory and the armoury classes registered, and shop entries built in
// code with the scene objects they paint.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "armoury/armoury.h"
#include "armoury/paint.h"
#include "engine/app/media_register.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/render.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"

namespace armoury {
// Found by argument lookup, for test messages.
inline std::ostream& operator<<(std::ostream& os, Rgb c) {
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}
}  // namespace armoury

namespace shop_test {

using armoury::Rgb;

// The colour a scene gives its texts and pictures before anything paints them.
inline constexpr Rgb kSceneColour{10, 20, 30};

inline Rgb rgb(engine::Color c) {
    auto byte = [](float v) { return static_cast<uint8_t>(v * 255.0f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b)};
}

// One armoury screen's world; a test that needs several fresh screens makes several.
class Rig {
public:
    Rig() {
        engine::register_media_classes();
        armoury::register_classes();
        world.provide<engine::PreferenceStore>(store.get());
        world.add_system(store.get());
        store->set_write_listener([this](std::string_view k) { writes.emplace_back(k); });
    }

    // A new object carrying the registered class `name`, created at the next scheduling point.
    template <class T>
    T& add(const std::string& name) {
        const engine::ClassInfo* info = engine::Registry::global().find(name);
        EXPECT_NE(info, nullptr) << name;
        auto& o = world.create_object(name);
        auto* c = dynamic_cast<T*>(&o.attach(info->make()));
        EXPECT_NE(c, nullptr) << name;
        return *c;
    }
    // A UI object with a text (starting shown or hidden) or an image, in the scene's colour.
    engine::Ref<engine::GameObject> text(const std::string& name, bool shown) {
        auto& o = world.create_object(name);
        o.add_component<engine::UIRect>();
        o.add_component<engine::Text>().color = engine::Color::from_bytes(kSceneColour.r, kSceneColour.g, kSceneColour.b);
        o.set_active(shown);
        return o.ref();
    }
    engine::Ref<engine::GameObject> image(const std::string& name) {
        auto& o = world.create_object(name);
        o.add_component<engine::UIRect>();
        o.add_component<engine::Image>().color = engine::Color::from_bytes(kSceneColour.r, kSceneColour.g, kSceneColour.b);
        return o.ref();
    }
    engine::Ref<engine::GameObject> sprite(const std::string& name) {
        auto& o = world.create_object(name);
        o.add_component<engine::SpriteRenderer>().color =
            engine::Color::from_bytes(kSceneColour.r, kSceneColour.g, kSceneColour.b);
        return o.ref();
    }

    static Rgb image_colour(const engine::Ref<engine::GameObject>& o) { return rgb(o->get_component<engine::Image>()->color); }
    static Rgb text_colour(const engine::Ref<engine::GameObject>& o) { return rgb(o->get_component<engine::Text>()->color); }
    static Rgb sprite_colour(const engine::Ref<engine::GameObject>& o) {
        return rgb(o->get_component<engine::SpriteRenderer>()->color);
    }

    void start() { world.start_scene(); }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) world.frame(engine::World::kFixedStep);
    }
    // A press of the entry's buy button, as the scene binds it: run at the next frame's start.
    void press(engine::Component& entry, const std::string& op = "Buy") {
        world.queue_call([this, &entry, op] { world.invoke_operation(entry, op, nullptr); });
        frames();
    }
    bool logged(const std::string& needle) const { return const_cast<engine::World&>(world).log().contains(needle); }

    std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::in_memory();
    engine::World world{7};
    std::vector<std::string> writes;
};

class ShopTest : public ::testing::Test, public Rig {};

}  // namespace shop_test
