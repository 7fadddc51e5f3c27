// The campaign menu's rows from the progress keys, and the gates into campaigns 2 to 6.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "campaign_fixture.h"
#include "campaign/menu.h"
#include "engine/scene/scene_manager.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using campaign_test::CampaignTest;
using engine::GameObject;

using campaign_test::Rgb;

// Case matters in these names: B and b are different colours, as are R and r. The expected rows
// below are pairs, a bt colour and then its pc colour, where W goes with B, F or R and G goes with
// b or r.
constexpr Rgb B{0, 133, 166}, F{0, 113, 166}, b{0, 41, 61}, R{150, 0, 2}, r{63, 0, 1};
constexpr Rgb W{255, 255, 255}, G{110, 110, 110};
// The order fixes the indices used below: images[i] is the picture for kFields[i], so images[6]
// belongs to bt4. It is also the order in which the empty-field test expects the pictures to be
// painted.
const char* const kFields[] = {"bt1", "pc1", "bt2", "pc2", "bt3", "pc3", "bt4", "pc4", "bt5", "pc5", "bt6", "pc6"};

class MenuTest : public CampaignTest {
protected:
    void SetUp() override {
        GameObject& menu = world.create_object("Menu");
        colourer = &add(menu, "spmencol");
        for (const char* f : kFields) {
            images.push_back(&picture(f));
            set_ref(*colourer, f, *images.back());
        }
        world.start_scene();
    }
    std::vector<Rgb> colours() const { return colours_of(images); }
    void keys(const std::vector<std::pair<const char*, int32_t>>& set) {
        // Old keys are set to 0, not removed, so a key from an earlier case is still present in
        // later ones. The expected rows rely on the menu taking 0 as not done.
        for (const std::string& k : store().keys()) store().set_int(k, 0);
        for (auto [k, v] : set) store().set_int(k, v);
    }
    engine::Component* colourer = nullptr;
    std::vector<GameObject*> images;
};

TEST_F(MenuTest, RowsLightByTheLatestCampaignDone) {
    struct Case {
        std::vector<std::pair<const char*, int32_t>> keys;
        std::vector<Rgb> want;  // bt1, pc1, ..., bt6, pc6
    };
    // All cases run in one started scene, so each must repaint what the one before left: after a
    // 2uc20 case the F rows have to turn back to B or b. As examples, 2nt25 at 1 lights rows 1 to
    // 3, 1uc20 lights all six, and 2uc20 also turns the first three from B to F.
    const Case cases[] = {
        {{}, {B, W, b, G, b, G, b, G, r, G, r, G}},
        {{{"24", 1}}, {B, W, B, W, b, G, b, G, r, G, r, G}},
        {{{"2nt25", 1}}, {B, W, B, W, B, W, b, G, r, G, r, G}},
        {{{"3nt25", 1}}, {B, W, B, W, B, W, B, W, r, G, r, G}},
        {{{"4nt25", 1}}, {B, W, B, W, B, W, B, W, R, W, r, G}},
        {{{"1uc20", 1}}, {B, W, B, W, B, W, B, W, R, W, R, W}},
        {{{"2uc20", 1}, {"1uc20", 1}}, {F, W, F, W, F, W, B, W, R, W, R, W}},
        // "25" is not the menu's key for campaign 1; "24" alone lights row 2.
        {{{"25", 1}}, {B, W, b, G, b, G, b, G, r, G, r, G}},
        // A later campaign decides alone; a key holding 2 is read past.
        {{{"3nt25", 1}, {"24", 0}, {"2nt25", 0}}, {B, W, B, W, B, W, B, W, r, G, r, G}},
        {{{"2uc20", 1}}, {F, W, F, W, F, W, B, W, R, W, R, W}},
        {{{"2uc20", 2}, {"2nt25", 1}}, {B, W, B, W, B, W, b, G, r, G, r, G}},
    };
    for (const Case& c : cases) {
        keys(c.keys);
        world.frame(engine::World::kFixedStep);
        // Calling front() on an empty vector is undefined, so the case without keys gets its own
        // label.
        EXPECT_EQ(colours(), c.want) << (c.keys.empty() ? "fresh" : c.keys.front().first);
    }
}

TEST_F(MenuTest, AnEmptyFieldEndsThePassThere) {
    world.frame(engine::World::kFixedStep);
    set(*colourer, "bt4", engine::Value::null());
    // This key would light all six rows. The pass stops at the null bt4, so row 4 keeps b and G
    // where the key asks for B and W.
    keys({{"1uc20", 1}});
    world.frame(engine::World::kFixedStep);
    // bt1 to pc3 take the new state's colours; bt4 onward keep the fresh store's.
    EXPECT_EQ(colours(), (std::vector<Rgb>{B, W, B, W, B, W, b, G, r, G, r, G}));
    EXPECT_TRUE(world.log().contains("spmencol")) << ::testing::PrintToString(world.log().lines());
    // An object without an image ends it the same way: bt2 is painted, bt3 onward are not.
    set(*colourer, "bt4", engine::Value::of_object(images[6]));
    GameObject& bare = world.create_object("Bare");
    // pc2 now points away from images[3], which therefore still shows the W of an earlier pass.
    // bt2 turns F before the stop, while bt3 stays B although 2uc20 would make it F.
    set_ref(*colourer, "pc2", bare);
    keys({{"2uc20", 1}});
    world.frame(engine::World::kFixedStep);
    EXPECT_EQ(colours(), (std::vector<Rgb>{F, W, F, W, B, W, b, G, r, G, r, G}));
}

// The gates, in a build of a menu and five campaign scenes.
class GateTest : public CampaignTest {
protected:
    void SetUp() override {
        dir = game_test::scratch_dir("gate_test");
        fs::create_directories(dir / "scenes");
        // A scene's build index is its place in this list: menu is 0, c2 is 1 and c6 is 5, so a
        // gate with Level 1 leads to c2. The temporary stream closes at the end of the statement,
        // so the file is complete before the build list is read.
        std::ofstream(dir / "build.json") << R"({"scenes": ["menu", "c2", "c3", "c4", "c5", "c6"]})";
        std::ofstream(dir / "scenes/menu.json") << R"({"objects": [{"name": "Gates", "components": [
            {"type": "tr12nt", "Level": 1}, {"type": "tr23nt", "Level": 2}, {"type": "tr34nt", "Level": 3},
            {"type": "tr45nt", "Level": 4}, {"type": "tr56nt", "Level": 5}]}]})";
        for (int c = 2; c <= 6; ++c)
            std::ofstream(dir / ("scenes/c" + std::to_string(c) + ".json")) << R"({"objects": [{"name": "Map"}]})";
        scenes = std::make_unique<engine::SceneManager>(world, engine::BuildList::read(dir.string()));
        world.provide(scenes.get());
        ASSERT_TRUE(scenes->load_now("menu"));
    }
    void TearDown() override { fs::remove_all(dir); }

    // Presses gate `cls` and runs the frame; the scene that runs afterwards.
    std::string press_gate(const std::string& cls) {
        // Looked up on every press, because loading a scene replaces its objects and a pointer
        // kept from an earlier press would not survive.
        GameObject* gates = world.find_by_name("Gates").get_if();
        if (!gates) return "no gates";
        for (auto& c : gates->components())
            if (const engine::ClassInfo* info = engine::Registry::global().of(*c); info && info->name == cls) {
                engine::Component* target = c.get();
                world.queue_call([this, target] { world.invoke_operation(*target, "LoadScene", nullptr); });
            }
        world.frame(engine::World::kFixedStep);
        return scenes->active_scene_name();
    }

    fs::path dir;
    std::unique_ptr<engine::SceneManager> scenes;
};

TEST_F(GateTest, GateOpensOnThePresenceOfThePreviousCompletionKey) {
    struct Case {
        const char* gate;
        const char* key;
        const char* scene;
    };
    const Case cases[] = {
        {"tr12nt", "25", "c2"},    {"tr23nt", "2nt25", "c3"}, {"tr34nt", "3nt25", "c4"},
        {"tr45nt", "4nt25", "c5"}, {"tr56nt", "1uc20", "c6"},
    };
    // Keys from earlier cases stay in the store: when tr34nt is tried, 25 and 2nt25 are already
    // present, so the shut check also shows that a gate ignores the other gates' keys.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gate);
        ASSERT_TRUE(scenes->load_now("menu"));
        // Absent: nothing, however often; "24" does not open campaign 2.
        store().set_int("24", 1);
        store().set_int("2uc20", 1);
        // Turns a store write by a shut gate into a test failure. It is cleared before the test
        // sets the gate's own key, which would otherwise be reported too.
        store().set_write_listener([](std::string_view k) { ADD_FAILURE() << "wrote " << k; });
        for (int i = 0; i < 3; ++i) EXPECT_EQ(press_gate(c.gate), "menu");
        store().set_write_listener(nullptr);
        // Present with any value (the menu would read 2 as not done), the gate loads.
        store().set_int(c.key, 2);
        EXPECT_EQ(press_gate(c.gate), c.scene);
    }
    EXPECT_EQ(world.log().lines().size(), 0u) << ::testing::PrintToString(world.log().lines());
}

TEST_F(GateTest, IndexOutsideTheBuildIsLoggedAndIgnored) {
    // With its key present the gate does try to load, so the refusal comes from the index: six
    // scenes end at 5, and 6 is one past that.
    store().set_int("25", 1);
    GameObject* gates = world.find_by_name("Gates").get_if();
    ASSERT_NE(gates, nullptr);
    set(*gates->get_component<campaign::tr12nt>(), "Level", engine::Value::of_number(6));
    EXPECT_EQ(press_gate("tr12nt"), "menu");
    EXPECT_TRUE(world.log().contains("SceneManager: no scene with build index 6"));
}

}  // namespace
