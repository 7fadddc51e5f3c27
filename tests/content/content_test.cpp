// The shipped content: every scene of the build list loads, and the game runs headless from
// the boot scene into the sandbox, seeding the store and writing a dump.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/json.h"
#include "run_game.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

using Result = game_test::Run;

// The tests below talk to the game solely as a child process: arguments go in as one string, and
// what comes back is an exit status and the text it printed. Callers put single quotes around
// paths so that a path with a space stays one argument.
Result run(const std::string& args) { return game_test::run_game(args); }

// A file that cannot be opened gives an empty string, not an error. A run that wrote no dump
// therefore shows up one step later, when the test hands the empty text to parse_json.
std::string read_file(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// GoogleTest builds a new fixture object for each test, so no files pass from one test to the
// next. `content` is ready at construction, but `dir` is empty until SetUp has run; a derived
// fixture has to call this SetUp before it builds a path from `dir`.
class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = game_test::scratch_dir("content_test");
    }
    // This runs after a failed ASSERT too, because ASSERT returns from the test body alone, so a
    // failing test leaves no folder behind. To look at a dump from a failure, disable this line
    // for a while.
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    const std::string content = std::string(GAME_SOURCE_DIR) + "/content";
};

TEST_F(ContentTest, EveryListedSceneLoads) {
    engine::BuildList build = engine::BuildList::read(content);
    // Guards the loop below: with an empty list it would add no file names, and the check would
    // then say nothing about the scenes.
    ASSERT_GE(build.size(), 2);
    std::string files;
    // The whole list goes to a single --validate run, so one refused scene fails the status and
    // r.output has to tell which it was.
    for (int i = 0; i < build.size(); ++i) files += " '" + build.path_of(i) + "'";
    Result r = run("--validate" + files);
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(ContentTest, EveryPieceValidates) {
    std::string files;
    // The iterator does not descend into subfolders, and its order is unspecified. Neither the
    // status nor the message depends on that order.
    for (const auto& e : fs::directory_iterator(content + "/pieces"))
        if (e.path().extension() == ".json") files += " '" + e.path().string() + "'";
    // Without this, an empty or moved pieces folder would leave the test with nothing to check.
    ASSERT_FALSE(files.empty());
    Result r = run("--validate" + files);
    EXPECT_EQ(r.status, 0) << r.output;
}

// A scene in a scenes folder places pieces from the pieces folder beside it, and a refusal
// inside a piece names the scene, the instance, the piece and the place.
TEST_F(ContentTest, ValidateNamesRefusalsThroughPieces) {
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "pieces");
    // The stream is a temporary, destroyed at the end of the statement, which flushes and closes
    // the file before the game is started. The other files written this way in these tests rely on
    // the same thing. The lid is the second object, so its bad field sits at
    // objects[1].components[0].
    std::ofstream(dir / "pieces" / "box.json") << R"({"objects": [{"id": "box"}, {"id": "lid", "parent": "box",
        "components": [{"type": "ONCE", "Speed": 1}]}]})";
    // The empty object pushes the instance to index 1. In the expected message the first
    // objects[1] thus counts the scene's objects and the second, after the piece's name, counts
    // the piece's own.
    std::ofstream(dir / "scenes" / "level.json") << R"({"objects": [{}, {"id": "b1", "piece": "box"}]})";
    Result r = run("--validate '" + (dir / "scenes" / "level.json").string() + "' '" + (dir / "pieces" / "box.json").string() + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("level.json: objects[1]: piece box.json: objects[1].components[0].Speed: unknown field of ONCE"),
              std::string::npos)
        << r.output;
    // The leading newline matters: the scene's message already contains "box.json: objects[1]..."
    // in its middle, so without it this check would pass even if the piece, given as a file of its
    // own, were not reported.
    EXPECT_NE(r.output.find("\nbox.json: objects[1].components[0].Speed: unknown field of ONCE"), std::string::npos) << r.output;
}

TEST_F(ContentTest, ValidateReportsRefusedFiles) {
    std::ofstream(dir / "bad.json") << R"({"objects": [{"components": [{"type": "ONCE", "Speed": 1}]}]})";
    Result r = run("--validate '" + (dir / "bad.json").string() + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("bad.json: objects[0].components[0].Speed: unknown field of ONCE"), std::string::npos) << r.output;
}

TEST_F(ContentTest, HeadlessRunGoesFromBootToSandboxAndSeedsTheStore) {
    const std::string prefs = (dir / "prefs.sqlite").string();
    const std::string dump = (dir / "dump.json").string();
    const std::string script = content + "/input/boot_to_sandbox.json";
    // The store is a real file here, not :memory:, because the second run below has to find what
    // this one wrote.
    Result r = run("--headless --prefs '" + prefs + "' --input '" + script + "' --dump '" + dump + "'");
    ASSERT_EQ(r.status, 0) << r.output;

    std::string error;
    auto d = engine::parse_json(read_file(dump), error);
    ASSERT_TRUE(d) << error;
    // member gives null for a key that is absent, so the test stops here instead of dereferencing
    // null on the next line.
    ASSERT_NE(d->member("scene"), nullptr);
    EXPECT_EQ(d->member("scene")->text, "sandbox");
    bool ground = false;
    // The scene's name alone could be right with nothing loaded; finding one of its objects shows
    // that the content arrived as well.
    for (const auto& o : d->member("objects")->list) ground |= o.member("name")->text == "Ground";
    EXPECT_TRUE(ground);

    {
        // This handle goes out of scope at the end of the block, before the second run opens the
        // same file from another process.
        auto s = engine::PreferenceStore::open(prefs);
        EXPECT_EQ(s->get_string("FRSTGM"), "1");
        EXPECT_EQ(s->get_string("MONEY"), "2500");
        EXPECT_EQ(s->get_int("SETTED_ARMOR"), 3);
        // The first run's 14 keys, and the gun scale the sandbox's gun display writes.
        EXPECT_EQ(s->get_int("SCALE"), 15);
        EXPECT_EQ(s->keys().size(), 15u);
        // A change the game did not make itself: a second seeding that wrote this key again would
        // show as a value other than 4.
        s->set_int("CHER", 4);  // spent since the first run
    }
    // A second run finds the marker and leaves the store as it was.
    r = run("--headless --frames 3 --prefs '" + prefs + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    auto s = engine::PreferenceStore::open(prefs);
    EXPECT_EQ(s->get_int("CHER"), 4);
    EXPECT_EQ(s->keys().size(), 15u);
}

// A recorded session (seed, scene, every frame's time, presses) replays to the same state.
TEST_F(ContentTest, ScriptWithFrameTimesReplaysExactly) {
    // There is no "frames" entry: the five frame times set the length of the run, which the "ran 5
    // frames" check confirms. They add up to 0.016 + 0.034 + 0.017 + 0.05 + 0.016 = 0.133 s.
    std::ofstream(dir / "session.json") << R"({"seed": 5, "scene": "sandbox", "frame_times": [0.016, 0.034, 0.017, 0.05, 0.016],
        "events": [{"frame": 1, "stick": "MoveStick", "h": 3, "v": -1}, {"frame": 2, "press": "RetryButton"}]})";
    std::string dumps[2];
    for (int i = 0; i < 2; ++i) {
        std::string dump = (dir / ("dump" + std::to_string(i) + ".json")).string();
        // Both runs use an in-memory store, so the second cannot differ because of something the
        // first saved. The dumps get separate names and are kept as text.
        Result r = run("--headless --prefs :memory: --input '" + (dir / "session.json").string() + "' --dump '" + dump + "'");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("ran 5 frames; scene sandbox"), std::string::npos) << r.output;
        dumps[i] = read_file(dump);
    }
    // The comparison is of the whole text, so a difference in one printed digit or in the order of
    // objects counts as a failed replay.
    EXPECT_EQ(dumps[0], dumps[1]);
    std::string error;
    auto d = engine::parse_json(dumps[0], error);
    ASSERT_TRUE(d) << error;
    // The script's frame times, not --dt: 0.133 s of display time in 5 display frames runs
    // the whole game frames that time covers.
    EXPECT_EQ(d->member("display_frames")->number, 5);
    // The remainder that does not fill a whole step is not run. If the step were 0.02 s, for
    // example, 0.133 / 0.02 = 6.65 would give 6 game frames and a game time of 0.12 s.
    const double game_frames = std::floor(0.133 / engine::World::kFixedStep);
    EXPECT_EQ(d->member("frame")->number, game_frames);
    EXPECT_NEAR(d->member("time")->number, game_frames * engine::World::kFixedStep, 1e-6);
}

using game_test::dumped_fields;

// From the menu into the armoury, a weapon and an armour chosen on the USSR side's cards (the
// rifle bought first with money banked earlier), back and into a level: the soldier wears that
// armour and fires that weapon.
TEST_F(ContentTest, LoadoutChosenInTheArmouryIsCarriedIntoTheLevel) {
    // Order matters in this script: the rifle is bought at frame 15 before its card is pressed at
    // 17, and the level is loaded at 30, after the way back to the menu. Aiming starts at frame
    // 50, which leaves 40 frames of 0.02 s, or 0.8 s, in which to fire.
    std::ofstream(dir / "buy_akm.json") << R"({"seed": 1, "dt": 0.02, "frames": 90, "events": [
        {"frame": 2, "press": "ArmouryButton"}, {"frame": 10, "press": "ToUssrButton"},
        {"frame": 15, "press": "BUYAKMButton"}, {"frame": 17, "press": "AKM Button"},
        {"frame": 18, "press": "EKZ10 Button"}, {"frame": 25, "press": "BackToMenuButton"},
        {"frame": 30, "load": "sandbox"}, {"frame": 50, "stick": "AimStick", "h": 5, "v": 0}]})";
    // One way through the armoury and what must follow from it. `spread` has to match each shot
    // found in the dump, `magazine` is a bound that the remaining ammunition must stay below, and
    // `money_after` is text because the store keeps MONEY as a string.
    struct Road {
        std::string script;
        int32_t weapon, spread, magazine;
        const char* money_after;
    };
    const Road roads[] = {
        {content + "/input/armoury_loadout.json", 18, 35, 20, "20000"},  // VSK96, owned from the start
        {(dir / "buy_akm.json").string(), 7, 7, 30, "8000"},             // AKM, bought for 12000
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.script);
        const std::string prefs = (dir / "prefs.sqlite").string();
        const std::string dump = (dir / "dump.json").string();
        // Both roads use the same path. Without the removal the second would start from the first
        // one's loadout and money, and its preparatory run would not be a first run.
        fs::remove(prefs);
        // This has to come before MONEY is set: the first run writes its own defaults, which would
        // replace the 20000. The scripted run then finds a seeded store and leaves the sum alone
        // until something is bought, so the AKM road ends at 20000 - 12000 = 8000.
        Result r = run("--headless --frames 3 --prefs '" + prefs + "'");  // the first run's defaults
        ASSERT_EQ(r.status, 0) << r.output;
        // The returned handle is a temporary, gone at the end of the statement and so before the
        // next run opens the file.
        engine::PreferenceStore::open(prefs)->set_string("MONEY", "20000");  // banked in earlier levels
        r = run("--headless --prefs '" + prefs + "' --input '" + road.script + "' --dump '" + dump + "'");
        ASSERT_EQ(r.status, 0) << r.output;
        std::string error;
        auto d = engine::parse_json(read_file(dump), error);
        ASSERT_TRUE(d) << error;
        EXPECT_EQ(d->member("scene")->text, "sandbox");
        EXPECT_TRUE(d->member("log")->list.empty()) << r.output;
        {
            auto s = engine::PreferenceStore::open(prefs);
            EXPECT_EQ(s->get_int("SETTED_WP_GUN"), road.weapon);
            // The choice is made on the USSR side, so the other side's gun must still read 1.
            EXPECT_EQ(s->get_int("SETTED_NATO_GUN"), 1);
            EXPECT_EQ(s->get_int("SETTED_ARMOR"), 6);  // EKZ10
            EXPECT_EQ(s->get_string("MONEY"), road.money_after);
        }
        // The store above shows that the choice was saved; from here on the dump shows that the
        // level used it.
        const engine::Value* weapon = dumped_fields(*d, "Weapon", "WeaponScript");
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(weapon->member("ID")->number, road.weapon);
        // Strictly less, so a weapon that still has a full magazine fails.
        EXPECT_LT(weapon->member("AMMO")->number, road.magazine);  // shots taken from its magazine
        const std::vector<int> shots = game_test::player_shot_spreads(*d);
        // Needed for the loop that follows, which would pass without checking anything if no shot
        // were in the dump.
        EXPECT_FALSE(shots.empty());
        for (int spread : shots) EXPECT_EQ(spread, road.spread);
        const engine::Value* soldier = dumped_fields(*d, "Soldier", "bl_ControllerExampleRUN");
        ASSERT_NE(soldier, nullptr);
        EXPECT_EQ(soldier->member("A_ID")->number, 6);
    }
}

TEST_F(ContentTest, RefusedStartIsAnErrorWithAMessage) {
    // The expected status tells two kinds of refusal apart: 1 when the content, the scene or the
    // store cannot be used, 2 when the command line or the input script is wrong.
    struct Case {
        std::string args;
        int status;
        std::string message;
    };
    fs::create_directories(dir / "c/scenes");
    std::ofstream(dir / "c/build.json") << R"({"scenes": ["broken"]})";
    std::ofstream(dir / "c/scenes/broken.json") << R"({"objects": [{"name": 3}]})";
    // A folder stands where the store's file should be, so opening it as a database fails whatever
    // rights the user running the test has.
    fs::create_directories(dir / "folder.sqlite");
    std::ofstream(dir / "bad_key.json") << R"({"events": [{"frame": 1, "key": "Jump", "held": true}]})";
    std::ofstream(dir / "bad_stick.json") << R"({"events": [{"frame": 1, "stick": "MoveStick", "h": "left"}]})";
    const Case cases[] = {
        {"--headless --prefs :memory: --content '" + (dir / "c").string() + "'", 1, "broken.json: objects[0].name: expected a string"},
        {"--headless --prefs :memory: --scene nowhere", 1, "no scene named \"nowhere\""},
        {"--headless --prefs :memory: --scene 9999", 1, "no scene with build index 9999"},
        {"--headless --prefs '" + (dir / "folder.sqlite").string() + "'", 1, "cannot open the preference store"},
        {"--headless --frames many", 2, "--frames takes a whole number"},
        {"--headless --bogus 1", 2, "unknown option --bogus"},
        {"--headless --input '" + (dir / "none.json").string() + "'", 2, "none.json: cannot read"},
        {"--headless --input '" + (dir / "bad_key.json").string() + "'", 2, "bad_key.json: events[0].key: unknown key \"Jump\""},
        {"--headless --input '" + (dir / "bad_stick.json").string() + "'", 2, "bad_stick.json: events[0].h: expected a number"},
    };
    for (const Case& c : cases) {
        Result r = run(c.args);
        // EXPECT rather than ASSERT, so one wrong case does not hide the others; the arguments are
        // printed because the cases have no name of their own.
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
}

// Files made by a careless or a hostile hand: each is refused in one line that names the file
// and the place, by the checker and by a headless start alike, and nothing crashes.
TEST_F(ContentTest, HostileFilesAreRefusedWithTheFileAndThePlace) {
    // `what` is used just to label a failure. `message` is a piece of text to find in the output:
    // the scene cases leave out the file name, which is added in their loop, while the build and
    // script cases spell it out.
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    const Case scenes[] = {
        {"a number beyond a double", R"({"objects": [{"name": "a", "transform": {"position": [1e400, 0]}}]})",
         "line 1, column 55: objects[0].transform.position[0]: number beyond the range of a double"},
        {"a whole number far out of range", R"({"objects": [{"components": [{"type": "Text", "fontSize": 1e300}]}]})",
         "objects[0].components[0].fontSize: number out of range"},
        {"nesting too deep", R"({"objects": [{"components": [{"type": "Text", "text": )" + std::string(80, '[') + std::string(80, ']') + "}]}]}",
         "line 1, column 114: objects[0].components[0].text[0]"},
        {"a NUL in a class name", R"({"objects": [{"components": [{"type": "Te\u0000xt"}]}]})",
         "objects[0].components[0].type: unknown class \"Te\\u0000xt\""},
    };
    for (const Case& c : scenes) {
        SCOPED_TRACE(c.what);
        // Each scene case starts from an empty folder. The folder left by the last one is used
        // again by the build cases below, so the loops cannot simply be swapped.
        fs::remove_all(dir / "c");
        fs::create_directories(dir / "c/scenes");
        std::ofstream(dir / "c/build.json") << R"({"scenes": ["hostile"]})";
        std::ofstream(dir / "c/scenes/hostile.json") << c.text;
        const std::string want = "hostile.json: " + c.message;
        // The same file goes through the checker and through a real start, and both must give the
        // same text, so that content the checker refuses cannot slip into a running game.
        Result checked = run("--validate '" + (dir / "c/scenes/hostile.json").string() + "'");
        EXPECT_EQ(checked.status, 1) << checked.output;
        EXPECT_NE(checked.output.find(want), std::string::npos) << checked.output;
        Result started = run("--headless --content '" + (dir / "c").string() + "'");
        EXPECT_EQ(started.status, 1) << started.output;
        EXPECT_NE(started.output.find(want), std::string::npos) << started.output;
    }

    // A listed name is turned into the path of a file, hence the two cases that would point
    // outside the scenes folder: an absolute path and the parent folder.
    const Case builds[] = {
        {"no scenes", R"({"scenes": []})", "build.json: scenes: the build lists no scenes"},
        {"a path out of scenes/", R"({"scenes": ["/etc/passwd"]})", "build.json: scenes[0]: \"/etc/passwd\" is not a plain scene name"},
        {"the parent folder", R"({"scenes": [".."]})", "build.json: scenes[0]: \"..\" is not a plain scene name"},
        {"a number beyond a double", R"({"scenes": [1e400]})", "build.json: line 1, column 13: scenes[0]: number beyond the range"},
    };
    for (const Case& c : builds) {
        SCOPED_TRACE(c.what);
        // Opening the stream empties the previous case's text, so build.json holds just this case.
        // The rest of the content folder stays as it was.
        std::ofstream(dir / "c/build.json") << c.text;
        Result started = run("--headless --content '" + (dir / "c").string() + "'");
        EXPECT_EQ(started.status, 1) << started.output;
        EXPECT_NE(started.output.find(c.message), std::string::npos) << started.output;
    }
    // The file has to go first, since a folder cannot be created under a name that a file holds.
    // On Linux a folder can be opened as a stream and then fails to read, so the test insists on a
    // message that says it is a folder.
    fs::remove(dir / "c/build.json");
    fs::create_directories(dir / "c/build.json");
    Result folder = run("--headless --content '" + (dir / "c").string() + "'");
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.output.find("build.json: " + (dir / "c/build.json").string() + " is a folder, not a file"), std::string::npos)
        << folder.output;

    // These are refused as input, with status 2 instead of 1. The column of a negative number is
    // that of its minus sign: in the second case "-2e308" begins at column 53. A frame of 1e300 is
    // a valid double but not a usable frame number, so its message carries no column.
    const Case scripts[] = {
        {"a seed beyond a double", R"({"seed": 1e400})", "script.json: line 1, column 10: seed: number beyond the range of a double"},
        {"a stick value beyond a double", R"({"events": [{"frame": 0, "stick": "MoveStick", "h": -2e308}]})",
         "script.json: line 1, column 53: events[0].h: number beyond the range of a double"},
        {"a frame far out of range", R"({"events": [{"frame": 1e300, "press": "PlayButton"}]})", "script.json: events[0].frame: expected a whole number"},
        {"a NUL in a key", R"({"see\u0000d": 1})", "script.json: see\\u0000d: unknown key of an input script"},
    };
    for (const Case& c : scripts) {
        SCOPED_TRACE(c.what);
        std::ofstream(dir / "script.json") << c.text;
        Result started = run("--headless --input '" + (dir / "script.json").string() + "'");
        EXPECT_EQ(started.status, 2) << started.output;
        EXPECT_NE(started.output.find(c.message), std::string::npos) << started.output;
    }
    Result input_folder = run("--headless --input '" + dir.string() + "'");
    EXPECT_EQ(input_folder.status, 2);
    EXPECT_NE(input_folder.output.find(dir.string() + " is a folder, not a file"), std::string::npos) << input_folder.output;
    Result scene_folder = run("--validate '" + dir.string() + "'");
    EXPECT_EQ(scene_folder.status, 1);
    EXPECT_NE(scene_folder.output.find(" is a folder, not a file"), std::string::npos) << scene_folder.output;
}

// Returns the first object with the name, or null. Null is a useful answer here: the level tests
// use it to show that the soldier has been removed. The dump must have an "objects" list whose
// entries have names, as neither is checked.
const engine::Value* dumped_object(const engine::Value& dump, const std::string& name) {
    for (const engine::Value& o : dump.member("objects")->list)
        if (o.member("name")->text == name) return &o;
    return nullptr;
}

// The sandbox as a whole level, over a store the first run has seeded: it is won at its exit
// and lost to its time limit, and either way the coins reach the store once.
class SandboxLevel : public ContentTest {
protected:
    // The base SetUp comes first because prefs() is built from `dir`. The keys are written
    // directly, with no run of the boot scene, and play starts in the sandbox; the known 2500 on
    // both sides is what the banking checks add to.
    void SetUp() override {
        ContentTest::SetUp();
        auto s = engine::PreferenceStore::open(prefs());
        s->set_string("MONEY", "2500");
        s->set_string("MONEY_NATO", "2500");
        s->set_int("SETTED_ARMOR", 3);
        s->set_int("SETTED_WP_GUN", 1);
    }
    // A function and not a field, because `dir` has no value yet when the fixture's fields are
    // initialised.
    std::string prefs() const { return (dir / "prefs.sqlite").string(); }
    // Plays one script from the sandbox and returns the parsed dump. ASSERT cannot be used in a
    // function that returns a value, so failures are recorded with EXPECT and the result may be
    // empty; callers must check it before using it.
    std::optional<engine::Value> play(const std::string& script) {
        std::ofstream(dir / "input.json") << script;
        const std::string dump = (dir / "dump.json").string();
        Result r = run("--headless --scene sandbox --prefs '" + prefs() + "' --input '" + (dir / "input.json").string() +
                       "' --dump '" + dump + "'");
        EXPECT_EQ(r.status, 0) << r.output;
        std::string error;
        auto d = engine::parse_json(read_file(dump), error);
        EXPECT_TRUE(d) << error;
        return d;
    }
    // `counter` is the component's type and also decides which object holds it: "MONEYN" is looked
    // up on CoinCounter, anything else on NatoCoinCounter. A missing counter gives -1, which
    // cannot be mistaken for a count of zero. The std::string makes the comparison one of text,
    // not of pointers.
    static int coins(const engine::Value& dump, const char* counter) {
        const engine::Value* f = dumped_fields(dump, counter == std::string("MONEYN") ? "CoinCounter" : "NatoCoinCounter", counter);
        return f ? std::stoi(f->member("D")->text) : -1;
    }
};

TEST_F(SandboxLevel, SoldierTakesTheCoinsReachesTheExitAndBothSidesAreBanked) {
    // Running right and firing right, through the coins and the enemies to the far end.
    auto d = play(R"({"seed": 1, "frames": 900, "events": [{"frame": 0, "stick": "MoveStick", "h": 5, "v": 0},
        {"frame": 0, "stick": "AimStick", "h": 5, "v": 0}]})");
    ASSERT_TRUE(d);
    // The counts are read from the dump instead of being fixed in the test, so moving coins in the
    // level does not break it.
    const int ussr = coins(*d, "MONEYN"), nato = coins(*d, "NT_MONEYN");
    EXPECT_GT(ussr, 0);
    EXPECT_EQ(dumped_object(*d, "Soldier"), nullptr);  // removed at the exit
    ASSERT_NE(dumped_object(*d, "CompletePanel"), nullptr);
    EXPECT_TRUE(dumped_object(*d, "CompletePanel")->member("active")->boolean);
    auto s = engine::PreferenceStore::open(prefs());
    EXPECT_EQ(s->get_int("1"), 1);
    // With 40 coins on the counter, for instance, the store must read "2540"; banking them twice
    // would give "2580" and banking none "2500".
    EXPECT_EQ(s->get_string("MONEY"), std::to_string(2500 + ussr));
    EXPECT_EQ(s->get_string("MONEY_NATO"), std::to_string(2500 + nato));
}

TEST_F(SandboxLevel, SoldierWhoStaysDiesAndTheUssrCoinsAreBankedOnce) {
    // Quarter-second display frames: a short run towards the coins, then the soldier
    // stands in the enemies' fire until it falls (to their shots or to the minute the level
    // allows), and the run goes on long after.
    auto d = play(R"({"seed": 1, "dt": 0.25, "frames": 320, "events": [
        {"frame": 0, "stick": "MoveStick", "h": 5, "v": 0}, {"frame": 7, "stick": "MoveStick", "h": 0, "v": 0}]})");
    ASSERT_TRUE(d);
    const int ussr = coins(*d, "MONEYN");
    // Zero coins is allowed here, unlike in the winning run; what this rules out is the -1 of a
    // missing counter.
    ASSERT_GE(ussr, 0);
    EXPECT_EQ(dumped_object(*d, "Soldier"), nullptr);
    EXPECT_TRUE(dumped_object(*d, "DeathPanel")->member("active")->boolean);
    EXPECT_FALSE(dumped_object(*d, "CompletePanel")->member("active")->boolean);
    EXPECT_FALSE(dumped_fields(*d, "DeathNextButton", "Button")->member("interactable")->boolean);
    EXPECT_EQ(dumped_fields(*d, "TimeLimit", "die")->member("D")->text, "0");
    auto s = engine::PreferenceStore::open(prefs());
    // The run goes on after the death, so a sum added again on later frames would show up here.
    EXPECT_EQ(s->get_string("MONEY"), std::to_string(2500 + ussr));
    // Death banks just the USSR side, whereas the winning run adds to both.
    EXPECT_EQ(s->get_string("MONEY_NATO"), "2500");
    // The winning run sets key "1" to 1. After a loss it must be absent altogether, not merely
    // zero.
    EXPECT_FALSE(s->has("1"));
}

TEST_F(ContentTest, OlderControllersSceneRunsOnItsButtonsAndKeys) {
    // The button and the key are held in separate stretches, frames 0 to 20 and 30 to 40, so the
    // effect of one cannot be taken for the effect of the other.
    std::ofstream(dir / "input.json") << R"({"scene": "controllers", "frames": 60, "events": [
        {"frame": 0, "press": "LeftButton"}, {"frame": 20, "release": "LeftButton"},
        {"frame": 30, "key": "Right", "held": true}, {"frame": 40, "key": "Right", "held": false}]})";
    const std::string dump = (dir / "dump.json").string();
    Result r = run("--headless --prefs :memory: --input '" + (dir / "input.json").string() + "' --dump '" + dump + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    std::string error;
    auto d = engine::parse_json(read_file(dump), error);
    ASSERT_TRUE(d) << error;
    const engine::Value* runner = dumped_object(*d, "Runner");
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->member("scale")->list[0].number, -4);  // the left button turned it; the key did not
    EXPECT_EQ(dumped_fields(*d, "RunnerWeapon", "WeaponScript")->member("PP")->number, -1);
    // Together with the next line this keeps the position strictly between 200 and 260: it has to
    // have moved past 200, but by less than one unit for each of the 60 frames.
    EXPECT_LT(dumped_object(*d, "Drifter")->member("position")->list[0].number, 200 + 60);
    EXPECT_GT(dumped_object(*d, "Drifter")->member("position")->list[0].number, 200);
    // The log is joined into one text so that a search does not depend on which entry holds the
    // words, and a failure prints the whole of it.
    std::string log;
    for (const auto& l : d->member("log")->list) log += l.text + "\n";
    EXPECT_NE(log.find("MoveLeft"), std::string::npos) << log;
    // The key leaves the runner's facing unchanged, so the log is where the test sees that the key
    // press was noticed.
    EXPECT_NE(log.find("moving right"), std::string::npos) << log;
}

}  // namespace
