// The armoury item catalogue: ids, keys, kinds and the unlock trees hold together, so that what
// a shop entry sells, a card chooses and a level starts with are the same item.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/catalogue.h"
#include "common/keys.h"

namespace {

namespace cat = common::catalogue;
using cat::CardKind;
using cat::EntryKind;
using cat::Kind;


// Keeps list order and repeats, so the comparisons below also catch a reordered list or an id used
// twice.
std::vector<int32_t> ids(const cat::List& l) {
    std::vector<int32_t> out;
    for (const auto& i : l.items) out.push_back(i.id);
    return out;
}

TEST(Catalogue, IdsAreThePersistentNumbersOfEachList) {
    // Looked up by name, as the shop and card tables do. (Checked at run time: GCC's null
    // sanitizer makes reference-returning look-ups non-constant, so a static_assert would not
    // build under the sanitizer preset.)
    EXPECT_EQ(cat::item(cat::kUssrWeapons, "AEK971").id, 8);
    EXPECT_EQ(cat::entry_kind(cat::item(cat::kNatoWeapons, "M16A1")), EntryKind::ChainHead);
    // Ids 4 and 13 are gaps and 11 appears twice, for ASVAL and VSK94. The numbers are persistent,
    // so a gap must not be closed by renumbering the items after it.
    EXPECT_EQ(ids(cat::kUssrWeapons), (std::vector<int32_t>{1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 11, 12, 14, 15, 16, 17, 18, 19, 20}));
    std::vector<int32_t> nato;
    // The NATO list runs from 1 to 21 without gaps or repeats.
    for (int32_t i = 1; i <= 21; ++i) nato.push_back(i);
    EXPECT_EQ(ids(cat::kNatoWeapons), nato);
    EXPECT_EQ(ids(cat::kArmours), (std::vector<int32_t>{1, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

    struct Case {
        const cat::List* list;
        int32_t id;
        const char* item;  // nullptr: no item has this id
    };
    // The null cases cover the gaps (4 and 13, armour 2) and both ends (0, and 22 after the last
    // NATO id). An id means something only within its list: 19 is OTS141 on one side and MCPX on
    // the other.
    for (Case c : {Case{&cat::kUssrWeapons, 4, nullptr}, {&cat::kUssrWeapons, 13, nullptr}, {&cat::kArmours, 2, nullptr},
                   {&cat::kUssrWeapons, 0, nullptr}, {&cat::kNatoWeapons, 22, nullptr},
                   {&cat::kUssrWeapons, 11, "ASVAL"},  // the one weapon a level has for 11
                   {&cat::kUssrWeapons, 19, "OTS141"}, {&cat::kNatoWeapons, 19, "MCPX"}, {&cat::kArmours, 3, "B5"},
                   {&cat::kUssrWeapons, 1, "AK47"}, {&cat::kNatoWeapons, 1, "FN_FAL"}}) {
        const cat::Item* found = cat::find_by_id(*c.list, c.id);
        if (!c.item) {
            EXPECT_EQ(found, nullptr) << c.list->name << " " << c.id;
        } else {
            // Must stop the test here on null, because the next line reads through the pointer.
            ASSERT_NE(found, nullptr) << c.list->name << " " << c.id;
            EXPECT_STREQ(found->name, c.item);
        }
    }
    EXPECT_STREQ(cat::kUssrWeapons.selection_key, "SETTED_WP_GUN");
    EXPECT_STREQ(cat::kNatoWeapons.selection_key, "SETTED_NATO_GUN");
    EXPECT_STREQ(cat::kArmours.selection_key, "SETTED_ARMOR");
    // VSK94 shares id 11 with ASVAL. Looking up by id gives ASVAL, so VSK94 is reached by its
    // name.
    EXPECT_EQ(cat::item(cat::kUssrWeapons, "VSK94").id, 11);
}

TEST(Catalogue, OwnershipKeysAreTheStoreKeysOfTheirItems) {
    // Every ownership key of the store belongs to exactly one catalogue item of its group, the
    // one it is named for; items owned without a key are exactly the special and free items.
    std::map<std::string, std::string> by_key;
    // One map is filled from all the lists, so a key used by two items is caught even when they
    // are in different lists: the second emplace then reports false.
    for (const cat::List* l : cat::kLists)
        for (const auto& i : l->items) {
            bool keyless = i.kind == Kind::Special || i.kind == Kind::FreeArmour;
            EXPECT_EQ(i.owned_key == nullptr, keyless) << i.name;
            if (i.owned_key) { EXPECT_TRUE(by_key.emplace(i.owned_key, i.name).second) << "key twice: " << i.owned_key; }
        }
    // Equal counts, together with the look-up of each store key below, match the two tables one to
    // one, provided the store's table does not repeat a key.
    EXPECT_EQ(by_key.size(), common::keys::kOwnershipKeys.size());
    for (const auto& o : common::keys::kOwnershipKeys) {
        // The search is limited to the list of the key's own group, so a key filed under the wrong
        // group is not found. A group that is neither of the two weapon groups is looked up among
        // the armours.
        const cat::List& list = o.group == common::keys::ItemGroup::UssrWeapon   ? cat::kUssrWeapons
                                : o.group == common::keys::ItemGroup::NatoWeapon ? cat::kNatoWeapons
                                                                                  : cat::kArmours;
        const cat::Item* it = cat::find_by_key(list, o.key);
        ASSERT_NE(it, nullptr) << o.key;
        EXPECT_STREQ(it->name, o.item);
    }
    // Names to keep apart.
    const cat::Item& groza = cat::item(cat::kUssrWeapons, "OTS14GROZA");
    // Key, shop entry and card are stored per item and cannot be built from its name: OTS14GROZA
    // is owned through BG_OTS14, and the card of DG552 is col_sg552.
    EXPECT_STREQ(groza.owned_key, "BG_OTS14");
    EXPECT_STREQ(groza.shop_entry, "BUYOTS14");
    EXPECT_STREQ(cat::item(cat::kNatoWeapons, "DG552").card, "col_sg552");
    EXPECT_STREQ(cat::item(cat::kArmours, "CEA3M").card, "col_cea3");
}

TEST(Catalogue, KindsGiveEachItemItsEntryAndCard) {
    std::map<EntryKind, int> entries;
    std::map<CardKind, int> cards;
    // Shop entries and cards share this set, so a class name may appear once in either role but
    // not in both.
    std::set<std::string> classes;
    for (const cat::List* l : cat::kLists)
        for (const auto& i : l->items) {
            EntryKind e = cat::entry_kind(i);
            ++entries[e];
            ++cards[cat::card_kind(i)];
            EXPECT_EQ(i.shop_entry == nullptr, e == EntryKind::None) << i.name;
            // Money-priced entries name their balance; blueprint-only and unsold items none.
            bool money = e == EntryKind::Bare || e == EntryKind::ChainHead || e == EntryKind::Tree || e == EntryKind::Armour;
            // An Smg entry is the case to remember: it has a shop entry but no balance key. With
            // the totals below, 19 + 2 + 5 + 6 = 32 items are priced in money and 8 are not.
            EXPECT_EQ(i.balance_key != nullptr, money) << i.name;
            if (i.shop_entry) { EXPECT_TRUE(classes.insert(i.shop_entry).second) << i.shop_entry; }
            // Every item needs a card, even one without a shop entry. The check stops the test
            // before a null pointer could be turned into a string for the set.
            ASSERT_NE(i.card, nullptr) << i.name;
            EXPECT_TRUE(classes.insert(i.card).second) << i.card;
        }
    // These five kinds add up to 40 items with a shop entry. A kind that never occurred reads as 0
    // here, since operator[] creates the missing count.
    EXPECT_EQ(entries[EntryKind::Tree], 19);
    EXPECT_EQ(entries[EntryKind::ChainHead], 2);
    EXPECT_EQ(entries[EntryKind::Bare], 5);
    EXPECT_EQ(entries[EntryKind::Smg], 8);
    EXPECT_EQ(entries[EntryKind::Armour], 6);
    // The eight card kinds add up to 50, the size of the three lists together (19 + 21 + 10), so
    // adding an item means changing a total here. The 10 items beyond the 40 sold have a card but
    // no shop entry.
    EXPECT_EQ(cards[CardKind::WithPrerequisite], 19);
    EXPECT_EQ(cards[CardKind::WithoutPrerequisite], 10);
    EXPECT_EQ(cards[CardKind::Starter], 2);
    EXPECT_EQ(cards[CardKind::ButtonOnly], 3);
    EXPECT_EQ(cards[CardKind::SpecialWeapon], 6);
    EXPECT_EQ(cards[CardKind::SpecialArmour], 2);
    EXPECT_EQ(cards[CardKind::KeyedArmour], 6);
    EXPECT_EQ(cards[CardKind::PlainArmour], 2);
    // Each side pays from its own balance; the armours from the side their table gives.
    for (const auto& i : cat::kUssrWeapons.items)
        if (i.balance_key) { EXPECT_STREQ(i.balance_key, "MONEY") << i.name; }
    for (const auto& i : cat::kNatoWeapons.items)
        if (i.balance_key) { EXPECT_STREQ(i.balance_key, "MONEY_NATO") << i.name; }
    // Armours are one list for both sides, so the balance has to be set item by item and cannot
    // follow from the list.
    for (const char* a : {"SA2H", "GA5H", "GA5EKZ"}) EXPECT_STREQ(cat::item(cat::kArmours, a).balance_key, "MONEY_NATO");
    EXPECT_STREQ(cat::item(cat::kArmours, "TT10").balance_key, "MONEY");
}

// The children of each tree node, in tree order.
std::map<std::string, std::vector<std::string>> children(const cat::List& l) {
    std::map<std::string, std::vector<std::string>> out;
    for (std::string_view name : l.tree) {
        const cat::Item& it = cat::item(l, name);
        // The root has no parent and is skipped. A node without children gets no entry of its own.
        if (it.parent) out[it.parent].push_back(it.name);
    }
    return out;
}

TEST(Catalogue, UnlockTreesHangEveryRifleUnderTheOneBelowIt) {
    for (const cat::List* l : {&cat::kUssrWeapons, &cat::kNatoWeapons}) {
        std::set<std::string> seen;
        // Guards the calls to front() below, which are undefined on an empty tree.
        ASSERT_FALSE(l->tree.empty());
        EXPECT_EQ(cat::item(*l, l->tree.front()).kind, Kind::StarterWeapon) << l->name;
        for (std::string_view name : l->tree) {
            const cat::Item* it = cat::find(*l, name);
            ASSERT_NE(it, nullptr) << name;
            // The root is exempt. Any other node must name a parent that came earlier in the list,
            // which also rules out a cycle: M16A4 has to stand before M4A1 and FAMASF1.
            if (name != l->tree.front()) {
                ASSERT_NE(it->parent, nullptr) << name;
                EXPECT_TRUE(seen.count(it->parent)) << name << " drawn before its parent";
            }
            seen.insert(it->name);
        }
        // The tree holds the starter weapon and every rifle; nothing else has a parent.
        for (const auto& i : l->items) {
            bool in_tree = i.kind == Kind::StarterWeapon || i.kind == Kind::Rifle;
            // Checks both directions: a rifle left out of the tree fails, and so does an item of
            // another kind that was put in.
            EXPECT_EQ(seen.count(i.name) == 1, in_tree) << i.name;
            if (!in_tree) { EXPECT_EQ(i.parent, nullptr) << i.name; }
        }
    }
    auto ussr = children(cat::kUssrWeapons);
    EXPECT_EQ(ussr["AK103"], (std::vector<std::string>{"AK12", "ASVAL"}));
    EXPECT_EQ(ussr["AK47"], (std::vector<std::string>{"AKM"}));
    auto nato = children(cat::kNatoWeapons);
    EXPECT_EQ(nato["M16A4"], (std::vector<std::string>{"M4A1", "FAMASF1"}));
    EXPECT_EQ(nato["LR300"], (std::vector<std::string>{"HK416", "G36"}));
    EXPECT_EQ(nato["FAMASF1"], (std::vector<std::string>{"AUG_A1"}));
    // XM8 is a leaf, so operator[] inserts an empty vector for it, and that equals the expected
    // one.
    EXPECT_EQ(nato["XM8"], (std::vector<std::string>{}));
}

TEST(Catalogue, PrerequisiteIsTheRifleBelowExceptForChainHeads) {
    struct Case {
        const cat::List* list;
        const char* item;
        const char* key;  // the prerequisite's ownership key; nullptr: none
    };
    // AKM hangs under AK47 in the tree and still has no prerequisite, because it is a chain head.
    // Further up the parent's key counts: AKS74 needs BG_AKM_2, which also shows that the key is
    // read from the parent item and not formed from its name.
    for (Case c : {Case{&cat::kUssrWeapons, "AKM", nullptr}, {&cat::kNatoWeapons, "M16A1", nullptr},
                   {&cat::kUssrWeapons, "AK47", nullptr}, {&cat::kUssrWeapons, "VSK94", nullptr},
                   {&cat::kUssrWeapons, "PP91", nullptr}, {&cat::kArmours, "XT3", nullptr},
                   {&cat::kUssrWeapons, "AKS74", "BG_AKM_2"}, {&cat::kUssrWeapons, "AEK971", "BG_AKS74"},
                   {&cat::kUssrWeapons, "ASVAL", "BG_AK103"}, {&cat::kUssrWeapons, "AK103", "BG_AK101"},
                   {&cat::kNatoWeapons, "M16A3", "BG_M16A1"}, {&cat::kNatoWeapons, "FAMASF1", "BG_M16A4"},
                   {&cat::kNatoWeapons, "L85", "BG_AUG_A1"}, {&cat::kNatoWeapons, "XM8", "BG_G36"}}) {
        const char* got = cat::prerequisite_key(cat::item(*c.list, c.item));
        if (!c.key) {
            EXPECT_EQ(got, nullptr) << c.item;
        } else {
            EXPECT_STREQ(got, c.key) << c.item;
        }
    }
    EXPECT_TRUE(cat::is_chain_head(cat::item(cat::kUssrWeapons, "AKM")));
    EXPECT_FALSE(cat::is_chain_head(cat::item(cat::kUssrWeapons, "AKS74")));
    // AK47 has no prerequisite either, but as the root of its tree and not as a chain head, so a
    // null key alone does not identify a chain head.
    EXPECT_FALSE(cat::is_chain_head(cat::item(cat::kUssrWeapons, "AK47")));
}

}  // namespace
