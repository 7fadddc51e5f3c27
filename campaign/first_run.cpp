/*
 * Fills a store that lacks the first-run marker from one table, row by row, and leaves any other
 * store untouched, so a returning player's balances and weapons are not reset.
 */
#include "campaign/first_run.h"

#include "common/keys.h"
#include "engine/store/store.h"

namespace campaign {

namespace k = common::keys;

const std::array<FirstRunDefault, 14> kFirstRunDefaults = {{
    {k::kFirstRun, true, 0, "1"},
    {k::kOwnedAK103, false, 0, nullptr},
    {k::kOwnedAK47, false, 1, nullptr},
    {k::kOwnedFN_FAL, false, 1, nullptr},
    {k::kOwnedAKS74, false, 0, nullptr},
    {k::kOwnedAKS74U, false, 0, nullptr},
    {k::kOwnedOTS14GROZA, false, 0, nullptr},
    {k::kSelectedUssrGun, false, 1, nullptr},
    {k::kSelectedNatoGun, false, 1, nullptr},
    {k::kMoney, true, 0, "2500"},
    {k::kMoneyNato, true, 0, "2500"},
    {k::kBlueprints, false, 10, nullptr},
    {k::kOwnedB5, false, 1, nullptr},
    {k::kSelectedArmour, false, 3, nullptr},
}};

void ONCE::on_create() {
    engine::PreferenceStore& store = engine::prefs(world());
    // Presence alone is the flag, whatever the marker holds.
    if (store.has(k::kFirstRun)) return;
    for (const FirstRunDefault& d : kFirstRunDefaults) {
        // is_text picks both the setter and the value column: kMoney is stored as the text "2500",
        // kBlueprints as the integer 10, and the row's other column is ignored.
        if (d.is_text) store.set_string(d.key, d.text);
        else store.set_int(d.key, d.number);
    }
}

}  // namespace campaign
