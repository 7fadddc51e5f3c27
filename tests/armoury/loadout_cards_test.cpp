// The loadout cards: what each shows from the store every frame (not owned, available, chosen,
// with grey or black pictures), and what its select button writes and when it refuses.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "armoury/loadout_cards.h"
#include "armoury_fixture.h"
#include "campaign/first_run.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace {

using engine::Color;

// Drives loadout cards through the engine registry by class name and checks what they show and
// what their buttons write. The fixture's card() builds a card's objects and files them in cards_;
// first_run() fills the store, start() runs the scene and one frame, choose() clicks, and look()
// turns colours and label into one state. Cards paint on frames, so after a store change or a
// click a test runs another frame before it looks. The colour here matches none that look() knows,
// so a part still wearing it was never painted.
const Color kSceneColour{0.5f, 0.25f, 0.75f, 1.0f};

// Grey and Black are not-owned states told apart by the picture; NotOwned is for cards that have
// no picture. Other covers any mix that fits none of these, such as a card that was never painted.
enum class Look { Chosen, Available, NotOwned, Grey, Black, Other };

// Gives words for test output, so a failed look reads "available" and not a number.
const char* to_string(Look l) {
    switch (l) {
        case Look::Chosen: return "chosen";
        case Look::Available: return "available";
        case Look::NotOwned: return "not owned";
        case Look::Grey: return "not owned, grey picture";
        case Look::Black: return "not owned, black picture";
        // Leaves the switch for the return below, which also catches a value outside the enum.
        case Look::Other: break;
    }
    return "other";
}

// Every card class with a display, USSR side, NATO side, armours.
const std::vector<std::string> kDisplayCards = {
    "SET_AS_MAIN_GUN_AK47", "SET_AS_MAIN_GUN_AK103", "SET_AS_MAIN_GUN_AKS74", "SET_AS_MAIN_GUN_AKM",
    "SET_AS_MAIN_GUN_AEK971", "SET_AS_MAIN_GUN_AN94", "SET_AS_MAIN_GUN_AK101", "SET_AS_MAIN_GUN_ASVAL",
    "SET_AS_MAIN_GUN_AK12", "ots02", "pp91", "aek919", "pp1901", "col_VSK96", "col_ots141", "col_rpkm",
    "SET_AS_MAIN_GUN_FN_FAL", "SET_AS_MAIN_GUN_M16A1", "SET_AS_MAIN_GUN_M16A3", "SET_AS_MAIN_GUN_M16A4",
    "SET_AS_MAIN_GUN_M4A1", "SET_AS_MAIN_GUN_LR300", "SET_AS_MAIN_GUN_HK416", "SET_AS_MAIN_GUN_FN_SCAR",
    "SET_AS_MAIN_GUN_FAMASF1", "SET_AS_MAIN_GUN_L85", "SET_AS_MAIN_GUN_FN_F2000", "SET_AS_MAIN_GUN_AUG_A1",
    "SET_AS_MAIN_GUN_G36", "SET_AS_MAIN_GUN_XM8", "mp5", "p90", "ump9", "cx4", "col_mcpx", "col_sg552", "col_srr",
    "TT10_SET", "B5_SET", "TT20_SET", "XT3_SET", "col_ekz10", "SA2_SET", "SA2H_SET", "GA5H_SET", "GA5EKZ_SET",
    "col_cea3"};
// Kept apart from the display cards because look() reads a label, which a card without a display
// does not have. They can be pressed, but expect_looks passes them by.
const std::vector<std::string> kButtonOnlyCards = {"SET_AS_MAIN_GUN_AKS74U", "SET_AS_MAIN_GUN_OTS14GROZA",
                                                   "SET_AS_MAIN_GUN_VSK94"};

class LoadoutCardsTest : public armoury_test::ArmouryTest {
protected:
    // Plain pointers to objects that live in the world. They are dead once the world is cleared,
    // so cards_ has to be emptied at the same time.
    struct Card {
        engine::GameObject* root{};
        engine::GameObject* button{};
        engine::GameObject* picture{};  // nullptr: the card shows none
        engine::GameObject* label{};
        engine::Component* behaviour{};
    };

    // A card as the armoury scene lays it out: the card object, its select button (a UI image
    // and a button bound to the card's select operation), its picture and its chosen label.
    Card& card(const std::string& cls) {
        Card c;
        c.root = &object(cls);
        c.behaviour = &add(*c.root, cls);
        const engine::ClassInfo* info = engine::Registry::global().of(*c.behaviour);
        // The sbt field decides which set of names applies: sbt, sp, stxt and Set, or BT, SPRT,
        // TXT and SET_AS_MAIN_WP_GUN. The col_ prefix would not do, since the armours col_ekz10
        // and col_cea3 carry it but select through SET_AS_MAIN_WP_GUN.
        const bool special = info->field("sbt") != nullptr;
        c.button = &object(cls + "_button");
        c.button->add_component<engine::Image>().color = kSceneColour;
        // The binding is aimed at the card object, where the behaviour sits, so a click on the
        // separate button object runs this card's operation.
        bind_button(*c.button, cls, special ? "Set" : "SET_AS_MAIN_WP_GUN").bindings[0].target = c.root->ref();
        // References are set only where the class declares the field, so the same builder serves
        // cards with fewer parts. A part without a field stays nullptr in Card.
        if (info->field(special ? "sbt" : "BT")) set_ref(*c.behaviour, special ? "sbt" : "BT", *c.button);
        if (info->field(special ? "sp" : "SPRT")) {
            c.picture = &object(cls + "_picture");
            // The catalogue row says whether this card's picture is a sprite or an image;
            // picture_colour() later accepts either.
            if (armoury::card_row(cls).picture == armoury::Picture::Sprite)
                c.picture->add_component<engine::SpriteRenderer>().color = kSceneColour;
            else
                c.picture->add_component<engine::Image>().color = kSceneColour;
            set_ref(*c.behaviour, special ? "sp" : "SPRT", *c.picture);
        }
        if (info->field(special ? "stxt" : "TXT")) {
            // Created hidden, so a visible label means the display switched it on.
            c.label = &object(cls + "_label", false);
            c.label->add_component<engine::Text>().text = "SELECTED";
            set_ref(*c.behaviour, special ? "stxt" : "TXT", *c.label);
        }
        // Stores a copy and returns the one in the map. References into a std::map survive later
        // insertions, so a test may hold one card while it builds the next. Building the same
        // class again replaces the entry.
        cards_[cls] = c;
        return cards_[cls];
    }
    void all_cards() {
        for (const auto& cls : kDisplayCards) card(cls);
        for (const auto& cls : kButtonOnlyCards) card(cls);
    }
    // Writes the defaults straight into the store, as text or number as each row says. It
    // overwrites what is there, so a test sets its own keys after this call.
    void first_run() {
        for (const auto& d : campaign::kFirstRunDefaults) {
            if (d.is_text) store().set_string(d.key, d.text);
            else store().set_int(d.key, d.number);
        }
    }
    // The one frame lets the cards paint, so looks can be checked right after this returns.
    void start() {
        world().start_scene();
        frames(1);
    }
    // Only clicks; the store is up to date at once, but the cards show it after the next frame. A
    // name that was never built throws.
    void choose(const std::string& cls) { click(*cards_.at(cls).button); }

    // Tries the sprite first and falls back to the image. The card must have a picture, so callers
    // check for nullptr or use a card known to have one.
    Color picture_colour(const Card& c) const {
        if (auto s = c.picture->get_component<engine::SpriteRenderer>(); s.valid()) return s->color;
        return c.picture->get_component<engine::Image>()->color;
    }
    // Chosen and not owned share the button colour 89, 27, 25, and only the label tells them
    // apart. Available has its own button colour, 124, 36, 33.
    Look look(const std::string& cls) const {
        const Card& c = cards_.at(cls);
        const Color button = c.button->get_component<engine::Image>()->color;
        const bool label = c.label->active_self();
        // Decided before the picture is read, so a chosen card whose rifle is not owned still
        // counts as Chosen. Tests that care about that picture check it separately.
        if (button == Color::from_bytes(89, 27, 25) && label) return Look::Chosen;
        const std::optional<Color> pic = c.picture ? std::optional(picture_colour(c)) : std::nullopt;
        // A card without a picture passes on button and label alone; one with a picture must also
        // show it white.
        if (button == Color::from_bytes(124, 36, 33) && !label && (!pic || *pic == Color::from_bytes(255, 255, 255)))
            return Look::Available;
        if (button == Color::from_bytes(89, 27, 25) && !label) {
            if (!pic) return Look::NotOwned;
            if (*pic == Color::from_bytes(164, 164, 164)) return Look::Grey;
            if (*pic == Color::from_bytes(0, 0, 0)) return Look::Black;
        }
        return Look::Other;
    }
    // Every display card's look, checked against `want` (cards not named there: `otherwise`).
    void expect_looks(const std::map<std::string, Look>& want, Look otherwise) {
        for (const auto& cls : kDisplayCards) {
            // Cards a test did not build are skipped, since look() would throw on them.
            if (!cards_.count(cls)) continue;
            auto it = want.find(cls);
            Look expected = it == want.end() ? otherwise : it->second;
            // One side is a std::string, so the texts are compared and not the addresses of two
            // literals.
            EXPECT_EQ(to_string(look(cls)), std::string(to_string(expected))) << cls;
        }
    }

    std::map<std::string, Card> cards_;
};

// What the cards show once the first-run defaults are in and nothing is bought.
const std::map<std::string, Look> kFirstRunLooks = {
    {"SET_AS_MAIN_GUN_AK47", Look::Chosen},      {"SET_AS_MAIN_GUN_FN_FAL", Look::Chosen},
    {"B5_SET", Look::Chosen},
    {"SET_AS_MAIN_GUN_AKM", Look::Grey},         {"ots02", Look::Grey}, {"pp91", Look::Grey},
    {"aek919", Look::Grey}, {"pp1901", Look::Grey}, {"SET_AS_MAIN_GUN_M16A1", Look::Grey},
    {"mp5", Look::Grey}, {"p90", Look::Grey}, {"ump9", Look::Grey}, {"cx4", Look::Grey},
    {"col_VSK96", Look::Available}, {"col_ots141", Look::Available}, {"col_rpkm", Look::Available},
    {"col_mcpx", Look::Available}, {"col_sg552", Look::Available}, {"col_srr", Look::Available},
    {"SA2_SET", Look::Available}, {"col_ekz10", Look::Available}, {"col_cea3", Look::Available},
    {"TT10_SET", Look::NotOwned}, {"TT20_SET", Look::NotOwned}, {"XT3_SET", Look::NotOwned},
    {"SA2H_SET", Look::NotOwned}, {"GA5H_SET", Look::NotOwned}, {"GA5EKZ_SET", Look::NotOwned},
};

TEST_F(LoadoutCardsTest, FirstRunShowsStartersChosenAndEverythingElseByWhatItTakes) {
    all_cards();
    first_run();
    start();
    expect_looks(kFirstRunLooks, Look::Black);  // every tree rifle: no prerequisite owned yet

    // Nothing bought: the unowned cards' buttons do nothing.
    for (const char* cls : {"SET_AS_MAIN_GUN_AKM", "SET_AS_MAIN_GUN_AKS74", "ots02", "SET_AS_MAIN_GUN_M16A1",
                            "TT10_SET", "GA5EKZ_SET", "SET_AS_MAIN_GUN_AKS74U", "SET_AS_MAIN_GUN_VSK94"})
        choose(cls);
    // The ids of the three starters, AK47, FN_FAL and B5, so none of the presses above got
    // through.
    EXPECT_EQ(store().get_int("SETTED_WP_GUN"), 1);
    EXPECT_EQ(store().get_int("SETTED_NATO_GUN"), 1);
    EXPECT_EQ(store().get_int("SETTED_ARMOR"), 3);
    expect_looks(kFirstRunLooks, Look::Black);
}

TEST_F(LoadoutCardsTest, BuyingAkmMakesItsCardAvailableAndTheNextPictureGrey) {
    all_cards();
    first_run();
    start();
    store().set_int("BG_AKM_2", 1);  // as the shop's purchase writes it
    // The display notices the purchase on this frame; nothing tells the card directly.
    frames(1);
    EXPECT_EQ(look("SET_AS_MAIN_GUN_AKM"), Look::Available);
    EXPECT_EQ(look("SET_AS_MAIN_GUN_AKS74"), Look::Grey);
    // Still black, because its own prerequisite, AKS74, is not owned. Buying one rifle turns only
    // the next picture grey.
    EXPECT_EQ(look("SET_AS_MAIN_GUN_AEK971"), Look::Black);

    choose("SET_AS_MAIN_GUN_AKS74");  // its prerequisite is owned, the rifle is not
    EXPECT_EQ(store().get_int("SETTED_WP_GUN"), 1);

    choose("SET_AS_MAIN_GUN_AKM");
    // AKM's id. AK47 loses its chosen look below because the side has a single key holding one id.
    EXPECT_EQ(store().get_int("SETTED_WP_GUN"), 7);
    frames(1);
    EXPECT_EQ(look("SET_AS_MAIN_GUN_AKM"), Look::Chosen);
    EXPECT_EQ(look("SET_AS_MAIN_GUN_AK47"), Look::Available);
    EXPECT_EQ(look("SET_AS_MAIN_GUN_FN_FAL"), Look::Chosen);  // the other side is untouched
}

TEST_F(LoadoutCardsTest, VskNinetyFourChoosesElevenWhichShowsOnTheAsvalCard) {
    all_cards();
    first_run();
    start();
    // Set after start, with no frame before the press: the button reads ownership from the store
    // when it is pressed.
    store().set_int("BG_VSK94", 1);
    choose("SET_AS_MAIN_GUN_VSK94");
    EXPECT_EQ(store().get_int("SETTED_WP_GUN"), 11);
    frames(1);
    // ASVAL itself is not owned: its button and label show chosen, its picture not owned.
    EXPECT_EQ(look("SET_AS_MAIN_GUN_ASVAL"), Look::Chosen);
    // look() stops at Chosen without reading the picture, so the black is checked here on its own.
    EXPECT_EQ(picture_colour(cards_.at("SET_AS_MAIN_GUN_ASVAL")), Color::from_bytes(0, 0, 0));
    // AK103 comes before ASVAL in the tree, so owning it turns ASVAL's picture from black to grey
    // even while the card shows chosen.
    store().set_int("BG_AK103", 1);
    frames(1);
    EXPECT_EQ(picture_colour(cards_.at("SET_AS_MAIN_GUN_ASVAL")), Color::from_bytes(164, 164, 164));
    std::map<std::string, Look> want = kFirstRunLooks;
    want["SET_AS_MAIN_GUN_AK47"] = Look::Available;
    want["SET_AS_MAIN_GUN_ASVAL"] = Look::Chosen;
    want["SET_AS_MAIN_GUN_AK12"] = Look::Grey;  // AK103 is owned now
    want["SET_AS_MAIN_GUN_AK103"] = Look::Available;
    expect_looks(want, Look::Black);
}

TEST_F(LoadoutCardsTest, LoneRiflesWithoutADisplayLeaveNoCardChosen) {
    for (const char* cls : {"SET_AS_MAIN_GUN_AKS74U", "SET_AS_MAIN_GUN_OTS14GROZA"}) {
        SCOPED_TRACE(cls);
        all_cards();
        first_run();
        // Has to follow first_run(), which could otherwise write its default over the ownership
        // just given.
        store().set_int(cls == std::string("SET_AS_MAIN_GUN_AKS74U") ? "BG_AKS74U_1" : "BG_OTS14", 1);
        start();
        choose(cls);
        frames(1);
        std::map<std::string, Look> want = kFirstRunLooks;
        // Ids 3 and 5 belong to no display card, so AK47 stops being chosen and no card on its
        // side takes over. FN_FAL and B5 keep their looks through their own keys.
        want["SET_AS_MAIN_GUN_AK47"] = Look::Available;
        expect_looks(want, Look::Black);
        EXPECT_EQ(store().get_int("SETTED_WP_GUN"), cls == std::string("SET_AS_MAIN_GUN_AKS74U") ? 3 : 5);
        // World and map are emptied together, since cards_ points at objects of the old world. The
        // next pass builds its cards anew, and first_run() puts the starter selection back.
        world().clear();
        cards_.clear();
    }
}

TEST_F(LoadoutCardsTest, OwnershipValueOtherThanZeroOrOneLeavesTheCardAsItWasAndStillSelects) {
    card("SET_AS_MAIN_GUN_AEK971");
    card("TT20_SET");
    card("SET_AS_MAIN_GUN_AK47");
    // The starter ids are stored so that neither card under test begins as chosen, which would
    // paint it.
    store().set_int("SETTED_WP_GUN", 1);
    store().set_int("SETTED_ARMOR", 3);
    // With 2 stored the display neither treats the card as owned nor as not owned, so it paints
    // nothing, while the select button still accepts it.
    store().set_int("BG_AEK971", 2);
    store().set_int("BG_TT20", 2);
    start();
    // Never painted: the scene's colours stand.
    for (const char* cls : {"SET_AS_MAIN_GUN_AEK971", "TT20_SET"}) {
        EXPECT_EQ(cards_.at(cls).button->get_component<engine::Image>()->color, kSceneColour) << cls;
        EXPECT_EQ(look(cls), Look::Other) << cls;
    }
    EXPECT_EQ(picture_colour(cards_.at("SET_AS_MAIN_GUN_AEK971")), kSceneColour);
    choose("SET_AS_MAIN_GUN_AEK971");
    choose("TT20_SET");
    // The ids of AEK971 and TT20: both presses went through with an ownership value of 2.
    EXPECT_EQ(store().get_int("SETTED_WP_GUN"), 8);
    EXPECT_EQ(store().get_int("SETTED_ARMOR"), 4);
    frames(1);
    // Chosen from here on; an owned card's picture is not painted while chosen.
    EXPECT_EQ(look("SET_AS_MAIN_GUN_AEK971"), Look::Chosen);
    EXPECT_EQ(picture_colour(cards_.at("SET_AS_MAIN_GUN_AEK971")), kSceneColour);
    EXPECT_EQ(look("SET_AS_MAIN_GUN_AK47"), Look::Available);
}

TEST_F(LoadoutCardsTest, ArmourCardsChooseTheOneArmourSlot) {
    all_cards();
    first_run();
    start();
    choose("SA2_SET");
    EXPECT_EQ(store().get_int("SETTED_ARMOR"), 7);
    frames(1);
    EXPECT_EQ(look("SA2_SET"), Look::Chosen);
    // Armour has one key for both sides, so choosing SA2 takes the chosen look from B5.
    EXPECT_EQ(look("B5_SET"), Look::Available);
    choose("SA2_SET");  // twice: the same id again, nothing else changes
    EXPECT_EQ(store().get_int("SETTED_ARMOR"), 7);

    // An armour chosen while its key reads 0 shows chosen, and its card still refuses presses.
    store().set_int("SETTED_ARMOR", 8);
    frames(1);
    EXPECT_EQ(look("SA2H_SET"), Look::Chosen);
    EXPECT_EQ(look("SA2_SET"), Look::Available);
    choose("TT10_SET");
    // TT10's key still reads 0, so the press leaves the 8 that was put there by hand.
    EXPECT_EQ(store().get_int("SETTED_ARMOR"), 8);

    store().set_int("BG_TT10", 1);
    frames(1);
    EXPECT_EQ(look("TT10_SET"), Look::Available);
    choose("TT10_SET");
    EXPECT_EQ(store().get_int("SETTED_ARMOR"), 1);
}

TEST_F(LoadoutCardsTest, AbsentSelectionKeysLeaveEveryCardUnchosen) {
    all_cards();
    store().set_int("BG_AK47_1", 1);
    store().set_int("BG_TT10", 1);
    start();
    // Starts from the first-run table even though first_run() was not called. M16A1 is expected
    // grey here although FN_FAL's key is absent.
    std::map<std::string, Look> want = kFirstRunLooks;
    for (const char* cls : {"SET_AS_MAIN_GUN_AK47", "SET_AS_MAIN_GUN_FN_FAL", "B5_SET", "TT10_SET"})
        want[cls] = Look::Available;  // a starter card reads no key: FN_FAL shows available too
    expect_looks(want, Look::Black);
    choose("SET_AS_MAIN_GUN_FN_FAL");  // but its button still tests the key, which is absent
    // A refused press must not create the key either, not even with a zero in it.
    EXPECT_FALSE(store().has("SETTED_NATO_GUN"));
}

TEST_F(LoadoutCardsTest, SpecialWeaponCardsWriteOnlyTheirOwnSidesKey) {
    all_cards();
    first_run();
    start();
    choose("col_ots141");
    EXPECT_EQ(store().get_int("SETTED_WP_GUN"), 19);
    EXPECT_EQ(store().get_int("SETTED_NATO_GUN"), 1);
    frames(1);
    EXPECT_EQ(look("col_ots141"), Look::Chosen);
    // The number 19 belongs to col_ots141 on one side and col_mcpx on the other. Each card looks
    // only at its own side's key, so this one is not chosen yet.
    EXPECT_EQ(look("col_mcpx"), Look::Available);
    EXPECT_EQ(picture_colour(cards_.at("col_ots141")), Color::from_bytes(255, 255, 255));

    choose("col_mcpx");
    EXPECT_EQ(store().get_int("SETTED_NATO_GUN"), 19);
    choose("col_VSK96");
    EXPECT_EQ(store().get_int("SETTED_WP_GUN"), 18);
    // Still 19 from col_mcpx, because col_VSK96 wrote 18 to the other side's key. One special
    // weapon per side can thus be chosen at once.
    EXPECT_EQ(store().get_int("SETTED_NATO_GUN"), 19);
    frames(1);
    EXPECT_EQ(look("col_ots141"), Look::Available);
    EXPECT_EQ(look("col_mcpx"), Look::Chosen);
    EXPECT_EQ(look("col_VSK96"), Look::Chosen);
}

// The id each card writes: the level code reads these numbers, so they are fixed for good.
TEST_F(LoadoutCardsTest, EachCardWritesItsItemsIdIntoItsOwnListsKey) {
    // One row per card: the key its button must write and the number it must put there.
    struct Want {
        const char* cls;
        const char* key;
        int32_t id;
    };
    const Want table[] = {
        {"SET_AS_MAIN_GUN_AK47", "SETTED_WP_GUN", 1}, {"SET_AS_MAIN_GUN_AK103", "SETTED_WP_GUN", 2},
        {"SET_AS_MAIN_GUN_AKS74U", "SETTED_WP_GUN", 3}, {"SET_AS_MAIN_GUN_OTS14GROZA", "SETTED_WP_GUN", 5},
        {"SET_AS_MAIN_GUN_AKS74", "SETTED_WP_GUN", 6}, {"SET_AS_MAIN_GUN_AKM", "SETTED_WP_GUN", 7},
        {"SET_AS_MAIN_GUN_AEK971", "SETTED_WP_GUN", 8}, {"SET_AS_MAIN_GUN_AN94", "SETTED_WP_GUN", 9},
        {"SET_AS_MAIN_GUN_AK101", "SETTED_WP_GUN", 10}, {"SET_AS_MAIN_GUN_ASVAL", "SETTED_WP_GUN", 11},
        {"SET_AS_MAIN_GUN_VSK94", "SETTED_WP_GUN", 11}, {"SET_AS_MAIN_GUN_AK12", "SETTED_WP_GUN", 12},
        {"ots02", "SETTED_WP_GUN", 14}, {"pp91", "SETTED_WP_GUN", 15}, {"aek919", "SETTED_WP_GUN", 16},
        {"pp1901", "SETTED_WP_GUN", 17}, {"col_VSK96", "SETTED_WP_GUN", 18}, {"col_ots141", "SETTED_WP_GUN", 19},
        {"col_rpkm", "SETTED_WP_GUN", 20},
        {"SET_AS_MAIN_GUN_FN_FAL", "SETTED_NATO_GUN", 1}, {"SET_AS_MAIN_GUN_M16A1", "SETTED_NATO_GUN", 2},
        {"SET_AS_MAIN_GUN_M16A3", "SETTED_NATO_GUN", 3}, {"SET_AS_MAIN_GUN_M16A4", "SETTED_NATO_GUN", 4},
        {"SET_AS_MAIN_GUN_M4A1", "SETTED_NATO_GUN", 5}, {"SET_AS_MAIN_GUN_LR300", "SETTED_NATO_GUN", 6},
        {"SET_AS_MAIN_GUN_HK416", "SETTED_NATO_GUN", 7}, {"SET_AS_MAIN_GUN_FN_SCAR", "SETTED_NATO_GUN", 8},
        {"SET_AS_MAIN_GUN_FAMASF1", "SETTED_NATO_GUN", 9}, {"SET_AS_MAIN_GUN_L85", "SETTED_NATO_GUN", 10},
        {"SET_AS_MAIN_GUN_FN_F2000", "SETTED_NATO_GUN", 11}, {"SET_AS_MAIN_GUN_AUG_A1", "SETTED_NATO_GUN", 12},
        {"SET_AS_MAIN_GUN_G36", "SETTED_NATO_GUN", 13}, {"SET_AS_MAIN_GUN_XM8", "SETTED_NATO_GUN", 14},
        {"mp5", "SETTED_NATO_GUN", 15}, {"p90", "SETTED_NATO_GUN", 16}, {"ump9", "SETTED_NATO_GUN", 17},
        {"cx4", "SETTED_NATO_GUN", 18}, {"col_mcpx", "SETTED_NATO_GUN", 19}, {"col_sg552", "SETTED_NATO_GUN", 20},
        {"col_srr", "SETTED_NATO_GUN", 21},
        {"TT10_SET", "SETTED_ARMOR", 1}, {"B5_SET", "SETTED_ARMOR", 3}, {"TT20_SET", "SETTED_ARMOR", 4},
        {"XT3_SET", "SETTED_ARMOR", 5}, {"col_ekz10", "SETTED_ARMOR", 6}, {"SA2_SET", "SETTED_ARMOR", 7},
        {"SA2H_SET", "SETTED_ARMOR", 8}, {"GA5H_SET", "SETTED_ARMOR", 9}, {"GA5EKZ_SET", "SETTED_ARMOR", 10},
        {"col_cea3", "SETTED_ARMOR", 11},
    };
    all_cards();
    // Ties the table to the cards: 47 with a display and 3 with only a button make 50 rows. A card
    // added to the lists without a row here stops the test.
    ASSERT_EQ(cards_.size(), std::size(table));
    // Everything owned, every selection key on a value no card writes.
    for (const auto& k : common::keys::kOwnershipKeys) store().set_int(k.key, 1);
    start();
    for (const Want& w : table) {
        SCOPED_TRACE(w.cls);
        // Reset before every press, so an id left by the previous card cannot pass for a new
        // write. ASVAL and VSK94 are neighbours in the table and both write 11; without the reset
        // the second would pass without writing. The two other keys must still read 99 afterwards.
        for (const char* key : {"SETTED_WP_GUN", "SETTED_NATO_GUN", "SETTED_ARMOR"}) store().set_int(key, 99);
        choose(w.cls);
        for (const char* key : {"SETTED_WP_GUN", "SETTED_NATO_GUN", "SETTED_ARMOR"})
            EXPECT_EQ(store().get_int(key), key == std::string(w.key) ? w.id : 99) << key;
    }
}

TEST_F(LoadoutCardsTest, MissingPartEndsTheDisplayAtThatStep) {
    // This reference stays good while the next card is added, as the map does not move its
    // elements.
    Card& aek = card("SET_AS_MAIN_GUN_AEK971");
    Card& xt3 = card("XT3_SET");
    store().set_int("SETTED_WP_GUN", 8);  // chosen, but the picture is missing
    // Taken away before start, so the first frame already meets the missing part. The picture
    // object itself still exists; only the card's reference to it is gone.
    set_field(*aek.behaviour, "SPRT", engine::Value::null());
    set_field(*xt3.behaviour, "TXT", engine::Value::null());
    start();
    // Button painted and label hidden, then the picture step fails: the chosen label never shows.
    EXPECT_EQ(aek.button->get_component<engine::Image>()->color, Color::from_bytes(89, 27, 25));
    EXPECT_FALSE(aek.label->active_self());
    // XT3 is not owned, and its button is painted before the missing label ends the step.
    EXPECT_EQ(xt3.button->get_component<engine::Image>()->color, Color::from_bytes(89, 27, 25));
    // The log entry names class and step, and both cards have one, so a failure in one does not
    // keep the other from running.
    EXPECT_TRUE(world().log().contains("SET_AS_MAIN_GUN_AEK971.on_frame"));
    EXPECT_TRUE(world().log().contains("XT3_SET.on_frame"));
    // The select button needs none of them.
    store().set_int("BG_XT3", 1);
    choose("XT3_SET");
    // Selecting works with no label reference, since the press reads only the store.
    EXPECT_EQ(store().get_int("SETTED_ARMOR"), 5);
}

TEST_F(LoadoutCardsTest, EveryCatalogueItemHasItsCardClassWithItsSelectOperation) {
    for (const auto* list : common::catalogue::kLists)
        for (const auto& item : list->items) {
            SCOPED_TRACE(item.card);
            const engine::ClassInfo* info = engine::Registry::global().find(item.card);
            // Ends the test at once on an unknown class, because the next check reads through
            // info.
            ASSERT_NE(info, nullptr);
            // Set is expected for col_ cards outside the armour list, and SET_AS_MAIN_WP_GUN for
            // the rest. The lists are compared by address, so this relies on kLists pointing at
            // the catalogue's own kArmours.
            EXPECT_NE(info->operation(std::string(item.card).starts_with("col_") &&
                                              list != &common::catalogue::kArmours
                                          ? "Set"
                                          : "SET_AS_MAIN_WP_GUN"),
                      nullptr);
        }
    // Looked up with the small n at the end, as the class is registered; it differs in that letter
    // from the store key SETTED_WP_GUN.
    EXPECT_NE(engine::Registry::global().find("SETTED_WP_GUn"), nullptr);
}

}  // namespace
