#include "loot/counters.h"
#include "loot/loot.h"
#include "loot/pickups.h"

namespace loot {

void register_classes() {
    register_counter_classes();
    register_pickup_classes();
}

}  // namespace loot
