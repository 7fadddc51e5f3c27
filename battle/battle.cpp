#include "battle/battle.h"

#include "battle/shots.h"

namespace battle {

void register_classes() { register_shot_classes(); }

}  // namespace battle
