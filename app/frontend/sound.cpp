/*
 * Carries the audio sources' requests to SDL_mixer once per frame. update first clears channels
 * that have ended or whose source is gone or inactive, then takes the stops and starts of the
 * sources with news and plays each clip on a free channel. channels_ runs parallel to the mixer's
 * channels, index for index, and remembers which source each one serves. Without a device open_
 * stays false and channels_ empty.
 */
#include "app/frontend/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "app/frontend/notes.h"
#include "engine/audio/audio.h"
#include "engine/core/world.h"

namespace frontend {

namespace {

constexpr int kChannels = 32;

int mixer_volume(float v) {
    // Written as a negation so that NaN also gives 0; 0.5 gives 64 of the mixer's 128.
    if (!(v > 0)) return 0;
    if (v >= 1) return MIX_MAX_VOLUME;
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

}  // namespace

SoundPlayer::SoundPlayer(bool muted) {
    if (muted) return;
    std::string failed;
    {
        QuietLibraries quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failed = SDL_GetError();
        } else {
            Mix_Init(MIX_INIT_OGG | MIX_INIT_OPUS);
            if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
                failed = Mix_GetError();
                Mix_Quit();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
        }
    }
    if (!failed.empty()) {
        note("no sound device (" + failed + "); playing silent");
        return;
    }
    open_ = true;
    // Sized by what the mixer really allocated, so that a channel number indexes this list
    // directly.
    channels_.resize(static_cast<size_t>(Mix_AllocateChannels(kChannels)));
}

SoundPlayer::~SoundPlayer() {
    if (!open_) return;
    // Channels are halted before their chunks are freed, and the chunks go before the device is
    // closed.
    Mix_HaltChannel(-1);
    for (auto& [_, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SoundPlayer::chunk(const std::string& clip) {
    auto it = chunks_.find(clip);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    std::string path = engine::sound_path(clip);
    if (path.empty()) {
        note_once("sound:" + clip, "no sound \"" + clip + "\" (.wav or .ogg under content/sounds); it stays silent");
    } else {
        // The file is closed here, not by the mixer: it forgets to on a file it cannot read.
        if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
            c = Mix_LoadWAV_RW(rw, 0);
            SDL_RWclose(rw);
        }
        if (!c) note_once("sound:" + clip, "cannot play " + path + ": " + Mix_GetError() + "; it stays silent");
    }
    // A failed load is kept as nullptr, so the file is tried once and not at every start.
    chunks_.emplace(clip, c);
    return c;
}

void SoundPlayer::halt(int ch) {
    Mix_HaltChannel(ch);
    channels_[static_cast<size_t>(ch)] = {};
}

void SoundPlayer::halt_source(const engine::AudioSource* s, bool main_only) {
    for (size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].source == s && (channels_[i].main || !main_only)) halt(static_cast<int>(i));
}

int SoundPlayer::playing() const { return open_ ? Mix_Playing(-1) : 0; }

void SoundPlayer::update(engine::World& world) {
    // Channels whose source has gone, or been switched off or put away, stop first: the
    // source they point at may no longer exist, so only its token is looked at.
    for (size_t i = 0; i < channels_.size(); ++i) {
        Channel& c = channels_[i];
        if (!c.source) continue;
        if (open_ && !Mix_Playing(static_cast<int>(i))) c = {};
        else if (!c.token->alive || !c.source->active_and_enabled()) halt(static_cast<int>(i));
    }
    for (engine::AudioSource* s : engine::sources_with_news(world)) {
        bool stop = s->stop_requested();
        auto starts = s->take_starts();
        if (!open_) continue;
        if (stop) halt_source(s, false);
        for (const auto& st : starts) {
            // A source has one main sound at a time: a new main start cuts the old one, while
            // one-shots overlap it and each other.
            if (!st.one_shot) halt_source(s, true);
            Mix_Chunk* c = chunk(st.clip.name);
            if (!c) continue;
            // Loop count -1 repeats until halted, 0 plays once; a one-shot never loops.
            int ch = Mix_PlayChannel(-1, c, (!st.one_shot && s->loop) ? -1 : 0);
            if (ch < 0 || static_cast<size_t>(ch) >= channels_.size()) continue;  // every channel busy
            // A mixer channel keeps the volume of its last user, so it is set at each start.
            Mix_Volume(ch, mixer_volume(s->volume));
            channels_[static_cast<size_t>(ch)] = {s, s->token(), !st.one_shot};
        }
    }
}

}  // namespace frontend
