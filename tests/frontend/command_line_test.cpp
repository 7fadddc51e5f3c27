// The executable's window and screenshot options, as a player types them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/wait.h>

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

TEST(CommandLine, BadWindowAndScreenshotOptionsAreRefused) {
    frontend_test::ScratchDir dir;
    const std::string cases[] = {
        "--headless --frames 1 --geometry 640x480",                      // a size without a screenshot
        "--headless --frames 1 --screenshot x.png --geometry 640",       // no height
        "--headless --frames 1 --screenshot",                            // no file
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

}  // namespace
