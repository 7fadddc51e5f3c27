#include "armoury/side_switch.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace armoury {

void SidePanels::bring_forward(const engine::Ref<engine::GameObject>& other_button, bool ussr_side) {
    // The pressed button goes first; the operation still runs to its end on the hidden object.
    game_object().set_active(false);
    other_button->set_active(true);
    WP_SH->set_active(ussr_side);
    WP_GUN->set_active(ussr_side);
    NT_SH->set_active(!ussr_side);
    NT_GUN->set_active(!ussr_side);
    rb_nt->set_active(!ussr_side);
    rb_ussr->set_active(ussr_side);
}

void SM_W::on_create() {
    s = 1.0f;
    WP_SH->set_active(true);
}

void SM_W::on_frame() {
    if (s > 0) s -= world().delta_time();
    // Exactly 0 is neither counted down nor past: the panel stays as it is.
    if (s < 0) WP_SH->set_active(false);
}

void SM_W::NT_B() { bring_forward(WP_B, true); }

void SM_WP::WP_B() { bring_forward(NT_B, false); }

namespace {

// Both buttons register the same panels and emblems, with the other button between them.
template <class T>
engine::ClassBuilder<T> describe_switch(const char* name, const char* button_field,
                                        engine::Ref<engine::GameObject> T::*button) {
    return engine::Registry::global()
        .add<T>(name)
        .field("NT_SH", &T::NT_SH)
        .field("NT_GUN", &T::NT_GUN)
        .field("WP_SH", &T::WP_SH)
        .field("WP_GUN", &T::WP_GUN)
        .field(button_field, button)
        .field("rb_nt", &T::rb_nt)
        .field("rb_ussr", &T::rb_ussr);
}

}  // namespace

void SM_W::describe() { describe_switch<SM_W>("SM_W", "WP_B", &SM_W::WP_B).field("s", &SM_W::s).operation("NT_B", &SM_W::NT_B); }

void SM_WP::describe() { describe_switch<SM_WP>("SM_WP", "NT_B", &SM_WP::NT_B).operation("WP_B", &SM_WP::WP_B); }

}  // namespace armoury
