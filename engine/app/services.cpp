/*
 * Reads the game identifier from the content's settings file and records calls that initialise the
 * advertising service. Configured settings and the initialisation record are kept apart:
 * initialize() stores the id it is given and does not consult settings_.
 */
#include "engine/app/services.h"

#include <filesystem>

#include "engine/scene/files.h"
#include "engine/scene/json.h"

namespace engine {

namespace {

bool seven_digits(const std::string& s) {
    if (s.size() != 7) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

AdsSettings AdsSettings::read(const std::string& content_dir, std::string& error) {
    error.clear();
    std::filesystem::path file = std::filesystem::path(content_dir) / "settings.json";
    std::error_code ec;
    // With the error_code overload a failed query also counts as absent, giving empty settings and
    // no error.
    if (!std::filesystem::exists(file, ec)) return {};
    std::string text, why;
    if (!read_file(file.string(), text, why)) {
        error = "settings.json: " + why;
        return {};
    }
    std::string syntax;
    auto doc = parse_json(text, syntax);
    if (!doc) {
        error = "settings.json: " + syntax;
        return {};
    }
    // Each step yields null when the level above is missing or not a map, so one test below covers
    // every malformed shape.
    const Value* ads = doc->type == Value::Type::Map ? doc->member("advertising") : nullptr;
    const Value* id = ads && ads->type == Value::Type::Map ? ads->member("gameId") : nullptr;
    if (!id || id->type != Value::Type::String || !seven_digits(id->text)) {
        error = "settings.json: advertising.gameId: expected a text of seven decimal digits";
        return {};
    }
    return {id->text};
}

// A repeated call overwrites the id and mode and raises the count.
void AdsService::initialize(const std::string& game_id, bool test_mode) {
    initialized_ = true;
    game_id_ = game_id;
    test_mode_ = test_mode;
    ++count_;
}

AdsService& ads(World& world) { return world.service<AdsService>(); }

}  // namespace engine
