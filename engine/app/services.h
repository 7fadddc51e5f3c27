// Application services behind the game: the advertising service's start-up record.
#pragma once

#include <string>

#include "engine/core/world.h"

namespace engine {

// Records its initialisation and contacts nothing.
class AdsService {
public:
    void initialize(const std::string& game_id, bool test_mode);
    bool initialized() const { return initialized_; }
    const std::string& game_id() const { return game_id_; }
    bool test_mode() const { return test_mode_; }
    int initialize_count() const { return count_; }

private:
    bool initialized_ = false;
    std::string game_id_;
    bool test_mode_ = false;
    int count_ = 0;
};

AdsService& ads(World& world);

}  // namespace engine
