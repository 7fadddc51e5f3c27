/*
 * Gathers the armoury's class registration into one call: four group functions, then SM_W and
 * SM_WP, which describe themselves.
 */
#include "armoury/armoury.h"

#include "armoury/blueprint_entries.h"
#include "armoury/displays.h"
#include "armoury/loadout_cards.h"
#include "armoury/rifle_entries.h"
#include "armoury/side_switch.h"

namespace armoury {

void register_classes() {
    register_rifle_entries();
    register_blueprint_entries();
    register_displays();
    register_loadout_cards();
    SM_W::describe();
    SM_WP::describe();
}

}  // namespace armoury
