// The audio model: clips by name with their lengths, and sources that play them. The headless
// model knows when each sound ends; the front end plays the same requests for real.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_list.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace engine {

// A clip names a sound file under content/sounds; its length comes from the file.
struct AudioClip {
    std::string name;
    bool empty() const { return name.empty(); }
    float length() const;  // seconds; 0 when unknown
    friend bool operator==(const AudioClip& a, const AudioClip& b) { return a.name == b.name; }
};

// Plays on the game's clock (World::game_time). Everything is a no-op on a source that is
// switched off or on an inactive object, and switching a source off stops it.
class AudioSource : public Component {
public:
    AudioSource() = default;
    // A copy takes the settings, not the playback: it starts silent.
    AudioSource(const AudioSource& other)
        : Component(other), clip(other.clip), volume(other.volume), loop(other.loop), play_on_awake(other.play_on_awake) {}

    AudioClip clip;
    float volume = 1.0f;
    bool loop = false;
    bool play_on_awake = false;  // play when the source enters the scene or is switched on

    // Restarts the source's clip from its start.
    void play();
    // Starts the source's clip unless that same clip is still sounding from an earlier start:
    // a request repeated every frame (footsteps) lets it play on instead of restarting it.
    void play_unless_playing();
    // Plays a clip once over whatever the source plays.
    void play_one_shot(const AudioClip& c);
    // Stops the clip and every one-shot.
    void stop();
    // The clip or any one-shot still sounding.
    bool is_playing() const;

    void on_enter_world() override;
    void on_enabled_changed() override;
    void on_attach() override;
    void on_detach() override;
    static void describe();

    // What the front end plays: every start since it last looked. A start that is not a
    // one-shot replaces whatever the source's own clip was playing.
    struct Start {
        AudioClip clip;
        bool one_shot;
    };
    std::vector<Start> take_starts();
    // Whether the source was stopped since the front end last looked; starts taken after it
    // came later, so the front end stops first and then plays them.
    bool stop_requested();

    // Starts or a stop not yet taken by the front end.
    bool has_news() const { return stop_requested_ || !starts_.empty(); }

private:
    friend class ComponentList<AudioSource>;
    ListPlace list_place_;
    double playing_until_ = -1;    // game time at which the main clip ends
    AudioClip playing_clip_;       // the clip of the last start of the main clip
    double one_shots_until_ = -1;  // game time at which the last one-shot ends
    std::vector<Start> starts_;
    bool stop_requested_ = false;
};

// Every audio source in play in a world.
struct AudioLists : WorldState {
    ComponentList<AudioSource> sources;
};

// The sources with starts or a stop the front end has not taken, in creation order (by object,
// then component order): the order their channels start in.
std::vector<AudioSource*> sources_with_news(World& world);

// The content folder of the sounds, for clip lengths. Forgets the lengths read so far.
void set_sound_root(std::string dir);
// The file a clip name stands for ("<name>", then "<name>.wav", "<name>.ogg"), "" when none.
std::string sound_path(const std::string& name);
// A clip's length given outright (for clips without a file, e.g. in headless runs); it wins
// over the file. A negative length takes the entry back.
void set_clip_length(const std::string& name, float seconds);
// Seconds of sound in a WAV (PCM or any format with a byte rate), Ogg Vorbis or Ogg Opus
// file, read from its headers; 0 when the file is none of these or is damaged.
double read_sound_length(const std::string& path);

// Clips are written as their name; "" or null is no clip.
template <>
struct FieldTraits<AudioClip> {
    static Value to_value(const AudioClip& c) { return Value::of_string(c.name); }
    static std::string from_value(const Value& v, AudioClip& out) {
        if (v.type == Value::Type::Null) { out = {}; return {}; }
        if (v.type != Value::Type::String) return "expected a clip name";
        out.name = v.text;
        return {};
    }
    static void remap(AudioClip&, const RefMap&) {}
};

}  // namespace engine
