// The coin counters, the level tally and the count labels: what they show, and when.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/store/store.h"
#include "loot/counters.h"
#include "loot_fixture.h"

namespace {

using loot::CHER1;
using loot::MONEYN;
using loot::NT_MONEYN;

// Which texts of a side's counter carry the label, and the label.
template <class C>
struct Side {
    engine::Ref<engine::Text> C::*label;
    engine::Ref<engine::Text> C::*copy;
    const char* suffix;
};

class CountersTest : public loot_test::LootTest {
protected:
    template <class C>
    void counts_and_lags(const Side<C>& side);
};

template <class C>
void CountersTest::counts_and_lags(const Side<C>& side) {
    engine::World& world = this->world();
    C& counter = tagged<C>("counter", "GG");
    counter.MNN1 = 77;      // the scene's value: overwritten at creation
    counter.D = "scene";    // the scene's text: stands until the first refresh
    counter.MONEYtext = text("bare");
    counter.*side.label = text("label");
    counter.*side.copy = text("copy");
    world.start_scene();
    EXPECT_EQ(counter.MNN1, 0);
    EXPECT_EQ(counter.D, "scene");

    world.frame(engine::World::kFixedStep);
    EXPECT_EQ(counter.D, "0");
    EXPECT_EQ(counter.MONEYtext->text, "0");
    EXPECT_EQ((counter.*side.label)->text, std::string("0") + side.suffix);
    EXPECT_EQ((counter.*side.copy)->text, std::string("0") + side.suffix);

    counter.MNN1 += 25 + 100 + 500;
    EXPECT_EQ(counter.D, "0");  // coins since the last refresh are not in the text yet
    world.frame(engine::World::kFixedStep);
    EXPECT_EQ(counter.D, "625");
    EXPECT_EQ((counter.*side.label)->text, std::string("625") + side.suffix);
    EXPECT_EQ((counter.*side.copy)->text, std::string("625") + side.suffix);
}

TEST_F(CountersTest, UssrCounterStartsAtZeroAndShowsCoinsAtTheNextRefresh) {
    counts_and_lags<MONEYN>({&MONEYN::T, &MONEYN::TD, " ICOINS"});
}

TEST_F(CountersTest, NatoCounterStartsAtZeroAndShowsCoinsAtTheNextRefresh) {
    counts_and_lags<NT_MONEYN>({&NT_MONEYN::NT, &NT_MONEYN::NTD, " NTBUCKS"});
}

TEST_F(CountersTest, MissingTextsStopTheRefreshAfterTheTextBanksRead) {
    MONEYN& coins = tagged<MONEYN>("coins", "GG");
    coins.T = text("label");  // no MONEYtext: the refresh stops before T
    loot::boost_now& tally = tagged<loot::boost_now>("tally", "GG_BOOST");
    tally.ch_now = 3;
    tally.bpr_now = 5;
    tally.text_bpr = text("blueprints");  // no text_bst: text_bpr stays as it was
    tally.text_bpr->text = "before";
    world().start_scene();
    coins.MNN1 = 50;
    frames(1);
    EXPECT_EQ(coins.D, "50");
    EXPECT_EQ(coins.T->text, "");
    EXPECT_EQ(tally.ch_string, "3");
    EXPECT_EQ(tally.bpr_string, "5");
    EXPECT_EQ(tally.text_bpr->text, "before");
    EXPECT_TRUE(world().log().contains("MONEYN.on_frame"));
    EXPECT_TRUE(world().log().contains("boost_now.on_frame"));
}

TEST_F(CountersTest, TallyStartsFromTheSceneAndShowsBoostsAndBlueprints) {
    loot::boost_now& tally = tagged<loot::boost_now>("tally", "GG_BOOST");
    tally.ch_now = 2;  // the scene's value stands: the tally has no creation step
    tally.text_bst = text("boosts");
    tally.text_bpr = text("blueprints");
    world().start_scene();
    frames(1);
    EXPECT_EQ(tally.text_bst->text, "2 BOOSTS");
    EXPECT_EQ(tally.text_bpr->text, "0 BLUEPRINTS");
    tally.ch_now += 1;
    tally.bpr_now += 5;
    frames(1);
    EXPECT_EQ(tally.text_bst->text, "3 BOOSTS");
    EXPECT_EQ(tally.text_bpr->text, "5 BLUEPRINTS");
}

TEST_F(CountersTest, InactiveCounterIsNeitherRefreshedNorFoundByItsTag) {
    MONEYN& coins = tagged<MONEYN>("coins", "GG");
    coins.MONEYtext = text("bare");
    coins.T = text("label");
    coins.TD = text("copy");
    world().start_scene();
    frames(1);
    coins.game_object().set_active(false);
    coins.MNN1 = 100;
    frames(2);
    EXPECT_EQ(coins.D, "0");
    EXPECT_FALSE(world().find_with_tag("GG").valid());
}

TEST_F(CountersTest, LabelsMirrorTheStoredCounts) {
    auto& aid = world().create_object("aid").add_component<loot::aidin>();
    aid.text1 = text("aid_text");
    auto& bandages = world().create_object("bandages").add_component<loot::bintsin>();
    bandages.text1 = text("bandage_text");
    CHER1* blueprints[2];
    for (auto*& b : blueprints) {
        b = &world().create_object("blueprints").add_component<CHER1>();
        b->MONEYtext = text("blueprint_text");
    }
    store().set_int("BINTS", 4);
    store().set_int("CHER", 10);
    world().start_scene();
    frames(1);
    EXPECT_EQ(aid.text1->text, ": 0");  // an absent key reads 0
    EXPECT_EQ(aid.CH1, ": 0");
    EXPECT_EQ(bandages.text1->text, ": 4");
    EXPECT_EQ(bandages.CH, 4);
    for (auto* b : blueprints) {
        EXPECT_EQ(b->MONEYtext->text, "10");
        EXPECT_EQ(b->ch, 10);
    }
    EXPECT_EQ(CHER1::D, "10");

    // A change shows at the next refresh: the physics step for aid kits, the frame for
    // blueprints, so a frame without a physics step shows only the blueprints.
    store().set_int("AID", 2);
    store().set_int("CHER", 7);
    world().frame(0);
    EXPECT_EQ(aid.text1->text, ": 0");
    EXPECT_EQ(blueprints[1]->MONEYtext->text, "7");
    EXPECT_EQ(CHER1::D, "7");
    frames(1);
    EXPECT_EQ(aid.text1->text, ": 2");
}

}  // namespace
