// The ten pickups: aid kits, bandages, blueprints and both sides' coins. One mechanism,
// Pickup, driven by one table of members; each named class is a binding of its row.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class Collider2D;
class Rigidbody2D;
}  // namespace engine

namespace loot {

// The members, in table order.
#define LOOT_PICKUPS(X) X(AID) X(BINTS) X(CHER) X(IC25) X(IC50) X(IC100) X(IC500) X(NB25) X(NB100) X(NB500)

// One member of the family.
struct PickupRow {
    const char* name;  // the class's scene name
    const char* tag;   // of the object that carries what it raises
    // The field it raises on that object (throws MissingReference when the component is absent).
    int32_t& (*raised)(engine::GameObject& found);
    const char* count_key;                // the stored count it raises too, or none (coins)
    std::optional<int32_t> fixed_amount;  // coins; the others are worth their `value`
    float base_speed;                     // of the bounce, world units per second
    float delay;                          // seconds from the touch to the destruction
    bool wakes_body;                      // switches on the simulation of `rb` when taken
    std::array<const char*, 8> fields;    // its scene fields in declaration order
};

// Bounces up at every contact with anything but the player; taken once by the player's touch,
// it vanishes, sounds, credits its loot and is destroyed after its delay.
class Pickup : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody2D> rb;
    int32_t vel = 0;    // bounce extra, 1 to 19, drawn at creation
    int32_t value = 0;  // worth of an aid kit, bandage or blueprint pickup
    int32_t CH = 0;     // the stored count after the credit
    engine::Ref<engine::GameObject> GG;  // what the tag found when taken
    int32_t dropped = 0;
    std::string str_drp;
    int32_t v = 0;
    engine::AudioClip gt;  // the pickup sound

    static constexpr int32_t kBounceExtraMin = 1;
    static constexpr int32_t kBounceExtraMax = 19;

    void on_create() override;
    void on_contact(engine::Collider2D& other) override;

    virtual const PickupRow& row() const = 0;
};

#define LOOT_PICKUP_CLASS(P)                                  \
    class P final : public Pickup {                           \
    public:                                                   \
        const PickupRow& row() const override;                \
    };
LOOT_PICKUPS(LOOT_PICKUP_CLASS)
#undef LOOT_PICKUP_CLASS

// Registers the ten pickups (part of loot::register_classes).
void register_pickup_classes();

}  // namespace loot
