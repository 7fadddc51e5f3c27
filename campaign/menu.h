// The campaign menu: one row per campaign (a button face and a picture), lit for the campaigns
// that are open and dim for the others, from the progress keys alone; and the gates on the
// entry buttons of campaigns 2 to 6, which load their campaign only once the campaign before
// it is complete.
#pragma once

#include <array>
#include <cstdint>

#include "campaign/maps.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace campaign {

// The menu's state: the campaign whose "done" key decided, read from the last campaign down
// (0: none did), and what it lights.
struct MenuState {
    int campaign;  // 0..6
    int rows_lit;  // rows 1..rows_lit are lit
    bool finale;   // every campaign done: the first rows take the finale's face colour
};
MenuState menu_state(const engine::PreferenceStore& store);
// Row 1..6's button face and picture colours in a state.
Rgb menu_face(const MenuState& s, int row);
Rgb menu_picture(const MenuState& s, int row);

class spmencol final : public engine::Behaviour {
public:
    // bt1, pc1, ..., bt6, pc6: each row's face and picture, in the order they are painted.
    std::array<engine::Ref<engine::GameObject>, 12> rows;
    void on_frame() override;
};

// A campaign's entry button: loads build index `Level` when the key that opens the campaign
// exists, whatever it holds; otherwise does nothing at all.
class CampaignGate : public engine::Behaviour {
public:
    int32_t Level = 0;
    void LoadScene();

protected:
    explicit CampaignGate(int campaign) : campaign_(campaign) {}

private:
    int campaign_;  // the campaign it opens, 2..6
};

template <int Campaign>
class CampaignGateOf : public CampaignGate {
public:
    static constexpr int kCampaign = Campaign;
    CampaignGateOf() : CampaignGate(Campaign) {}
};

class tr12nt final : public CampaignGateOf<2> {};
class tr23nt final : public CampaignGateOf<3> {};
class tr34nt final : public CampaignGateOf<4> {};
class tr45nt final : public CampaignGateOf<5> {};
class tr56nt final : public CampaignGateOf<6> {};

void register_menu();

}  // namespace campaign
