/*
 * Gathers the registration of the battle classes into one call, which runs each group's own
 * function in turn; a new group becomes part of the battle core's registration by being added to
 * this list.
 */
#include "battle/battle.h"

#include "battle/activation.h"
#include "battle/enemy_brain.h"
#include "battle/enemy_health.h"
#include "battle/health.h"
#include "battle/older_controls.h"
#include "battle/scenery.h"
#include "battle/shots.h"
#include "battle/soldier.h"
#include "battle/timers.h"

namespace battle {

void register_classes() {
    register_soldier_classes();
    register_scenery_classes();
    register_shot_classes();
    register_enemy_health_classes();
    register_enemy_brain_classes();
    register_activation_classes();
    register_health_classes();
    register_timer_classes();
    register_older_control_classes();
}

}  // namespace battle
