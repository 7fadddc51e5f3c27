// Sound through SDL2_mixer: each frame the audio sources' starts and stops are played for
// real. A clip without a file is silent, named once on stderr.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"

typedef struct Mix_Chunk Mix_Chunk;

namespace engine {
class World;
class AudioSource;
}  // namespace engine

namespace frontend {

class SoundPlayer {
public:
    // Opens the audio device unless muted. Without a device the game goes on silent.
    explicit SoundPlayer(bool muted);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // After each frame: stops, then starts, of every source in the scene; a source that was
    // switched off, or whose object left or went inactive, falls silent.
    void update(engine::World& world);
    bool audible() const { return open_; }
    // Channels sounding now (tests).
    int playing() const;

private:
    struct Channel {
        engine::AudioSource* source = nullptr;
        engine::LifeTokenPtr token;
        bool main = false;  // the source's own clip, not a one-shot
    };
    Mix_Chunk* chunk(const std::string& clip);
    void halt(int channel);
    void halt_source(const engine::AudioSource* s, bool main_only);

    bool open_ = false;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // nullptr: no such sound
    std::vector<Channel> channels_;
};

}  // namespace frontend
