/*
 * Sells rifles for one side's money, at most once per visit. on_create takes the prerequisite and
 * ownership from the store into w and CH, and Buy decides on those values, while on_frame reads
 * ownership afresh into ws for the look. A and CASH are the text and the number of one balance:
 * read_balance fills both, and a purchase updates both before storing the text.
 */
#include "armoury/rifle_entries.h"

#include "armoury/paint.h"
#include "common/numeric.h"
#include "engine/core/registry.h"
#include "engine/store/store.h"

namespace armoury {

namespace cat = common::catalogue;
using cat::EntryKind;

const cat::Item& rifle_item(const RifleRow& row) {
    const cat::Item* i = cat::find(cat::kUssrWeapons, row.rifle);
    return i ? *i : cat::item(cat::kNatoWeapons, row.rifle);
}

// A row holds no entry class name, so each comparison goes through its rifle's catalogue item to
// reach the shop entry name.
const RifleRow& rifle_row(std::string_view entry_class) {
    return row_named(kRifleRows, entry_class, [](const RifleRow& r) { return std::string_view(rifle_item(r).shop_entry); });
}

EntryKind RifleEntry::kind() const { return cat::entry_kind(*item_); }

void RifleEntry::read_balance(engine::PreferenceStore& store) {
    A = store.get_string(item_->balance_key);
    // A text that does not parse ends the calling step here; CASH keeps what it held.
    CASH = common::parse_balance_or_fail(A, item_->balance_key);
}

void RifleEntry::on_create() {
    engine::PreferenceStore& store = engine::prefs(world());
    const char* key = item_->owned_key;
    if (kind() == EntryKind::Tree) w = store.get_int(cat::prerequisite_key(*item_));
    if (row_->creates_key && !store.has(key)) store.set_int(key, 0);
    else CH = store.get_int(key);
    // The order matters when the balance does not parse: BeforeReady then leaves WeBuy unset and
    // Buy does nothing, while AfterReady leaves the entry ready and Buy reads the balance again.
    switch (row_->creation_balance) {
        case CreationBalance::BeforeReady:
            read_balance(store);
            WeBuy = true;
            break;
        case CreationBalance::AfterReady:
            WeBuy = true;
            read_balance(store);
            break;
        case CreationBalance::None: WeBuy = true; break;
    }
}

void RifleEntry::Buy() {
    if (!WeBuy) return;
    engine::PreferenceStore& store = engine::prefs(world());
    const char* key = item_->owned_key;
    CanBuy = CH <= 0;
    if (kind() == EntryKind::Tree) {
        if (!CanBuy || w != 1) return;
        if (!store.has(key)) store.set_int(key, 0);
    } else if (!store.has(key)) {
        // An absent key counts as not owned, whatever CH says.
        CanBuy = true;
        store.set_int(key, 0);
    } else if (!CanBuy) {
        return;
    }
    // Read again at the press, so the price is tested against, and taken from, what is stored now
    // and not an older CASH.
    read_balance(store);
    // With a price of 500 and a balance of 500, an above_price row refuses and the others pay,
    // leaving 0.
    const bool pays = row_->above_price ? CASH > row_->price : CASH >= row_->price;
    if (!pays) return;
    // CASH is at least the price here, and the price positive: no overflow.
    CASH -= row_->price;
    A = common::format_balance(CASH);
    // Balance, then ownership: both land in this frame's one store transaction.
    store.set_string(item_->balance_key, A);
    store.set_int(key, 1);
    // CH is not updated by a purchase, so this flag is what keeps a second press from paying
    // again.
    WeBuy = false;
    CanBuy = false;
}

void RifleEntry::on_frame() {
    const EntryKind k = kind();
    // Bare entries register neither button nor texts, so there is nothing to paint.
    if (k == EntryKind::Bare) return;
    engine::PreferenceStore& store = engine::prefs(world());
    if (row_->follows_balance) read_balance(store);  // unparsable: nothing painted this frame
    if (k == EntryKind::Tree && w != 1) {
        if (w == 0) paint_locked();
        return;
    }
    // Read every frame, so a purchase shows at the next one; values other than 0 and 1 leave the
    // look alone.
    ws = store.get_int(item_->owned_key);
    if (ws == 0) paint_price(CASH >= row_->price);
    else if (ws == 1) paint_owned();
}

void RifleEntry::paint_price(bool affordable) {
    paint(BT, affordable ? palette::kButtonLive : palette::kButtonDead);
    show(TXT, true);
    // Only Tree entries register TXT2; touching it on another kind would end the step before the
    // price is coloured.
    if (kind() == EntryKind::Tree) show(TXT2, false);
    colour_text(TXT, affordable ? palette::kStockCovers : palette::kStockShort);
}

void RifleEntry::paint_owned() {
    paint(BT, palette::kButtonDead);
    show(TXT, false);
    show(TXT1, true);
    if (kind() == EntryKind::Tree) show(TXT2, false);
}

void RifleEntry::paint_locked() {
    paint(BT, palette::kButtonDead);
    show(TXT, false);
    show(TXT1, false);
    show(TXT2, true);
}

namespace {

template <class T>
void describe() {
    const cat::Item& item = rifle_item(rifle_row(T::kClass));
    const EntryKind kind = cat::entry_kind(item);
    auto c = engine::Registry::global().add<T>(item.shop_entry);
    c.field("CanBuy", &T::CanBuy).field("CH", &T::CH).field("CASH", &T::CASH).field("A", &T::A).field("WeBuy", &T::WeBuy);
    if (kind == EntryKind::Tree) c.field("w", &T::w);
    if (kind != EntryKind::Bare) c.field("ws", &T::ws).field("TXT", &T::TXT).field("TXT1", &T::TXT1);
    if (kind == EntryKind::Tree) c.field("TXT2", &T::TXT2);
    if (kind != EntryKind::Bare) c.field("BT", &T::BT);
    c.operation("Buy", &T::Buy);
}

template <class... T>
void describe_all() {
    (describe<T>(), ...);
}

}  // namespace

// describe_all registers just the classes listed, so a new entry class must be added here.
void register_rifle_entries() {
    describe_all<BUYAK47, BUYAKM, BUYAKS74, BUYAEK971, BUYAN94, BUYAK101, BUYAK103, BUYAK12, BUYASVAL, BUYAKS74U,
                 BUYOTS14, BUYVSK94, BUYFN_FAL, BUYM16A1, BUYM16A3, BUYM16A4, BUYM4A1, BUYLR300, BUYHK416, BUYFN_SCAR,
                 BUYG36, BUYXM8, BUYFAMASF1, BUYAUG_A1, BUYL85, BUYFN_F2000>();
}

}  // namespace armoury
