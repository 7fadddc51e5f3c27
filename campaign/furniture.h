// The screens' furniture: the loading overlay with its turning wheel, the camera pins, the
// info panel buttons, the background music and the advertising start-up.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace campaign {

// Covers a scene for its first three seconds: a text, a backdrop and a wheel that turns 3
// degrees a frame, taken down in the first frame that finds the time used up.
class loadlvl final : public engine::Behaviour {
public:
    float loadelay = 0;
    bool ubrano = false;  // the overlay is up
    engine::Ref<engine::GameObject> koleso;
    engine::Ref<engine::GameObject> txt;
    engine::Ref<engine::GameObject> phn;
    int32_t rot = 0;  // the wheel's turn in whole degrees, falling 3 a frame for good

    // The largest multiple of a full turn an int32 holds: taken off when the falling turn
    // would pass the int32 range, so the wheel stands where it would have.
    static constexpr int32_t kWholeTurns = 360 * 5965232;

    void on_create() override;
    void on_frame() override;

private:
    void Ubr();
};

// Keeps its object at the camera object's position, depth 0.
class lvlm final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> cam;
    void on_frame() override;
};

// Keeps its object at the camera object's height, its own x, depth 0.
class lvlm_t final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> cam;
    void on_frame() override;
};

// Shows the info panel if its own flag is off, hides it if on.
class INFO1 final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> INFO;
    bool InfoDown = false;  // read by nothing
    void on_create() override { InfoDown = true; }
    void Show();
};

class CLOSEINF final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> INFO1;
    void CLOSEINFO();
};

// Turns the page: flips the current page, then the next one, each by its own flag.
class quest final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> that;
    engine::Ref<engine::GameObject> next;
    bool InfoDown = false;  // read by nothing
    void on_create() override { InfoDown = true; }
    void Show();
};

// Whenever its object's audio source falls silent, plays one of the eight tracks at random.
class phon_music final : public engine::Behaviour {
public:
    static constexpr int kTracks = 8;
    int32_t soundid = 0;  // 1..8, the track drawn last
    std::array<engine::AudioClip, kTracks> tracks;  // s1..s8

    void on_create() override;
    void on_frame() override;

private:
    engine::Ref<engine::AudioSource> audioSource;
};

// Starts the advertising service, always in test mode, with the game's identifier as the
// content sets it. Nothing is ever asked of the service after that.
class InitializeAdsScript final : public engine::Behaviour {
public:
    void on_create() override;

private:
    std::string gameId;
    bool testMode = true;
};

void register_furniture();

}  // namespace campaign
