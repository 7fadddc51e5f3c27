#include "armoury/armoury.h"

namespace armoury {

void register_classes() {}

}  // namespace armoury
