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
    std::string_view smg;  // the catalogue item
    int32_t price;         // blueprints
};

struct ArmourRow {
    std::string_view armour;  // the catalogue item; its balance key is the side it is paid from
    int32_t money_price;
    int32_t blueprint_price;
};

inline constexpr std::array<SmgRow, 8> kSmgRows = {{
    {"OTS02", 20},
    {"PP91", 50},
    {"AEK919", 75},
    {"PP1901", 120},
    {"MP5", 25},
    {"P90", 55},
    {"UMP9", 80},
    {"CX4", 125},
}};

inline constexpr std::array<ArmourRow, 6> kArmourRows = {{
    {"TT10", 30000, 30},
    {"TT20", 50000, 60},
    {"XT3", 80000, 100},
    {"SA2H", 30000, 35},
    {"GA5H", 50000, 60},
    {"GA5EKZ", 80000, 110},
}};

// The catalogue items of the rows, and the row of a shop entry class.
const common::catalogue::Item& smg_item(const SmgRow& row);
const common::catalogue::Item& armour_item(const ArmourRow& row);
const SmgRow& smg_row(std::string_view entry_class);
const ArmourRow& armour_row(std::string_view entry_class);

// What the two families share: the scene's objects, the ownership test that opens a press of
// `Buy`, and the per-frame look. The scene fills TXT (the price text, a UI text), TXT2 (the
// owned label), BT (the button face, a UI image) and BR (the item's picture).
class StockEntry : public engine::Behaviour {
public:
    bool CanBuy = false;
    int32_t CH = 0;  // ownership as last read
    int32_t B = 0;   // the blueprint count as last read; after a purchase, the count left
    bool WeBuy = false;
    engine::Ref<engine::GameObject> TXT;
    engine::Ref<engine::GameObject> TXT2;
    engine::Ref<engine::GameObject> BT;
    engine::Ref<engine::GameObject> BR;

    const common::catalogue::Item& item() const { return *item_; }

protected:
    explicit StockEntry(const common::catalogue::Item& item) : item_(&item) {}

    // Steps 1 to 4 of a press: re-read ownership; go on only while this visit may still buy
    // and the item is not owned, writing 0 into an absent ownership key first.
    bool may_buy(engine::PreferenceStore& store);

    // A price text and whether the stock it names covers it.
    struct Price {
        const engine::Ref<engine::GameObject>* text;
        bool covers;
    };
    // The look, after reading the blueprint count and ownership afresh: owned (prices hidden,
    // label shown, picture white), or every price shown in the colour of its own stock and the
    // button lit only when all are covered. `prices` is called once the count is read.
    template <class Prices>
    void paint_look(bool sprite_picture, Prices prices);

    const common::catalogue::Item* item_;
};

// The SMG entry: priced in blueprints alone; its picture is a UI image.
class SmgEntry : public StockEntry {
public:
    void on_create() override;
    void on_frame() override;
    void Buy();

    const SmgRow& row() const { return *row_; }

protected:
    explicit SmgEntry(const SmgRow& row) : StockEntry(smg_item(row)), row_(&row) {}

private:
    const SmgRow* row_;
};

// The armour entry: priced in one side's money (TXT) and blueprints (TXT1, a UI text); its
// picture is a sprite.
class ArmourEntry : public StockEntry {
public:
    int32_t CASH = 0;  // the side's balance as last parsed; the display never re-reads it
    std::string A;     // the balance text last read, or last stored
    engine::Ref<engine::GameObject> TXT1;

    void on_create() override;
    void on_frame() override;
    void Buy();

    const ArmourRow& row() const { return *row_; }

protected:
    explicit ArmourEntry(const ArmourRow& row) : StockEntry(armour_item(row)), row_(&row) {}

private:
    const ArmourRow* row_;
};

template <ClassName Name>
class Smg : public SmgEntry {
public:
    static constexpr std::string_view kClass = Name.view();
    Smg() : SmgEntry(smg_row(kClass)) {}
};

template <ClassName Name>
class Armour : public ArmourEntry {
public:
    static constexpr std::string_view kClass = Name.view();
    Armour() : ArmourEntry(armour_row(kClass)) {}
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
