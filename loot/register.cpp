/*
 * Adds the folder's classes to the class registry, where they are found by their scene names.
 */
#include "loot/aid_use.h"
#include "loot/counters.h"
#include "loot/crates.h"
#include "loot/grants.h"
#include "loot/loot.h"
#include "loot/pickups.h"

namespace loot {

void register_classes() {
    register_counter_classes();
    register_pickup_classes();
    CASE::describe();
    getic::describe();
    getnb::describe();
    register_aid_use_classes();
}

}  // namespace loot
