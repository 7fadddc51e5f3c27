// The player's health and armour: hit points and armour points, the arm pieces dressed in
// the chosen armour, the two HUD bars, enemy shots taken, and the death screen with the USSR
// side's coins banked.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
class UIRect;
}  // namespace engine

namespace battle {

// The four arm pieces, in the order the armour table lists them.
enum class ArmPiece { lh1, lh2, rh1, rh2 };

// What one armour id does to one arm piece besides its picture.
struct PieceLook {
    std::optional<engine::Vec2> scale;  // new local scale (x, y), z kept from the soldier
    bool turned = false;                // world rotation of 20 degrees about the depth axis
    std::optional<engine::Vec2> move;   // added to the piece's world x and y
    // The depth after the move: the soldier's z, else the piece's own.
    bool player_depth = false;
    // The new y is the second left piece's y plus the move's y (read before that piece moves).
    bool y_from_lh2 = false;
};

// The order in which an armour id dresses its pieces (it matters when a piece or a picture
// is missing: what came before stays done).
enum class DressOrder {
    LeftThenRight,       // left pictures and looks, then right pictures and looks
    PicturesFirst,       // the four pictures, then each piece's look
    Interleaved,         // lh1, lh2 pictures, left looks with rh1's turn, then the right side
    PicturesInterleaved  // as Interleaved with all four pictures first
};

struct ArmourRow {
    int32_t id;
    int32_t arm;  // armour points, also the armour bar's full scale
    float koef;   // share of a hit that full armour absorbs
    std::array<int32_t, 4> pictures;  // entries of `sprites`, by piece
    std::array<PieceLook, 4> looks;
    DressOrder order;
};

// The armour table row of an id, or nullptr (ids 0, 2 and unknown ones change nothing).
const ArmourRow* armour_row(int32_t armour_id);

// The hit points after a hit of `d` with armour `a` left after the hit: in 32-bit floats,
// taken to the nearest integer with halves to even. A result that is no int32 (as an armour
// bar of 0 points gives) ends the operation.
int32_t hit_points_after(int32_t hp, int32_t d, int32_t a, float koef, float koef1);

class PlayerHealth final : public engine::Behaviour {
public:
    static constexpr int32_t kFullHealth = 1000;
    static constexpr float kEffectSeconds = 0.15f;
    static constexpr float kEffectDepth = -6.0f;

    int32_t hp = kFullHealth;
    std::vector<std::string> sprites = std::vector<std::string>(1);
    bool isEnemy = true;
    std::string hpn;
    engine::Ref<engine::GameObject> II;  // carries the USSR side's coin counter
    engine::Ref<engine::UIRect> hpround;
    engine::Ref<engine::UIRect> armround;
    std::string HU;
    std::string HU1;
    int32_t HU2 = 0;
    int32_t HU3 = 0;
    float koef = 0;
    float koef1 = 0;
    int32_t AID = 0;
    int32_t arm = 0;
    std::string tar;
    float rhp = 0;
    float rarm = 0;
    engine::Ref<engine::GameObject> PHON;
    engine::Ref<engine::GameObject> exit;
    engine::Ref<engine::GameObject> next;
    engine::Ref<engine::GameObject> res;
    engine::Ref<engine::GameObject> retry;
    engine::Ref<engine::GameObject> lh1;
    engine::Ref<engine::GameObject> lh2;
    engine::Ref<engine::GameObject> rh1;
    engine::Ref<engine::GameObject> rh2;
    engine::Ref<engine::GameObject> nst;
    engine::Ref<engine::GameObject> prik;
    engine::AudioClip hit;
    engine::Ref<engine::Transform> EFF;
    engine::Ref<engine::Button> img;

    void on_create() override;
    void on_frame() override;
    void on_contact(engine::Collider2D& other) override;
    // Takes a hit of `damageCount`; the enemy-shot contact is its caller.
    void Damage(int32_t damageCount);

    // The death sequence has run to its end: nothing more is taken or checked.
    bool dead() const { return dead_; }

private:
    // Dead, or removed this frame (a level exit takes the soldier away): a soldier that has
    // left the level can neither be hit nor die, so its coins are banked once, by one of them.
    bool gone() const { return dead_ || game_object().marked_for_destroy(); }
    void dress(const ArmourRow& row);
    void death();
    void draw_bar(const engine::Ref<engine::UIRect>& bar, float scale);
    engine::Ref<engine::GameObject>& piece(ArmPiece p);

    bool dead_ = false;
    bool banked_ = false;  // this death's coins are in the store
};

void register_health_classes();

}  // namespace battle
