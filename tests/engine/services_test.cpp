// Application services: the advertising start-up record and the game's identifier setting.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/engine.h"
#include "engine/app/services.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Checks advertising set-up at both ends: the record a service keeps of initialize calls, and the
// gameId read from settings.json in a content folder. The first test gives a world a pointer to a
// local service and reaches it again through engine::ads, where the later call wins and the count
// goes on. The fixture tests write a small content folder, read good and bad settings directly,
// then build an Engine on the folder to see the identifier reach its service or the fault reach
// its log.
TEST(AdsService, RecordsEachInitialisationAndIsFoundThroughTheWorld) {
    engine::World world{1};
    EXPECT_THROW(engine::ads(world), engine::MissingReference);  // a world without the service

    engine::AdsService service;
    world.provide<engine::AdsService>(&service);
    EXPECT_FALSE(engine::ads(world).initialized());
    engine::ads(world).initialize("1234567", true);
    engine::ads(world).initialize("7654321", false);
    EXPECT_TRUE(service.initialized());
    EXPECT_EQ(service.game_id(), "7654321");
    EXPECT_FALSE(service.test_mode());
    EXPECT_EQ(service.initialize_count(), 2);
}

class AdsSettingsTest : public ::testing::Test {
protected:
    // The folder starts without settings.json, which is itself the first case tested; the scene
    // list and the empty scene serve the Engine tests.
    void SetUp() override {
        dir = game_test::scratch_dir("services_test");
        fs::create_directories(dir / "scenes");
        std::ofstream(dir / "build.json") << R"({"scenes": ["one"]})";
        std::ofstream(dir / "scenes/one.json") << R"({"objects": []})";
    }
    void TearDown() override { fs::remove_all(dir); }
    // Opening the stream truncates the file, so each call replaces the earlier settings, and the
    // temporary closes it before the next statement reads it.
    void settings(const std::string& text) { std::ofstream(dir / "settings.json") << text; }
    fs::path dir;
};

TEST_F(AdsSettingsTest, GameIdComesFromTheContentAndFaultsAreNamed) {
    std::string error;
    EXPECT_EQ(engine::AdsSettings::read(dir.string(), error).game_id, "");  // no file: no settings
    EXPECT_EQ(error, "");

    // The leading zeros must come back, so the identifier has to stay a text throughout.
    settings(R"({"advertising": {"gameId": "0012345"}})");
    EXPECT_EQ(engine::AdsSettings::read(dir.string(), error).game_id, "0012345");
    EXPECT_EQ(error, "");

    // Six digits, eight digits, a letter, a bare number, a missing key, a key outside advertising
    // and a root that is no object share one message.
    const char* bad[] = {
        R"({"advertising": {"gameId": "123456"}})",   R"({"advertising": {"gameId": "12345678"}})",
        R"({"advertising": {"gameId": "12a4567"}})",  R"({"advertising": {"gameId": 1234567}})",
        R"({"advertising": {}})",                     R"({"gameId": "1234567"})",
        R"(["advertising"])",
    };
    for (const char* text : bad) {
        settings(text);
        EXPECT_EQ(engine::AdsSettings::read(dir.string(), error).game_id, "") << text;
        EXPECT_EQ(error, "settings.json: advertising.gameId: expected a text of seven decimal digits") << text;
    }
    settings("{\"advertising\": ");
    engine::AdsSettings::read(dir.string(), error);
    // rfind from position 0 is a prefix test: a syntax fault is reported by line, not by field.
    EXPECT_EQ(error.rfind("settings.json: line 1", 0), 0u) << error;
}

TEST_F(AdsSettingsTest, EngineConfiguresTheServiceOrLogsTheFault) {
    settings(R"({"advertising": {"gameId": "7000001"}})");
    {
        engine::Engine eng({dir.string(), "", 1});
        EXPECT_EQ(eng.ads().configured_game_id(), "7000001");
        EXPECT_FALSE(eng.ads().initialized());  // configured, not started: that is the game's to do
    }
    settings(R"({"advertising": {"gameId": "7"}})");
    // A bad identifier does not stop the engine from being built; it leaves the identifier empty.
    engine::Engine eng({dir.string(), "", 1});
    EXPECT_EQ(eng.ads().configured_game_id(), "");
    EXPECT_TRUE(eng.world().log().contains("settings.json: advertising.gameId"));
}

}  // namespace
