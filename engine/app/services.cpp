#include "engine/app/services.h"

namespace engine {

void AdsService::initialize(const std::string& game_id, bool test_mode) {
    initialized_ = true;
    game_id_ = game_id;
    test_mode_ = test_mode;
    ++count_;
}

AdsService& ads(World& world) { return world.service<AdsService>(); }

}  // namespace engine
