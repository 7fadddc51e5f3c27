// The armoury scene as shipped is what its shop generator (scripts/armoury_shop.py) writes from
// it: every shop entry, price, balance, tree and picture name comes from the generator, and the
// loadout's objects pass through it unchanged. A scene it cannot build a shop into is refused
// with a reason, and the scene it was asked to write is left alone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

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

}  // namespace
