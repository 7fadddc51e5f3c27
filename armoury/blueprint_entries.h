// The SMG and armour shop entries: SMGs bought with blueprints alone, armours with one side's
// money and blueprints. Each paints every frame whether its item is owned, too expensive or
// affordable, and buys it once per visit when the button bound to `Buy` is pressed.
// Two families, each one mechanism over one table (kSmgRows, kArmourRows), with the named
// classes thin bindings of their rows.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "armoury/family.h"
#include "common/catalogue.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class PreferenceStore;
}

namespace armoury {

struct SmgRow {
    const common::catalogue::Item* item;
    int32_t price;  // blueprints
};

struct ArmourRow {
    const common::catalogue::Item* item;  // its balance key is the side it is paid from
    int32_t money_price;
    int32_t blueprint_price;
};

namespace detail {
constexpr const common::catalogue::Item& smg(std::string_view name) {
    namespace cat = common::catalogue;
    const cat::Item* i = cat::find(cat::kUssrWeapons, name);
    const cat::Item& it = i ? *i : cat::item(cat::kNatoWeapons, name);
    if (cat::entry_kind(it) != cat::EntryKind::Smg) throw std::logic_error("not an SMG");
    return it;
}
constexpr const common::catalogue::Item& armour(std::string_view name) {
    namespace cat = common::catalogue;
    const cat::Item& it = cat::item(cat::kArmours, name);
    if (cat::entry_kind(it) != cat::EntryKind::Armour) throw std::logic_error("not a bought armour");
    return it;
}
}  // namespace detail

inline constexpr std::array<SmgRow, 8> kSmgRows = {{
    {&detail::smg("OTS02"), 20},
    {&detail::smg("PP91"), 50},
    {&detail::smg("AEK919"), 75},
    {&detail::smg("PP1901"), 120},
    {&detail::smg("MP5"), 25},
    {&detail::smg("P90"), 55},
    {&detail::smg("UMP9"), 80},
    {&detail::smg("CX4"), 125},
}};

inline constexpr std::array<ArmourRow, 6> kArmourRows = {{
    {&detail::armour("TT10"), 30000, 30},
    {&detail::armour("TT20"), 50000, 60},
    {&detail::armour("XT3"), 80000, 100},
    {&detail::armour("SA2H"), 30000, 35},
    {&detail::armour("GA5H"), 50000, 60},
    {&detail::armour("GA5EKZ"), 80000, 110},
}};

// What the two families share: the ownership test that opens a press of `Buy`.
class StockEntry : public engine::Behaviour {
public:
    bool CanBuy = false;
    int32_t CH = 0;  // ownership as last read
    int32_t B = 0;   // the blueprint count as last read; after a purchase, the count left
    bool WeBuy = false;

protected:
    // Steps 1 to 4 of a press: re-read ownership; go on only while this visit may still buy
    // and the item is not owned, writing 0 into an absent ownership key first.
    bool may_buy(engine::PreferenceStore& store, const char* owned_key);
};

// The SMG entry. The scene fills TXT (price text, a UI text), TXT2 (owned label), BT (button
// face, a UI image) and BR (the item's picture, a UI image).
class SmgEntry : public StockEntry {
public:
    engine::Ref<engine::GameObject> TXT;
    engine::Ref<engine::GameObject> TXT2;
    engine::Ref<engine::GameObject> BT;
    engine::Ref<engine::GameObject> BR;

    void on_create() override;
    void on_frame() override;
    void Buy();

    const SmgRow& row() const { return *row_; }

protected:
    explicit SmgEntry(const SmgRow& row) : row_(&row) {}

private:
    const SmgRow* row_;
};

// The armour entry. The scene fills TXT (money price), TXT1 (blueprint price), TXT2 (owned
// label), BT (button face, a UI image) and BR (the armour's picture, a sprite).
class ArmourEntry : public StockEntry {
public:
    int32_t CASH = 0;  // the side's balance as last parsed; the display never re-reads it
    std::string A;     // the balance text last read, or last stored
    engine::Ref<engine::GameObject> TXT;
    engine::Ref<engine::GameObject> TXT1;
    engine::Ref<engine::GameObject> TXT2;
    engine::Ref<engine::GameObject> BT;
    engine::Ref<engine::GameObject> BR;

    void on_create() override;
    void on_frame() override;
    void Buy();

    const ArmourRow& row() const { return *row_; }

protected:
    explicit ArmourEntry(const ArmourRow& row) : row_(&row) {}

private:
    const ArmourRow* row_;
};

template <ClassName Name>
class Smg : public SmgEntry {
public:
    static constexpr const SmgRow& kRow =
        row_named(kSmgRows, Name.view(), [](const SmgRow& r) { return std::string_view(r.item->shop_entry); });
    Smg() : SmgEntry(kRow) {}
};

template <ClassName Name>
class Armour : public ArmourEntry {
public:
    static constexpr const ArmourRow& kRow =
        row_named(kArmourRows, Name.view(), [](const ArmourRow& r) { return std::string_view(r.item->shop_entry); });
    Armour() : ArmourEntry(kRow) {}
};

class OTS02_BUY final : public Smg<"OTS02_BUY"> {};
class PP91_BUY final : public Smg<"PP91_BUY"> {};
class AEK919_BUY final : public Smg<"AEK919_BUY"> {};
class PP1901_BUY final : public Smg<"PP1901_BUY"> {};
class MP5_Buy final : public Smg<"MP5_Buy"> {};
class P90_Buy final : public Smg<"P90_Buy"> {};
class UMP9_Buy final : public Smg<"UMP9_Buy"> {};
class CX4_Buy final : public Smg<"CX4_Buy"> {};

class TT10_BUY final : public Armour<"TT10_BUY"> {};
class TT20_BUY final : public Armour<"TT20_BUY"> {};
class XT3_BUY final : public Armour<"XT3_BUY"> {};
class SA2H_BUY final : public Armour<"SA2H_BUY"> {};
class GA5H_BUY final : public Armour<"GA5H_BUY"> {};
class GA5EKZ_BUY final : public Armour<"GA5EKZ_BUY"> {};

void register_blueprint_entries();

}  // namespace armoury
