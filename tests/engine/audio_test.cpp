// The audio model: clip lengths from sound file headers, and sources on the game's clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/app/media_register.h"
#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioClip;
using engine::AudioSource;
using engine::World;

std::string le(uint64_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s.push_back(i < 8 ? char((v >> (8 * i)) & 0xff) : char(0));
    return s;
}

std::string chunk(const char* id, const std::string& body) {
    std::string c = std::string(id, 4) + le(body.size(), 4) + body;
    if (body.size() % 2) c.push_back('\0');
    return c;
}

// A WAV file; `claimed` overrides the data chunk's size field (a cut-off or streamed file).
std::string wav(uint32_t rate, uint16_t channels, uint16_t bits, size_t data_bytes, const std::string& before_data = "",
                int64_t claimed = -1) {
    uint16_t align = uint16_t(channels * bits / 8);
    std::string fmt = le(1, 2) + le(channels, 2) + le(rate, 4) + le(uint64_t(rate) * align, 4) + le(align, 2) + le(bits, 2);
    std::string data_chunk = std::string("data", 4) + le(claimed >= 0 ? uint64_t(claimed) : data_bytes, 4) + std::string(data_bytes, '\0');
    std::string body = std::string("WAVE") + chunk("fmt ", fmt) + before_data + data_chunk;
    return "RIFF" + le(body.size(), 4) + body;
}

std::string ogg_page(uint64_t granule, uint32_t serial, uint32_t seq, const std::string& packet, uint8_t type = 0) {
    std::string p = std::string("OggS", 4) + '\0' + char(type) + le(granule, 8) + le(serial, 4) + le(seq, 4) + le(0, 4);
    p.push_back(char(1));
    p.push_back(char(packet.size()));
    return p + packet;
}

std::string vorbis(uint32_t rate, uint64_t samples) {
    std::string id = std::string("\x01vorbis", 7) + le(0, 4) + char(2) + le(rate, 4) + le(0, 12) + char(0xb8) + char(1);
    return ogg_page(0, 77, 0, id, 2) + ogg_page(samples / 2, 77, 1, std::string(40, 'a')) +
           ogg_page(samples, 77, 2, std::string(30, 'b'), 4) +
           ogg_page(~uint64_t(0), 77, 3, std::string(10, 'c'));  // a page where no packet ends
}

std::string opus(uint16_t pre_skip, uint64_t granule) {
    std::string head = std::string("OpusHead", 8) + char(1) + char(2) + le(pre_skip, 2) + le(44100, 4) + le(0, 2) + char(0);
    return ogg_page(0, 5, 0, head, 2) + ogg_page(granule, 5, 1, std::string(20, 'x'), 4);
}

class SoundDir {
public:
    SoundDir() {
        dir_ = game_test::scratch_dir("audio_test");
        engine::set_sound_root(dir_.string());
    }
    ~SoundDir() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void write(const std::string& name, const std::string& bytes) const { std::ofstream(dir_ / name, std::ios::binary) << bytes; }

private:
    fs::path dir_;
};

TEST(AudioClip, LengthComesFromTheSoundFileHeaders) {
    SoundDir dir;
    dir.write("beep.wav", wav(8000, 1, 16, 16000));
    dir.write("music.wav", wav(22050, 2, 16, 22050 * 4 / 2, chunk("LIST", "odd")));  // a padded chunk first
    dir.write("cut.wav", wav(8000, 1, 8, 2000, "", 8000));  // claims 1 s, holds 0.25 s
    dir.write("theme.ogg", vorbis(44100, 88200));
    dir.write("voice.opus", opus(312, 48000 + 312));
    dir.write("noise.wav", "RIFF" + le(4, 4) + "WAVE");
    dir.write("nofmt.wav", "RIFF" + le(12, 4) + "WAVE" + chunk("data", std::string(100, '\0')));
    dir.write("text.ogg", "OggS but nothing after");

    struct Case {
        const char* name;
        float seconds;
    };
    const Case cases[] = {
        {"beep", 1.0f}, {"beep.wav", 1.0f}, {"music", 0.5f}, {"cut", 0.25f},   {"theme", 2.0f},
        {"voice", 1.0f}, {"noise", 0.0f},   {"nofmt", 0.0f}, {"text", 0.0f}, {"missing", 0.0f},
        {"", 0.0f},     {"../beep", 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(AudioClip{c.name}.length(), c.seconds);
    }
    // A length given outright wins over the file, until it is taken back.
    engine::set_clip_length("beep", 3.5f);
    EXPECT_FLOAT_EQ(AudioClip{"beep"}.length(), 3.5f);
    engine::set_clip_length("beep", -1);
    EXPECT_FLOAT_EQ(AudioClip{"beep"}.length(), 1.0f);
}

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::register_media_classes();
        engine::set_clip_length("one", 1.0f);
        engine::set_clip_length("half", 0.5f);
    }
    void TearDown() override {
        engine::set_clip_length("one", -1);
        engine::set_clip_length("half", -1);
    }
    AudioSource& source(const char* clip = "one") {
        auto& s = world.create_object("speaker").add_component<AudioSource>();
        s.clip = AudioClip{clip};
        return s;
    }
    void advance(int quarters) {
        for (int i = 0; i < quarters; ++i) world.frame(0.25f);
    }
    World world{1};
};

TEST_F(AudioSourceTest, OneShotKeepsTheSourcePlayingUntilItsClipEnds) {
    AudioSource& s = source("");
    world.start_scene();
    advance(1);
    EXPECT_FALSE(s.is_playing());
    s.play_one_shot(AudioClip{"one"});
    EXPECT_TRUE(s.is_playing());
    advance(1);
    s.play_one_shot(AudioClip{"half"});  // ends before the first: it does not cut it short
    advance(2);
    EXPECT_TRUE(s.is_playing());
    advance(1);
    EXPECT_FALSE(s.is_playing());  // exactly one second after the first one-shot began

    auto starts = s.take_starts();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].clip, AudioClip{"one"});
    EXPECT_TRUE(starts[0].one_shot);
    EXPECT_TRUE(s.take_starts().empty());  // each start is handed over once

    s.play_one_shot(AudioClip{""});  // nothing to play
    s.play_one_shot(AudioClip{"unknown"});  // no length known: over at once
    EXPECT_FALSE(s.is_playing());
}

TEST_F(AudioSourceTest, PlayRestartsTheClipFromItsStart) {
    AudioSource& s = source();
    world.start_scene();
    s.play();
    advance(3);
    s.play();
    advance(3);
    EXPECT_TRUE(s.is_playing());  // 1.5 s after the first start, 0.75 s after the second
    advance(1);
    EXPECT_FALSE(s.is_playing());
    auto starts = s.take_starts();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_FALSE(starts[1].one_shot);

    // A looping clip plays until it is stopped.
    s.loop = true;
    s.play();
    advance(12);
    EXPECT_TRUE(s.is_playing());
    s.stop();
    EXPECT_FALSE(s.is_playing());
    EXPECT_TRUE(s.stop_requested());
    EXPECT_TRUE(s.take_starts().empty());  // the loop's start was never heard
}

TEST_F(AudioSourceTest, PlayUnlessPlayingLetsTheSameClipPlayOn) {
    AudioSource& s = source();
    world.start_scene();
    // Asked every quarter second, a one-second clip starts once a second, not at every request.
    for (int i = 0; i < 8; ++i) {
        s.play_unless_playing();
        advance(1);
    }
    EXPECT_EQ(s.take_starts().size(), 2u);

    // Another clip set on the source starts at once; a stop lets the next request start again.
    s.play_unless_playing();
    s.clip = AudioClip{"half"};
    s.play_unless_playing();
    s.play_unless_playing();
    s.stop();
    s.play_unless_playing();
    auto starts = s.take_starts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].clip, AudioClip{"half"});

    // A one-shot of the same clip is not the source's own clip: the request still starts it.
    AudioSource& shot = source();
    shot.play_one_shot(AudioClip{"one"});
    shot.play_unless_playing();
    EXPECT_EQ(shot.take_starts().size(), 2u);

    // Switched off, nothing starts; a looping clip is asked once and plays on.
    shot.set_enabled(false);
    shot.play_unless_playing();
    EXPECT_TRUE(shot.take_starts().empty());
    s.loop = true;
    s.stop();
    for (int i = 0; i < 12; ++i) {
        s.play_unless_playing();
        advance(1);
    }
    EXPECT_EQ(s.take_starts().size(), 1u);
}

TEST_F(AudioSourceTest, SwitchedOffSourcePlaysNothing) {
    AudioSource& off = source();
    off.set_enabled(false);
    AudioSource& on_hidden = source();
    on_hidden.game_object().set_active(false);
    AudioSource& playing = source();
    world.start_scene();

    for (AudioSource* s : {&off, &on_hidden}) {
        s->play();
        s->play_one_shot(AudioClip{"one"});
        EXPECT_FALSE(s->is_playing());
        EXPECT_TRUE(s->take_starts().empty());
    }

    // Switching a playing source off stops it, one-shots included; on again it stays silent.
    playing.play();
    playing.play_one_shot(AudioClip{"half"});
    playing.set_enabled(false);
    EXPECT_FALSE(playing.is_playing());
    EXPECT_TRUE(playing.stop_requested());
    EXPECT_FALSE(playing.stop_requested());
    EXPECT_TRUE(playing.take_starts().empty());
    playing.set_enabled(true);
    EXPECT_FALSE(playing.is_playing());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheSourceEntersAndWhenSwitchedOn) {
    AudioSource& s = source();
    s.play_on_awake = true;
    world.start_scene();
    EXPECT_TRUE(s.is_playing());
    s.set_enabled(false);
    s.set_enabled(true);
    EXPECT_TRUE(s.is_playing());
    EXPECT_EQ(s.take_starts().size(), 1u);  // the first start went with the stop
}

// What the front end plays each frame: the sources with news, by object and then component
// order, whenever a source joined; a source that left with its object is gone.
TEST_F(AudioSourceTest, SourcesWithNewsComeInCreationOrder) {
    auto& a = world.create_object("a");
    auto& b = world.create_object("b");
    AudioSource& b1 = b.add_component<AudioSource>();
    AudioSource& quiet = world.create_object("quiet").add_component<AudioSource>();
    auto& tmpl = world.create_object("tmpl", nullptr, /*is_template=*/true);
    tmpl.add_component<AudioSource>().clip = AudioClip{"one"};
    world.start_scene();
    for (AudioSource* s : {&b1, &quiet}) s->clip = AudioClip{"one"};
    EXPECT_TRUE(engine::sources_with_news(world).empty());  // a template's source is not in play

    // Added to an earlier object after the later one's source: still first.
    AudioSource& a1 = a.add_component<AudioSource>();
    a1.clip = AudioClip{"half"};
    AudioSource& b2 = b.add_component<AudioSource>();
    b2.clip = AudioClip{"half"};
    AudioSource* copy = world.instantiate(tmpl)->get_component<AudioSource>().raw();
    for (AudioSource* s : {copy, &b2, &b1, &a1}) s->play();
    EXPECT_EQ(engine::sources_with_news(world), (std::vector<AudioSource*>{&a1, &b1, &b2, copy}));
    for (AudioSource* s : {copy, &b2, &b1, &a1}) s->take_starts();
    EXPECT_TRUE(engine::sources_with_news(world).empty());

    // A stop is news too; a destroyed object's sources leave the list at the end of the frame.
    b1.stop();
    copy->play();
    EXPECT_EQ(engine::sources_with_news(world), (std::vector<AudioSource*>{&b1, copy}));
    world.destroy(b);
    world.frame(0.25f);
    EXPECT_EQ(engine::sources_with_news(world), (std::vector<AudioSource*>{copy}));
}

}  // namespace
