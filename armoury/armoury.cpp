#include "armoury/armoury.h"

#include "armoury/side_switch.h"

namespace armoury {

void register_classes() {
    SM_W::describe();
    SM_WP::describe();
}

}  // namespace armoury
