// The armoury scene as shipped is what its shop generator (scripts/armoury_shop.py) writes from
// it: every shop entry, price, balance, tree and picture name comes from the generator, and the
// loadout's objects pass through it unchanged. A scene it cannot build a shop into is refused
// with a reason, and the scene it was asked to write is left alone. On either side, every
// button the armoury shows is what a click on it reaches (no picture or text covers it).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/app/engine.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "run_game.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = GAME_SOURCE_DIR;
const fs::path kScene = kSource / "content" / "scenes" / "armoury.json";

class ArmouryGeneration : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("armoury_generation_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    game_test::Run generate(const fs::path& from, const fs::path& to) {
        return game_test::run_program("python3", "'" + (kSource / "scripts" / "armoury_shop.py").string() + "' '" +
                                                     from.string() + "' '" + to.string() + "'");
    }
    fs::path dir;
};

TEST_F(ArmouryGeneration, ShippedSceneIsWhatTheShopGeneratorWrites) {
    const fs::path out = dir / "armoury.json";
    game_test::Run r = generate(kScene, out);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(game_test::read_file(out.string()) == game_test::read_file(kScene.string()))
        << "content/scenes/armoury.json differs from what scripts/armoury_shop.py writes: run scripts/generate";
}

TEST_F(ArmouryGeneration, ASceneWithoutRoomForTheShopIsRefused) {
    struct Case {
        const char* what;
        std::string scene;
        const char* reason;
    };
    const Case cases[] = {
        {"not JSON", "{\"objects\": [", "cannot read the scene's objects"},
        {"no object list", "{\"things\": []}", "cannot read the scene's objects"},
        {"no USSR shop panel", R"({"objects": [{"id": "card_NT_SH", "components": []}]})", "has no card_WP_SH"},
        {"no NATO shop panel", R"({"objects": [{"id": "card_WP_SH", "components": []}]})", "has no card_NT_SH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path from = dir / "from.json", to = dir / "to.json";
        std::ofstream(from, std::ios::trunc) << c.scene;
        std::ofstream(to, std::ios::trunc) << "kept";
        game_test::Run r = generate(from, to);
        EXPECT_NE(r.status, 0) << r.output;
        EXPECT_NE(r.output.find(c.reason), std::string::npos) << r.output;
        EXPECT_EQ(game_test::read_file(to.string()), "kept");
    }
}

// The buttons shown, each with what a click on its centre would press instead, if anything else.
std::vector<std::string> covered_buttons(engine::World& world, int* shown) {
    std::vector<std::string> out;
    for (engine::GameObject* o : engine::ui_draw_order(world)) {
        auto b = o->get_component<engine::Button>();
        if (!b.valid() || !b->interactable || !b->active_and_enabled()) continue;
        ++*shown;
        engine::Vec2 centre, size;
        o->get_component<engine::UIRect>()->screen_rect(centre, size);
        engine::Ref<engine::GameObject> hit = engine::ui_hit(world, centre);
        if (engine::button_at(world, centre).get_if() != b.get_if())
            out.push_back(o->name() + " (under " + (hit.get_if() ? hit->name() : std::string("nothing")) + ")");
    }
    return out;
}

TEST(ArmouryClicks, EveryButtonShownOnEitherSideIsWhatAClickOnItPresses) {
    app::register_game_classes();
    engine::Engine eng({(kSource / "content").string(), "", 1});
    std::string error;
    ASSERT_TRUE(eng.scenes().load_now("armoury", &error)) << error;
    engine::World& world = eng.world();
    auto frames = [&world](int n) {
        for (int i = 0; i < n; ++i) world.frame(engine::World::kFixedStep);
    };
    frames(80);  // past the side switch's opening second
    for (const char* side_switch : {"", "ToUssrButton", "ToNatoButton"}) {
        SCOPED_TRACE(*side_switch ? side_switch : "as opened");
        if (*side_switch) {
            engine::Ref<engine::GameObject> o = world.find_by_name(side_switch);
            ASSERT_TRUE(o.get_if()) << side_switch;
            o->get_component<engine::Button>()->press();
            frames(80);
        }
        int shown = 0;
        EXPECT_EQ(covered_buttons(world, &shown), std::vector<std::string>{});
        // The shop and the loadout of the side shown at the least.
        EXPECT_GT(shown, 40);
    }
}

}  // namespace
