#include "armoury/armoury.h"

#include "armoury/rifle_entries.h"

namespace armoury {

void register_classes() { register_rifle_entries(); }

}  // namespace armoury
