// The rifle shop entries: one class per rifle, 26 in all, each buying its rifle with its side's
// money when the buy button bound to `Buy` is pressed, and (tree entries and chain heads)
// painting every frame whether it is locked, too expensive, affordable or owned.
// One mechanism, RifleEntry, driven by one table of rows (kRifleRows); the named classes
// (BUYAK47 ... BUYFN_F2000) are thin bindings of their rows.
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

// When an entry's creation step reads its balance.
enum class CreationBalance {
    None,         // not at all (bare entries)
    BeforeReady,  // before it sets `WeBuy`: an unparsable balance leaves the entry dead for the visit
    AfterReady,   // after: the entry stays ready whatever the balance holds
};

struct RifleRow {
    std::string_view rifle;  // the catalogue item: its class, keys, prerequisite and kind
    int32_t price;           // whole units of the side's balance
    bool creates_key;                     // writes 0 into its absent ownership key at creation
    CreationBalance creation_balance;
    bool follows_balance;  // the display reads and parses the balance again every frame
    bool above_price;      // buys only with a balance greater than the price (not equal)
};

namespace detail {
// A rifle above its chain head: key created at creation, then the balance read.
constexpr RifleRow tree(std::string_view name, int32_t price) {
    return {name, price, true, CreationBalance::BeforeReady, false, false};
}
// A starter weapon or lone rifle: no balance read at creation, no key created.
constexpr RifleRow bare(std::string_view name, int32_t price) {
    return {name, price, false, CreationBalance::None, false, false};
}
}  // namespace detail

// The catalogue item of a row (either side).
const common::catalogue::Item& rifle_item(const RifleRow& row);
// The row of the rifle whose shop entry class is `entry_class`.
const RifleRow& rifle_row(std::string_view entry_class);

// The 26 rifle entries, USSR side then NATO side. The members that differ from their kind are
// spelled out: the two chain heads, and VSK94, which creates its key and needs more than its price.
inline constexpr std::array<RifleRow, 26> kRifleRows = {{
    detail::bare("AK47", 20000),
    {"AKM", 12000, true, CreationBalance::BeforeReady, false, false},
    detail::tree("AKS74", 20000),
    detail::tree("AEK971", 30600),
    detail::tree("AN94", 42840),
    detail::tree("AK101", 59990),
    detail::tree("AK103", 92900),
    detail::tree("AK12", 144000),
    detail::tree("ASVAL", 148640),
    detail::bare("AKS74U", 20000),
    detail::bare("OTS14GROZA", 20000),
    {"VSK94", 999999999, true, CreationBalance::None, false, true},
    detail::bare("FN_FAL", 8000),
    // Ready before its balance is read, and follows the balance every frame.
    {"M16A1", 11900, false, CreationBalance::AfterReady, true, false},
    detail::tree("M16A3", 20200),
    detail::tree("M16A4", 32300),
    detail::tree("M4A1", 45220),
    detail::tree("LR300", 63000),
    detail::tree("HK416", 94500),
    detail::tree("FN_SCAR", 140000),
    detail::tree("G36", 101700),
    detail::tree("XM8", 152000),
    detail::tree("FAMASF1", 47000),
    detail::tree("AUG_A1", 70500),
    detail::tree("L85", 102000),
    detail::tree("FN_F2000", 138000),
}};

// The behaviour every rifle entry is. The scene fills TXT (price text, a UI text), TXT1 (owned
// label), TXT2 (locked label) and BT (button face, a UI image); the rest is the entry's own.
class RifleEntry : public engine::Behaviour {
public:
    bool CanBuy = false;
    int32_t CH = 0;    // ownership as read at creation
    int32_t CASH = 0;  // the working balance
    std::string A;     // the balance text last read or written
    bool WeBuy = false;
    int32_t w = 0;     // the prerequisite's ownership, read at creation
    int32_t ws = 0;    // ownership as read by the display
    engine::Ref<engine::GameObject> TXT;
    engine::Ref<engine::GameObject> TXT1;
    engine::Ref<engine::GameObject> TXT2;
    engine::Ref<engine::GameObject> BT;

    void on_create() override;
    void on_frame() override;
    void Buy();

    const RifleRow& row() const { return *row_; }
    const common::catalogue::Item& item() const { return *item_; }

protected:
    explicit RifleEntry(const RifleRow& row) : row_(&row), item_(&rifle_item(row)) {}

private:
    common::catalogue::EntryKind kind() const;
    void read_balance(engine::PreferenceStore& store);
    void paint_price(bool affordable);
    void paint_owned();
    void paint_locked();

    const RifleRow* row_;
    const common::catalogue::Item* item_;
};

// The entry class of the rifle whose shop entry is named `Name` in the catalogue.
template <ClassName Name>
class Rifle : public RifleEntry {
public:
    static constexpr std::string_view kClass = Name.view();
    Rifle() : RifleEntry(rifle_row(kClass)) {}
};

// USSR side
class BUYAK47 final : public Rifle<"BUYAK47"> {};
class BUYAKM final : public Rifle<"BUYAKM"> {};
class BUYAKS74 final : public Rifle<"BUYAKS74"> {};
class BUYAEK971 final : public Rifle<"BUYAEK971"> {};
class BUYAN94 final : public Rifle<"BUYAN94"> {};
class BUYAK101 final : public Rifle<"BUYAK101"> {};
class BUYAK103 final : public Rifle<"BUYAK103"> {};
class BUYAK12 final : public Rifle<"BUYAK12"> {};
class BUYASVAL final : public Rifle<"BUYASVAL"> {};
class BUYAKS74U final : public Rifle<"BUYAKS74U"> {};
class BUYOTS14 final : public Rifle<"BUYOTS14"> {};
class BUYVSK94 final : public Rifle<"BUYVSK94"> {};
// NATO side
class BUYFN_FAL final : public Rifle<"BUYFN_FAL"> {};
class BUYM16A1 final : public Rifle<"BUYM16A1"> {};
class BUYM16A3 final : public Rifle<"BUYM16A3"> {};
class BUYM16A4 final : public Rifle<"BUYM16A4"> {};
class BUYM4A1 final : public Rifle<"BUYM4A1"> {};
class BUYLR300 final : public Rifle<"BUYLR300"> {};
class BUYHK416 final : public Rifle<"BUYHK416"> {};
class BUYFN_SCAR final : public Rifle<"BUYFN_SCAR"> {};
class BUYG36 final : public Rifle<"BUYG36"> {};
class BUYXM8 final : public Rifle<"BUYXM8"> {};
class BUYFAMASF1 final : public Rifle<"BUYFAMASF1"> {};
class BUYAUG_A1 final : public Rifle<"BUYAUG_A1"> {};
class BUYL85 final : public Rifle<"BUYL85"> {};
class BUYFN_F2000 final : public Rifle<"BUYFN_F2000"> {};

void register_rifle_entries();

}  // namespace armoury
