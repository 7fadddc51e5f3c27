// The armoury's item catalogue: every weapon of both sides and every armour, with its id (the
// number stored in the selection keys, a persistent format: an item keeps its number for good),
// its kind, its ownership key, its place in the unlock trees and the classes that serve it.
// The shop entries, the loadout cards and the tree displays read these tables; the battle and
// weapon code key their own per-id tables by the same ids.
//
// Using it:
//   const Item& aks74 = catalogue::item(kUssrWeapons, "AKS74");   // constexpr; unknown = compile error
//   const Item* gun = catalogue::find_by_id(kNatoWeapons, 4);      // M16A4; nullptr for no item
//   const char* key = catalogue::prerequisite_key(aks74);          // "BG_AKM_2"
//   catalogue::entry_kind(aks74) == EntryKind::Tree; catalogue::card_kind(aks74) == CardKind::WithPrerequisite
//   for (std::string_view name : kUssrWeapons.tree) ...            // the unlock tree, parents first
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

#include "common/keys.h"

namespace common::catalogue {

// What an item is, and so how it is owned, sold and chosen.
enum class Kind {
    StarterWeapon,   // weapon id 1 of each side, owned from the first run; bare shop entry, starter card
    Rifle,           // an unlock-tree rifle bought with the side's money; chain heads are rifles too
    LoneRifle,       // bought with money, outside the trees; bare shop entry, button-only card
    Smg,             // bought with blueprints; SMG entry, card without prerequisite
    Special,         // owned from the start, no ownership key, no shop entry; always-selecting card
    Armour,          // bought with one side's money and blueprints; armour entry, keyed armour card
    StartingArmour,  // B5: chosen by the first run; its key is written once and read by nothing
    FreeArmour,      // SA2: always available, no key
};

// Which shop entry mechanism sells an item.
enum class EntryKind {
    None,       // no shop entry
    Bare,       // creation step and Buy only (starter weapons, lone rifles)
    ChainHead,  // the first rifle above a starter weapon: no prerequisite, display without locked state
    Tree,       // a rifle above a chain head: prerequisite tested, full display
    Smg,        // priced in blueprints
    Armour,     // priced in a side's money and blueprints
};

// Which loadout card mechanism chooses an item.
enum class CardKind {
    WithPrerequisite,     // tree rifles above a chain head
    WithoutPrerequisite,  // chain heads and SMGs
    Starter,              // shows only whether chosen
    ButtonOnly,           // lone rifles: select, nothing on screen
    SpecialWeapon,        // always selects, shows the weapon's picture
    SpecialArmour,        // always selects
    KeyedArmour,          // tests the armour's ownership key
    PlainArmour,          // B5, SA2: always selects, no key
};

struct Item {
    int32_t id;                  // the value of the list's selection key that chooses it
    const char* name;            // as the keys and classes spell it ("OTS14GROZA", "FN_FAL")
    Kind kind;
    const char* owned_key;       // its ownership key; nullptr: owned without one
    const char* parent;          // the item directly below it in its side's unlock tree; nullptr
                                 // for a tree root and for items outside the trees
    const char* balance_key;     // the balance it is paid from; nullptr: no money price
    const char* shop_entry;      // the shop entry class; nullptr: none
    const char* card;            // the loadout card class
};

struct List {
    const char* name;
    const char* selection_key;
    std::span<const Item> items;      // in id order; ids without an item are absent
    std::span<const std::string_view> tree;  // the unlock tree in painting order, each parent
                                             // before its children; empty for the armours
};

namespace detail {
namespace k = common::keys;
using K = Kind;

inline constexpr std::array<Item, 19> kUssrItems = {{
    {1, "AK47", K::StarterWeapon, k::kOwnedAK47, nullptr, k::kMoney, "BUYAK47", "SET_AS_MAIN_GUN_AK47"},
    {2, "AK103", K::Rifle, k::kOwnedAK103, "AK101", k::kMoney, "BUYAK103", "SET_AS_MAIN_GUN_AK103"},
    {3, "AKS74U", K::LoneRifle, k::kOwnedAKS74U, nullptr, k::kMoney, "BUYAKS74U", "SET_AS_MAIN_GUN_AKS74U"},
    {5, "OTS14GROZA", K::LoneRifle, k::kOwnedOTS14GROZA, nullptr, k::kMoney, "BUYOTS14", "SET_AS_MAIN_GUN_OTS14GROZA"},
    {6, "AKS74", K::Rifle, k::kOwnedAKS74, "AKM", k::kMoney, "BUYAKS74", "SET_AS_MAIN_GUN_AKS74"},
    {7, "AKM", K::Rifle, k::kOwnedAKM, "AK47", k::kMoney, "BUYAKM", "SET_AS_MAIN_GUN_AKM"},
    {8, "AEK971", K::Rifle, k::kOwnedAEK971, "AKS74", k::kMoney, "BUYAEK971", "SET_AS_MAIN_GUN_AEK971"},
    {9, "AN94", K::Rifle, k::kOwnedAN94, "AEK971", k::kMoney, "BUYAN94", "SET_AS_MAIN_GUN_AN94"},
    {10, "AK101", K::Rifle, k::kOwnedAK101, "AN94", k::kMoney, "BUYAK101", "SET_AS_MAIN_GUN_AK101"},
    // ASVAL and VSK94 share id 11: choosing either starts a level with the one weapon of id 11.
    {11, "ASVAL", K::Rifle, k::kOwnedASVAL, "AK103", k::kMoney, "BUYASVAL", "SET_AS_MAIN_GUN_ASVAL"},
    {11, "VSK94", K::LoneRifle, k::kOwnedVSK94, nullptr, k::kMoney, "BUYVSK94", "SET_AS_MAIN_GUN_VSK94"},
    {12, "AK12", K::Rifle, k::kOwnedAK12, "AK103", k::kMoney, "BUYAK12", "SET_AS_MAIN_GUN_AK12"},
    {14, "OTS02", K::Smg, k::kOwnedOTS02, nullptr, nullptr, "OTS02_BUY", "ots02"},
    {15, "PP91", K::Smg, k::kOwnedPP91, nullptr, nullptr, "PP91_BUY", "pp91"},
    {16, "AEK919", K::Smg, k::kOwnedAEK919, nullptr, nullptr, "AEK919_BUY", "aek919"},
    {17, "PP1901", K::Smg, k::kOwnedPP1901, nullptr, nullptr, "PP1901_BUY", "pp1901"},
    {18, "VSK96", K::Special, nullptr, nullptr, nullptr, nullptr, "col_VSK96"},
    {19, "OTS141", K::Special, nullptr, nullptr, nullptr, nullptr, "col_ots141"},
    {20, "RPKM", K::Special, nullptr, nullptr, nullptr, nullptr, "col_rpkm"},
}};

inline constexpr std::array<Item, 21> kNatoItems = {{
    {1, "FN_FAL", K::StarterWeapon, k::kOwnedFN_FAL, nullptr, k::kMoneyNato, "BUYFN_FAL", "SET_AS_MAIN_GUN_FN_FAL"},
    {2, "M16A1", K::Rifle, k::kOwnedM16A1, "FN_FAL", k::kMoneyNato, "BUYM16A1", "SET_AS_MAIN_GUN_M16A1"},
    {3, "M16A3", K::Rifle, k::kOwnedM16A3, "M16A1", k::kMoneyNato, "BUYM16A3", "SET_AS_MAIN_GUN_M16A3"},
    {4, "M16A4", K::Rifle, k::kOwnedM16A4, "M16A3", k::kMoneyNato, "BUYM16A4", "SET_AS_MAIN_GUN_M16A4"},
    {5, "M4A1", K::Rifle, k::kOwnedM4A1, "M16A4", k::kMoneyNato, "BUYM4A1", "SET_AS_MAIN_GUN_M4A1"},
    {6, "LR300", K::Rifle, k::kOwnedLR300, "M4A1", k::kMoneyNato, "BUYLR300", "SET_AS_MAIN_GUN_LR300"},
    {7, "HK416", K::Rifle, k::kOwnedHK416, "LR300", k::kMoneyNato, "BUYHK416", "SET_AS_MAIN_GUN_HK416"},
    {8, "FN_SCAR", K::Rifle, k::kOwnedFN_SCAR, "HK416", k::kMoneyNato, "BUYFN_SCAR", "SET_AS_MAIN_GUN_FN_SCAR"},
    {9, "FAMASF1", K::Rifle, k::kOwnedFAMASF1, "M16A4", k::kMoneyNato, "BUYFAMASF1", "SET_AS_MAIN_GUN_FAMASF1"},
    {10, "L85", K::Rifle, k::kOwnedL85, "AUG_A1", k::kMoneyNato, "BUYL85", "SET_AS_MAIN_GUN_L85"},
    {11, "FN_F2000", K::Rifle, k::kOwnedFN_F2000, "L85", k::kMoneyNato, "BUYFN_F2000", "SET_AS_MAIN_GUN_FN_F2000"},
    {12, "AUG_A1", K::Rifle, k::kOwnedAUG_A1, "FAMASF1", k::kMoneyNato, "BUYAUG_A1", "SET_AS_MAIN_GUN_AUG_A1"},
    {13, "G36", K::Rifle, k::kOwnedG36, "LR300", k::kMoneyNato, "BUYG36", "SET_AS_MAIN_GUN_G36"},
    {14, "XM8", K::Rifle, k::kOwnedXM8, "G36", k::kMoneyNato, "BUYXM8", "SET_AS_MAIN_GUN_XM8"},
    {15, "MP5", K::Smg, k::kOwnedMP5, nullptr, nullptr, "MP5_Buy", "mp5"},
    {16, "P90", K::Smg, k::kOwnedP90, nullptr, nullptr, "P90_Buy", "p90"},
    {17, "UMP9", K::Smg, k::kOwnedUMP9, nullptr, nullptr, "UMP9_Buy", "ump9"},
    {18, "CX4", K::Smg, k::kOwnedCX4, nullptr, nullptr, "CX4_Buy", "cx4"},
    {19, "MCPX", K::Special, nullptr, nullptr, nullptr, nullptr, "col_mcpx"},
    {20, "DG552", K::Special, nullptr, nullptr, nullptr, nullptr, "col_sg552"},
    {21, "SRR", K::Special, nullptr, nullptr, nullptr, nullptr, "col_srr"},
}};

inline constexpr std::array<Item, 10> kArmourItems = {{
    {1, "TT10", K::Armour, k::kOwnedTT10, nullptr, k::kMoney, "TT10_BUY", "TT10_SET"},
    {3, "B5", K::StartingArmour, k::kOwnedB5, nullptr, nullptr, nullptr, "B5_SET"},
    {4, "TT20", K::Armour, k::kOwnedTT20, nullptr, k::kMoney, "TT20_BUY", "TT20_SET"},
    {5, "XT3", K::Armour, k::kOwnedXT3, nullptr, k::kMoney, "XT3_BUY", "XT3_SET"},
    {6, "EKZ10", K::Special, nullptr, nullptr, nullptr, nullptr, "col_ekz10"},
    {7, "SA2", K::FreeArmour, nullptr, nullptr, nullptr, nullptr, "SA2_SET"},
    {8, "SA2H", K::Armour, k::kOwnedSA2H, nullptr, k::kMoneyNato, "SA2H_BUY", "SA2H_SET"},
    {9, "GA5H", K::Armour, k::kOwnedGA5H, nullptr, k::kMoneyNato, "GA5H_BUY", "GA5H_SET"},
    {10, "GA5EKZ", K::Armour, k::kOwnedGA5EKZ, nullptr, k::kMoneyNato, "GA5EKZ_BUY", "GA5EKZ_SET"},
    {11, "CEA3M", K::Special, nullptr, nullptr, nullptr, nullptr, "col_cea3"},
}};

// AK47 to AKM to AKS74 to AEK971 to AN94 to AK101 to AK103, which forks into AK12 and ASVAL.
inline constexpr std::array<std::string_view, 9> kUssrTree = {
    "AK47", "AKM", "AKS74", "AEK971", "AN94", "AK101", "AK103", "AK12", "ASVAL"};
// FN_FAL to M16A1 to M16A3 to M16A4, which forks: M4A1 to LR300 (forking into HK416 then
// FN_SCAR, and G36 then XM8); FAMASF1 to AUG_A1 to L85 to FN_F2000.
inline constexpr std::array<std::string_view, 14> kNatoTree = {
    "FN_FAL", "M16A1", "M16A3", "M16A4", "M4A1", "LR300", "HK416",
    "FN_SCAR", "G36", "XM8", "FAMASF1", "AUG_A1", "L85", "FN_F2000"};
}  // namespace detail

inline constexpr List kUssrWeapons{"USSR-side weapons", keys::kSelectedUssrGun, detail::kUssrItems, detail::kUssrTree};
inline constexpr List kNatoWeapons{"NATO-side weapons", keys::kSelectedNatoGun, detail::kNatoItems, detail::kNatoTree};
inline constexpr List kArmours{"armours", keys::kSelectedArmour, detail::kArmourItems, {}};
inline constexpr std::array<const List*, 3> kLists = {&kUssrWeapons, &kNatoWeapons, &kArmours};

// The item of that name in the list, or nullptr.
constexpr const Item* find(const List& list, std::string_view name) {
    for (const Item& i : list.items)
        if (name == i.name) return &i;
    return nullptr;
}

// The item of that name; in a constant expression an unknown name does not compile.
constexpr const Item& item(const List& list, std::string_view name) {
    const Item* i = find(list, name);
    if (!i) throw std::out_of_range("no such armoury item");
    return *i;
}

// The first item with that id (ASVAL for USSR-side 11), or nullptr for an id that names none.
constexpr const Item* find_by_id(const List& list, int32_t id) {
    for (const Item& i : list.items)
        if (i.id == id) return &i;
    return nullptr;
}

// The item whose ownership key this is, or nullptr.
constexpr const Item* find_by_key(const List& list, std::string_view key) {
    for (const Item& i : list.items)
        if (i.owned_key && key == i.owned_key) return &i;
    return nullptr;
}

// The list an item belongs to.
constexpr const List& list_of(const Item& it) {
    for (const List* l : kLists)
        for (const Item& i : l->items)
            if (&i == &it) return *l;
    throw std::out_of_range("not a catalogue item");
}

// The item that must be owned before this one can be bought or shown available: the rifle
// directly below it in the tree. The link from a starter weapon up to its chain head is drawn
// by the tree display only, so a chain head has no prerequisite. nullptr: none.
constexpr const Item* prerequisite(const Item& it) {
    if (!it.parent) return nullptr;
    const Item* below = find(list_of(it), it.parent);
    if (!below || below->kind == Kind::StarterWeapon) return nullptr;
    return below;
}
// The prerequisite's ownership key, or nullptr.
constexpr const char* prerequisite_key(const Item& it) {
    const Item* p = prerequisite(it);
    return p ? p->owned_key : nullptr;
}

// The first rifle above a starter weapon in its tree (AKM, M16A1).
constexpr bool is_chain_head(const Item& it) {
    return it.kind == Kind::Rifle && it.parent && !prerequisite(it);
}

constexpr EntryKind entry_kind(const Item& it) {
    switch (it.kind) {
        case Kind::StarterWeapon:
        case Kind::LoneRifle: return EntryKind::Bare;
        case Kind::Rifle: return is_chain_head(it) ? EntryKind::ChainHead : EntryKind::Tree;
        case Kind::Smg: return EntryKind::Smg;
        case Kind::Armour: return EntryKind::Armour;
        default: return EntryKind::None;
    }
}

constexpr CardKind card_kind(const Item& it) {
    switch (it.kind) {
        case Kind::StarterWeapon: return CardKind::Starter;
        case Kind::Rifle: return prerequisite(it) ? CardKind::WithPrerequisite : CardKind::WithoutPrerequisite;
        case Kind::LoneRifle: return CardKind::ButtonOnly;
        case Kind::Smg: return CardKind::WithoutPrerequisite;
        case Kind::Special: return &list_of(it) == &kArmours ? CardKind::SpecialArmour : CardKind::SpecialWeapon;
        case Kind::Armour: return CardKind::KeyedArmour;
        case Kind::StartingArmour:
        case Kind::FreeArmour: break;
    }
    return CardKind::PlainArmour;
}

}  // namespace common::catalogue
