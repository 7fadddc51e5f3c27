#include "loot/counters.h"
#include "loot/loot.h"

namespace loot {

void register_classes() { register_counter_classes(); }

}  // namespace loot
