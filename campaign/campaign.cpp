/*
 * Enters every behaviour of the folder in the engine's registry from one call: the first-run
 * seeder directly, the others through their own files' register functions.
 */
#include "campaign/campaign.h"

#include "campaign/exits.h"
#include "campaign/first_run.h"
#include "campaign/furniture.h"
#include "campaign/maps.h"
#include "campaign/menu.h"
#include "campaign/scene_buttons.h"
#include "engine/core/registry.h"

namespace campaign {

void register_classes() {
    engine::Registry::global().add<ONCE>("ONCE");
    register_scene_buttons();
    register_exit_classes();
    register_maps();
    register_menu();
    register_furniture();
}

}  // namespace campaign
