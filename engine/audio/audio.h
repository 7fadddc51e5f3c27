// The audio model: clips by name with their lengths, and sources that play them. The headless
// model knows when each sound ends; the front end plays the same requests for real.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace engine {

// A clip names a sound file under content/sounds; its length comes from the file.
struct AudioClip {
    std::string name;
    bool empty() const { return name.empty(); }
    float length() const;  // seconds; 0 when unknown
    friend bool operator==(const AudioClip& a, const AudioClip& b) { return a.name == b.name; }
};

class AudioSource : public Component {
public:
    AudioClip clip;
    float volume = 1.0f;
    bool loop = false;
    bool play_on_awake = false;

    // Restarts the source's clip from its start.
    void play();
    // Plays a clip once over whatever the source plays.
    void play_one_shot(const AudioClip& c);
    void stop();
    // The clip or any one-shot still sounding.
    bool is_playing() const;

    void on_enter_world() override;
    void on_enabled_changed() override;
    static void describe();

    // What the front end plays: every start since it last looked.
    struct Start {
        AudioClip clip;
        bool one_shot;
    };
    std::vector<Start> take_starts();
    bool stop_requested();

private:
    double playing_until_ = -1;    // game time at which the main clip ends
    double one_shots_until_ = -1;  // game time at which the last one-shot ends
    std::vector<Start> starts_;
    bool stop_requested_ = false;
};

// The content folder of the sounds, for clip lengths.
void set_sound_root(std::string dir);

}  // namespace engine
