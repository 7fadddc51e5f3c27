// The animator model: declared parameters from the scene, and what setting an unknown one does.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/app/media_register.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace {

using engine::Animator;
using engine::GameObject;
using engine::Value;
using engine::World;

// Sets parameters as game code does each frame, some of them misspelt.
struct Driver : engine::Behaviour {
    engine::Ref<Animator> anim;
    int reached_end = 0;
    void on_frame() override {
        anim->set_bool("isRunning", true);   // not declared: the declared one is "IsRunning"
        anim->set_integer("IsRunning", 3);   // declared, but a bool
        anim->set_bool("IsRunning", true);
        anim->set_integer("ARMOR_ID", INT_MAX);
        anim->set_float("Blend", 0.25f);
        anim->speed = 0.5f;
        ++reached_end;
    }
};

Value declared(std::vector<std::pair<std::string, std::string>> kinds) {
    std::vector<std::pair<std::string, Value>> m;
    for (auto& [k, v] : kinds) m.emplace_back(k, Value::of_string(v));
    return Value::of_map(std::move(m));
}

TEST(Animator, UnknownParametersDoNothingAndTheHookGoesOn) {
    engine::register_media_classes();
    World world{1};
    auto& o = world.create_object("soldier");
    auto& anim = o.add_component<Animator>();
    const auto* info = engine::Registry::global().find("Animator");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->field("parameters")->set(anim, declared({{"IsRunning", "bool"}, {"ARMOR_ID", "int"}, {"Blend", "float"}})), "");
    auto& d = o.add_component<Driver>();
    d.anim = anim.self_ref(&anim);
    world.start_scene();
    for (int i = 0; i < 3; ++i) world.frame(0.02f);

    EXPECT_EQ(d.reached_end, 3);
    EXPECT_TRUE(anim.get_bool("IsRunning"));
    EXPECT_EQ(anim.get_integer("ARMOR_ID"), INT_MAX);
    EXPECT_FLOAT_EQ(anim.get_float("Blend"), 0.25f);
    EXPECT_FLOAT_EQ(anim.speed, 0.5f);
    EXPECT_FALSE(anim.has_parameter("isRunning"));
    EXPECT_FALSE(anim.get_bool("isRunning"));
    EXPECT_EQ(anim.get_integer("IsRunning"), 0);  // read as the wrong type
    // One line per fault, folded over the frames that repeat it.
    const auto& entries = world.log().entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_NE(entries[0].text.find("\"isRunning\""), std::string::npos);
    EXPECT_NE(entries[1].text.find("declared bool"), std::string::npos);
    EXPECT_EQ(entries[0].count, 3u);
    EXPECT_EQ(entries[1].count, 3u);
}

TEST(Animator, SceneDeclaresParametersAsARecordOfTypes) {
    engine::register_media_classes();
    World world{1};
    auto& o = world.create_object("enemy");
    auto& anim = o.add_component<Animator>();
    const auto* field = engine::Registry::global().find("Animator")->field("parameters");

    EXPECT_NE(field->set(anim, Value::of_string("IsRunning")), "");
    EXPECT_NE(field->set(anim, Value::of_map({{"IsRunning", Value::of_bool(true)}})), "");
    EXPECT_TRUE(anim.parameters.empty());  // refused values leave the field as it was

    // A type the model does not know is reported once the animator enters the scene.
    ASSERT_EQ(field->set(anim, declared({{"IsRunning", "bool"}, {"Hit", "trigger"}})), "");
    world.start_scene();
    EXPECT_TRUE(world.log().contains("\"Hit\" has unknown type \"trigger\""));
    anim.set_bool("IsRunning", true);
    EXPECT_TRUE(anim.get_bool("IsRunning"));
}

// Game code sets the same names every frame; whatever the declarations become in between, a
// set follows them as they are now.
TEST(Animator, SettingFollowsTheDeclarationsAsTheyChange) {
    engine::register_media_classes();
    World world{1};
    auto& o = world.create_object("soldier");
    auto& anim = o.add_component<Animator>();
    anim.parameters = {{"IsRunning", "bool"}, {"ARMOR_ID", "int"}};
    world.start_scene();
    const auto* field = engine::Registry::global().find("Animator")->field("parameters");
    struct Step {
        const char* what;
        std::function<void()> redeclare;
        bool running_is_bool, armor_is_int;
        int refusals;  // logged sets
    };
    const Step steps[] = {
        {"as declared", [] {}, true, true, 0},
        {"one retyped in place", [&] { anim.parameters["IsRunning"] = "int"; }, false, true, 2},
        {"all replaced", [&] { anim.parameters = {{"IsRunning", "bool"}}; }, true, false, 2},
        {"written by name", [&] { ASSERT_EQ(field->set(anim, declared({{"ARMOR_ID", "int"}})), ""); }, false, true, 2},
        {"copied from another", [&] {
             Animator other;
             other.parameters = {{"IsRunning", "bool"}, {"ARMOR_ID", "int"}};
             anim.parameters = other.parameters;
         }, true, true, 0},
    };
    auto logged = [&] {
        size_t n = 0;
        for (const auto& e : world.log().entries()) n += e.count;
        return n;
    };
    int round = 0;
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        ++round;
        const size_t before = logged();
        for (int i = 0; i < 2; ++i) {  // the second time from what the first remembered
            st.redeclare();
            anim.set_bool("IsRunning", round % 2 == 1);
            anim.set_integer("ARMOR_ID", round);
            EXPECT_EQ(anim.get_bool("IsRunning"), st.running_is_bool && round % 2 == 1);
            EXPECT_EQ(anim.get_integer("ARMOR_ID"), st.armor_is_int ? round : 0);
        }
        EXPECT_EQ(logged() - before, static_cast<size_t>(st.refusals));
    }

    // A copy keeps the values and sets its own.
    engine::Ref<GameObject> copy = world.instantiate(o);
    Animator& twin = *copy->get_component<Animator>();
    EXPECT_EQ(twin.get_integer("ARMOR_ID"), round);
    twin.set_integer("ARMOR_ID", 99);
    EXPECT_EQ(twin.get_integer("ARMOR_ID"), 99);
    EXPECT_EQ(anim.get_integer("ARMOR_ID"), round);
}

}  // namespace
