/*
 * Registers the engine's classes first, then those of the five game modules, so a program makes
 * one call instead of six.
 */
#include "app/runner.h"
#include "armoury/armoury.h"
#include "battle/battle.h"
#include "campaign/campaign.h"
#include "engine/app/engine.h"
#include "loot/loot.h"
#include "weapons/weapons.h"

namespace app {

void register_game_classes() {
    engine::register_engine_classes();
    armoury::register_classes();
    battle::register_classes();
    campaign::register_classes();
    loot::register_classes();
    weapons::register_classes();
}

}  // namespace app
