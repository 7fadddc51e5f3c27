#include "app/runner.h"
#include "campaign/campaign.h"

namespace app {

void register_game_classes() {
    campaign::register_classes();
}

}  // namespace app
