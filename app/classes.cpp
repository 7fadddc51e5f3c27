#include "app/runner.h"
#include "battle/battle.h"
#include "campaign/campaign.h"
#include "engine/app/engine.h"

namespace app {

void register_game_classes() {
    engine::register_engine_classes();
    battle::register_classes();
    campaign::register_classes();
}

}  // namespace app
