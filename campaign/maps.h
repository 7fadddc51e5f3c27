// Campaign map screens. Each campaign's map has one tile per level: a press on a tile shows
// that level's panel once the level before it is done, and the map's colouring paints every
// tile done, next or locked (the last one locked, playable or complete) from the progress keys.
// Both are one mechanism driven by the table of maps below; each campaign's classes bind a row.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class PreferenceStore;
}

namespace campaign {

inline constexpr int kMostTiles = 25;

struct Rgb {
    uint8_t r, g, b;
    engine::Color color() const { return engine::Color::from_bytes(r, g, b); }
    friend bool operator==(Rgb, Rgb) = default;
};

// What a tile shows. The colours of every state but the last locked one are the same on
// every map.
enum class TileState { Done, Next, Locked, LastLocked, LastPlayable, Complete };
inline constexpr Rgb kDone{98, 195, 91};
inline constexpr Rgb kNext{91, 182, 195};
inline constexpr Rgb kLocked{29, 103, 113};
inline constexpr Rgb kLastPlayable{255, 42, 87};
inline constexpr Rgb kComplete{241, 111, 0};

// One campaign's map: its row of the campaign table (tile count, key prefix, completion key),
// the two-digit ids the scene gives its tiles in level order, and its last-locked colour.
struct CampaignMap {
    int campaign;  // 1..6
    const char* tile_class;
    const char* colouring_class;
    const int32_t* tile_ids;  // tiles() of them
    Rgb last_locked;

    int tiles() const;
    // The tile (1..tiles()) whose id is `keyid`; nullopt for an id that is none of this map's.
    std::optional<int> tile_of(int32_t keyid) const;
    Rgb colour(TileState s) const;
};

extern const std::array<CampaignMap, 6> kCampaignMaps;
// The map of campaign 1..6, or nullptr.
const CampaignMap* campaign_map(int campaign);
// The names of the colouring's tile fields in level order ("l11", "l12", ..., "l56", "l62").
extern const std::array<const char*, kMostTiles> kTileFieldNames;

// The map's state as its deciding key gives it: the level whose key decided (the completion
// key counts as level tiles()), 0 when none did. The keys are read from the top down and the
// first that holds exactly 1 decides; those below it are not read.
int deciding_level(const CampaignMap& map, const engine::PreferenceStore& store);
TileState tile_state(const CampaignMap& map, int decided, int tile);

// A tile's button: `load` shows the tile's panel, tile 1 always, every other tile only when
// its gate key (the previous level's progress key) holds exactly 1.
class MapTile : public engine::Behaviour {
public:
    int32_t keyid = 0;
    int32_t ifop = 0;  // what the last press read from the gate key; read by nothing
    std::array<engine::Ref<engine::GameObject>, kMostTiles> pre;  // pre1.. : the panel of each tile

    void load();

protected:
    explicit MapTile(int campaign) : map_(campaign_map(campaign)) {}

private:
    const CampaignMap* map_;
};

// Paints every tile of its map each frame, from the store alone.
class MapColouring : public engine::Behaviour {
public:
    std::array<engine::Ref<engine::GameObject>, kMostTiles> tiles;  // l11.. : each tile's picture
    int32_t pid = 0;  // read by nothing

    void on_frame() override;

protected:
    explicit MapColouring(int campaign) : map_(campaign_map(campaign)) {}

private:
    const CampaignMap* map_;
};

// Each campaign's classes: the mechanism bound to the campaign's row.
template <int Campaign>
class MapTileOf : public MapTile {
public:
    static constexpr int kCampaign = Campaign;
    MapTileOf() : MapTile(Campaign) {}
};
template <int Campaign>
class MapColouringOf : public MapColouring {
public:
    static constexpr int kCampaign = Campaign;
    MapColouringOf() : MapColouring(Campaign) {}
};

class LOADKEY final : public MapTileOf<1> {
public:
    int32_t scld = 0;  // read by nothing
};
class nt2_LOADKEY final : public MapTileOf<2> {};
class nt3_LOADKEY final : public MapTileOf<3> {};
class nt4_LOADKEY final : public MapTileOf<4> {};
class uc1_LOADKEY final : public MapTileOf<5> {};
class uc2_LOADKEY final : public MapTileOf<6> {};

class V_COL final : public MapColouringOf<1> {};
class nt2_V_COL final : public MapColouringOf<2> {};
class nt3_V_COL final : public MapColouringOf<3> {};
class nt4_V_COL final : public MapColouringOf<4> {};
class uc1_V_COL final : public MapColouringOf<5> {};
class uc2_V_COL final : public MapColouringOf<6> {};

void register_maps();

}  // namespace campaign
