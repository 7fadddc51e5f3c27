// The player's road as a script plays it: presses that wait for their button across scene
// loads, the scenes a run goes through as the dump lists them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/scene/json.h"
#include "run_game.h"

namespace {

namespace fs = std::filesystem;

class RoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("road_test_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const fs::path& rel, const std::string& text) {
        fs::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel) << text;
    }
    // A headless run with `args`; the dump it ends with (null when there is none).
    engine::Value play(const std::string& args, int status = 0) {
        const std::string dump = (dir / "dump.json").string();
        fs::remove(dump);
        game_test::Run r = game_test::run_game("--headless --prefs :memory: " + args + " --dump '" + dump + "'");
        EXPECT_EQ(r.status, status) << r.output;
        output = r.output;
        std::string error;
        auto d = engine::parse_json(game_test::read_file(dump), error);
        return d ? *d : engine::Value{};
    }
    // The scenes the dump says the run started: name and the display frame before each.
    static std::vector<std::pair<std::string, int>> starts(const engine::Value& d) {
        std::vector<std::pair<std::string, int>> out;
        if (const engine::Value* s = d.member("scenes"))
            for (const auto& e : s->list) out.emplace_back(e.member("name")->text, int(e.member("display_frame")->number));
        return out;
    }
    static bool logged(const engine::Value& d, const std::string& line) {
        for (const auto& l : d.member("log")->list)
            if (l.text.find(line) != std::string::npos) return true;
        return false;
    }
    fs::path dir;
    std::string output;
};

// Three screens, each with a button that leads to the next.
TEST_F(RoadTest, PressesWaitForTheirButtonAcrossSceneLoads) {
    write("c/build.json", R"({"scenes": ["a", "b", "c"]})");
    auto screen = [](const std::string& button, int to) {
        return R"({"objects": [{"id": "nav", "components": [{"type": "TOINV"}]},
            {"id": "b", "name": ")" + button + R"(", "components": [{"type": "UIRect", "size": [100, 50]},
             {"type": "Button", "bindings": [{"target": {"ref": "nav"}, "class": "TOINV", "operation": "LoadScene", "argument": )" +
               std::to_string(to) + "}]}]}]}";
    };
    write("c/scenes/a.json", screen("Go", 1));
    write("c/scenes/b.json", screen("Next", 2));
    write("c/scenes/c.json", R"({"objects": [{"name": "End"}]})");
    const std::string content = " --content '" + (dir / "c").string() + "'";

    struct Case {
        const char* what;
        const char* events;
        int frames;                                        // display frames run
        std::vector<std::pair<std::string, int>> scenes;   // started, with the display frame before each
        std::vector<std::string> log;                      // lines the run must log
    };
    const Case cases[] = {
        // Next is pressed at frame 1, once b has loaded; the load event after it moves back too.
        {"a waited press", R"([{"frame": 0, "press": "Go"}, {"frame": 0, "press": "Next", "wait": 10},
            {"frame": 3, "load": "a"}])",
         6, {{"a", 0}, {"b", 1}, {"c", 2}, {"a", 5}}, {}},
        // Without a wait the press goes to nothing there and is noted.
        {"an unwaited press", R"([{"frame": 0, "press": "Go"}, {"frame": 0, "press": "Next"}])", 5, {{"a", 0}, {"b", 1}},
         {"runner: frame 0: no button named Next"}},
        // A button that never comes: the wait ends, it is said, and the run ends as late.
        {"a wait given up", R"([{"frame": 1, "press": "Missing", "wait": 3}, {"frame": 2, "load": 2}])", 8,
         {{"a", 0}, {"c", 6}}, {"runner: frame 4: waited 3 frames for button Missing", "no button named Missing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("s.json", std::string(R"({"frames": 5, "events": )") + c.events + "}");
        engine::Value d = play("--input '" + (dir / "s.json").string() + "'" + content);
        ASSERT_NE(d.member("scenes"), nullptr) << output;
        EXPECT_EQ(d.member("display_frames")->number, c.frames);
        EXPECT_EQ(starts(d), c.scenes);
        for (const std::string& l : c.log) EXPECT_TRUE(logged(d, l)) << l << "\n" << output;
        if (c.log.empty()) EXPECT_TRUE(d.member("log")->list.empty()) << output;
    }
}

}  // namespace
