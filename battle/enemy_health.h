// What player shots hurt: an enemy's hit points with its death and loot drop, the grave marker
// that follows its unit until it falls, and destructible targets that leave debris.
#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class Collider2D;
class SpriteRenderer;
}  // namespace engine

namespace battle {

// An enemy's hit points. A player shot of the other side places a hit effect, plays the hit
// sound and is removed; at 0 hit points the grave shows, a death effect is placed, the coins
// chosen by the loot dice fall (once) and the enemy leaves.
class HealthScript final : public engine::Behaviour {
public:
    // Coin pickup templates.
    engine::Ref<engine::Transform> IC100;
    engine::Ref<engine::Transform> IC50;
    engine::Ref<engine::Transform> IC25;
    engine::Ref<engine::Transform> IC500;
    engine::Ref<engine::Transform> NB100;
    engine::Ref<engine::Transform> NB25;
    engine::Ref<engine::Transform> NB500;
    int32_t hp = 1;
    // The loot dice, rolled at creation.
    int32_t Chance100 = 0;
    int32_t Chance50 = 0;
    int32_t Chance25 = 0;
    int32_t Chance500 = 0;
    bool drop = true;  // the loot has not fallen yet
    engine::Ref<engine::Transform> A;  // where the loot falls
    engine::Ref<engine::Transform> EFF;   // hit effect template
    engine::Ref<engine::Transform> EFFD;  // death effect template
    engine::AudioClip hit;
    int32_t type = 0;
    engine::Ref<engine::GameObject> mog;  // the grave marker
    bool isEnemy = true;

    static constexpr float kHitEffectLife = 0.15f;
    static constexpr float kDeathEffectLife = 0.25f;

    void on_create() override;
    void on_contact(engine::Collider2D& other) override;
    void Damage(int32_t damageCount);

private:
    void drop_loot();
};

// The grave marker: follows its unit at a fixed offset until the unit dies, then stays.
class mogila final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> priv;
    int32_t ratte = 0;
    int32_t rattey = 0;
    int32_t ratez = 0;
    bool dth = false;

    static constexpr float kOffsetX = 380.0f;
    static constexpr float kOffsetY = 250.0f;
    static constexpr float kDepthBelow = 10.0f;

    void on_create() override;
    void on_frame() override;
};

// A destructible target: at 0 hit points it drops its debris once, switches one of its
// colliders off and shows its destroyed picture; it stays in the level.
class AIM_SCR final : public engine::Behaviour {
public:
    int32_t hp = 1;
    bool drop = true;
    engine::Ref<engine::Transform> A;
    engine::Ref<engine::Collider2D> col;
    std::string spriteD;
    engine::Ref<engine::Transform> BAX;

private:
    friend void register_enemy_health_classes();
    engine::Ref<engine::SpriteRenderer> spriteR;

public:
    bool isEnemy = true;

    void on_create() override;
    void on_contact(engine::Collider2D& other) override;
    void Damage(int32_t damageCount);
};

// Registers the enemy health classes (part of battle::register_classes).
void register_enemy_health_classes();

}  // namespace battle
