// The armoury's side switch: two buttons that bring the USSR side's or the NATO side's panels
// and emblem forward. Each button hides itself and shows the other, so one of them is always
// the one to press. Nothing is stored: which side was last shown is not remembered.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace armoury {

// What both switch buttons rearrange: each side's two panels and its emblem.
class SidePanels : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> NT_SH;
    engine::Ref<engine::GameObject> NT_GUN;
    engine::Ref<engine::GameObject> WP_SH;
    engine::Ref<engine::GameObject> WP_GUN;
    engine::Ref<engine::GameObject> rb_nt;
    engine::Ref<engine::GameObject> rb_ussr;

protected:
    // Hides the pressed button's own object, shows the other button, then sets the panels and
    // emblems one by one; a missing one ends the rearrangement there.
    void bring_forward(const engine::Ref<engine::GameObject>& other_button, bool ussr_side);
};

// On the button that brings the USSR side forward. For its first second it also keeps the
// USSR shop panel up, so the shop entries on it are set up at the screen's opening; after that
// it keeps that panel down while its own button shows (the NATO side is forward).
class SM_W : public SidePanels {
public:
    engine::Ref<engine::GameObject> WP_B;  // the other button, the one carrying SM_WP
    float s = 0;                           // seconds left of the opening second

    void on_create() override;
    void on_frame() override;
    void NT_B();
    static void describe();
};

// On the button that brings the NATO side forward.
class SM_WP : public SidePanels {
public:
    engine::Ref<engine::GameObject> NT_B;  // the other button, the one carrying SM_W

    void WP_B();
    static void describe();
};

}  // namespace armoury
