// The contributor's documents stay true: the glossary has a line for every class the game
// registers and every store key it names, and the minimal scene in content/README.md loads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/app/engine.h"
#include "engine/core/registry.h"
#include "run_game.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The names in backticks in the first column of the glossary's table rows (a row may name a
// family of classes at once).
std::set<std::string> glossary_names(const std::string& text) {
    std::set<std::string> out;
    std::istringstream lines(text);
    std::string line;
    static const std::regex name("`([^`]+)`");
    while (std::getline(lines, line)) {
        if (line.rfind("| ", 0) != 0) continue;
        size_t end = line.find(" |", 1);
        std::string first = line.substr(1, end == std::string::npos ? std::string::npos : end - 1);
        for (std::sregex_iterator it(first.begin(), first.end(), name), stop; it != stop; ++it)
            out.insert((*it)[1].str());
    }
    return out;
}

std::string missing_lines(const std::vector<std::string>& names, const std::set<std::string>& have) {
    std::string out;
    for (const std::string& n : names)
        if (!have.count(n)) out += "\n  " + n;
    return out;
}

TEST(Glossary, NamesEveryGameClassAndEveryStoreKey) {
    const std::string text = read_file(fs::path(GAME_SOURCE_DIR) / "docs/glossary.md");
    ASSERT_FALSE(text.empty()) << "docs/glossary.md is missing";
    const std::set<std::string> have = glossary_names(text);

    // The game's classes are what the game registers beyond the engine's own.
    engine::register_engine_classes();
    std::set<std::string> engine_classes;
    for (const engine::ClassInfo* c : engine::Registry::global().all()) engine_classes.insert(c->name);
    app::register_game_classes();
    std::vector<std::string> game_classes;
    for (const engine::ClassInfo* c : engine::Registry::global().all())
        if (!engine_classes.count(c->name)) game_classes.push_back(c->name);
    ASSERT_FALSE(game_classes.empty());
    EXPECT_EQ(missing_lines(game_classes, have), "") << "classes without a line in docs/glossary.md:";

    // Every fixed key name in common/keys.h.
    const std::string keys = read_file(fs::path(GAME_SOURCE_DIR) / "common/keys.h");
    static const std::regex key(R"re(inline constexpr const char\* k\w+ = "([^"]+)")re");
    std::vector<std::string> key_names;
    for (std::sregex_iterator it(keys.begin(), keys.end(), key), stop; it != stop; ++it)
        key_names.push_back((*it)[1].str());
    ASSERT_FALSE(key_names.empty());
    EXPECT_EQ(missing_lines(key_names, have), "") << "store keys without a line in docs/glossary.md:";
}

// The minimal scene that content/README.md explains is one the game accepts.
TEST(ContentReadme, MinimalSceneIsAcceptedByTheGame) {
    const std::string text = read_file(fs::path(GAME_SOURCE_DIR) / "content/README.md");
    const size_t start = text.find("```json\n");
    ASSERT_NE(start, std::string::npos) << "content/README.md shows no scene";
    const size_t body = start + 8;
    const size_t end = text.find("```", body);
    ASSERT_NE(end, std::string::npos);
    const fs::path file = fs::temp_directory_path() / ("readme_scene_" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << text.substr(body, end - body);
    game_test::Run r = game_test::run_game("--validate '" + file.string() + "'");
    fs::remove(file);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(": ok"), std::string::npos) << r.output;
}

}  // namespace
