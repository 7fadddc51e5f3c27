// Campaign maps: every tile's colour from the deciding progress key, and tiles that open only
// once the level before them is done, on all six maps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "campaign_fixture.h"
#include "common/keys.h"

namespace {

using campaign_test::CampaignTest;
using engine::GameObject;

using campaign_test::Rgb;

constexpr Rgb kDone{98, 195, 91}, kNext{91, 182, 195}, kLocked{29, 103, 113};
constexpr Rgb kPlayable{255, 42, 87}, kComplete{241, 111, 0};

// The maps as the game's design gives them: classes, tile count, prefix, tile ids in level
// order, the last tile's locked colour.
struct MapCase {
    int campaign;
    const char* tile_class;
    const char* colouring_class;
    int tiles;
    const char* prefix;
    const char* completion;
    Rgb last_locked;
};
const MapCase kMaps[] = {
    {1, "LOADKEY", "V_COL", 24, "", "25", {156, 0, 11}},
    {2, "nt2_LOADKEY", "nt2_V_COL", 25, "2nt", "2nt25", {162, 0, 11}},
    {3, "nt3_LOADKEY", "nt3_V_COL", 25, "3nt", "3nt25", {162, 0, 11}},
    {4, "nt4_LOADKEY", "nt4_V_COL", 25, "4nt", "4nt25", {162, 0, 11}},
    {5, "uc1_LOADKEY", "uc1_V_COL", 20, "1uc", "1uc20", {156, 0, 11}},
    {6, "uc2_LOADKEY", "uc2_V_COL", 20, "2uc", "2uc20", {156, 0, 11}},
};
const std::vector<int32_t> kFirstIds = {11, 12, 13, 14, 21, 22, 23, 24, 25, 31, 32, 33,
                                        34, 41, 42, 43, 44, 45, 51, 52, 53, 54, 55, 56};
const std::vector<int32_t> kLaterIds = {11, 12, 13, 14, 21, 22, 23, 24, 31, 32, 33, 34, 35,
                                        41, 42, 43, 44, 45, 51, 52, 53, 54, 55, 61, 62};
const char* const kFieldNames[] = {"l11", "l12", "l13", "l14", "l21", "l22", "l23", "l24", "l25",
                                   "l31", "l32", "l33", "l34", "l41", "l42", "l43", "l44", "l45",
                                   "l51", "l52", "l53", "l54", "l55", "l56", "l62"};

std::string key(const MapCase& m, int level) { return m.prefix + std::to_string(level); }

class MapTest : public CampaignTest {
protected:
    // A map scene of campaign `m`: tile pictures each carrying its map tile, a hidden panel per
    // tile, and the map's colouring over the tiles.
    void build(const MapCase& m) {
        map = &m;
        ids = m.campaign == 1 ? kFirstIds : std::vector<int32_t>(kLaterIds.begin(), kLaterIds.begin() + m.tiles);
        GameObject& root = world.create_object("Map");
        colouring = &add(root, m.colouring_class);
        for (int t = 1; t <= m.tiles; ++t) {
            GameObject& tile = picture("Tile" + std::to_string(t));
            GameObject& panel = world.create_object("Panel" + std::to_string(t));
            panel.set_active(false);
            engine::Component& button = add(tile, m.tile_class);
            set(button, "keyid", engine::Value::of_number(ids[size_t(t - 1)]));
            set_ref(button, "pre" + std::to_string(t), panel);
            set_ref(*colouring, kFieldNames[t - 1], tile);
            tiles.push_back(&tile);
            panels.push_back(&panel);
            buttons.push_back(&button);
        }
        world.start_scene();
    }
    std::vector<Rgb> colours() const { return colours_of(tiles); }
    // Tiles 1..done done, tile `next` next (0: none), the others locked, the last one `last`.
    std::vector<Rgb> expected(int done, int next, Rgb last) const {
        std::vector<Rgb> out;
        for (int t = 1; t < map->tiles; ++t) out.push_back(t <= done ? kDone : t == next ? kNext : kLocked);
        out.push_back(last);
        return out;
    }
    int32_t ifop(int tile) const {
        const engine::ClassInfo* info = engine::Registry::global().of(*buttons[size_t(tile - 1)]);
        return int32_t(info->field("ifop")->get(*buttons[size_t(tile - 1)]).number);
    }
    // Presses tile `tile` and says whether its panel is shown afterwards.
    bool opens(int tile) {
        press(*buttons[size_t(tile - 1)], "load");
        return panels[size_t(tile - 1)]->active_self();
    }

    const MapCase* map = nullptr;
    std::vector<int32_t> ids;
    engine::Component* colouring = nullptr;
    std::vector<GameObject*> tiles, panels;
    std::vector<engine::Component*> buttons;
};

TEST_F(MapTest, EveryMapColoursItsTilesFromTheDecidingKey) {
    for (const MapCase& m : kMaps) {
        const int n = m.tiles;
        struct Case {
            std::vector<std::string> keys;
            int done, next;
            Rgb last;
        };
        const std::vector<Case> cases = {
            {{}, 0, 1, m.last_locked},
            {{key(m, 1)}, 1, 2, m.last_locked},
            {{key(m, n - 2)}, n - 2, n - 1, m.last_locked},
            {{key(m, n - 1)}, n - 1, 0, kPlayable},
            {{m.completion}, n - 1, 0, kComplete},
            // Only the deciding key counts: the keys below it need not be set, and a gap opens
            // nothing on the map's colours.
            {{key(m, 5), key(m, 1)}, 5, 6, m.last_locked},
            {{key(m, 3), key(m, n - 1), m.completion}, n - 1, 0, kComplete},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(m.colouring_class) + " with " + std::to_string(c.keys.size()) + " keys, done " +
                         std::to_string(c.done));
            world.clear();
            tiles.clear(), panels.clear(), buttons.clear();
            for (const std::string& k : store().keys()) store().set_int(k, 0);
            for (const std::string& k : c.keys) store().set_int(k, 1);
            build(m);
            world.frame(engine::World::kFixedStep);
            EXPECT_EQ(colours(), expected(c.done, c.next, c.last));
        }
    }
}

TEST_F(MapTest, FirstCampaignEndsOnTwentyFiveAndNeverReadsTwentyFour) {
    build(kMaps[0]);
    struct Case {
        std::vector<std::pair<const char*, int32_t>> keys;
        int done, next;
        Rgb last;
    };
    const Case cases[] = {
        {{{"23", 1}, {"24", 1}}, 23, 0, kPlayable},
        {{{"24", 1}}, 0, 1, kMaps[0].last_locked},
        {{{"25", 1}}, 23, 0, kComplete},
        {{{"25", 2}, {"7", 1}}, 7, 8, kMaps[0].last_locked},  // 2 is not set
        {{{"25", 1}, {"23", 0}}, 23, 0, kComplete},
    };
    for (const Case& c : cases) {
        for (const std::string& k : store().keys()) store().set_int(k, 0);
        for (auto [k, v] : c.keys) store().set_int(k, v);
        world.frame(engine::World::kFixedStep);
        EXPECT_EQ(colours(), expected(c.done, c.next, c.last)) << c.keys.front().first;
    }
    // The map follows the store within a frame and overrides what the scene painted.
    tiles[0]->get_component<engine::Image>()->color = engine::Color{};
    store().set_int("1", 1);
    store().set_int("25", 0);
    store().set_int("7", 0);
    world.frame(engine::World::kFixedStep);
    EXPECT_EQ(colours(), expected(1, 2, kMaps[0].last_locked));
}

TEST_F(MapTest, TilesOpenOnlyWhenThePreviousLevelIsDone) {
    for (const MapCase& m : kMaps) {
        SCOPED_TRACE(m.tile_class);
        world.clear();
        tiles.clear(), panels.clear(), buttons.clear();
        for (const std::string& k : store().keys()) store().set_int(k, 0);
        build(m);
        const int n = m.tiles;
        EXPECT_TRUE(opens(1));  // fresh store: only tile 1
        EXPECT_FALSE(opens(2));
        EXPECT_EQ(ifop(2), 0);
        store().set_int(key(m, 1), 1);
        EXPECT_TRUE(opens(2));
        EXPECT_FALSE(opens(3));
        // A gap: level 5 done, level 3 not: tile 4 stays shut, tile 6 opens.
        store().set_int(key(m, 5), 1);
        EXPECT_FALSE(opens(4));
        EXPECT_TRUE(opens(6));
        // A key holding 2 counts as not done; the press keeps what it read.
        store().set_int(key(m, n - 1), 2);
        EXPECT_FALSE(opens(n));
        EXPECT_EQ(ifop(n), 2);
        store().set_int(key(m, n - 1), 1);
        EXPECT_TRUE(opens(n));
        EXPECT_EQ(ifop(n), 1);
        // A second press shows the same panel again and hides nothing.
        EXPECT_TRUE(opens(n));
        EXPECT_TRUE(panels[1]->active_self());
        EXPECT_FALSE(world.log().contains("load"));
    }
    // The first campaign's last tile opens on "23"; with the campaign complete tile 1 still opens.
    world.clear();
    tiles.clear(), panels.clear(), buttons.clear();
    for (const std::string& k : store().keys()) store().set_int(k, 0);
    build(kMaps[0]);
    store().set_int("25", 1);
    EXPECT_FALSE(opens(24));
    store().set_int("23", 1);
    EXPECT_TRUE(opens(24));
    EXPECT_TRUE(opens(1));
}

TEST_F(MapTest, UnknownTileIdsDoNothing) {
    // Ids that are none of the map's tiles, also ids of another map's tiles.
    struct Case {
        int map;
        int32_t keyid;
    };
    const Case cases[] = {{0, 0}, {0, 15}, {0, 61}, {0, 62}, {1, 25}, {1, 56}, {4, 53}, {4, 61}, {5, -11}, {5, INT32_MIN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.map) + ":" + std::to_string(c.keyid));
        world.clear();
        tiles.clear(), panels.clear(), buttons.clear();
        build(kMaps[c.map]);
        for (const std::string& k : store().keys()) store().set_int(k, 1);
        for (int level = 1; level <= 26; ++level) store().set_int(key(kMaps[c.map], level), 1);
        set(*buttons[1], "ifop", engine::Value::of_number(-4));
        set(*buttons[1], "keyid", engine::Value::of_number(c.keyid));
        press(*buttons[1], "load");
        for (GameObject* p : panels) EXPECT_FALSE(p->active_self()) << p->name();
        EXPECT_EQ(ifop(2), -4);
    }
}

TEST_F(MapTest, EmptyFieldsEndTheOperationThereAndAreLogged) {
    build(kMaps[4]);
    world.frame(engine::World::kFixedStep);
    // Tile 9's field is emptied: tiles 1-8 take the new colours, tiles 10-20 keep the old ones.
    set(*colouring, "l25", engine::Value::null());
    store().set_int("1uc19", 1);
    world.frame(engine::World::kFixedStep);
    std::vector<Rgb> want = expected(8, 0, kDone);
    std::vector<Rgb> before = expected(0, 1, kMaps[4].last_locked);
    for (int t = 9; t <= 20; ++t) want[size_t(t - 1)] = before[size_t(t - 1)];
    EXPECT_EQ(colours(), want);
    EXPECT_TRUE(world.log().contains("uc1_V_COL")) << ::testing::PrintToString(world.log().lines());

    // A tile whose panel field is empty shows nothing, and the log says so.
    set(*buttons[2], "pre3", engine::Value::null());
    store().set_int("1uc2", 1);
    press(*buttons[2], "load");
    EXPECT_FALSE(panels[2]->active_self());
    EXPECT_TRUE(world.log().contains("uc1_LOADKEY")) << ::testing::PrintToString(world.log().lines());
    EXPECT_EQ(ifop(3), 1);  // read before the empty field was reached
}

TEST(MapClasses, EachMapHasItsOwnFields) {
    campaign::register_classes();
    for (const MapCase& m : kMaps) {
        SCOPED_TRACE(m.tile_class);
        const engine::ClassInfo* tile = engine::Registry::global().find(m.tile_class);
        const engine::ClassInfo* colouring = engine::Registry::global().find(m.colouring_class);
        ASSERT_TRUE(tile && colouring);
        EXPECT_EQ(tile->field("scld") != nullptr, m.campaign == 1);
        EXPECT_TRUE(tile->field("pre" + std::to_string(m.tiles)));
        EXPECT_FALSE(tile->field("pre" + std::to_string(m.tiles + 1)));
        EXPECT_TRUE(colouring->field(kFieldNames[m.tiles - 1]));
        EXPECT_FALSE(m.tiles < 25 && colouring->field(kFieldNames[m.tiles]));
        EXPECT_TRUE(colouring->field("pid"));
        EXPECT_TRUE(tile->operation("load"));
    }
}

}  // namespace
