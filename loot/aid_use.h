// The HUD's aid kit and bandage use buttons: a press while ready, below full health and with
// one in store spends one and heals at once, then the button cools down for 3 seconds with
// its countdown digit. Both are one mechanism, UseButton, told apart by their row.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Text;
}

namespace loot {

// What a use button spends and what it heals.
struct UseRow {
    const char* key;  // the stored count
    int32_t heal;     // hit points added per use
};

// U is the button's class and provides `static const UseRow& row()`.
template <class U>
class UseButton : public engine::Behaviour {
public:
    static constexpr float kCooldown = 3.0f;
    static constexpr float kReady = -0.1f;

    int32_t aidn = 0;                        // the stored count as last read
    engine::Ref<engine::GameObject> player;  // carries the player's health
    float ReloadRate = 0;                    // cool-down left; ready once it is down to 0
    engine::Ref<engine::GameObject> btph;    // the button's image
    engine::Ref<engine::GameObject> icph;    // the item icon's image
    engine::Ref<engine::Text> txt;           // the countdown digit

    void on_create() override { ReloadRate = kReady; }
    void on_frame() override;
    // The use button's press.
    void aidnow();

    // Ready to spend. A cool-down that lands on exactly 0 has ended too: otherwise it would
    // stop there, neither cooling down nor ready, for the rest of the level.
    bool ready() const { return ReloadRate <= 0; }

    static void describe(const char* scene_name);

private:
    void tint(const engine::Color& button, const engine::Color& icon);
};

class ap_use final : public UseButton<ap_use> {
public:
    static const UseRow& row();
};

class bint_use final : public UseButton<bint_use> {
public:
    static const UseRow& row();
};

extern template class UseButton<ap_use>;
extern template class UseButton<bint_use>;

void register_aid_use_classes();

}  // namespace loot
