// Preference-store key names shared by several subsystems, and the table of the six
// campaigns. Every key the game uses is one of these fixed names; where a number picks a key
// (a level, a crate id), a function here maps it to its fixed name, or to none.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common::keys {

// ---- markers ----
inline constexpr const char* kFirstRun = "FRSTGM";  // text, "1" once the first-run defaults are in
inline constexpr const char* kEnding = "end5";      // integer, 1 once the ending was shown

// ---- balances (text: a decimal integer) ----
inline constexpr const char* kMoney = "MONEY";           // USSR side
inline constexpr const char* kMoneyNato = "MONEY_NATO";  // NATO side

// ---- counts (integer) ----
inline constexpr const char* kBlueprints = "CHER";  // both sides
inline constexpr const char* kAidKits = "AID";
inline constexpr const char* kBandages = "BINTS";

// ---- selection keys (integer): the chosen item of each slot ----
inline constexpr const char* kSelectedUssrGun = "SETTED_WP_GUN";
inline constexpr const char* kSelectedNatoGun = "SETTED_NATO_GUN";
inline constexpr const char* kSelectedArmour = "SETTED_ARMOR";

// ---- gun display sizes (integer), written at level start and read by nothing ----
inline constexpr const char* kGunScale = "SCALE";
inline constexpr const char* kGunScaleNato = "SCALE_NT";

// ---- ownership keys (integer, 1 = owned) ----
// USSR side weapons
inline constexpr const char* kOwnedAK47 = "BG_AK47_1";
inline constexpr const char* kOwnedAK103 = "BG_AK103";
inline constexpr const char* kOwnedAKS74U = "BG_AKS74U_1";
inline constexpr const char* kOwnedOTS14GROZA = "BG_OTS14";
inline constexpr const char* kOwnedAKS74 = "BG_AKS74";
inline constexpr const char* kOwnedAKM = "BG_AKM_2";
inline constexpr const char* kOwnedAEK971 = "BG_AEK971";
inline constexpr const char* kOwnedAN94 = "BG_AN94";
inline constexpr const char* kOwnedAK101 = "BG_AK101";
inline constexpr const char* kOwnedASVAL = "BG_ASVAL";
inline constexpr const char* kOwnedVSK94 = "BG_VSK94";
inline constexpr const char* kOwnedAK12 = "BG_AK12";
inline constexpr const char* kOwnedOTS02 = "BG_OTS02";
inline constexpr const char* kOwnedPP91 = "BG_PP91";
inline constexpr const char* kOwnedAEK919 = "BG_AEK919";
inline constexpr const char* kOwnedPP1901 = "BG_PP1901";
// NATO side weapons
inline constexpr const char* kOwnedFN_FAL = "BG_FN_FAL_1";
inline constexpr const char* kOwnedM16A1 = "BG_M16A1";
inline constexpr const char* kOwnedM16A3 = "BG_M16A3";
inline constexpr const char* kOwnedM16A4 = "BG_M16A4";
inline constexpr const char* kOwnedM4A1 = "BG_M4A1";
inline constexpr const char* kOwnedLR300 = "BG_LR300";
inline constexpr const char* kOwnedHK416 = "BG_HK416";
inline constexpr const char* kOwnedFN_SCAR = "BG_FN_SCAR";
inline constexpr const char* kOwnedFAMASF1 = "BG_FAMASF1";
inline constexpr const char* kOwnedL85 = "BG_L85";
inline constexpr const char* kOwnedFN_F2000 = "BG_FN_F2000";
inline constexpr const char* kOwnedAUG_A1 = "BG_AUG_A1";
inline constexpr const char* kOwnedG36 = "BG_G36";
inline constexpr const char* kOwnedXM8 = "BG_XM8";
inline constexpr const char* kOwnedMP5 = "BG_MP5";
inline constexpr const char* kOwnedP90 = "BG_P90";
inline constexpr const char* kOwnedUMP9 = "BG_UMP9";
inline constexpr const char* kOwnedCX4 = "BG_CX4";
// armour
inline constexpr const char* kOwnedTT10 = "BG_TT10";
inline constexpr const char* kOwnedB5 = "BG_B5";
inline constexpr const char* kOwnedTT20 = "BG_TT20";
inline constexpr const char* kOwnedXT3 = "BG_XT3";
inline constexpr const char* kOwnedSA2H = "BG_SA2H";
inline constexpr const char* kOwnedGA5H = "BG_GA5H";
inline constexpr const char* kOwnedGA5EKZ = "BG_GA5EKZ";

enum class ItemGroup { UssrWeapon, NatoWeapon, Armour };

struct OwnershipKey {
    const char* item;  // the item's name in the armoury
    const char* key;
    ItemGroup group;
};

inline constexpr std::array<OwnershipKey, 41> kOwnershipKeys = {{
    {"AK47", kOwnedAK47, ItemGroup::UssrWeapon},
    {"AK103", kOwnedAK103, ItemGroup::UssrWeapon},
    {"AKS74U", kOwnedAKS74U, ItemGroup::UssrWeapon},
    {"OTS14GROZA", kOwnedOTS14GROZA, ItemGroup::UssrWeapon},
    {"AKS74", kOwnedAKS74, ItemGroup::UssrWeapon},
    {"AKM", kOwnedAKM, ItemGroup::UssrWeapon},
    {"AEK971", kOwnedAEK971, ItemGroup::UssrWeapon},
    {"AN94", kOwnedAN94, ItemGroup::UssrWeapon},
    {"AK101", kOwnedAK101, ItemGroup::UssrWeapon},
    {"ASVAL", kOwnedASVAL, ItemGroup::UssrWeapon},
    {"VSK94", kOwnedVSK94, ItemGroup::UssrWeapon},
    {"AK12", kOwnedAK12, ItemGroup::UssrWeapon},
    {"OTS02", kOwnedOTS02, ItemGroup::UssrWeapon},
    {"PP91", kOwnedPP91, ItemGroup::UssrWeapon},
    {"AEK919", kOwnedAEK919, ItemGroup::UssrWeapon},
    {"PP1901", kOwnedPP1901, ItemGroup::UssrWeapon},
    {"FN_FAL", kOwnedFN_FAL, ItemGroup::NatoWeapon},
    {"M16A1", kOwnedM16A1, ItemGroup::NatoWeapon},
    {"M16A3", kOwnedM16A3, ItemGroup::NatoWeapon},
    {"M16A4", kOwnedM16A4, ItemGroup::NatoWeapon},
    {"M4A1", kOwnedM4A1, ItemGroup::NatoWeapon},
    {"LR300", kOwnedLR300, ItemGroup::NatoWeapon},
    {"HK416", kOwnedHK416, ItemGroup::NatoWeapon},
    {"FN_SCAR", kOwnedFN_SCAR, ItemGroup::NatoWeapon},
    {"FAMASF1", kOwnedFAMASF1, ItemGroup::NatoWeapon},
    {"L85", kOwnedL85, ItemGroup::NatoWeapon},
    {"FN_F2000", kOwnedFN_F2000, ItemGroup::NatoWeapon},
    {"AUG_A1", kOwnedAUG_A1, ItemGroup::NatoWeapon},
    {"G36", kOwnedG36, ItemGroup::NatoWeapon},
    {"XM8", kOwnedXM8, ItemGroup::NatoWeapon},
    {"MP5", kOwnedMP5, ItemGroup::NatoWeapon},
    {"P90", kOwnedP90, ItemGroup::NatoWeapon},
    {"UMP9", kOwnedUMP9, ItemGroup::NatoWeapon},
    {"CX4", kOwnedCX4, ItemGroup::NatoWeapon},
    {"TT10", kOwnedTT10, ItemGroup::Armour},
    {"B5", kOwnedB5, ItemGroup::Armour},
    {"TT20", kOwnedTT20, ItemGroup::Armour},
    {"XT3", kOwnedXT3, ItemGroup::Armour},
    {"SA2H", kOwnedSA2H, ItemGroup::Armour},
    {"GA5H", kOwnedGA5H, ItemGroup::Armour},
    {"GA5EKZ", kOwnedGA5EKZ, ItemGroup::Armour},
}};

// The ownership key of an armoury item by its name ("AK47" -> "BG_AK47_1"); nullptr for an
// item that has none (the special items, the starting and free armour).
inline const char* ownership_key(std::string_view item) {
    for (const auto& k : kOwnershipKeys)
        if (item == k.item) return k.key;
    return nullptr;
}

// ---- the text keys; every other key is an integer key ----
inline bool is_text_key(std::string_view key) { return key == kMoney || key == kMoneyNato || key == kFirstRun; }

// ---- campaigns ----

// The exit behaviour that records a campaign's levels.
enum class ExitKind { ExitLvl, Ntc2Exit };

struct Campaign {
    int number;                  // 1..6, menu order
    const char* prefix;          // of its progress keys: "", "2nt", "3nt", "4nt", "1uc", "2uc"
    int map_tiles;               // tiles on its map
    int levels;                  // progress keys: the prefix followed by 1..levels
    ExitKind exit;               // which exit writes them
    int first_level_id;          // the exit's level ids first_level_id..first_level_id+levels-1
    int level_id_offset;         // level = level id - offset
    const char* completion_key;  // the map's "complete", and the gate into the next campaign
    const char* menu_done_key;   // the key the campaign menu lights this campaign's row on
    const char* opened_by;       // the key whose presence opens this campaign; nullptr: open from the start
};

inline constexpr std::array<Campaign, 6> kCampaigns = {{
    {1, "", 24, 26, ExitKind::ExitLvl, 1, 0, "25", "24", nullptr},
    {2, "2nt", 25, 26, ExitKind::Ntc2Exit, 1, 0, "2nt25", "2nt25", "25"},
    {3, "3nt", 25, 25, ExitKind::Ntc2Exit, 201, 200, "3nt25", "3nt25", "2nt25"},
    {4, "4nt", 25, 25, ExitKind::Ntc2Exit, 301, 300, "4nt25", "4nt25", "3nt25"},
    {5, "1uc", 20, 20, ExitKind::Ntc2Exit, 1001, 1000, "1uc20", "1uc20", "4nt25"},
    {6, "2uc", 20, 20, ExitKind::Ntc2Exit, 2001, 2000, "2uc20", "2uc20", "1uc20"},
}};

// The campaign with this number (1..6), or nullptr.
inline const Campaign* campaign(int number) {
    if (number < 1 || number > static_cast<int>(kCampaigns.size())) return nullptr;
    return &kCampaigns[static_cast<size_t>(number - 1)];
}

namespace detail {
// Every progress key, built once: [campaign - 1][level - 1].
inline const std::vector<std::vector<std::string>>& progress_names() {
    static const std::vector<std::vector<std::string>> names = [] {
        std::vector<std::vector<std::string>> out;
        for (const auto& c : kCampaigns) {
            std::vector<std::string> keys;
            for (int level = 1; level <= c.levels; ++level) keys.push_back(c.prefix + std::to_string(level));
            out.push_back(std::move(keys));
        }
        return out;
    }();
    return names;
}
}  // namespace detail

// The progress key of level `level` (1-based) of campaign `number`; nullopt outside the table.
inline std::optional<std::string_view> progress_key(int number, int level) {
    const Campaign* c = campaign(number);
    if (!c || level < 1 || level > c->levels) return std::nullopt;
    return detail::progress_names()[static_cast<size_t>(number - 1)][static_cast<size_t>(level - 1)];
}

// The progress key that an exit of kind `exit` with level id `level_id` writes; nullopt for
// an id outside its ranges.
inline std::optional<std::string_view> exit_progress_key(ExitKind exit, int32_t level_id) {
    for (const auto& c : kCampaigns) {
        if (c.exit != exit) continue;
        int64_t level = static_cast<int64_t>(level_id) - c.level_id_offset;
        if (level_id >= c.first_level_id && level >= 1 && level <= c.levels)
            return progress_key(c.number, static_cast<int>(level));
    }
    return std::nullopt;
}

// The key that opens map tile `tile` (2..map_tiles) of a campaign: the previous level's key.
inline std::optional<std::string_view> map_tile_gate_key(int number, int tile) {
    const Campaign* c = campaign(number);
    if (!c || tile < 2 || tile > c->map_tiles) return std::nullopt;
    return progress_key(number, tile - 1);
}

// The keys the map colouring reads, in reading order (the first that reads 1 decides):
// the completion key, then downward. Campaign 1 skips "24": "25", then "23" down to "1".
inline std::vector<std::string_view> colouring_keys(int number) {
    std::vector<std::string_view> out;
    const Campaign* c = campaign(number);
    if (!c) return out;
    out.push_back(c->completion_key);
    for (int level = c->map_tiles - 1; level >= 1; --level) out.push_back(*progress_key(number, level));
    return out;
}

// ---- crate keys (integer): "C" followed by one of the 138 crate ids ----

struct CrateIdRange {
    int32_t first, last;
};
inline constexpr std::array<CrateIdRange, 7> kCrateIdRanges = {{
    {1, 21}, {25, 25}, {101, 125}, {201, 225}, {301, 325}, {1001, 1021}, {2001, 2020},
}};

inline bool is_crate_id(int32_t id) {
    for (const auto& r : kCrateIdRanges)
        if (id >= r.first && id <= r.last) return true;
    return false;
}

// The crate key of a crate id ("C101"); nullopt for an id that gives no loot.
inline std::optional<std::string_view> crate_key(int32_t id) {
    static const std::vector<std::pair<int32_t, std::string>> names = [] {
        std::vector<std::pair<int32_t, std::string>> out;
        for (const auto& r : kCrateIdRanges)
            for (int32_t i = r.first; i <= r.last; ++i) out.emplace_back(i, "C" + std::to_string(i));
        return out;
    }();
    for (const auto& [i, name] : names)
        if (i == id) return std::string_view(name);
    return std::nullopt;
}

}  // namespace common::keys
