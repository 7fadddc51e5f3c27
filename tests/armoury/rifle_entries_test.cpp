// Rifle shop entries: prices, prerequisites, one purchase per visit, stale displays and
// balances that do not parse.
#include <gtest/gtest.h>

#include "armoury/rifle_entries.h"
#include "shop_fixture.h"

namespace {

using armoury::RifleEntry;
using armoury::Rgb;
using shop_test::Rig;
using shop_test::ShopTest;
namespace pal = armoury::palette;

// Drives the shop's rifle entries through a real world and an in-memory store, and checks what
// they write, what they leave in the balance and what they paint. A table of expected prices and
// keys feeds a sweep over all the entries, and the later tests pick rows from it by name. The
// store is filled first, then the entry and its scene objects are wired, then the scene starts,
// because many entries read their prerequisite and balance once, at creation. A press runs through
// a queued call plus one frame, so results can be checked as soon as it returns. Painted colours
// and shown objects are reduced to one look, so tests compare states rather than colours. Bare
// rows have no look checked.
enum class Kind { Tree, ChainHead, Bare };

struct Entry {
    const char* name;
    const char* balance;
    const char* owned;
    int32_t price;
    const char* prerequisite;  // nullptr: none
    // In this table Tree rows are the ones with a prerequisite; ChainHead and Bare rows have none,
    // and differ in whether the sweep checks their look.
    Kind kind;
    bool key_at_creation;  // writes 0 into its absent ownership key when created (else at the first press)
    bool needs_more;       // buys only with a balance greater than the price
};

// The shop's price list, as the player is told it.
const Entry kEntries[] = {
    {"BUYAK47", "MONEY", "BG_AK47_1", 20000, nullptr, Kind::Bare, false, false},
    {"BUYAKM", "MONEY", "BG_AKM_2", 12000, nullptr, Kind::ChainHead, true, false},
    {"BUYAKS74", "MONEY", "BG_AKS74", 20000, "BG_AKM_2", Kind::Tree, true, false},
    {"BUYAEK971", "MONEY", "BG_AEK971", 30600, "BG_AKS74", Kind::Tree, true, false},
    {"BUYAN94", "MONEY", "BG_AN94", 42840, "BG_AEK971", Kind::Tree, true, false},
    {"BUYAK101", "MONEY", "BG_AK101", 59990, "BG_AN94", Kind::Tree, true, false},
    {"BUYAK103", "MONEY", "BG_AK103", 92900, "BG_AK101", Kind::Tree, true, false},
    {"BUYAK12", "MONEY", "BG_AK12", 144000, "BG_AK103", Kind::Tree, true, false},
    {"BUYASVAL", "MONEY", "BG_ASVAL", 148640, "BG_AK103", Kind::Tree, true, false},
    {"BUYAKS74U", "MONEY", "BG_AKS74U_1", 20000, nullptr, Kind::Bare, false, false},
    {"BUYOTS14", "MONEY", "BG_OTS14", 20000, nullptr, Kind::Bare, false, false},
    {"BUYVSK94", "MONEY", "BG_VSK94", 999999999, nullptr, Kind::Bare, true, true},
    {"BUYFN_FAL", "MONEY_NATO", "BG_FN_FAL_1", 8000, nullptr, Kind::Bare, false, false},
    {"BUYM16A1", "MONEY_NATO", "BG_M16A1", 11900, nullptr, Kind::ChainHead, false, false},
    {"BUYM16A3", "MONEY_NATO", "BG_M16A3", 20200, "BG_M16A1", Kind::Tree, true, false},
    {"BUYM16A4", "MONEY_NATO", "BG_M16A4", 32300, "BG_M16A3", Kind::Tree, true, false},
    {"BUYM4A1", "MONEY_NATO", "BG_M4A1", 45220, "BG_M16A4", Kind::Tree, true, false},
    {"BUYLR300", "MONEY_NATO", "BG_LR300", 63000, "BG_M4A1", Kind::Tree, true, false},
    {"BUYHK416", "MONEY_NATO", "BG_HK416", 94500, "BG_LR300", Kind::Tree, true, false},
    {"BUYFN_SCAR", "MONEY_NATO", "BG_FN_SCAR", 140000, "BG_HK416", Kind::Tree, true, false},
    {"BUYG36", "MONEY_NATO", "BG_G36", 101700, "BG_LR300", Kind::Tree, true, false},
    {"BUYXM8", "MONEY_NATO", "BG_XM8", 152000, "BG_G36", Kind::Tree, true, false},
    {"BUYFAMASF1", "MONEY_NATO", "BG_FAMASF1", 47000, "BG_M16A4", Kind::Tree, true, false},
    {"BUYAUG_A1", "MONEY_NATO", "BG_AUG_A1", 70500, "BG_FAMASF1", Kind::Tree, true, false},
    {"BUYL85", "MONEY_NATO", "BG_L85", 102000, "BG_AUG_A1", Kind::Tree, true, false},
    {"BUYFN_F2000", "MONEY_NATO", "BG_FN_F2000", 138000, "BG_L85", Kind::Tree, true, false},
};

// Compares by content, since a string_view is matched against the table's C string. The returned
// reference is into the static table, so it stays valid for the whole run.
const Entry& entry(std::string_view name) {
    for (const Entry& e : kEntries)
        if (name == e.name) return e;
    // A misspelt name ends the test here with an exception instead of testing a wrong row.
    throw std::out_of_range("no entry");
}

// An entry with its four scene objects; TXT1 and TXT2 start hidden, as the scene has them.
struct Placed {
    // Points at a component living in the rig's world, so a Placed must not outlive its Rig.
    RifleEntry* entry;
    engine::Ref<engine::GameObject> TXT, TXT1, TXT2, BT;
};

// Must be called before the scene starts: the component is attached but not yet created, so its
// four references are in place by the time its creation code and first frame run.
Placed place(Rig& rig, const Entry& e) {
    Placed p{&rig.add<RifleEntry>(e.name), rig.text("price", true), rig.text("owned", false), rig.text("locked", false),
             rig.image("button")};
    p.entry->TXT = p.TXT;
    p.entry->TXT1 = p.TXT1;
    p.entry->TXT2 = p.TXT2;
    p.entry->BT = p.BT;
    return p;
}

// Untouched also stands in for a mixed look, after that has been recorded as a failure.
enum class Look { TooExpensive, Affordable, Owned, Locked, Untouched };

// What the entry's objects show, or Untouched when nothing was painted.
Look look_of(const Placed& p) {
    Rgb bt = Rig::image_colour(p.BT);
    // Judged by the button alone: while it keeps the scene's colour, the texts are not looked at.
    if (bt == shop_test::kSceneColour) return Look::Untouched;
    // Tested ahead of ownership, so an entry showing its locked text counts as Locked whatever its
    // other texts show.
    if (p.TXT2->active_self()) return Look::Locked;
    if (!p.TXT->active_self() && p.TXT1->active_self()) return Look::Owned;
    Rgb txt = Rig::text_colour(p.TXT);
    // Button and price text must agree. A live button beside a short-of-stock text matches neither
    // line and falls through to the failure below.
    if (bt == pal::kButtonLive && txt == pal::kStockCovers) return Look::Affordable;
    if (bt == pal::kButtonDead && txt == pal::kStockShort) return Look::TooExpensive;
    // Records the failure without ending the test, so a value still has to be returned.
    ADD_FAILURE() << "a mixed look: button " << bt << " text " << txt;
    return Look::Untouched;
}

// Every entry, with its prerequisite owned, at one below its price and at its price.
TEST(RifleEntries, EveryEntryRefusesOneBelowItsPriceAndBuysAtIt) {
    for (const Entry& e : kEntries) {
        for (int32_t balance : {e.price - 1, e.price}) {
            SCOPED_TRACE(std::string(e.name) + " with " + std::to_string(balance));
            // A fresh world and store for each balance, so ownership or a spent visit cannot carry
            // over from the case before.
            Rig rig;
            const std::string stored = std::to_string(balance);
            rig.store->set_string(e.balance, stored);
            if (e.prerequisite) rig.store->set_int(e.prerequisite, 1);
            Placed p = place(rig, e);
            rig.start();
            // The setup never writes the ownership key, so its presence here can come only from
            // the entry's own creation.
            EXPECT_EQ(rig.store->has(e.owned), e.key_at_creation);
            rig.frames();
            // BUYVSK94 needs more than its price, so it refuses both balances here; its buying
            // side has a test of its own.
            const bool buys = e.needs_more ? balance > e.price : balance >= e.price;
            if (e.kind != Kind::Bare) { EXPECT_EQ(look_of(p), buys ? Look::Affordable : Look::TooExpensive); }
            if (e.kind != Kind::Bare) { EXPECT_FALSE(p.TXT1->active_self()); }  // the price states leave it

            // Drops what was recorded during setup and creation, leaving the press's writes alone
            // to compare.
            rig.writes.clear();
            rig.press(*p.entry);
            // The comparison covers order as well as content: the balance is written before the
            // ownership. BUYAK47 with 20000 gives BG_AK47_1, MONEY, BG_AK47_1, and with 19999 just
            // the first. BUYAKM, whose key exists already, gives MONEY, BG_AKM_2 with 12000 and
            // nothing with 11999.
            std::vector<std::string> expected;
            if (!e.key_at_creation) expected.push_back(e.owned);  // 0 into the absent key, first
            if (buys) {
                expected.push_back(e.balance);
                expected.push_back(e.owned);
            }
            EXPECT_EQ(rig.writes, expected);
            EXPECT_TRUE(rig.store->has(e.owned));
            // A purchase in this sweep happens at exactly the price, so what is left is zero; a
            // refusal must leave the stored text as it was.
            EXPECT_EQ(rig.store->get_string(e.balance), buys ? "0" : stored);
            EXPECT_EQ(rig.store->get_int(e.owned), buys ? 1 : 0);
            // WeBuy drops with a purchase and stays up after a refusal, so an entry that was too
            // expensive can still be pressed again.
            EXPECT_EQ(p.entry->WeBuy, !buys);
            if (e.kind != Kind::Bare && buys) { EXPECT_EQ(look_of(p), Look::Owned); }
        }
    }
}

TEST_F(ShopTest, Vsk94NeedsMoreThanItsPriceAndLeavesTheRest) {
    struct Case {
        const char* balance;
        const char* left;
        int32_t owned;
    };
    // The first element names Case so the list's type can be deduced; the rest can then be plain
    // braces. The last balance is the largest int32_t, and 2147483647 - 999999999 leaves
    // 1147483648.
    for (Case c : {Case{"999999999", "999999999", 0}, {"1000000000", "1", 1}, {"2147483647", "1147483648", 1}}) {
        // The fixture is itself a Rig, but an entry buys once per visit, so each case gets its own
        // world.
        Rig rig;
        rig.store->set_string("MONEY", c.balance);
        auto& vsk = rig.add<RifleEntry>("BUYVSK94");
        rig.start();
        rig.press(vsk);
        EXPECT_EQ(rig.store->get_string("MONEY"), c.left) << c.balance;
        EXPECT_EQ(rig.store->get_int("BG_VSK94"), c.owned) << c.balance;
    }
}

TEST_F(ShopTest, ASecondPressOnOneVisitPaysNothing) {
    store->set_string("MONEY", "100000");
    store->set_int("BG_AKS74", 1);
    store->set_int("BG_AK47_1", 1);  // a starter weapon owned from the first run
    Placed aek = place(*this, entry("BUYAEK971"));
    auto& lone = add<RifleEntry>("BUYAKS74U");
    auto& starter = add<RifleEntry>("BUYAK47");
    start();
    press(*aek.entry);
    press(*aek.entry);
    // 100000 - 30600 = 69400, taken once for two presses.
    EXPECT_EQ(store->get_string("MONEY"), "69400");
    press(lone);
    press(lone);
    // 69400 - 20000 = 49400: the second entry pays from what the first one left, again once.
    EXPECT_EQ(store->get_string("MONEY"), "49400");
    writes.clear();
    press(starter);
    // Its key was present before the start, so the press has no absent key to fill either.
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(store->get_int("BG_AK47_1"), 1);
}

TEST_F(ShopTest, APurchaseIsWrittenInOneFrameAndCommittedWithIt) {
    store->set_string("MONEY_NATO", "50000");
    store->set_int("BG_M16A3", 1);
    Placed m16a4 = place(*this, entry("BUYM16A4"));
    start();
    // Lets creation and the first paint finish before the listener goes in, so the frames recorded
    // belong to the press.
    frames();
    std::vector<uint64_t> write_frames;
    store->set_write_listener([&](std::string_view) { write_frames.push_back(world.frame_count()); });
    press(*m16a4.entry);
    // Fatal on purpose, as the next line indexes both elements. There are two because this entry's
    // key was already written at creation, leaving the balance and the ownership.
    ASSERT_EQ(write_frames.size(), 2u);
    EXPECT_EQ(write_frames[0], write_frames[1]);
    EXPECT_FALSE(store->has_pending());  // the frame's end committed both as one transaction
}

TEST_F(ShopTest, ATreeEntryStaysLockedUntilTheScreenIsLoadedAgain) {
    store->set_string("MONEY", "100000");
    store->set_int("BG_AKM_2", 1);
    Placed aks74 = place(*this, entry("BUYAKS74"));
    Placed aek = place(*this, entry("BUYAEK971"));
    start();
    frames();
    EXPECT_EQ(look_of(aek), Look::Locked);
    press(*aks74.entry);
    EXPECT_EQ(store->get_int("BG_AKS74"), 1);
    EXPECT_EQ(look_of(aks74), Look::Owned);
    // The purchase has just stored the prerequisite, yet this entry goes on using the value it
    // read at creation.
    EXPECT_EQ(look_of(aek), Look::Locked);
    press(*aek.entry);
    // 100000 - 20000 = 80000, so the press on the locked entry took nothing.
    EXPECT_EQ(store->get_string("MONEY"), "80000");
    EXPECT_EQ(store->get_int("BG_AEK971"), 0);

    Rig again;  // the armoury loaded again over the same store
    // A Rig has a store of its own, so the values the first visit ended with are put in by hand.
    again.store->set_string("MONEY", "80000");
    again.store->set_int("BG_AKS74", 1);
    Placed fresh = place(again, entry("BUYAEK971"));
    again.start();
    again.frames();
    EXPECT_EQ(look_of(fresh), Look::Affordable);
    again.press(*fresh.entry);
    EXPECT_EQ(again.store->get_int("BG_AEK971"), 1);
}

TEST_F(ShopTest, DisplaysJudgeByTheBalanceOfTheirLastReadUntilPressed) {
    store->set_string("MONEY", "150000");
    store->set_int("BG_AKM_2", 1);
    store->set_int("BG_AK103", 1);
    Placed aks74 = place(*this, entry("BUYAKS74"));
    Placed ak12 = place(*this, entry("BUYAK12"));
    start();
    press(*ak12.entry);
    // 150000 - 144000 = 6000, which no longer covers the 20000 of the other entry.
    EXPECT_EQ(store->get_string("MONEY"), "6000");
    frames();
    EXPECT_EQ(look_of(aks74), Look::Affordable);  // stale: the balance it read at creation
    press(*aks74.entry);                          // Buy reads afresh: nothing is overspent
    EXPECT_EQ(store->get_string("MONEY"), "6000");
    EXPECT_EQ(store->get_int("BG_AKS74"), 0);
    EXPECT_EQ(look_of(aks74), Look::TooExpensive);
}

TEST_F(ShopTest, TheNatoChainHeadFollowsItsBalanceEveryFrame) {
    store->set_string("MONEY", "11999");
    // Both balances start one below their entry's price, 12000 and 11900, and are later raised to
    // exactly that price.
    store->set_string("MONEY_NATO", "11899");
    Placed akm = place(*this, entry("BUYAKM"));
    Placed m16a1 = place(*this, entry("BUYM16A1"));
    start();
    frames();
    EXPECT_EQ(look_of(akm), Look::TooExpensive);
    EXPECT_EQ(look_of(m16a1), Look::TooExpensive);
    store->set_string("MONEY", "12000");
    store->set_string("MONEY_NATO", "11900");
    frames();
    EXPECT_EQ(look_of(akm), Look::TooExpensive);  // read at creation only
    EXPECT_EQ(look_of(m16a1), Look::Affordable);
    press(*m16a1.entry);
    EXPECT_EQ(store->get_string("MONEY_NATO"), "0");
    EXPECT_EQ(look_of(m16a1), Look::Owned);
}

TEST(RifleEntries, LooksFollowOwnershipAndPrerequisite) {
    struct Case {
        const char* entry;
        // Absent means the key is not written at all, which is kept apart from a stored 0.
        int32_t prerequisite;  // -1: absent
        int32_t owned;         // -1: absent
        Look look;
    };
    for (Case c : {Case{"BUYAEK971", 0, 1, Look::Locked},  // owned while its prerequisite is not
                   {"BUYAEK971", -1, -1, Look::Locked},
                   {"BUYAEK971", 1, 1, Look::Owned},
                   {"BUYAEK971", 2, 0, Look::Untouched},  // neither owned nor not: left as it was
                   {"BUYAEK971", 1, 2, Look::Untouched},
                   {"BUYAKM", -1, 1, Look::Owned},
                   {"BUYM16A1", -1, -1, Look::TooExpensive}}) {
        SCOPED_TRACE(std::string(c.entry) + " " + std::to_string(c.prerequisite) + " " + std::to_string(c.owned));
        Rig rig;
        const Entry& e = entry(c.entry);
        // Below the price of every entry listed, so one that is unlocked and not owned shows as
        // too expensive.
        rig.store->set_string(e.balance, "1000");
        if (e.prerequisite && c.prerequisite >= 0) rig.store->set_int(e.prerequisite, c.prerequisite);
        if (c.owned >= 0) rig.store->set_int(e.owned, c.owned);
        Placed p = place(rig, e);
        rig.start();
        rig.frames();
        EXPECT_EQ(look_of(p), c.look);
    }
}

TEST_F(ShopTest, AnAbsentBalanceAtCreationLeavesTheEntryDeadForTheVisit) {
    // With the prerequisite owned, the refusal below comes from the balance and not from a lock.
    store->set_int("BG_AKS74", 1);
    Placed aek = place(*this, entry("BUYAEK971"));
    Placed akm = place(*this, entry("BUYAKM"));
    start();
    // Up to the balance the creation ran: prerequisite read, absent keys created.
    EXPECT_EQ(aek.entry->w, 1);
    EXPECT_TRUE(store->has("BG_AEK971"));
    EXPECT_TRUE(store->has("BG_AKM_2"));
    EXPECT_FALSE(aek.entry->WeBuy);
    EXPECT_FALSE(akm.entry->WeBuy);
    EXPECT_TRUE(logged("OperationError in BUYAEK971.on_create: MONEY \"\" is not a decimal integer"));
    frames();
    EXPECT_EQ(look_of(aek), Look::TooExpensive);
    EXPECT_EQ(look_of(akm), Look::TooExpensive);
    store->set_string("MONEY", "1000000");
    writes.clear();
    press(*aek.entry);
    press(*akm.entry);
    // Even a balance covering both prices changes nothing, since WeBuy was left false; and with
    // both keys already created, the presses have nothing else to write.
    EXPECT_TRUE(writes.empty());
}

TEST_F(ShopTest, TheNatoChainHeadWithNoBalanceStaysReadyAndLogsOneFoldedLine) {
    Placed m16a1 = place(*this, entry("BUYM16A1"));
    start();
    // Unlike the two entries of the test before, this one gets through creation without needing a
    // balance.
    EXPECT_TRUE(m16a1.entry->WeBuy);
    frames(50);
    EXPECT_EQ(look_of(m16a1), Look::Untouched);  // nothing painted while the balance does not parse
    int lines = 0;
    for (const auto& e : world.log().entries())
        if (e.text.find("BUYM16A1.on_frame") != std::string::npos) {
            ++lines;
            // The repeats are counted on the entry itself, at least one for each of the 50 frames.
            EXPECT_GE(e.count, 50u);
        }
    EXPECT_EQ(lines, 1) << "a fault that recurs every frame stays one line";
    press(*m16a1.entry);  // stops at the parse, after creating its key
    EXPECT_TRUE(store->has("BG_M16A1"));
    EXPECT_EQ(store->get_int("BG_M16A1"), 0);
    EXPECT_TRUE(m16a1.entry->WeBuy);
    // Spaces around the number are accepted, and the remainder, 12000 - 11900, is written back
    // without them.
    store->set_string("MONEY_NATO", " 12000 ");
    press(*m16a1.entry);
    EXPECT_EQ(store->get_string("MONEY_NATO"), "100");
    EXPECT_EQ(store->get_int("BG_M16A1"), 1);
}

TEST_F(ShopTest, ABalanceThatDoesNotParseStopsBuyAtItsStepAndALaterPressTriesAgain) {
    store->set_string("MONEY", "%s%n 20000");  // data, never a format
    auto& lone = add<RifleEntry>("BUYAKS74U");
    start();
    press(lone);
    EXPECT_EQ(store->get_int("BG_AKS74U_1"), 0);
    EXPECT_TRUE(store->has("BG_AKS74U_1"));
    EXPECT_EQ(store->get_string("MONEY"), "%s%n 20000");
    // A holds the text as read, before parsing, so it is kept even though the parse fails.
    EXPECT_EQ(lone.A, "%s%n 20000");
    EXPECT_TRUE(lone.WeBuy);
    EXPECT_TRUE(logged("%s%n 20000"));
    // A leading plus sign parses, and WeBuy was still true, so this press completes the purchase
    // on the same visit.
    store->set_string("MONEY", "+20000");
    press(lone);
    EXPECT_EQ(store->get_string("MONEY"), "0");
    EXPECT_EQ(store->get_int("BG_AKS74U_1"), 1);
}

}  // namespace
