/*
 * Sells submachine guns for blueprints and armour for money plus blueprints, with the preference
 * store as the shared record of stocks and ownership. Catalogue items supply the store keys, and
 * rows supply the prices. A press goes through may_buy, then a price check, then the writes; each
 * frame paint_look reads ownership and blueprints again and repaints the entry. Creation has to
 * set WeBuy before a press can succeed.
 */
#include "armoury/blueprint_entries.h"

#include <array>

#include "armoury/paint.h"
#include "common/keys.h"
#include "common/numeric.h"
#include "engine/core/registry.h"
#include "engine/store/store.h"

namespace armoury {

namespace k = common::keys;
namespace cat = common::catalogue;

// The first catalogue may lack the weapon, so a null result sends the search on to the second.
const cat::Item& smg_item(const SmgRow& row) {
    const cat::Item* i = cat::find(cat::kUssrWeapons, row.smg);
    return i ? *i : cat::item(cat::kNatoWeapons, row.smg);
}
const cat::Item& armour_item(const ArmourRow& row) { return cat::item(cat::kArmours, row.armour); }

// An entry finds its row by class name, which must therefore equal the catalogue item's
// shop_entry.
const SmgRow& smg_row(std::string_view entry_class) {
    return row_named(kSmgRows, entry_class, [](const SmgRow& r) { return std::string_view(smg_item(r).shop_entry); });
}
const ArmourRow& armour_row(std::string_view entry_class) {
    return row_named(kArmourRows, entry_class,
                     [](const ArmourRow& r) { return std::string_view(armour_item(r).shop_entry); });
}

// CH is refreshed even when WeBuy then refuses the press. A count of 0 allows buying and 1 does
// not. An absent key is written as 0 at this point, even if the price check afterwards turns the
// purchase down.
bool StockEntry::may_buy(engine::PreferenceStore& store) {
    const char* owned_key = item_->owned_key;
    CH = store.get_int(owned_key);
    if (!WeBuy) return false;
    CanBuy = CH <= 0;
    if (!store.has(owned_key)) {
        store.set_int(owned_key, 0);
        return true;  // an absent key read 0, so CanBuy is set
    }
    return CanBuy;
}

// Prices come as a callable because they depend on B: calling it after B is read compares this
// frame's blueprints, not the previous frame's.
template <class Prices>
void StockEntry::paint_look(bool sprite_picture, Prices prices) {
    engine::PreferenceStore& store = engine::prefs(world());
    B = store.get_int(k::kBlueprints);
    CH = store.get_int(item_->owned_key);
    const auto shown = prices();
    const bool owned = CH != 0;
    for (const Price& p : shown) show(*p.text, !owned);
    show(TXT2, owned);
    const Rgb picture = owned ? palette::kPictureOwned : palette::kPictureNotOwned;
    if (sprite_picture) paint_sprite(BR, picture);
    else paint(BR, picture);
    // The price texts are hidden once owned, so their colours need no update.
    if (owned) {
        paint(BT, palette::kButtonDead);
        return;
    }
    // One short price is enough to deaden the button: with money covered but blueprints short, TXT
    // and TXT1 get different colours. This is only paint; Buy makes its own check.
    bool all = true;
    for (const Price& p : shown) {
        colour_text(*p.text, p.covers ? palette::kStockCovers : palette::kStockShort);
        all = all && p.covers;
    }
    paint(BT, all ? palette::kButtonLive : palette::kButtonDead);
}

// ---- SMG entries ----

void SmgEntry::on_create() {
    WeBuy = true;
    CH = engine::prefs(world()).get_int(item_->owned_key);
}

void SmgEntry::Buy() {
    engine::PreferenceStore& store = engine::prefs(world());
    if (!may_buy(store)) return;
    B = store.get_int(k::kBlueprints);
    // Nothing has been deducted yet, so a short stock simply ends the press. With 50 blueprints
    // and a price of 30, the entry goes on to store 20.
    if (B < row_->price) return;
    B -= row_->price;  // B is at least the price: no overflow
    store.set_int(item_->owned_key, 1);
    store.set_int(k::kBlueprints, B);
    // With WeBuy cleared, may_buy turns away further presses whatever the stored count says.
    WeBuy = false;
    CanBuy = false;
}

void SmgEntry::on_frame() {
    paint_look(false, [this] { return std::array{Price{&TXT, B >= row_->price}}; });
}

// ---- armour entries ----

void ArmourEntry::on_create() {
    engine::PreferenceStore& store = engine::prefs(world());
    A = store.get_string(item_->balance_key);
    // A balance that does not parse ends the creation here: WeBuy stays cleared for the visit.
    CASH = common::parse_balance_or_fail(A, item_->balance_key);
    WeBuy = true;
    CH = store.get_int(item_->owned_key);
}

void ArmourEntry::Buy() {
    engine::PreferenceStore& store = engine::prefs(world());
    if (!may_buy(store)) return;
    A = store.get_string(item_->balance_key);
    B = store.get_int(k::kBlueprints);
    // Parsing comes before any deduction, so a balance that fails here costs the player nothing.
    CASH = common::parse_balance_or_fail(A, item_->balance_key);
    // Both stocks keep what was just read, so a refused press also refreshes the display.
    if (CASH < row_->money_price || B < row_->blueprint_price) return;
    // Both prices were covered above, so neither stock drops below zero: 500 money less a price of
    // 300 leaves 200, which is formatted back into A for the store.
    B -= row_->blueprint_price;
    CASH -= row_->money_price;
    A = common::format_balance(CASH);
    // Balance, ownership, blueprints: all in this frame's one store transaction.
    store.set_string(item_->balance_key, A);
    store.set_int(item_->owned_key, 1);
    store.set_int(k::kBlueprints, B);
    WeBuy = false;
    CanBuy = false;
}

void ArmourEntry::on_frame() {
    // The money state is the balance as last parsed, at creation or at this entry's own press.
    paint_look(true, [this] {
        return std::array{Price{&TXT, CASH >= row_->money_price}, Price{&TXT1, B >= row_->blueprint_price}};
    });
}

// ---- registration ----

namespace {

// Returns the registration unfinished, so that each kind of entry can chain its own fields and its
// operation onto the shared ones.
template <class T>
auto describe_stock() {
    return engine::Registry::global()
        .add<T>(std::string(T::kClass))
        .field("CanBuy", &T::CanBuy)
        .field("CH", &T::CH);
}

template <class T>
void describe_smg() {
    describe_stock<T>()
        .field("B", &T::B)
        .field("WeBuy", &T::WeBuy)
        .field("TXT", &T::TXT)
        .field("TXT2", &T::TXT2)
        .field("BT", &T::BT)
        .field("BR", &T::BR)
        .operation("Buy", &T::Buy);
}

// Armour adds CASH, A and TXT1 to what the SMG entries register, for its second price.
template <class T>
void describe_armour() {
    describe_stock<T>()
        .field("CASH", &T::CASH)
        .field("A", &T::A)
        .field("B", &T::B)
        .field("WeBuy", &T::WeBuy)
        .field("TXT", &T::TXT)
        .field("TXT1", &T::TXT1)
        .field("TXT2", &T::TXT2)
        .field("BT", &T::BT)
        .field("BR", &T::BR)
        .operation("Buy", &T::Buy);
}

}  // namespace

// A new entry class has to be listed here too, or this function will not register it.
void register_blueprint_entries() {
    (describe_smg<OTS02_BUY>(), describe_smg<PP91_BUY>(), describe_smg<AEK919_BUY>(), describe_smg<PP1901_BUY>());
    (describe_smg<MP5_Buy>(), describe_smg<P90_Buy>(), describe_smg<UMP9_Buy>(), describe_smg<CX4_Buy>());
    (describe_armour<TT10_BUY>(), describe_armour<TT20_BUY>(), describe_armour<XT3_BUY>());
    (describe_armour<SA2H_BUY>(), describe_armour<GA5H_BUY>(), describe_armour<GA5EKZ_BUY>());
}

}  // namespace armoury
