/*
 * Draws two kinds of furniture from the preference store and writes nothing back to it. A balance
 * display copies a stored string into its text each frame; a tree display reads its ownership
 * flags once, at creation, and then colours its pictures from them. The node tables tie each
 * catalogue rifle to a flag member and a picture member, so painting and registration loop over
 * one table per side and name no field themselves.
 */
#include "armoury/displays.h"

#include "armoury/paint.h"
#include "engine/core/errors.h"
#include "engine/core/registry.h"
#include "engine/store/store.h"

namespace armoury {

namespace cat = common::catalogue;

// ---- balance displays ----

template <ClassName Name>
void BalanceDisplay<Name>::on_frame() {
    D = engine::prefs(world()).get_string(row().key);
    MONEYtext->text = D;
}

// on_frame is defined in this file alone, so these instantiations emit it for the two classes
// declared in the header; a third display class would need its own line.
template class BalanceDisplay<"MONEY">;
template class BalanceDisplay<"MONEY_NATO">;

namespace {

template <class T>
void describe_balance() {
    engine::Registry::global().add<T>(T::row().class_name).field("MONEYtext", &T::MONEYtext);
}

}  // namespace

// ---- unlock-tree displays ----

namespace {

using CN = TreeNode<Colors>;
// Row order matters to describe, which registers the fields in it; painting follows the
// catalogue's order and finds rows by item name.
constexpr std::array<CN, 9> kUssrNodes = {{
    {"AK47", "isak47", &Colors::isak47, "AK47", &Colors::AK47},
    {"AKM", "isakm", &Colors::isakm, "AKM", &Colors::AKM},
    {"AKS74", "isaks74", &Colors::isaks74, "AKS74", &Colors::AKS74},
    {"AEK971", "isaek971", &Colors::isaek971, "AEK971", &Colors::AEK971},
    {"AN94", "isan94", &Colors::isan94, "AN94", &Colors::AN94},
    {"AK101", "isak101", &Colors::isak101, "AK101", &Colors::AK101},
    {"AK103", "isak103", &Colors::isak103, "AK103", &Colors::AK103},
    {"AK12", "isak12", &Colors::isak12, "AK12", &Colors::AK12},
    {"ASVAL", "isasval", &Colors::isasval, "ASVAL", &Colors::ASVAL},
}};

using NN = TreeNode<Colors_NT>;
// The names in a row need not match: FN_F2000 pairs with isf2000 and f2000. Lookups compare the
// item name only.
constexpr std::array<NN, 14> kNatoNodes = {{
    {"FN_FAL", "isfnfal", &Colors_NT::isfnfal, "FN_FAL", &Colors_NT::FN_FAL},
    {"M16A1", "ism16a1", &Colors_NT::ism16a1, "m16a1", &Colors_NT::m16a1},
    {"M16A3", "ism16a3", &Colors_NT::ism16a3, "m16a3", &Colors_NT::m16a3},
    {"M16A4", "ism16a4", &Colors_NT::ism16a4, "m16a4", &Colors_NT::m16a4},
    {"M4A1", "ism4a1", &Colors_NT::ism4a1, "m4a1", &Colors_NT::m4a1},
    {"LR300", "islr300", &Colors_NT::islr300, "lr300", &Colors_NT::lr300},
    {"HK416", "ishk416", &Colors_NT::ishk416, "hk416", &Colors_NT::hk416},
    {"FN_SCAR", "isfn_scar", &Colors_NT::isfn_scar, "fn_scar", &Colors_NT::fn_scar},
    {"G36", "isg36", &Colors_NT::isg36, "g36", &Colors_NT::g36},
    {"FAMASF1", "isfamasf1", &Colors_NT::isfamasf1, "famasf1", &Colors_NT::famasf1},
    {"AUG_A1", "isauga1", &Colors_NT::isauga1, "auga1", &Colors_NT::auga1},
    {"L85", "isl85", &Colors_NT::isl85, "l85", &Colors_NT::l85},
    {"FN_F2000", "isf2000", &Colors_NT::isf2000, "f2000", &Colors_NT::f2000},
    {"XM8", "isxm8", &Colors_NT::isxm8, "xm8", &Colors_NT::xm8},
}};

template <class C, size_t N>
constexpr const TreeNode<C>* node_of(const std::array<TreeNode<C>, N>& nodes, std::string_view item) {
    for (const auto& n : nodes)
        if (n.item == item) return &n;
    return nullptr;
}

// Each display binds exactly its side's tree: every tree rifle once, nothing else.
template <class C, size_t N>
constexpr bool binds_tree(const std::array<TreeNode<C>, N>& nodes, const cat::List& list) {
    // Equal lengths plus a node for every tree name leave no node over, as long as the list
    // repeats no name.
    if (N != list.tree.size()) return false;
    for (std::string_view item : list.tree)
        if (!node_of(nodes, item)) return false;
    return true;
}
// A rifle added to the catalogue's tree or to a table, but not to both, stops the build here.
static_assert(binds_tree(kUssrNodes, cat::kUssrWeapons));
static_assert(binds_tree(kNatoNodes, cat::kNatoWeapons));

// The checks above cover the tree's own names, not the parents: a parent outside the tree would
// throw here and end on_create with the earlier pictures already painted.
template <class C>
const TreeNode<C>& node(std::string_view item) {
    for (const auto& n : C::nodes())
        if (n.item == item) return n;
    throw engine::OperationError("no tree picture for " + std::string(item));
}

}  // namespace

std::span<const TreeNode<Colors>> Colors::nodes() { return kUssrNodes; }
std::span<const TreeNode<Colors_NT>> Colors_NT::nodes() { return kNatoNodes; }

// Two passes are needed because a rifle's colour depends on its parent's flag: in a single pass, a
// parent not yet read would still be 0 and its child would turn black.
template <class C>
void TreeDisplay<C>::on_create() {
    C& self = static_cast<C&>(*this);
    const cat::List& list = C::list();
    engine::PreferenceStore& store = engine::prefs(world());
    for (const auto& n : C::nodes()) self.*n.flag = store.get_int(cat::item(list, n.item).owned_key);
    for (std::string_view name : list.tree) {
        const TreeNode<C>& n = node<C>(name);
        const char* parent = cat::item(list, name).parent;
        if (!parent) {
            // The root: grey only while not owned.
            if (self.*n.flag == 0) paint(self.*n.picture, palette::kPictureNotOwned);
            continue;
        }
        // The parent is tested first, so it outranks the rifle's own flag: parent 0 and own 1
        // gives black, parent 1 and own 0 gives grey, and parent 1 and own 1 paints nothing.
        if (self.*node<C>(parent).flag != 1) paint(self.*n.picture, palette::kPictureLocked);
        else if (self.*n.flag == 0) paint(self.*n.picture, palette::kPictureNotOwned);
    }
}

template <class C>
void TreeDisplay<C>::describe(const char* scene_name) {
    auto c = engine::Registry::global().add<C>(scene_name);
    for (const auto& n : C::nodes()) c.field(n.flag_name, n.flag);
    for (const auto& n : C::nodes()) c.field(n.picture_name, n.picture);
}

template class TreeDisplay<Colors>;
template class TreeDisplay<Colors_NT>;

void register_displays() {
    describe_balance<MONEY>();
    describe_balance<MONEY_NATO>();
    Colors::describe("Colors");
    Colors_NT::describe("Colors_NT");
}

}  // namespace armoury
