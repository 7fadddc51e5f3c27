// Sound in the window: sources' starts and stops reach the mixer; a missing file is silent
// and named once.
#include <gtest/gtest.h>

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include "app/frontend/notes.h"
#include "app/frontend/sound.h"
#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "support.h"

namespace {

// A silent mono 8-bit WAV of the given length.
void write_wav(const std::string& path, double seconds) {
    const uint32_t rate = 22050;
    // One channel at one byte a sample makes n both the sample count and the size of the data: 30
    // seconds is 22050 * 30 = 661500 bytes.
    const uint32_t n = static_cast<uint32_t>(rate * seconds);
    std::vector<uint8_t> d;
    // WAV numbers are little-endian, so the low byte is pushed first whatever the host's byte
    // order: 22050 is 0x5622 and is written as 22 56 00 00.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) d.push_back(uint8_t(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { d.push_back(uint8_t(v)); d.push_back(uint8_t(v >> 8)); };
    auto tag = [&](const char* t) { d.insert(d.end(), t, t + 4); };
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk and 8 of the
    // data chunk's header make 36, plus the samples.
    tag("RIFF"); u32(36 + n); tag("WAVE");
    // PCM, one channel. The byte rate equals the sample rate because a whole frame is one byte.
    tag("fmt "); u32(16); u16(1); u16(1); u32(rate); u32(rate); u16(1); u16(8);
    tag("data"); u32(n);
    // 8-bit WAV samples are unsigned, so silence is the midpoint 128 and not 0.
    d.insert(d.end(), n, 128);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(d.data()), static_cast<std::streamsize>(d.size()));
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Thirty seconds outlasts the few frames a test runs, so a sound that drops out of
        // playing() was stopped and did not just end.
        write_wav(dir.file("long.wav"), 30);
        write_wav(dir.file("other.wav"), 30);
        engine::set_sound_root(dir.path().string());
        // The sink holds a pointer to this fixture, so TearDown has to replace it before the
        // fixture is gone.
        frontend::set_note_sink([this](const std::string& line) { notes.push_back(line); });
        world.start_scene();
    }
    void TearDown() override { frontend::set_note_sink({}); }

    // Runs one world frame with the new source but does not update the player, so nothing is heard
    // until frame() is called.
    engine::AudioSource& add_source(const std::string& clip) {
        engine::GameObject& o = world.create_object("Speaker");
        auto& s = o.add_component<engine::AudioSource>();
        s.clip.name = clip;
        world.frame(0.02f);
        return s;
    }

    // The world goes first, so the player's update sees the sources as this frame left them.
    void frame(frontend::SoundPlayer& player) {
        world.frame(0.02f);
        player.update(world);
    }

    frontend_test::ScratchDir dir;
    engine::World world;
    std::vector<std::string> notes;
};

TEST_F(SoundTest, SourcesStartAndStopTheirSounds) {
    frontend::SoundPlayer player(false);
    ASSERT_TRUE(player.audible()) << "the dummy audio driver should open";
    engine::AudioSource& s = add_source("long");

    s.play();
    frame(player);
    EXPECT_EQ(player.playing(), 1);
    s.play_one_shot({"other"});
    frame(player);
    EXPECT_EQ(player.playing(), 2);
    // Playing the clip again restarts it rather than adding a third sound.
    s.play();
    frame(player);
    EXPECT_EQ(player.playing(), 2);
    // One stop ends the clip and the one-shot together, so the count goes from 2 to 0.
    s.stop();
    frame(player);
    EXPECT_EQ(player.playing(), 0);

    // A source switched off, or one that left the scene, falls silent.
    s.play();
    s.play_one_shot({"other"});
    frame(player);
    EXPECT_EQ(player.playing(), 2);
    s.set_enabled(false);
    frame(player);
    EXPECT_EQ(player.playing(), 0);

    s.set_enabled(true);
    s.play();
    engine::AudioSource& t = add_source("other");
    t.play();
    frame(player);
    EXPECT_EQ(player.playing(), 2);
    // Only the destroyed source's sound ends; the other speaker keeps the count at 1.
    world.destroy(s.game_object());
    frame(player);
    EXPECT_EQ(player.playing(), 1);
    t.game_object().set_active(false);
    frame(player);
    EXPECT_EQ(player.playing(), 0);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(notes.empty()) << notes.front();
}

TEST_F(SoundTest, AMissingSoundIsSilentAndNamedOnce) {
    frontend::SoundPlayer player(false);
    engine::AudioSource& a = add_source("nowhere");
    engine::AudioSource& b = add_source("nowhere");
    std::ofstream(dir.file("broken.wav")) << "not a sound";
    engine::AudioSource& c = add_source("broken");
    // Nine requests over three rounds, by two sources sharing one missing clip and a third whose
    // file exists but cannot be decoded, must still give just two notes.
    for (int i = 0; i < 3; ++i) {
        a.play();
        b.play_one_shot({"nowhere"});
        c.play();
        frame(player);
    }
    EXPECT_EQ(player.playing(), 0);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NE(notes[0].find("\"nowhere\""), std::string::npos) << notes[0];
    EXPECT_NE(notes[1].find("broken.wav"), std::string::npos) << notes[1];
}

TEST_F(SoundTest, MutedPlaysNothingButStillTakesWhatTheSourcesAsk) {
    frontend::SoundPlayer player(true);
    EXPECT_FALSE(player.audible());
    engine::AudioSource& s = add_source("long");
    s.play();
    frame(player);
    EXPECT_EQ(player.playing(), 0);
    // An empty list shows that the muted player's update had already taken the start asked for by
    // play(); otherwise requests would pile up.
    EXPECT_TRUE(s.take_starts().empty());
}

// No sound device: one line of the game's own, nothing of the sound library's on stderr.
TEST_F(SoundTest, NoSoundDeviceIsOneLineAndNoLibraryNoise) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied because the setenv below may invalidate the pointer; after that, old only tells
    // whether the variable was set.
    std::string saved = old ? old : "";
    // ALSA with no card to find is what prints its search on stderr.
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::setenv("AUDIODEV", "no-such-card", 1);
    std::string captured = dir.file("stderr.txt");
    std::fflush(stderr);
    int keep = ::dup(STDERR_FILENO);
    int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
    bool audible = false;
    {
        // The player lives in its own block so that whatever its destructor prints is captured
        // too.
        frontend::SoundPlayer player(false);
        audible = player.audible();
    }
    std::fflush(stderr);
    ::dup2(keep, STDERR_FILENO);
    ::close(keep);
    // The environment is put back before the skip below, which returns from the test; later tests
    // in this process need their own driver again.
    if (old) ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("AUDIODEV");
    if (audible) GTEST_SKIP() << "this machine has a sound device of that name";
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].rfind("no sound device (", 0), 0u) << notes[0];
    EXPECT_NE(notes[0].find("playing silent"), std::string::npos) << notes[0];
    std::ifstream in(captured);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "");
}

}  // namespace
