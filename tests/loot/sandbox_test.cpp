// The sandbox level as shipped, run by the game itself: the soldier walks through the coins,
// the pickups and a crate, and the counters, the tally, the labels and the store follow.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/scene/json.h"
#include "engine/store/store.h"

namespace {

namespace fs = std::filesystem;
using engine::Value;

std::string read_file(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The registered fields of the first component of `type` on the object named `name`.
const Value* fields_of(const Value& dump, const std::string& name, const std::string& type) {
    for (const Value& o : dump.member("objects")->list) {
        if (o.member("name")->text != name) continue;
        for (const Value& c : o.member("components")->list)
            if (c.member("type")->text == type) return c.member("fields");
    }
    return nullptr;
}

int count_named(const Value& dump, const std::string& prefix) {
    int n = 0;
    for (const Value& o : dump.member("objects")->list) n += o.member("name")->text.starts_with(prefix);
    return n;
}

class SandboxLootRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("sandbox_loot_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the game headless over `script`; the dump comes back parsed.
    std::optional<Value> run(const std::string& script) {
        std::ofstream(dir / "input.json") << script;
        const std::string cmd = std::string("'") + GAME_EXE + "' --headless --scene sandbox --prefs '" +
                                (dir / "prefs.sqlite").string() + "' --input '" + (dir / "input.json").string() +
                                "' --dump '" + (dir / "dump.json").string() + "' 2>&1";
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return std::nullopt;
        std::string output;
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) output.append(buf, n);
        int st = ::pclose(p);
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << output;
        std::string error;
        auto dump = engine::parse_json(read_file(dir / "dump.json"), error);
        EXPECT_TRUE(dump) << error;
        return dump;
    }
    fs::path dir;
};

TEST_F(SandboxLootRun, WalkingThroughCoinsPickupsAndACrateFillsTheCountersAndTheStore) {
    // Fully right through the coins, the three pickups and the first crate, then at rest;
    // then the USSR grant button.
    auto dump = run(R"({"seed": 3, "frames": 300, "events": [
        {"frame": 0, "stick": "MoveStick", "h": 5, "v": 0},
        {"frame": 170, "stick": "MoveStick", "h": 0, "v": 0},
        {"frame": 280, "press": "GrantButton"}]})");
    ASSERT_TRUE(dump);
    ASSERT_EQ(dump->member("scene")->text, "sandbox");

    // Coins: 25 + 50 + 100 + 500 on the USSR side, 25 + 100 + 500 on the NATO side.
    const Value* ussr = fields_of(*dump, "CoinCounter", "MONEYN");
    const Value* nato = fields_of(*dump, "NatoCoinCounter", "NT_MONEYN");
    ASSERT_TRUE(ussr && nato);
    EXPECT_EQ(ussr->member("D")->text, "675");
    EXPECT_EQ(nato->member("D")->text, "625");
    EXPECT_EQ(fields_of(*dump, "CoinCounter", "Text")->member("text")->text, "675 ICOINS");
    EXPECT_EQ(fields_of(*dump, "NatoCoinCounter", "Text")->member("text")->text, "625 NTBUCKS");
    EXPECT_EQ(count_named(*dump, "CoinIC") + count_named(*dump, "CoinNB"), 0);  // every coin taken and gone
    EXPECT_EQ(count_named(*dump, "Pickup"), 0);

    // The first crate opened and placed its loot; the second is still closed.
    const Value* crate = fields_of(*dump, "LootCrate", "CASE");
    ASSERT_NE(crate, nullptr);
    EXPECT_TRUE(crate->member("opened")->boolean);
    EXPECT_EQ(fields_of(*dump, "LootCrate", "SpriteRenderer")->member("sprite")->text, "crate_open");
    EXPECT_FALSE(fields_of(*dump, "LootCrate2", "CASE")->member("opened")->boolean);

    // The tally counts what the store gained; the labels show the store.
    const Value* tally = fields_of(*dump, "LevelTally", "boost_now");
    ASSERT_NE(tally, nullptr);
    const auto ch_now = static_cast<int32_t>(tally->member("ch_now")->number);
    const auto bpr_now = static_cast<int32_t>(tally->member("bpr_now")->number);
    auto store = engine::PreferenceStore::open((dir / "prefs.sqlite").string());
    EXPECT_GE(ch_now, 2);  // the aid kit and the bandage lying in the level at least
    EXPECT_GE(bpr_now, 2);
    EXPECT_EQ(store->get_int("AID") + store->get_int("BINTS"), ch_now);
    EXPECT_EQ(store->get_int("CHER"), bpr_now);
    EXPECT_EQ(fields_of(*dump, "AidCount", "Text")->member("text")->text, ": " + std::to_string(store->get_int("AID")));
    EXPECT_EQ(fields_of(*dump, "BlueprintCount", "Text")->member("text")->text, std::to_string(bpr_now));
    EXPECT_EQ(store->get_int("C20"), 1);
    EXPECT_FALSE(store->has("C21"));
    EXPECT_EQ(store->get_string("MONEY"), "10000000");
    EXPECT_FALSE(store->has("MONEY_NATO"));
    for (const Value& line : dump->member("log")->list)  // no hook failed
        EXPECT_TRUE(line.text.find("Error") == std::string::npos && line.text.find("MissingReference") == std::string::npos)
            << line.text;
}

}  // namespace
