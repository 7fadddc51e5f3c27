// Scene navigation buttons: load by build index, restart by name, quit, bad indices logged.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <fstream>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration comes first: the scene files name components by class, and press() looks
        // the class up in the registry.
        campaign::register_classes();
        dir = game_test::scratch_dir("navigation_test");
        fs::create_directories(dir / "scenes");
        // The position in this list is the build index, so menu is 0 and level is 1.
        std::ofstream(dir / "build.json") << R"({"scenes": ["menu", "level"]})";
        std::ofstream(dir / "scenes/menu.json") << R"({"objects": [
            {"name": "Buttons", "components": [{"type": "TOINV"}, {"type": "TOINVE"}, {"type": "TOIVENTORY"}]}]})";
        // Player serves as the marker for a reload: a test renames it, and finding the old name
        // again shows that the objects were built afresh from this file.
        std::ofstream(dir / "scenes/level.json") << R"({"objects": [
            {"name": "Retry", "components": [{"type": "restartscene"}, {"type": "TOINV"}]},
            {"name": "Player"}]})";
        scenes = std::make_unique<engine::SceneManager>(world, engine::BuildList::read(dir.string()));
        world.provide(scenes.get());
        world.provide(store.get());
        world.add_system(store.get());
    }
    void TearDown() override { fs::remove_all(dir); }

    // Presses the operation of the component of class `cls` on object `object`, as a button would.
    void press(const std::string& object, const std::string& cls, const std::string& op, const int32_t* arg = nullptr) {
        engine::GameObject* o = world.find_by_name(object).get_if();
        // A failed ASSERT or FAIL returns from this helper alone, so the calling test carries on
        // after a press that could not be made.
        ASSERT_NE(o, nullptr) << object;
        const engine::ClassInfo* info = engine::Registry::global().find(cls);
        ASSERT_NE(info, nullptr) << cls;
        for (auto& c : o->components())
            if (engine::Registry::global().of(*c) == info) {
                engine::Component* target = c.get();
                // The call runs in a later frame, so the argument is copied into the lambda.
                // Keeping the caller's pointer would tie the press to the lifetime of the caller's
                // variable.
                std::optional<int32_t> a;
                if (arg) a = *arg;
                world.queue_call([this, target, op, a] { world.invoke_operation(*target, op, a ? &*a : nullptr); });
                return;
            }
        FAIL() << object << " has no " << cls;
    }

    fs::path dir;
    // Declared before the scene manager, which is constructed from it. Members are destroyed in
    // reverse order, so the world outlives the manager.
    engine::World world;
    std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::in_memory();
    std::unique_ptr<engine::SceneManager> scenes;
};

TEST_F(NavigationTest, EachSceneButtonLoadsByBuildIndex) {
    for (const char* cls : {"TOINV", "TOINVE", "TOIVENTORY"}) {
        SCOPED_TRACE(cls);
        ASSERT_TRUE(scenes->load_now("menu"));
        int32_t level = 1;
        press("Buttons", cls, "LoadScene", &level);
        world.frame(0.02f);
        EXPECT_EQ(scenes->active_scene_name(), "level");
        EXPECT_FALSE(world.find_by_name("Buttons").valid());  // the pressed button's scene is gone
        ASSERT_TRUE(world.find_by_name("Player").valid());

        // The running scene's own index starts it again.
        world.find_by_name("Player")->set_name("Renamed");
        // Retry carries its own TOINV, so this second half is the same whichever class the loop is
        // on. Index 1 is the scene already running, and it must be rebuilt, not skipped.
        press("Retry", "TOINV", "LoadScene", &level);
        world.frame(0.02f);
        EXPECT_TRUE(world.find_by_name("Player").valid());
        EXPECT_FALSE(world.find_by_name("Renamed").valid());
    }
}

TEST_F(NavigationTest, RestartLoadsTheRunningSceneByName) {
    ASSERT_TRUE(scenes->load_now(1));
    store->set_int("C101", 1);  // written during the attempt: stays
    world.find_by_name("Player")->set_name("Dead");
    // Unlike LoadScene, this operation gets no argument; the scene to load follows from the one
    // that is running.
    press("Retry", "restartscene", "ress");
    world.frame(0.02f);
    EXPECT_EQ(scenes->active_scene_name(), "level");
    EXPECT_TRUE(world.find_by_name("Player").valid());
    EXPECT_FALSE(world.find_by_name("Dead").valid());
    EXPECT_EQ(store->get_int("C101"), 1);
}

TEST_F(NavigationTest, ExitQuitsAndWritesNothing) {
    ASSERT_TRUE(scenes->load_now(0));
    store->set_int("CHER", 10);
    world.frame(0.02f);
    // Installed after the test's own write of CHER, which would otherwise count as a failure.
    store->set_write_listener([](std::string_view k) { ADD_FAILURE() << "wrote " << k; });
    press("Buttons", "TOINVE", "exit");
    world.frame(0.02f);
    EXPECT_TRUE(world.quit_requested());
    EXPECT_EQ(store->get_int("CHER"), 10);
    // CHER is the one key the test wrote, so a count of 1 shows that quitting added none.
    EXPECT_EQ(store->keys().size(), 1u);
}

TEST_F(NavigationTest, IndexOutsideTheBuildIsLoggedAndIgnored) {
    ASSERT_TRUE(scenes->load_now(0));
    // Just past the last index, just below the first, and the largest int32. Index 2 goes first
    // because its expected text is also the start of the message for 2147483647, and the log is
    // shared by all three rounds.
    for (int32_t bad : {2, -1, INT32_MAX}) {
        press("Buttons", "TOIVENTORY", "LoadScene", &bad);
        world.frame(0.02f);
        EXPECT_EQ(scenes->active_scene_name(), "menu");
        EXPECT_TRUE(world.find_by_name("Buttons").valid());
        EXPECT_TRUE(world.log().contains("SceneManager: no scene with build index " + std::to_string(bad))) << bad;
    }
}

}  // namespace
