// The crate: gives one aid kit or bandage and one blueprint pickup, once per crate id for
// good (the crate key in the store), and sounds and opens at the player's touch.
#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class Collider2D;
}

namespace loot {

class CASE final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> AIDKIT;  // aid kit pickup template
    engine::Ref<engine::GameObject> BINT;    // bandage pickup template
    engine::Ref<engine::GameObject> CHER1;   // blueprint templates by the blueprint roll
    engine::Ref<engine::GameObject> CHER2;
    engine::Ref<engine::GameObject> CHER3;
    std::string spr;  // picture of the opened crate
    int32_t RS = 0;   // loot roll, 1 to 4: 2 gives the aid kit, the rest the bandage
    int32_t RS1 = 0;  // blueprint roll, 1 to 19
    int32_t CID = 0;  // the crate id
    engine::Ref<engine::GameObject> A;  // the loot is placed beside this object
    bool opened = false;  // the opening sound has played since this crate was created
    engine::AudioClip open;
    bool fh = false;  // touched by the player since creation

    // The rolls' ranges and the results that pick a template.
    static constexpr int32_t kLootRollMax = 4;
    static constexpr int32_t kAidKitRoll = 2;
    static constexpr int32_t kBlueprintRollMax = 19;
    static constexpr int32_t kRareBlueprintRoll = 3;   // CHER3
    static constexpr int32_t kCommonBlueprintMax = 17;  // up to here CHER2, above it CHER1

    void on_create() override;
    void on_contact(engine::Collider2D& other) override;
    static void describe();

private:
    void place(const engine::Ref<engine::GameObject>& pickup, float dx) const;
};

}  // namespace loot
