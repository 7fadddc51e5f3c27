/*
 * Opens and colours the tiles of the six campaign maps from stored progress. A tile's load() turns
 * its id into a position on the map and activates the matching object when that position's gate
 * key holds 1. The colouring reduces the store to one number each frame, the deciding level, and
 * derives every tile's state and colour from it. Both sides, and their registration, take their
 * tile count and class names from the same campaign table. Tiles are numbered from 1, the arrays
 * behind them from 0.
 */
#include "campaign/maps.h"

#include <iterator>
#include <string>
#include <vector>

#include "common/keys.h"
#include "engine/core/registry.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"

namespace campaign {

namespace k = common::keys;

namespace {

// Campaign 1's tiles run 11-14, 21-25, 31-34, 41-45, 51-56; the later maps 11-14, 21-24,
// 31-35, 41-45, 51-55, 61-62, the 20-tile maps stopping at 52.
constexpr int32_t kFirstMapIds[] = {11, 12, 13, 14, 21, 22, 23, 24, 25, 31, 32, 33, 34,
                                    41, 42, 43, 44, 45, 51, 52, 53, 54, 55, 56};
constexpr int32_t kLaterMapIds[] = {11, 12, 13, 14, 21, 22, 23, 24, 31, 32, 33, 34, 35,
                                    41, 42, 43, 44, 45, 51, 52, 53, 54, 55, 61, 62};
static_assert(std::ssize(kFirstMapIds) == k::kCampaigns[0].map_tiles);
// The later maps share this one list, and a shorter map uses just its front part: 20 tiles end at
// id 52. These checks stop the build if a tile count and its list drift apart.
static_assert(std::size(kLaterMapIds) == kMostTiles);
static_assert(k::kCampaigns[1].map_tiles == kMostTiles && k::kCampaigns[4].map_tiles <= kMostTiles);
constexpr Rgb kDarkRed{156, 0, 11};
constexpr Rgb kBrightRed{162, 0, 11};

// The keys each map's colouring reads, in reading order, built once from the campaign table.
const std::vector<std::string>& colouring_keys(int campaign) {
    // Built on the first call and kept for the program's life, so the per-frame colouring can hold
    // a reference without rebuilding strings.
    static const std::array<std::vector<std::string>, 6> keys = [] {
        std::array<std::vector<std::string>, 6> out;
        for (const auto& c : k::kCampaigns)
            for (std::string_view key : k::colouring_keys(c.number)) out[size_t(c.number - 1)].emplace_back(key);
        return out;
    }();
    return keys.at(size_t(campaign - 1));
}

}  // namespace

// Rows must stay in campaign order, because campaign_map() finds campaign n at index n - 1 without
// looking at the number in the row.
const std::array<CampaignMap, 6> kCampaignMaps = {{
    {1, "LOADKEY", "V_COL", kFirstMapIds, kDarkRed},
    {2, "nt2_LOADKEY", "nt2_V_COL", kLaterMapIds, kBrightRed},
    {3, "nt3_LOADKEY", "nt3_V_COL", kLaterMapIds, kBrightRed},
    {4, "nt4_LOADKEY", "nt4_V_COL", kLaterMapIds, kBrightRed},
    {5, "uc1_LOADKEY", "uc1_V_COL", kLaterMapIds, kDarkRed},
    {6, "uc2_LOADKEY", "uc2_V_COL", kLaterMapIds, kDarkRed},
}};

// Names go by tile position, not by tile id. On the later maps tile 9 has id 31 but is bound as
// "l25", and a full map's tile 24, id 61, is bound as "l56".
const std::array<const char*, kMostTiles> kTileFieldNames = {
    "l11", "l12", "l13", "l14", "l21", "l22", "l23", "l24", "l25", "l31", "l32", "l33", "l34",
    "l41", "l42", "l43", "l44", "l45", "l51", "l52", "l53", "l54", "l55", "l56", "l62",
};

const CampaignMap* campaign_map(int campaign) {
    if (campaign < 1 || campaign > static_cast<int>(kCampaignMaps.size())) return nullptr;
    return &kCampaignMaps[size_t(campaign - 1)];
}

int CampaignMap::tiles() const { return k::campaign(campaign)->map_tiles; }

// Only the map's own tiles are searched, so id 53 is unknown on a 20-tile map although the shared
// list holds it. The same id can differ in position: 31 is tile 10 on campaign 1 and tile 9 on the
// later maps.
std::optional<int> CampaignMap::tile_of(int32_t keyid) const {
    for (int t = 0; t < tiles(); ++t)
        if (tile_ids[t] == keyid) return t + 1;
    return std::nullopt;
}

Rgb CampaignMap::colour(TileState s) const {
    switch (s) {
        case TileState::Done: return kDone;
        case TileState::Next: return kNext;
        case TileState::Locked: return kLocked;
        case TileState::LastLocked: return last_locked;
        case TileState::LastPlayable: return kLastPlayable;
        case TileState::Complete: return kComplete;
    }
    // Reached only by a value that is none of the enumerators; every named state returns inside
    // the switch.
    return last_locked;
}

// The first key holding 1 decides, so a finished later level hides any gap before it. On a 24-tile
// map index 0 gives 24, index 1 gives 23 and index 23 gives 1; with no key set the result is 0.
int deciding_level(const CampaignMap& map, const engine::PreferenceStore& store) {
    const std::vector<std::string>& keys = colouring_keys(map.campaign);
    // The completion key first, then the levels from the second-to-last tile's down to 1.
    for (size_t i = 0; i < keys.size(); ++i)
        if (store.get_int(keys[i]) == 1) return i == 0 ? map.tiles() : map.tiles() - static_cast<int>(i);
    return 0;
}

// With 20 tiles and decided = 7, tiles 1 to 7 are Done, 8 is Next, 9 to 19 are Locked and 20 is
// LastLocked. At decided = 19 the last tile becomes LastPlayable, and at 20 Complete. At 0, tile 1
// is Next.
TileState tile_state(const CampaignMap& map, int decided, int tile) {
    const int n = map.tiles();
    if (tile == n) {
        if (decided == n) return TileState::Complete;
        return decided == n - 1 ? TileState::LastPlayable : TileState::LastLocked;
    }
    if (tile <= decided) return TileState::Done;
    return tile == decided + 1 ? TileState::Next : TileState::Locked;
}

void MapTile::load() {
    if (keyid == 11) {  // the first tile always opens, and reads no key
        pre[0]->set_active(true);
        return;
    }
    std::optional<int> tile = map_->tile_of(keyid);
    // An id that is not on this map opens nothing and leaves ifop as it was. Tile 1 was dealt with
    // above.
    if (!tile || *tile < 2) return;
    std::optional<std::string_view> gate = k::map_tile_gate_key(map_->campaign, *tile);
    if (!gate) return;
    ifop = engine::prefs(world()).get_int(*gate);
    // Only the exact value 1 opens a tile; id 31 on a later map is tile 9 and activates pre[8].
    if (ifop == 1) pre[size_t(*tile - 1)]->set_active(true);
}

void MapColouring::on_frame() {
    // Read once per frame and used for the whole pass, so all tiles are coloured from the same
    // progress, and a change in the store shows on the next frame.
    const int decided = deciding_level(*map_, engine::prefs(world()));
    // A tile without a picture ends the pass there: the tiles before it keep this frame's
    // colours, those after it their last ones.
    for (int t = 1; t <= map_->tiles(); ++t)
        tiles[size_t(t - 1)]->get_component<engine::Image>()->color = map_->colour(tile_state(*map_, decided, t)).color();
}

namespace {

template <class Tile, class Colouring>
void bind_map() {
    // A tile class paired with another campaign's colouring would be registered under the wrong
    // row's names; this makes such a pair a build error.
    static_assert(Tile::kCampaign == Colouring::kCampaign);
    const CampaignMap& map = *campaign_map(Tile::kCampaign);
    auto tile = engine::Registry::global().add<Tile>(map.tile_class).field("keyid", &MapTile::keyid);
    // Binds scld for the tile classes that have such a member; for the others the statement is
    // discarded at compile time.
    if constexpr (requires { &Tile::scld; }) tile.field("scld", &Tile::scld);
    tile.field("ifop", &MapTile::ifop).operation("load", &MapTile::load);
    auto colouring = engine::Registry::global().add<Colouring>(map.colouring_class);
    // Only as many slots as the map has tiles are bound. Slot 0 becomes "pre1" on the tile class
    // and "l11" on the colouring class.
    for (int t = 0; t < map.tiles(); ++t) {
        tile.element("pre" + std::to_string(t + 1), &MapTile::pre, size_t(t));
        colouring.element(kTileFieldNames[size_t(t)], &MapColouring::tiles, size_t(t));
    }
    colouring.field("pid", &MapColouring::pid);
}

}  // namespace

void register_maps() {
    bind_map<LOADKEY, V_COL>();
    bind_map<nt2_LOADKEY, nt2_V_COL>();
    bind_map<nt3_LOADKEY, nt3_V_COL>();
    bind_map<nt4_LOADKEY, nt4_V_COL>();
    bind_map<uc1_LOADKEY, uc1_V_COL>();
    bind_map<uc2_LOADKEY, uc2_V_COL>();
}

}  // namespace campaign
