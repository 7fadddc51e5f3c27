#include "battle/battle.h"

#include "battle/scenery.h"
#include "battle/shots.h"
#include "battle/soldier.h"

namespace battle {

void register_classes() {
    register_soldier_classes();
    register_scenery_classes();
    register_shot_classes();
}

}  // namespace battle
