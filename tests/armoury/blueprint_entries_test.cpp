// SMG and armour shop entries: blueprint prices shared by both sides, armour paid in money and
// blueprints at once, the stale money state of armour entries and balances that do not parse.
#include <gtest/gtest.h>

#include "armoury/blueprint_entries.h"
#include "shop_fixture.h"

namespace {

using armoury::ArmourEntry;
using armoury::Rgb;
using armoury::SmgEntry;
using shop_test::Rig;
using shop_test::ShopTest;
namespace pal = armoury::palette;

// Checks how shop entries judge, paint and charge a purchase. The tables give each entry's class
// name, its ownership key and what it costs, and the place overloads build an entry with the scene
// objects it paints. A test fills the store, places entries, starts the scene, runs frames and
// presses, then compares the look, the stored values and the recorded order of writes. Placing has
// to come before start, and stock meant to be there at creation has to be stored by then too.
// Blueprints sit under the one key CHER, so a purchase at one entry changes what the others can
// afford.
struct Smg {
    const char* name;
    const char* owned;
    int32_t price;
};
const Smg kSmgs[] = {
    {"OTS02_BUY", "BG_OTS02", 20}, {"PP91_BUY", "BG_PP91", 50}, {"AEK919_BUY", "BG_AEK919", 75},
    {"PP1901_BUY", "BG_PP1901", 120}, {"MP5_Buy", "BG_MP5", 25}, {"P90_Buy", "BG_P90", 55},
    {"UMP9_Buy", "BG_UMP9", 80}, {"CX4_Buy", "BG_CX4", 125},
};

// An armour costs both stocks. The balance field names the text key its money comes from, MONEY
// for the first three rows and MONEY_NATO for the rest, while blueprints come from CHER.
struct Armour {
    const char* name;
    const char* owned;
    const char* balance;
    int32_t money;
    int32_t blueprints;
};
const Armour kArmours[] = {
    {"TT10_BUY", "BG_TT10", "MONEY", 30000, 30},         {"TT20_BUY", "BG_TT20", "MONEY", 50000, 60},
    {"XT3_BUY", "BG_XT3", "MONEY", 80000, 100},          {"SA2H_BUY", "BG_SA2H", "MONEY_NATO", 30000, 35},
    {"GA5H_BUY", "BG_GA5H", "MONEY_NATO", 50000, 60},    {"GA5EKZ_BUY", "BG_GA5EKZ", "MONEY_NATO", 80000, 110},
};

// Names match exactly, case included ("MP5_Buy" but "PP91_BUY"). An unknown name throws, so a
// misspelt test fails instead of running on a wrong row.
const Smg& smg(std::string_view n) {
    for (const Smg& s : kSmgs)
        if (n == s.name) return s;
    throw std::out_of_range("no SMG");
}
const Armour& armour(std::string_view n) {
    for (const Armour& a : kArmours)
        if (n == a.name) return a;
    throw std::out_of_range("no armour");
}

// An SMG entry with its scene objects (the owned label starts hidden).
struct PlacedSmg {
    SmgEntry* entry;
    engine::Ref<engine::GameObject> TXT, TXT2, BT, BR;
};
PlacedSmg place(Rig& rig, const Smg& s) {
    // Braces evaluate left to right, so this list must keep the member order of PlacedSmg: entry,
    // price, owned label, button, picture.
    PlacedSmg p{&rig.add<SmgEntry>(s.name), rig.text("price", true), rig.text("owned", false), rig.image("button"),
                rig.image("picture")};
    // The entry and the returned struct refer to the same objects, so a test sees exactly what the
    // entry paints.
    p.entry->TXT = p.TXT;
    p.entry->TXT2 = p.TXT2;
    p.entry->BT = p.BT;
    p.entry->BR = p.BR;
    return p;
}

struct PlacedArmour {
    ArmourEntry* entry;
    engine::Ref<engine::GameObject> TXT, TXT1, TXT2, BT, BR;
};
PlacedArmour place(Rig& rig, const Armour& a) {
    // The picture is a sprite here and an image for an SMG, which is why the armour look reads it
    // through sprite_colour.
    PlacedArmour p{&rig.add<ArmourEntry>(a.name), rig.text("money", true), rig.text("blueprints", true),
                   rig.text("owned", false), rig.image("button"), rig.sprite("picture")};
    p.entry->TXT = p.TXT;
    p.entry->TXT1 = p.TXT1;
    p.entry->TXT2 = p.TXT2;
    p.entry->BT = p.BT;
    p.entry->BR = p.BR;
    return p;
}

// The SMG's look: button, picture and price text, and which texts show.
void expect_smg_look(const PlacedSmg& p, bool owned, bool covers) {
    EXPECT_EQ(p.TXT->active_self(), !owned);
    EXPECT_EQ(p.TXT2->active_self(), owned);
    // The condition groups as (not owned and covers), so an owned entry's button is dead however
    // many blueprints are left.
    EXPECT_EQ(Rig::image_colour(p.BT), !owned && covers ? pal::kButtonLive : pal::kButtonDead);
    EXPECT_EQ(Rig::image_colour(p.BR), owned ? pal::kPictureOwned : pal::kPictureNotOwned);
    // The price text is hidden once owned, so its colour only matters before that.
    if (!owned) {
        EXPECT_EQ(Rig::text_colour(p.TXT), covers ? pal::kStockCovers : pal::kStockShort);
    }
}

// Each price text is judged by its own stock, while the button needs both. One unit of money short
// gives a short money text, a covered blueprint text and a dead button.
void expect_armour_look(const PlacedArmour& p, bool owned, bool money, bool blueprints) {
    EXPECT_EQ(p.TXT->active_self(), !owned);
    EXPECT_EQ(p.TXT1->active_self(), !owned);
    EXPECT_EQ(p.TXT2->active_self(), owned);
    EXPECT_EQ(Rig::sprite_colour(p.BR), owned ? pal::kPictureOwned : pal::kPictureNotOwned);
    EXPECT_EQ(Rig::image_colour(p.BT), !owned && money && blueprints ? pal::kButtonLive : pal::kButtonDead);
    if (!owned) {
        EXPECT_EQ(Rig::text_colour(p.TXT), money ? pal::kStockCovers : pal::kStockShort);
        EXPECT_EQ(Rig::text_colour(p.TXT1), blueprints ? pal::kStockCovers : pal::kStockShort);
    }
}

TEST(SmgEntries, EverySmgRefusesOneBlueprintShortAndBuysAtItsPrice) {
    for (const Smg& s : kSmgs) {
        // Both sides of the limit: 19 and 20 for OTS02, where 19 is refused and 20 buys and leaves
        // 0.
        for (int32_t count : {s.price - 1, s.price}) {
            SCOPED_TRACE(std::string(s.name) + " with " + std::to_string(count));
            // A fresh rig per case, so no ownership key or count carries over from the one before.
            Rig rig;
            rig.store->set_int("CHER", count);
            PlacedSmg p = place(rig, s);
            rig.start();
            // Starting the scene does not create the ownership key; the first press does.
            EXPECT_FALSE(rig.store->has(s.owned));
            rig.frames();
            const bool buys = count >= s.price;
            expect_smg_look(p, false, buys);
            rig.writes.clear();
            rig.press(*p.entry);
            std::vector<std::string> expected = {s.owned};  // 0 into the absent key, before the count
            // A purchase writes the ownership key twice, first 0 and then 1, and takes the
            // blueprints last.
            if (buys) expected = {s.owned, s.owned, "CHER"};
            EXPECT_EQ(rig.writes, expected);
            EXPECT_EQ(rig.store->get_int(s.owned), buys ? 1 : 0);
            EXPECT_EQ(rig.store->get_int("CHER"), buys ? 0 : count);
            expect_smg_look(p, buys, buys);
            rig.writes.clear();
            rig.press(*p.entry);  // once per visit, or still too few
            EXPECT_TRUE(rig.writes.empty());
        }
    }
}

TEST(ArmourEntries, EveryArmourNeedsBothPricesAndWritesBalanceOwnershipBlueprints) {
    struct Stock {
        int32_t money_short, blueprints_short;
    };
    for (const Armour& a : kArmours) {
        // Exact stock, then one short in money, then one short in blueprints. For TT10 that is
        // 30000/30, 29999/30 and 30000/29.
        for (Stock st : {Stock{0, 0}, {1, 0}, {0, 1}}) {
            SCOPED_TRACE(std::string(a.name) + " short " + std::to_string(st.money_short) + "/" +
                         std::to_string(st.blueprints_short));
            Rig rig;
            // Balances are stored as text, unlike the blueprint count, so the number is converted
            // before it goes in.
            const std::string balance = std::to_string(a.money - st.money_short);
            rig.store->set_string(a.balance, balance);
            rig.store->set_int("CHER", a.blueprints - st.blueprints_short);
            PlacedArmour p = place(rig, a);
            rig.start();
            rig.frames();
            const bool buys = st.money_short == 0 && st.blueprints_short == 0;
            expect_armour_look(p, false, st.money_short == 0, st.blueprints_short == 0);
            rig.writes.clear();
            rig.press(*p.entry);
            std::vector<std::string> expected = {a.owned};
            // The order on a purchase is ownership 0, money, ownership 1, blueprints. A refusal
            // gets no further than the first.
            if (buys) expected = {a.owned, a.balance, a.owned, "CHER"};
            EXPECT_EQ(rig.writes, expected);
            EXPECT_EQ(rig.store->get_string(a.balance), buys ? "0" : balance);
            EXPECT_EQ(rig.store->get_int("CHER"), buys ? 0 : a.blueprints - st.blueprints_short);
            EXPECT_EQ(rig.store->get_int(a.owned), buys ? 1 : 0);
            expect_armour_look(p, buys, st.money_short == 0, st.blueprints_short == 0);
        }
    }
}

TEST_F(ShopTest, BlueprintsSpentAtOneEntryShowAtEveryOtherInTheNextFrame) {
    store->set_int("CHER", 100);
    // Far above TT10's 30000, so only blueprints can change its look in this test.
    store->set_string("MONEY", "100000");
    PlacedSmg pp91 = place(*this, smg("PP91_BUY"));
    PlacedSmg mp5 = place(*this, smg("MP5_Buy"));
    PlacedSmg p90 = place(*this, smg("P90_Buy"));
    PlacedArmour tt10 = place(*this, armour("TT10_BUY"));
    start();
    frames();
    expect_smg_look(mp5, false, true);
    expect_smg_look(p90, false, true);
    expect_armour_look(tt10, false, true, true);
    press(*pp91.entry);  // 100 - 50 = 50 left, on both sides
    EXPECT_EQ(store->get_int("CHER"), 50);
    expect_smg_look(pp91, true, true);
    expect_smg_look(mp5, false, true);   // 25
    expect_smg_look(p90, false, false);  // 55
    expect_armour_look(tt10, false, true, true);  // 30
    press(*mp5.entry);
    expect_armour_look(tt10, false, true, false);  // 25 left of 30
}

TEST_F(ShopTest, AnArmourEntryPaintsMoneyFromItsLastReadUntilPressed) {
    store->set_string("MONEY", "80000");
    store->set_int("CHER", 200);
    PlacedArmour tt10 = place(*this, armour("TT10_BUY"));
    PlacedArmour tt20 = place(*this, armour("TT20_BUY"));
    start();
    press(*tt10.entry);
    // 80000 - 30000. TT20 still holds the 80000 it read itself.
    EXPECT_EQ(store->get_string("MONEY"), "50000");
    frames();
    expect_armour_look(tt20, false, true, true);  // 80000 read at creation
    // One below TT20's price, while the 80000 it remembers would cover it. The refusal shows that
    // a press decides on a fresh read.
    store->set_string("MONEY", "49999");
    press(*tt20.entry);  // refused, and the refusal re-read the balance
    EXPECT_EQ(tt20.entry->CASH, 49999);
    EXPECT_EQ(store->get_int("BG_TT20"), 0);
    expect_armour_look(tt20, false, false, true);
}

TEST_F(ShopTest, AnAbsentBalanceAtCreationLeavesTheArmourDeadForTheVisit) {
    store->set_int("CHER", 200);
    // XT3 is owned in the store, so CH still at 0 after start shows how far its creation got.
    store->set_int("BG_XT3", 1);
    PlacedArmour sa2h = place(*this, armour("SA2H_BUY"));
    PlacedArmour xt3 = place(*this, armour("XT3_BUY"));
    start();
    EXPECT_FALSE(sa2h.entry->WeBuy);
    EXPECT_EQ(xt3.entry->CH, 0);  // creation ended before the ownership read
    EXPECT_TRUE(logged("OperationError in SA2H_BUY.on_create: MONEY_NATO \"\" is not a decimal integer"));
    frames();
    expect_armour_look(sa2h, false, false, true);
    expect_armour_look(xt3, true, false, true);  // owned shows owned whatever the stocks
    // Now money and blueprints would both cover SA2H (30000 and 35), yet the press does nothing,
    // because WeBuy stayed false from creation.
    store->set_string("MONEY_NATO", "1000000");
    writes.clear();
    press(*sa2h.entry);
    EXPECT_EQ(writes, std::vector<std::string>{});
    EXPECT_EQ(sa2h.entry->CH, 0);
    EXPECT_FALSE(store->has("BG_SA2H"));  // it stops before creating the key
}

TEST_F(ShopTest, AnArmourBalanceThatDoesNotParseStopsBuyAtTheParse) {
    store->set_string("MONEY", "90000");
    store->set_int("CHER", 200);
    PlacedArmour xt3 = place(*this, armour("XT3_BUY"));
    start();
    EXPECT_EQ(xt3.entry->CASH, 90000);
    store->set_string("MONEY", "9e4");
    // Different from the 200 at creation, so B at 150 proves the press read the count again before
    // it failed.
    store->set_int("CHER", 150);
    press(*xt3.entry);
    // Up to the parse the press ran: fresh ownership, blueprints and text, the key created.
    EXPECT_TRUE(store->has("BG_XT3"));
    EXPECT_EQ(xt3.entry->B, 150);
    EXPECT_EQ(xt3.entry->A, "9e4");
    // The failed parse leaves the last good number in place, and WeBuy stays true, so a later
    // press can still buy.
    EXPECT_EQ(xt3.entry->CASH, 90000);
    EXPECT_TRUE(xt3.entry->WeBuy);
    EXPECT_EQ(store->get_string("MONEY"), "9e4");
    // Exactly XT3's price: the retry leaves "0" in money and 150 - 100 = 50 blueprints.
    store->set_string("MONEY", "80000");
    press(*xt3.entry);
    EXPECT_EQ(store->get_string("MONEY"), "0");
    EXPECT_EQ(store->get_int("CHER"), 50);
    EXPECT_EQ(store->get_int("BG_XT3"), 1);
}

}  // namespace
