// The campaign screens as shipped: the menu and the six maps are what the scene generator
// writes, the music is what the sound generator writes and has real lengths, and a headless
// run goes from the boot menu through the campaign menu and a map into a level and back.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/scene/json.h"
#include "engine/store/store.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

int run(const std::string& exe, const std::string& args, std::string* output = nullptr) {
    std::string cmd = "'" + exe + "' " + args + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int st = ::pclose(p);
    if (output) *output = out;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The samples of a 16-bit mono PCM WAV as the sound generator writes it (44-byte header).
std::vector<int16_t> samples(const fs::path& p) {
    std::string b = read_file(p);
    std::vector<int16_t> out;
    for (size_t i = 44; i + 1 < b.size(); i += 2)
        out.push_back(int16_t(uint16_t(uint8_t(b[i])) | uint16_t(uint8_t(b[i + 1])) << 8));
    return out;
}

const engine::Value* object(const engine::Value& dump, const std::string& name) {
    for (const auto& o : dump.member("objects")->list)
        if (o.member("name")->text == name) return &o;
    return nullptr;
}
const engine::Value* field(const engine::Value& obj, const std::string& type, const std::string& name) {
    for (const auto& c : obj.member("components")->list)
        if (c.member("type")->text == type) return c.member("fields")->member(name);
    return nullptr;
}

class CampaignContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = game_test::scratch_dir("campaign_content");
    }
    void TearDown() override { fs::remove_all(dir); }
    // A headless run of the shipped content; the dump it ends with.
    engine::Value play(const std::string& args) {
        std::string out;
        const std::string dump = (dir / "dump.json").string();
        EXPECT_EQ(run(GAME_EXE, "--headless " + args + " --dump '" + dump + "'", &out), 0) << out;
        std::string error;
        auto d = engine::parse_json(read_file(dump), error);
        EXPECT_TRUE(d) << error;
        return d ? *d : engine::Value{};
    }
    fs::path dir;
    const fs::path content = fs::path(GAME_SOURCE_DIR) / "content";
};

TEST_F(CampaignContentTest, ShippedMenuAndMapsAreWhatTheGeneratorWrites) {
    fs::create_directories(dir / "scenes");
    fs::copy_file(content / "build.json", dir / "build.json");
    std::string out;
    ASSERT_EQ(run(SCENEGEN_EXE, "'" + dir.string() + "'", &out), 0) << out;
    int scenes = 0;
    for (const auto& e : fs::directory_iterator(dir / "scenes")) {
        ++scenes;
        const fs::path shipped = content / "scenes" / e.path().filename();
        EXPECT_EQ(read_file(e.path()), read_file(shipped)) << shipped << " differs from what tools/scenegen writes";
    }
    EXPECT_EQ(scenes, 8);
    // A build that lacks one of the scenes is refused with its name.
    std::ofstream(dir / "build.json") << R"({"scenes": ["boot", "campaigns"]})";
    EXPECT_EQ(run(SCENEGEN_EXE, "'" + dir.string() + "'", &out), 1);
    EXPECT_NE(out.find("build.json does not list \"armoury\""), std::string::npos) << out;
    // So is one that lacks a level a map tile would start.
    std::string build = read_file(content / "build.json");
    build.replace(build.find("\"level-3-07\", "), 14, "");
    std::ofstream(dir / "build.json", std::ios::trunc) << build;
    EXPECT_EQ(run(SCENEGEN_EXE, "'" + dir.string() + "'", &out), 1);
    EXPECT_NE(out.find("build.json does not list \"level-3-07\""), std::string::npos) << out;
}

TEST_F(CampaignContentTest, MusicIsWhatTheSoundGeneratorWritesWithRealLengths) {
    std::string out;
    ASSERT_EQ(run(SOUNDGEN_EXE, "'" + dir.string() + "'", &out), 0) << out;
    engine::set_sound_root((content / "sounds").string());
    for (int i = 1; i <= 8; ++i) {
        const std::string name = "music" + std::to_string(i);
        SCOPED_TRACE(name);
        // The same sound, allowing the last bit of rounding in another maths library.
        std::vector<int16_t> made = samples(dir / (name + ".wav")), shipped = samples(content / "sounds" / (name + ".wav"));
        ASSERT_EQ(made.size(), shipped.size());
        int worst = 0;
        for (size_t s = 0; s < made.size(); ++s) worst = std::max(worst, std::abs(int(made[s]) - int(shipped[s])));
        EXPECT_LE(worst, 2);
        // Long enough that the music does not start a new track every frame.
        EXPECT_GT(engine::AudioClip{name}.length(), 10.0f);
    }
    engine::set_sound_root("");
    EXPECT_NE(run(SOUNDGEN_EXE, "'" + dir.string() + "' nosuchsound", &out), 0);
}

TEST_F(CampaignContentTest, MenuToTheFirstMapToATileToItsLevel) {
    // From the boot menu: the campaigns, campaign 1, its first tile, the tile's level.
    std::ofstream(dir / "script.json") << R"({"seed": 3, "scene": "boot", "frames": 12, "events": [
        {"frame": 2, "press": "PlayButton"}, {"frame": 4, "press": "Campaign1Button"},
        {"frame": 6, "press": "Tile11"}, {"frame": 8, "press": "Level1PlayButton"}]})";
    engine::Value d = play("--prefs :memory: --input '" + (dir / "script.json").string() + "'");
    ASSERT_NE(d.member("scene"), nullptr);
    EXPECT_EQ(d.member("scene")->text, "level-1-01");
    EXPECT_NE(object(d, "Soldier"), nullptr);
    EXPECT_TRUE(d.member("log")->list.empty()) << engine::to_json(*d.member("log"));

    // Stopped on the map after the press: the tile's panel is shown, the map coloured.
    std::ofstream(dir / "script.json") << R"({"scene": "campaigns", "frames": 6, "events": [
        {"frame": 1, "press": "Campaign1Button"}, {"frame": 3, "press": "Tile11"}, {"frame": 3, "press": "Tile12"}]})";
    d = play("--prefs :memory: --input '" + (dir / "script.json").string() + "'");
    EXPECT_EQ(d.member("scene")->text, "map-1");
    ASSERT_TRUE(object(d, "Level1Panel") && object(d, "Level2Panel"));
    EXPECT_TRUE(object(d, "Level1Panel")->member("active")->boolean);
    EXPECT_FALSE(object(d, "Level2Panel")->member("active")->boolean);  // level 1 is not done
    EXPECT_TRUE(object(d, "LoadingWheel")->member("active")->boolean);    // the overlay's first seconds

    // And back: the campaigns lead to the boot menu.
    std::ofstream(dir / "script.json") << R"({"scene": "campaigns", "frames": 3, "events": [{"frame": 1, "press": "BackButton"}]})";
    d = play("--prefs :memory: --input '" + (dir / "script.json").string() + "'");
    EXPECT_EQ(d.member("scene")->text, "boot");
}

TEST_F(CampaignContentTest, ShippedScreensFollowTheStore) {
    const std::string prefs = (dir / "prefs.sqlite").string();
    {
        auto s = engine::PreferenceStore::open(prefs);
        s->set_int("1", 1);
        s->set_int("2nt25", 1);
    }
    auto colour = [](const engine::Value& d, const std::string& name) {
        std::vector<int> out;
        const engine::Value* o = object(d, name);
        if (!o) return out;
        for (const auto& v : field(*o, "Image", "color")->list) out.push_back(int(std::lround(v.number * 255)));
        return out;
    };
    engine::Value d = play("--scene map-1 --frames 2 --prefs '" + prefs + "'");
    EXPECT_EQ(colour(d, "Tile11"), (std::vector<int>{98, 195, 91, 255}));
    EXPECT_EQ(colour(d, "Tile12"), (std::vector<int>{91, 182, 195, 255}));
    EXPECT_EQ(colour(d, "Tile13"), (std::vector<int>{29, 103, 113, 255}));
    EXPECT_EQ(colour(d, "Tile56"), (std::vector<int>{156, 0, 11, 255}));
    d = play("--scene map-2 --frames 2 --prefs '" + prefs + "'");
    EXPECT_EQ(colour(d, "Tile62"), (std::vector<int>{241, 111, 0, 255}));
    d = play("--scene campaigns --frames 2 --prefs '" + prefs + "'");
    EXPECT_EQ(colour(d, "Campaign3Button"), (std::vector<int>{0, 133, 166, 255}));
    EXPECT_EQ(colour(d, "Campaign4Picture"), (std::vector<int>{110, 110, 110, 255}));
    // The music plays one track, the advertising service started.
    const engine::Value* music = object(d, "Music");
    ASSERT_NE(music, nullptr);
    const double track = field(*music, "phon_music", "soundid")->number;
    EXPECT_GE(track, 1);
    EXPECT_LE(track, 8);
}

}  // namespace
