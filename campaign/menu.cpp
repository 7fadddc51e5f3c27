#include "campaign/menu.h"

#include <algorithm>
#include <string>

#include "common/keys.h"
#include "engine/core/registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"

namespace campaign {

namespace k = common::keys;

namespace {

// Rows 1-4 are the blue campaigns, rows 5-6 the red ones.
constexpr int kBlueRows = 4;
constexpr Rgb kBlueLit{0, 133, 166};
constexpr Rgb kBlueFinale{0, 113, 166};  // rows 1-3 once every campaign is done
constexpr int kFinaleRows = 3;
constexpr Rgb kBlueDim{0, 41, 61};
constexpr Rgb kRedLit{150, 0, 2};
constexpr Rgb kRedDim{63, 0, 1};
constexpr Rgb kPictureLit{255, 255, 255};
constexpr Rgb kPictureDim{110, 110, 110};

}  // namespace

MenuState menu_state(const engine::PreferenceStore& store) {
    const int last = static_cast<int>(k::kCampaigns.size());
    // A later campaign's key decides alone, whatever the earlier ones hold.
    for (int c = last; c >= 1; --c)
        if (store.get_int(k::campaign(c)->menu_done_key) == 1) return {c, std::min(c + 1, last), c == last};
    return {0, 1, false};
}

Rgb menu_face(const MenuState& s, int row) {
    const bool lit = row <= s.rows_lit;
    if (row > kBlueRows) return lit ? kRedLit : kRedDim;
    if (!lit) return kBlueDim;
    return s.finale && row <= kFinaleRows ? kBlueFinale : kBlueLit;
}

Rgb menu_picture(const MenuState& s, int row) { return row <= s.rows_lit ? kPictureLit : kPictureDim; }

void spmencol::on_frame() {
    const MenuState s = menu_state(engine::prefs(world()));
    // bt1, pc1, bt2, ...: an empty field or one without an image ends the pass there.
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i / 2) + 1;
        const Rgb c = i % 2 == 0 ? menu_face(s, row) : menu_picture(s, row);
        rows[i]->get_component<engine::Image>()->color = c.color();
    }
}

void CampaignGate::LoadScene() {
    // Presence alone opens the gate; an index outside the build is the scene manager's to log.
    if (engine::prefs(world()).has(k::campaign(campaign_)->opened_by)) engine::scenes(world()).load(static_cast<int>(Level));
}

namespace {

template <class Gate>
void bind_gate(const char* name) {
    engine::Registry::global().add<Gate>(name).field("Level", &CampaignGate::Level).operation("LoadScene", &CampaignGate::LoadScene);
}

}  // namespace

void register_menu() {
    auto menu = engine::Registry::global().add<spmencol>("spmencol");
    for (size_t i = 0; i < 12; ++i)
        menu.element((i % 2 == 0 ? "bt" : "pc") + std::to_string(i / 2 + 1), &spmencol::rows, i);
    bind_gate<tr12nt>("tr12nt");
    bind_gate<tr23nt>("tr23nt");
    bind_gate<tr34nt>("tr34nt");
    bind_gate<tr45nt>("tr45nt");
    bind_gate<tr56nt>("tr56nt");
}

}  // namespace campaign
