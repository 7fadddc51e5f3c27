// The loadout cards: one card per armoury item, showing each frame whether its item is owned
// and whether it is the chosen one, with a select button that writes the item's id into its
// list's selection key. Every card class is one mechanism, LoadoutCard, bound by its class name
// to its item's row of the catalogue; the row's card kind decides what the card shows, which
// scene fields it has and whether its select button tests ownership.
#pragma once

#include <cstdint>
#include <string_view>

#include "armoury/family.h"
#include "common/catalogue.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace armoury {

namespace catalogue = common::catalogue;

// Where a card paints its item's picture.
enum class Picture {
    None,    // the card shows no picture
    Image,   // a UI image
    Sprite,  // a sprite renderer (two rifle cards whose pictures are drawn in the world)
};

// Everything a card knows of its item.
struct CardRow {
    const char* name;  // the card class
    const catalogue::List* list;
    const catalogue::Item* item;
    catalogue::CardKind kind;
    Picture picture;
    const char* owned_key;         // read by the display and the select test; nullptr: neither
    const char* prerequisite_key;  // read by the display only; nullptr: none
};

// The two rifle cards whose picture is a sprite renderer.
inline constexpr std::string_view kSpritePictureCards[] = {"SET_AS_MAIN_GUN_ASVAL", "SET_AS_MAIN_GUN_G36"};

// The row of the card class of this name, from its item in the catalogue. Throws
// std::logic_error for a name that is no item's card (found when the classes register).
CardRow card_row(std::string_view name);

// What every card does; the class-wide values of each card class are handed in.
class CardMechanism : public engine::Behaviour {
public:
    // Scene-filled, where the card's kind has them (named sbt, sp and stxt on the special
    // weapon cards).
    engine::Ref<engine::GameObject> BT;    // the select button, whose UI image is painted
    engine::Ref<engine::GameObject> SPRT;  // the item's picture
    engine::Ref<engine::GameObject> TXT;   // the chosen label, shown only while chosen
    int32_t std = 0;                       // the list's selection key as last read

protected:
    struct ClassWide {
        int32_t& MOTHER;   // the item's ownership key as last read
        int32_t& MOTHER1;  // the prerequisite's ownership key as last read
    };
    void display(const CardRow& row, ClassWide shared);
    void select(const CardRow& row, ClassWide shared);
};

template <ClassName Name>
class LoadoutCard : public CardMechanism {
public:
    static const CardRow& row() {
        static const CardRow r = card_row(Name.view());
        return r;
    }
    // One value per card class, shared by its instances; written from the store before each use.
    inline static int32_t MOTHER = 0;
    inline static int32_t MOTHER1 = 0;

    void on_frame() override { display(row(), {MOTHER, MOTHER1}); }
    // The select button's operation ("Set" on the special weapon cards).
    void SET_AS_MAIN_WP_GUN() { select(row(), {MOTHER, MOTHER1}); }
};

// Every loadout card class.
#define ARMOURY_LOADOUT_CARDS(X)                                                                                    \
    X(SET_AS_MAIN_GUN_AK47) X(SET_AS_MAIN_GUN_AK103) X(SET_AS_MAIN_GUN_AKS74U) X(SET_AS_MAIN_GUN_OTS14GROZA)       \
    X(SET_AS_MAIN_GUN_AKS74) X(SET_AS_MAIN_GUN_AKM) X(SET_AS_MAIN_GUN_AEK971) X(SET_AS_MAIN_GUN_AN94)              \
    X(SET_AS_MAIN_GUN_AK101) X(SET_AS_MAIN_GUN_ASVAL) X(SET_AS_MAIN_GUN_VSK94) X(SET_AS_MAIN_GUN_AK12) X(ots02)    \
    X(pp91) X(aek919) X(pp1901) X(col_VSK96) X(col_ots141) X(col_rpkm)                                             \
    X(SET_AS_MAIN_GUN_FN_FAL) X(SET_AS_MAIN_GUN_M16A1) X(SET_AS_MAIN_GUN_M16A3) X(SET_AS_MAIN_GUN_M16A4)           \
    X(SET_AS_MAIN_GUN_M4A1) X(SET_AS_MAIN_GUN_LR300) X(SET_AS_MAIN_GUN_HK416) X(SET_AS_MAIN_GUN_FN_SCAR)           \
    X(SET_AS_MAIN_GUN_FAMASF1) X(SET_AS_MAIN_GUN_L85) X(SET_AS_MAIN_GUN_FN_F2000) X(SET_AS_MAIN_GUN_AUG_A1)        \
    X(SET_AS_MAIN_GUN_G36) X(SET_AS_MAIN_GUN_XM8) X(mp5) X(p90) X(ump9) X(cx4) X(col_mcpx) X(col_sg552) X(col_srr) \
    X(TT10_SET) X(B5_SET) X(TT20_SET) X(XT3_SET) X(col_ekz10) X(SA2_SET) X(SA2H_SET) X(GA5H_SET) X(GA5EKZ_SET)     \
    X(col_cea3)

#define ARMOURY_DECLARE_CARD(N) \
    class N final : public LoadoutCard<#N> {};
ARMOURY_LOADOUT_CARDS(ARMOURY_DECLARE_CARD)
#undef ARMOURY_DECLARE_CARD

// An empty card: it keeps one class-wide number that nothing reads or writes.
class SETTED_WP_GUn final : public engine::Behaviour {
public:
    inline static int32_t ID = 0;
};

void register_loadout_cards();

}  // namespace armoury
