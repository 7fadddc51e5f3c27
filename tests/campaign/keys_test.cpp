// The key catalogue: every family's names, the campaign table, level ids and crate ids.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/keys.h"

namespace {

namespace k = common::keys;

// Checks the tables and functions that turn campaign levels, crate ids, weapon names and exit ids
// into store keys. The first test counts whole families and probes their edges, the second runs
// exit ids through their mapping, and the third checks how campaigns follow one another and in
// what order the map's colouring keys are listed. Where there is no key a lookup gives an empty
// optional or a null pointer, so a result has to be tested before it is used. No store or world is
// needed.
TEST(Keys, FamiliesHaveTheirNamesAndCounts) {
    std::set<std::string> progress;
    for (const auto& c : k::kCampaigns)
        for (int level = 1; level <= c.levels; ++level) progress.insert(std::string(*k::progress_key(c.number, level)));
    // The set keeps each name once, so two campaigns sharing a key would lower this count.
    EXPECT_EQ(progress.size(), 142u);
    for (const char* key : {"1", "26", "2nt1", "2nt26", "3nt25", "4nt1", "1uc20", "2uc1"}) EXPECT_TRUE(progress.count(key)) << key;
    EXPECT_FALSE(k::progress_key(3, 26));
    EXPECT_FALSE(k::progress_key(7, 1));
    EXPECT_FALSE(k::progress_key(1, 0));

    int crates = 0;
    // The scan starts below zero and runs well past 2020, so ids outside the families are tried
    // too.
    for (int32_t id = -5; id < 3000; ++id)
        if (auto key = k::crate_key(id)) {
            ++crates;
            EXPECT_EQ(*key, "C" + std::to_string(id));
        }
    EXPECT_EQ(crates, 138);
    for (int32_t none : {0, 22, 23, 24, 26, 100, 126, 1022, 2021, INT32_MIN}) EXPECT_FALSE(k::crate_key(none)) << none;
    EXPECT_EQ(*k::crate_key(1001), "C1001");
    EXPECT_EQ(*k::crate_key(2020), "C2020");

    std::set<std::string> owned;
    for (const auto& o : k::kOwnershipKeys) owned.insert(o.key);
    EXPECT_EQ(owned.size(), 41u);
    // The key does not follow from the weapon name by one rule: AKM gains a suffix and OTS14GROZA
    // loses its ending.
    EXPECT_STREQ(k::ownership_key("AKM"), "BG_AKM_2");
    EXPECT_STREQ(k::ownership_key("OTS14GROZA"), "BG_OTS14");
    EXPECT_EQ(k::ownership_key("VSK96"), nullptr);  // a special item: owned without a key

    for (const char* text : {"MONEY", "MONEY_NATO", "FRSTGM"}) EXPECT_TRUE(k::is_text_key(text));
    for (const char* number : {"CHER", "end5", "SETTED_ARMOR", "BG_B5", "25"}) EXPECT_FALSE(k::is_text_key(number));
}

TEST(Keys, ExitLevelIdsMapToProgressKeys) {
    struct Case {
        k::ExitKind exit;
        int32_t id;
        const char* key;  // nullptr: none
    };
    // For Ntc2Exit the id carries the campaign as an offset: 225 is 200 + 25 and gives "3nt25",
    // while 226 falls in the gap before 301. ExitLvl knows only 1 to 26, so 201 gives nothing
    // there.
    const Case cases[] = {
        {k::ExitKind::ExitLvl, 1, "1"},        {k::ExitKind::ExitLvl, 26, "26"},       {k::ExitKind::ExitLvl, 27, nullptr},
        {k::ExitKind::ExitLvl, 0, nullptr},    {k::ExitKind::ExitLvl, 201, nullptr},   {k::ExitKind::Ntc2Exit, 1, "2nt1"},
        {k::ExitKind::Ntc2Exit, 26, "2nt26"},  {k::ExitKind::Ntc2Exit, 27, nullptr},   {k::ExitKind::Ntc2Exit, 200, nullptr},
        {k::ExitKind::Ntc2Exit, 201, "3nt1"},  {k::ExitKind::Ntc2Exit, 225, "3nt25"},  {k::ExitKind::Ntc2Exit, 226, nullptr},
        {k::ExitKind::Ntc2Exit, 301, "4nt1"},  {k::ExitKind::Ntc2Exit, 325, "4nt25"},  {k::ExitKind::Ntc2Exit, 1000, nullptr},
        {k::ExitKind::Ntc2Exit, 1001, "1uc1"}, {k::ExitKind::Ntc2Exit, 1020, "1uc20"}, {k::ExitKind::Ntc2Exit, 1021, nullptr},
        {k::ExitKind::Ntc2Exit, 2001, "2uc1"}, {k::ExitKind::Ntc2Exit, 2020, "2uc20"}, {k::ExitKind::Ntc2Exit, -1, nullptr},
        {k::ExitKind::Ntc2Exit, INT32_MIN, nullptr}, {k::ExitKind::Ntc2Exit, INT32_MAX, nullptr},
    };
    for (const Case& c : cases) {
        auto key = k::exit_progress_key(c.exit, c.id);
        if (c.key) {
            ASSERT_TRUE(key) << c.id;
            EXPECT_EQ(*key, c.key);
        } else {
            // The streamed part is evaluated only when the check fails, so an empty optional is
            // not dereferenced here.
            EXPECT_FALSE(key) << c.id << " gave " << *key;
        }
    }
}

TEST(Keys, CampaignTableGatesAndColouring) {
    // Each campaign opens on the previous one's completion key.
    EXPECT_EQ(k::campaign(1)->opened_by, nullptr);
    for (int n = 2; n <= 6; ++n) EXPECT_STREQ(k::campaign(n)->opened_by, k::campaign(n - 1)->completion_key);
    EXPECT_STREQ(k::campaign(1)->menu_done_key, "24");
    EXPECT_EQ(*k::map_tile_gate_key(1, 2), "1");
    EXPECT_EQ(*k::map_tile_gate_key(1, 24), "23");
    // Campaign 1 has a key for level 26, but its map ends at tile 24, so tile 25 has no gate.
    EXPECT_FALSE(k::map_tile_gate_key(1, 25));
    EXPECT_FALSE(k::map_tile_gate_key(2, 1));
    EXPECT_EQ(*k::map_tile_gate_key(6, 20), "2uc19");

    auto c1 = k::colouring_keys(1);
    // "25" followed by "23" down to "1" makes 1 + 23 = 24 keys, highest level first.
    ASSERT_EQ(c1.size(), 24u);
    EXPECT_EQ(c1.front(), "25");
    EXPECT_EQ(c1[1], "23");  // "24" is never read by the map
    EXPECT_EQ(c1.back(), "1");
    auto c5 = k::colouring_keys(5);
    ASSERT_EQ(c5.size(), 20u);
    EXPECT_EQ(c5.front(), "1uc20");
    EXPECT_EQ(c5[1], "1uc19");
    EXPECT_EQ(c5.back(), "1uc1");
}

}  // namespace
