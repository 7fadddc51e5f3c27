// Application services behind the game: the advertising service's start-up record, and the
// game's identifier at that service, a setting of the content (settings.json).
#pragma once

#include <string>

#include "engine/core/world.h"

namespace engine {

// content/settings.json: {"advertising": {"gameId": "<seven decimal digits>"}}. A folder
// without the file has no settings (an empty id); a file that does not hold them is a fault,
// named in `error`, and gives no settings either.
struct AdsSettings {
    std::string game_id;
    static AdsSettings read(const std::string& content_dir, std::string& error);
};

// Records its initialisation and contacts nothing: it shows no advertisement.
class AdsService {
public:
    void configure(AdsSettings settings) { settings_ = std::move(settings); }
    // The game's identifier as the content sets it ("" when it sets none).
    const std::string& configured_game_id() const { return settings_.game_id; }

    void initialize(const std::string& game_id, bool test_mode);
    bool initialized() const { return initialized_; }
    const std::string& game_id() const { return game_id_; }
    bool test_mode() const { return test_mode_; }
    int initialize_count() const { return count_; }

private:
    AdsSettings settings_;
    bool initialized_ = false;
    std::string game_id_;
    bool test_mode_ = false;
    int count_ = 0;
};

AdsService& ads(World& world);

}  // namespace engine
