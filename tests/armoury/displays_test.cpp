// Balance displays and unlock-tree colours: the stored text shown as it is, and each tree
// painted once from the ownership keys.
#include <gtest/gtest.h>

#include <map>

#include "armoury/displays.h"
#include "campaign/first_run.h"
#include "common/catalogue.h"
#include "shop_fixture.h"

namespace {

using armoury::Rgb;
using shop_test::Rig;
using shop_test::ShopTest;
namespace cat = common::catalogue;
namespace pal = armoury::palette;

TEST_F(ShopTest, BalanceDisplaysShowTheStoredTextUnchangedEveryFrame) {
    auto& ussr = add<armoury::MONEY>("MONEY");
    auto& nato = add<armoury::MONEY_NATO>("MONEY_NATO");
    ussr.MONEYtext = text("ussr balance", true)->get_component<engine::Text>();
    nato.MONEYtext = text("nato balance", true)->get_component<engine::Text>();
    start();
    frames();
    EXPECT_EQ(ussr.MONEYtext->text, "");  // no balance stored: empty, every frame
    EXPECT_EQ(nato.MONEYtext->text, "");
    for (const char* stored : {"2500", "10000000", " -7 ", "%s%n{}", "0"}) {
        store->set_string("MONEY", stored);
        store->set_string("MONEY_NATO", std::string(stored) + "1");
        frames();
        EXPECT_EQ(ussr.MONEYtext->text, stored);
        EXPECT_EQ(nato.MONEYtext->text, std::string(stored) + "1");
        // One value per class, shared by all its displays; each side its own.
        EXPECT_EQ(armoury::MONEY::D, stored);
        EXPECT_EQ(armoury::MONEY_NATO::D, std::string(stored) + "1");
    }
}

// The picture fields of each display, in its tree's order.
const std::vector<const char*> kUssrPictures = {"AK47", "AKM", "AKS74", "AEK971", "AN94", "AK101", "AK103", "AK12", "ASVAL"};
const std::vector<const char*> kNatoPictures = {"FN_FAL", "m16a1", "m16a3", "m16a4", "m4a1", "lr300", "hk416",
                                                "fn_scar", "g36", "xm8", "famasf1", "auga1", "l85", "f2000"};

// A tree display with a picture per tree rifle, created over a store in which the listed
// rifles' keys hold the given values (after the first-run defaults, when asked). Gives each
// picture's look in the tree's order: L left in the scene's colour, G grey, B black.
std::string paint_tree(const cat::List& list, const char* display, const std::map<std::string, int32_t>& owned,
                       bool first_run = false) {
    Rig rig;
    if (first_run) {
        rig.world.create_object("first run").add_component<campaign::ONCE>();
        rig.start();
    }
    for (const auto& [item, value] : owned) rig.store->set_int(cat::item(list, item).owned_key, value);
    auto& d = rig.add<engine::Behaviour>(display);
    const engine::ClassInfo* info = engine::Registry::global().of(d);
    const auto& fields = &list == &cat::kUssrWeapons ? kUssrPictures : kNatoPictures;
    std::vector<engine::Ref<engine::GameObject>> pictures;
    for (const char* field : fields) {
        pictures.push_back(rig.image(field));
        EXPECT_EQ(info->field(field)->set(d, engine::Value::of_object(&pictures.back().get())), "") << field;
    }
    rig.start();
    rig.frames(3);
    std::string looks;
    for (const auto& p : pictures) {
        Rgb c = Rig::image_colour(p);
        looks += c == shop_test::kSceneColour ? 'L' : c == pal::kPictureNotOwned ? 'G' : c == pal::kPictureLocked ? 'B' : '?';
    }
    return looks;
}

std::map<std::string, int32_t> owning(std::initializer_list<const char*> items) {
    std::map<std::string, int32_t> out;
    for (const char* i : items) out[i] = 1;
    return out;
}

TEST(TreeDisplays, PaintTheNextRifleGreyAndThoseBeyondBlack) {
    const cat::List& ussr = cat::kUssrWeapons;
    const cat::List& nato = cat::kNatoWeapons;
    // Tree order: AK47 AKM AKS74 AEK971 AN94 AK101 AK103 AK12 ASVAL
    //             FN_FAL M16A1 M16A3 M16A4 M4A1 LR300 HK416 FN_SCAR G36 XM8 FAMASF1 AUG_A1 L85 FN_F2000
    EXPECT_EQ(paint_tree(ussr, "Colors", {}, true), "LGBBBBBBB");
    EXPECT_EQ(paint_tree(nato, "Colors_NT", {}, true), "LGBBBBBBBBBBBB");
    EXPECT_EQ(paint_tree(ussr, "Colors", {}), "GBBBBBBBB");  // the root unowned is grey
    EXPECT_EQ(paint_tree(ussr, "Colors", owning({"AK47", "AKM", "AKS74", "AEK971", "AN94", "AK101", "AK103"})),
              "LLLLLLLGG");
    EXPECT_EQ(paint_tree(nato, "Colors_NT", owning({"FN_FAL", "M16A1", "M16A3", "M16A4"})), "LLLLGBBBBBGBBB");
    // Owned but its prerequisite not: black; the rifle above it goes by its flag alone, grey.
    EXPECT_EQ(paint_tree(ussr, "Colors", {{"AK47", 1}, {"AKS74", 1}}), "LGBGBBBBB");
    // A key holding 2 is no 1: left itself, and everything above it black.
    EXPECT_EQ(paint_tree(ussr, "Colors", {{"AK47", 1}, {"AKM", 2}}), "LLBBBBBBB");
    std::map<std::string, int32_t> all;
    for (std::string_view i : ussr.tree) all[std::string(i)] = 1;
    EXPECT_EQ(paint_tree(ussr, "Colors", all), "LLLLLLLLL");
    all.clear();
    for (std::string_view i : nato.tree) all[std::string(i)] = 1;
    EXPECT_EQ(paint_tree(nato, "Colors_NT", all), "LLLLLLLLLLLLLL");
}

TEST_F(ShopTest, ATreeIsPaintedOnceWhenTheScreenIsCreated) {
    store->set_int("BG_AK47_1", 1);
    auto& tree = add<armoury::Colors>("Colors");
    for (auto* pic : {&tree.AK47, &tree.AKM, &tree.AKS74, &tree.AEK971, &tree.AN94, &tree.AK101, &tree.AK103,
                      &tree.AK12, &tree.ASVAL})
        *pic = image("picture");
    start();
    EXPECT_EQ(tree.isak47, 1);
    EXPECT_EQ(image_colour(tree.AKS74), pal::kPictureLocked);
    store->set_int("BG_AKM_2", 1);  // bought while the screen is open
    frames(3);
    EXPECT_EQ(tree.isakm, 0);
    EXPECT_EQ(image_colour(tree.AKM), pal::kPictureNotOwned);
    EXPECT_EQ(image_colour(tree.AKS74), pal::kPictureLocked);
}

}  // namespace
