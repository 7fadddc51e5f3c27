// Armoury furniture that only changes what is drawn: the balance displays (MONEY, MONEY_NATO)
// show a side's stored balance every frame exactly as stored, and the unlock-tree displays
// (Colors, Colors_NT) colour a side's tree pictures once, when the screen is created: grey for a
// rifle that can be bought next, black for one whose prerequisite is not owned, the scene's own
// colour for owned rifles. Each pair is one mechanism; the classes bind their side's row.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "armoury/family.h"
#include "common/catalogue.h"
#include "common/keys.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/ui.h"

namespace armoury {

// ---- balance displays ----

struct BalanceRow {
    const char* class_name;
    const char* key;  // the balance shown
};

inline constexpr std::array<BalanceRow, 2> kBalanceRows = {{
    {"MONEY", common::keys::kMoney},
    {"MONEY_NATO", common::keys::kMoneyNato},
}};

template <ClassName Name>
class BalanceDisplay : public engine::Behaviour {
public:
    static const BalanceRow& row() {
        return row_named(kBalanceRows, Name.view(), [](const BalanceRow& r) { return std::string_view(r.class_name); });
    }
    // The balance text as last read: one value for every display of the class.
    static inline std::string D;
    engine::Ref<engine::Text> MONEYtext;

    // Shown unchanged: no parse, no grouping, no prefix or suffix; an absent key shows empty.
    void on_frame() override;
};

class MONEY final : public BalanceDisplay<"MONEY"> {};
class MONEY_NATO final : public BalanceDisplay<"MONEY_NATO"> {};

// ---- unlock-tree displays ----

// One rifle of a side's tree: the catalogue item, and the display's flag (its ownership as
// read at creation) and picture fields, by scene name and member.
template <class C>
struct TreeNode {
    std::string_view item;
    const char* flag_name;
    int32_t C::*flag;
    const char* picture_name;
    engine::Ref<engine::GameObject> C::*picture;
};

// The tree mechanism. C is the side's class: `static std::span<const TreeNode<C>> nodes()` in
// field declaration order, and `static const common::catalogue::List& list()`.
template <class C>
class TreeDisplay : public engine::Behaviour {
public:
    // Reads every ownership key first, then paints in the catalogue's tree order.
    void on_create() override;
    static void describe(const char* scene_name);
};

class Colors final : public TreeDisplay<Colors> {
public:
    int32_t isak47 = 0, isakm = 0, isaks74 = 0, isaek971 = 0, isan94 = 0, isak101 = 0, isak103 = 0, isak12 = 0,
            isasval = 0;
    engine::Ref<engine::GameObject> AK47, AKM, AKS74, AEK971, AN94, AK101, AK103, AK12, ASVAL;

    static std::span<const TreeNode<Colors>> nodes();
    static const common::catalogue::List& list() { return common::catalogue::kUssrWeapons; }
};

class Colors_NT final : public TreeDisplay<Colors_NT> {
public:
    int32_t isfnfal = 0, ism16a1 = 0, ism16a3 = 0, ism16a4 = 0, ism4a1 = 0, islr300 = 0, ishk416 = 0, isfn_scar = 0,
            isg36 = 0, isfamasf1 = 0, isauga1 = 0, isl85 = 0, isf2000 = 0, isxm8 = 0;
    engine::Ref<engine::GameObject> FN_FAL, m16a1, m16a3, m16a4, m4a1, lr300, hk416, fn_scar, g36, famasf1, auga1, l85,
        f2000, xm8;

    static std::span<const TreeNode<Colors_NT>> nodes();
    static const common::catalogue::List& list() { return common::catalogue::kNatoWeapons; }
};

void register_displays();

}  // namespace armoury
