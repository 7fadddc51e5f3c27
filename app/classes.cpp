#include "app/runner.h"
#include "campaign/campaign.h"
#include "engine/app/media_register.h"

namespace app {

void register_game_classes() {
    engine::register_media_classes();
    campaign::register_classes();
}

}  // namespace app
