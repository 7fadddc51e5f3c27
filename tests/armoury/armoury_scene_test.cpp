// The shipped armoury scene: every shop entry is there once, can be pressed and shows the price
// it charges; and a headless run buys the next rifle with banked coins.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "armoury/blueprint_entries.h"
#include "armoury/rifle_entries.h"
#include "engine/scene/json.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// The game executable with `args`; its exit status, and what it printed into `output`.
int run(const std::string& args, std::string* output = nullptr) {
    // The process id keeps test processes that run at the same time from writing over each other's
    // output.
    const fs::path printed = fs::temp_directory_path() / ("armoury_scene_run_" + std::to_string(::getpid()) + ".txt");
    // The shell sees args unquoted, so callers quote the paths inside them; 2>&1 puts error
    // messages in the same file as the normal output.
    const int status = std::system(("'" + std::string(GAME_EXE) + "' " + args + " > '" + printed.string() + "' 2>&1").c_str());
    if (output) {
        std::ifstream in(printed);
        *output = std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::remove(printed);
    // system() gives a wait status, not the exit code itself. -1 stands for a run that did not
    // exit normally, so it can't pass for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ArmouryScene : public ::testing::Test {
public:
    // Lookups by name over one dump. by_type maps a component type to the objects that carry it,
    // one entry per component, so a list of size 1 means the component occurs once in the scene.
    struct Dumped {
        std::map<std::string, const engine::Value*> by_name;               // objects
        std::map<std::string, std::vector<const engine::Value*>> by_type;  // components
        std::map<std::string, std::vector<std::string>> children;          // object names
    };

protected:
    void SetUp() override {
        dir = game_test::scratch_dir("armoury_scene");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the armoury headless and gives its dump.
    engine::Value play(const std::string& extra) {
        const std::string dump = (dir / "dump.json").string();
        std::string out;
        // EXPECT, since ASSERT can't be used in a function that returns a value; the game's output
        // is the failure message.
        EXPECT_EQ(run("--headless --scene armoury --dump '" + dump + "' " + extra, &out), 0) << out;
        std::ifstream in(dump);
        std::stringstream s;
        s << in.rdbuf();
        std::string error;
        auto v = engine::parse_json(s.str(), error);
        EXPECT_TRUE(v) << error;
        return v ? *v : engine::Value{};
    }

    // Points into `dump`, which must outlive it.
    static Dumped index(const engine::Value& dump) {
        Dumped d;
        for (const engine::Value& o : dump.member("objects")->list) {
            const std::string name = o.member("name")->text;
            d.by_name[name] = &o;
            const engine::Value* parent = o.member("parent");
            // A root has no string here and is filed under no parent, so children has keys just
            // for objects with at least one child.
            if (parent && parent->type == engine::Value::Type::String) d.children[parent->text].push_back(name);
            for (const engine::Value& c : o.member("components")->list) d.by_type[c.member("type")->text].push_back(&o);
        }
        return d;
    }
    // Gives the fields of the first component of that type, or null when the object has none; the
    // pointer leads into the dump.
    static const engine::Value* component(const engine::Value& object, const std::string& type) {
        for (const engine::Value& c : object.member("components")->list)
            if (c.member("type")->text == type) return c.member("fields");
        return nullptr;
    }

    fs::path dir;
};

// The texts shown on the buttons that press `cls`'s Buy, and on their parent's other children.
std::set<std::string> texts_of_buy_button(const ArmouryScene::Dumped& d, const std::string& cls, std::string* entry_object) {
    std::set<std::string> out;
    // The search goes by what a button is bound to, not by its name. With no match the set is
    // empty and entry_object keeps what it held.
    for (const auto& [name, o] : d.by_name) {
        const engine::Value* button = nullptr;
        for (const engine::Value& c : o->member("components")->list)
            if (c.member("type")->text == "Button") button = c.member("fields");
        if (!button) continue;
        for (const engine::Value& b : button->member("bindings")->list) {
            if (b.member("class")->text != cls || b.member("operation")->text != "Buy") continue;
            *entry_object = b.member("target")->member("ref")->text;
            // The price sits on the button; the armour's blueprint price beside it, on the entry.
            for (const std::string& holder : {name, *entry_object})
                for (const std::string& child : d.children.at(holder)) {
                    const engine::Value* obj = d.by_name.at(child);
                    for (const engine::Value& c : obj->member("components")->list)
                        if (c.member("type")->text == "Text") out.insert(c.member("fields")->member("text")->text);
                }
        }
    }
    return out;
}

TEST_F(ArmouryScene, EveryEntryIsThereOnceAndShowsThePriceItCharges) {
    // A store in memory starts empty, so prices are checked without earlier purchases.
    const engine::Value dump = play("--frames 1 --prefs :memory:");
    const Dumped d = index(dump);
    struct Expect {
        std::string cls;
        std::vector<std::string> texts;
    };
    // The texts are built from the shop's own rows: a price changed there and not in the scene
    // fails the test. Armour expects two texts, one for money and one for blueprints.
    std::vector<Expect> expected;
    for (const auto& r : armoury::kRifleRows)
        expected.push_back({armoury::rifle_item(r).shop_entry, {std::to_string(r.price)}});
    for (const auto& r : armoury::kSmgRows)
        expected.push_back({armoury::smg_item(r).shop_entry, {std::to_string(r.price) + " BP"}});
    for (const auto& r : armoury::kArmourRows)
        expected.push_back({armoury::armour_item(r).shop_entry,
                            {std::to_string(r.money_price), std::to_string(r.blueprint_price) + " BP"}});
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.cls);
        // A fatal check, because at() below throws for a class that isn't in the dump.
        ASSERT_EQ(d.by_type.count(e.cls), 1u);
        EXPECT_EQ(d.by_type.at(e.cls).size(), 1u);
        std::string entry_object;
        const std::set<std::string> shown = texts_of_buy_button(d, e.cls, &entry_object);
        EXPECT_EQ(entry_object, d.by_type.at(e.cls).front()->member("name")->text) << "the button presses its own entry";
        for (const std::string& t : e.texts) {
            EXPECT_TRUE(shown.count(t)) << "price " << t << " not shown";
        }
    }
    for (const char* furniture : {"MONEY", "MONEY_NATO", "Colors", "Colors_NT"}) {
        ASSERT_EQ(d.by_type.count(furniture), 1u) << furniture;
        EXPECT_EQ(d.by_type.at(furniture).size(), 1u) << furniture;
        // References are dumped as maps, so a field that is neither number nor map has not been
        // wired up in the scene.
        for (const auto& [field, v] : component(*d.by_type.at(furniture).front(), furniture)->map)
            if (v.type != engine::Value::Type::Number) {
                EXPECT_EQ(v.type, engine::Value::Type::Map) << furniture << "." << field << " unset";
            }
    }
}

TEST_F(ArmouryScene, AHeadlessRunBuysTheNextRifleWithBankedCoins) {
    // A file this time: the purchase has to survive from one game process to the next.
    const std::string prefs = (dir / "prefs.sqlite").string();
    std::string out;
    ASSERT_EQ(run("--headless --scene boot --frames 2 --prefs '" + prefs + "'", &out), 0) << out;  // the first run
    {
        // Closed at the end of this block, before the game opens the same file.
        auto store = engine::PreferenceStore::open(prefs);
        ASSERT_EQ(store->get_string("MONEY"), "2500");
        store->set_string("MONEY", "14500");  // 12000 coins banked by a level's exit
    }
    // The temporary stream closes at the semicolon, so the file is complete before the run reads
    // it. The press comes at frame 2 of 4, which leaves frames for it to take effect.
    std::ofstream(dir / "buy.json") << R"({"frames": 4, "events": [{"frame": 2, "press": "BUYAKMButton"}]})";
    const engine::Value dump = play("--prefs '" + prefs + "' --input '" + (dir / "buy.json").string() + "'");
    const Dumped d = index(dump);
    {
        auto store = engine::PreferenceStore::open(prefs);
        // 14500 - 12000 = 2500. This equals the first run's balance, so the BG_AKM_2 check below
        // is what shows that a purchase took place.
        EXPECT_EQ(store->get_string("MONEY"), "2500");
        EXPECT_EQ(store->get_int("BG_AKM_2"), 1);
        // The purchase is charged to one side; the other keeps its starting balance.
        EXPECT_EQ(store->get_string("MONEY_NATO"), "2500");
    }
    EXPECT_EQ(component(*d.by_type.at("MONEY").front(), "Text")->member("text")->text, "2500");
    EXPECT_EQ(component(*d.by_type.at("BUYAKS74").front(), "BUYAKS74")->member("w")->number, 0);  // until reloaded

    const engine::Value reloaded = play("--frames 2 --prefs '" + prefs + "'");
    const Dumped again = index(reloaded);
    EXPECT_EQ(component(*again.by_type.at("BUYAKS74").front(), "BUYAKS74")->member("w")->number, 1);
}

TEST_F(ArmouryScene, TheLevelCompletePanelLeadsToTheArmoury) {
    // The bindings name their scene by build number, so the number is looked up and not written
    // here.
    const int armoury = engine::BuildList::read(std::string(GAME_SOURCE_DIR) + "/content").index_of("armoury");
    ASSERT_GE(armoury, 0);
    const std::string dump_file = (dir / "sandbox.json").string();
    std::string out;
    // Run directly, as play() is tied to the armoury scene.
    ASSERT_EQ(run("--headless --scene sandbox --frames 1 --prefs :memory: --dump '" + dump_file + "'", &out), 0) << out;
    std::ifstream in(dump_file);
    std::string error;
    auto dump = engine::parse_json(std::string(std::istreambuf_iterator<char>(in), {}), error);
    ASSERT_TRUE(dump) << error;
    // A multiset, so that two such buttons in one panel would fail the comparison at the end.
    std::multiset<std::string> panels;
    for (const engine::Value& o : dump->member("objects")->list) {
        const engine::Value* button = component(o, "Button");
        if (!button) continue;
        for (const engine::Value& b : button->member("bindings")->list) {
            const engine::Value* arg = b.member("argument");
            if (b.member("class")->text != "TOINV" || b.member("operation")->text != "LoadScene" || !arg ||
                arg->number != armoury)
                continue;
            // Shown with the level-complete panel (by the exit) or the death panel; hidden while
            // the level is played.
            panels.insert(o.member("parent")->text);
            EXPECT_FALSE(o.member("active_in_scene")->boolean);
        }
    }
    EXPECT_EQ(panels, (std::multiset<std::string>{"CompletePanel", "DeathPanel"}));
}

}  // namespace
