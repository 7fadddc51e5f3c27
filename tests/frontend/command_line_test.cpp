// The executable's window and screenshot options, as a player types them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>

#include "run_game.h"
#include "support.h"

namespace {

using frontend_test::Picture;

int run(const std::string& args) {
    std::string cmd = std::string("\"") + GAME_EXE + "\" " + args + " > /dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CommandLine, HeadlessRunLeavesAScreenshotOfItsLastFrame) {
    frontend_test::ScratchDir dir;
    std::string shot = dir.file("sandbox.png");
    ASSERT_EQ(run("--headless --prefs :memory: --scene sandbox --frames 3 --geometry 640x480 --screenshot " + shot), 0);
    Picture p(shot);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.width(), 640);
    EXPECT_EQ(p.height(), 480);
    // Letterboxed: 640 x 360 of game between 60 black rows above and below.
    EXPECT_EQ(p.at(320, 30), (frontend_test::Rgb{0, 0, 0}));
    EXPECT_EQ(p.at(320, 450), (frontend_test::Rgb{0, 0, 0}));
    EXPECT_NE(p.at(320, 240), (frontend_test::Rgb{0, 0, 0}));
}

// A scripted run leaves the pictures its script asks for in the folder given, each under its
// name and at the frame asked: here the sandbox's first frame and the same after a retry.
TEST(CommandLine, HeadlessRunLeavesTheScriptsPicturesInTheFolderGiven) {
    frontend_test::ScratchDir dir;
    const std::string script = dir.file("s.json");
    std::ofstream(script) << R"({"scene": "sandbox", "frames": 4, "events": [{"frame": 1, "picture": "start"},
        {"frame": 3, "picture": "later"}]})";
    ASSERT_EQ(run("--headless --prefs :memory: --input " + script + " --geometry 320x180 --pictures " + dir.path().string()), 0);
    for (const char* name : {"start", "later"}) {
        Picture p(dir.file(std::string(name) + ".png"));
        ASSERT_TRUE(p.ok()) << name;
        EXPECT_EQ(p.width(), 320);
        EXPECT_NE(p.at(160, 90), (frontend_test::Rgb{0, 0, 0}));
    }
    // Without --pictures they are not drawn; a folder that is not there fails the run.
    EXPECT_EQ(run("--headless --prefs :memory: --input " + script), 0);
    EXPECT_EQ(run("--headless --prefs :memory: --input " + script + " --pictures " + dir.file("none")), 1);
}

TEST(CommandLine, BadWindowAndScreenshotOptionsAreRefused) {
    frontend_test::ScratchDir dir;
    const std::string cases[] = {
        "--headless --frames 1 --geometry 640x480",                      // a size without a screenshot
        "--headless --frames 1 --screenshot x.png --geometry 640",       // no height
        "--headless --frames 1 --screenshot",                            // no file
        "--headless --frames 1 --pictures",                              // no folder
        "--pictures out",                                                // pictures are a headless run's
        "--geometry 0x100",
        "--record",
        "--seed -3",
        "--no-such-option 1",
    };
    for (const std::string& c : cases) EXPECT_EQ(run(c), 2) << c;
    // A file that cannot be written fails the run, after the run.
    EXPECT_EQ(run("--headless --prefs :memory: --frames 1 --screenshot " + dir.file("no/such/dir/x.png")), 1);
    EXPECT_EQ(run("--help"), 0);
}

// Each option says what it means, and a session never starts on a store or a recording it
// cannot keep: the refusal comes first, with the reason.
TEST(CommandLine, OptionsSayWhatTheyMean) {
    frontend_test::ScratchDir dir;
    const std::string home = "env -u XDG_DATA_HOME HOME='" + dir.path().string() + "'";
    struct Case {
        std::string env;
        std::string args;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"", "--headless --bogus", 2, "unknown option --bogus"},
        {"", "--bogus", 2, "unknown option --bogus"},
        {"", "--headless --fullscreen", 2, "--fullscreen is an option of the window, not of --headless"},
        {"", "--headless --record x.json", 2, "--record is an option of the window, not of --headless"},
        {"", "--frames 3", 2, "--frames is an option of --headless"},
        {"", "--headless --scene", 2, "missing value after --scene"},
        // One range for a seed everywhere: what an input script can write down.
        {"", "--headless --seed 9007199254740992", 2, "--seed takes a whole number from 0 to 2^53 - 1"},
        {"", "--seed 9007199254740992", 2, "--seed takes a whole number from 0 to 2^53 - 1"},
        {"", "--headless --prefs :memory: --frames 0 --seed 9007199254740991", 0, "ran 0 frames"},
        {"", "--headless --prefs ''", 2, "--prefs takes a store file or :memory:, not an empty name"},
        {"", "--headless --prefs '" + dir.file("missing/prefs.sqlite") + "'", 1, "the folder " + dir.file("missing") + " does not exist"},
        {"cd '" + dir.path().string() + "' && env -u HOME -u XDG_DATA_HOME", "", 1,
         "neither XDG_DATA_HOME nor HOME names a folder, so there is no place for the store (it goes in $XDG_DATA_HOME/frontline/prefs.sqlite"},
        {home, "--prefs :memory: --record '" + dir.file("no/such/folder/rec.json") + "'", 1,
         "--record: cannot write " + dir.file("no/such/folder/rec.json")},
        {"env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=:987", "--prefs :memory:", 1,
         "cannot open a window: DISPLAY=:987 names no X server that answers"},
        {"", "--headless --prefs :memory: --frames 1 --screenshot /dev/full", 1, "cannot write /dev/full: No space left on device"},
        {"", "--headless --prefs :memory: --frames 1 --dump /dev/full", 1, "cannot write /dev/full: No space left on device"},
    };
    for (const Case& c : cases) {
        game_test::Run r = game_test::run_game(c.args, c.env);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
    // Nothing was written where no store was asked for: not the current folder, not the home.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    // Headless without --prefs plays on a store in memory: the player's save stays untouched.
    game_test::Run r = game_test::run_game("--headless --frames 2", home);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / ".local"));
}

}  // namespace
