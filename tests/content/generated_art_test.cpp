// The drawn pictures and the synthesised effects as shipped: every picture and every sound the
// scenes name exists, is what its generator writes today, and a picture drawn on a sprite keeps
// the size the scene gave that sprite (a picture's own size wins over the renderer's).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/value.h"
#include "engine/render/pictures.h"
#include "engine/scene/json.h"
#include "engine/scene/pieces.h"
#include "run_game.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

int run(const std::string& exe, const std::string& args, std::string* output) {
    game_test::Run r = game_test::run_program(exe, args);
    *output = r.output;
    return r.status;
}

std::string read_file(const fs::path& p) { return game_test::read_file(p.string()); }

const fs::path kContent = fs::path(GAME_SOURCE_DIR) / "content";

// The component fields that hold a sound clip's name.
const std::set<std::string> kClipFields = {"clip", "ussr_1_shot", "ussr_2_shot", "ppshot", "ussr_reload", "nt_1_shot",
                                           "nt_reload", "open", "gt", "b762", "hit", "touch", "s1", "s2", "s3",
                                           "s4", "s5", "s6", "s7", "s8"};

struct Named {
    std::string name;
    std::string where;  // scene file and object, for the failure message
};

// Every scene with its pieces placed, and every piece on its own (a piece no scene places yet
// still ships for the levels that will), so a name inside a piece is checked where it is drawn.
std::vector<engine::Value> shipped_scenes(std::vector<std::string>* files = nullptr) {
    std::vector<engine::Value> out;
    const engine::PieceReader pieces = engine::piece_folder((kContent / "pieces").string());
    auto keep = [&](engine::Value v, const std::string& file) {
        out.push_back(std::move(v));
        if (files) files->push_back(file);
    };
    for (const auto& e : fs::directory_iterator(kContent / "scenes")) {
        std::string error;
        auto v = engine::parse_json(read_file(e.path()), error);
        EXPECT_TRUE(v) << e.path() << ": " << error;
        if (!v) continue;
        engine::PiecePlaces places;
        EXPECT_TRUE(engine::expand_pieces(*v, pieces, places, error)) << e.path() << ": " << error;
        keep(*v, e.path().filename().string());
    }
    if (fs::is_directory(kContent / "pieces"))
        for (const auto& e : fs::directory_iterator(kContent / "pieces")) {
            engine::Value v;
            engine::PiecePlaces places;
            std::string error;
            EXPECT_TRUE(engine::expand_piece_alone(e.path().stem().string(), pieces, v, places, error)) << e.path() << ": " << error;
            keep(std::move(v), "pieces/" + e.path().filename().string());
        }
    return out;
}

const engine::Value* component(const engine::Value& object, const std::string& type) {
    if (const engine::Value* cs = object.member("components"))
        for (const auto& c : cs->list)
            if (const engine::Value* t = c.member("type"); t && t->text == type) return &c;
    return nullptr;
}

// The size a sprite renderer gives at scale 1 without a picture.
engine::Vec2 renderer_size(const engine::Value& renderer) {
    const engine::Value* s = renderer.member("size");
    if (!s || s->list.size() < 2) return {1, 1};
    return {static_cast<float>(s->list[0].number), static_cast<float>(s->list[1].number)};
}

class GeneratedArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = game_test::scratch_dir("generated_art");
        engine::Pictures::global().set_root((kContent / "pictures").string());
        engine::set_sound_root((kContent / "sounds").string());
    }
    void TearDown() override {
        fs::remove_all(dir);
        engine::Pictures::global().set_root("");
        engine::set_sound_root("");
    }
    fs::path dir;
};

TEST_F(GeneratedArtTest, ShippedPicturesAreWhatTheGeneratorWrites) {
    std::string out;
    ASSERT_EQ(run(ARTGEN_EXE, "'" + dir.string() + "'", &out), 0) << out;
    std::set<std::string> made, shipped;
    for (const auto& e : fs::directory_iterator(dir)) made.insert(e.path().filename().string());
    for (const auto& e : fs::directory_iterator(kContent / "pictures")) shipped.insert(e.path().filename().string());
    // Nothing stale ships beside what the generator writes, and nothing it writes is missing.
    EXPECT_EQ(made, shipped);
    for (const std::string& f : made) {
        EXPECT_EQ(read_file(dir / f), read_file(kContent / "pictures" / f)) << f << " differs from what tools/artgen writes";
        engine::Vec2 px;
        EXPECT_TRUE(engine::read_picture_pixels((dir / f).string(), px)) << f;
    }
    EXPECT_NE(run(ARTGEN_EXE, "'" + dir.string() + "' nosuchpicture", &out), 0);
}

TEST_F(GeneratedArtTest, EveryPictureTheScenesNameShipsAtItsSpritesSize) {
    std::vector<std::string> files;
    std::vector<engine::Value> scenes = shipped_scenes(&files);
    int checked = 0;
    for (size_t s = 0; s < scenes.size(); ++s) {
        std::vector<const engine::Value*> all;
        std::map<std::string, const engine::Value*> by_id;
        for (const char* list : {"objects", "templates"})
            if (const engine::Value* objects = scenes[s].member(list))
                for (const auto& o : objects->list) {
                    all.push_back(&o);
                    if (const engine::Value* id = o.member("id")) by_id[id->text] = &o;
                }
        // A picture on a sprite renderer must keep that renderer's size, or the scene's sprite
        // grows or shrinks when its picture arrives.
        auto expect_sized = [&](const std::string& picture, const engine::Value* renderer, const std::string& where) {
            if (picture.empty()) return;
            SCOPED_TRACE(where + ": " + picture);
            engine::Vec2 size;
            ASSERT_TRUE(engine::Pictures::global().size_of(picture, size)) << "no picture";
            ++checked;
            if (!renderer) return;  // a HUD image: its rectangle decides the size
            engine::Vec2 want = renderer_size(*renderer);
            EXPECT_FLOAT_EQ(size.x, want.x);
            EXPECT_FLOAT_EQ(size.y, want.y);
        };
        for (const engine::Value* object : all) {
            const engine::Value& o = *object;
            const std::string where = files[s] + " " + (o.member("id") ? o.member("id")->text : "?");
            const engine::Value* renderer = component(o, "SpriteRenderer");
            const engine::Value* cs = o.member("components");
            if (!cs) continue;
            for (const auto& c : cs->list) {
                const std::string type = c.member("type") ? c.member("type")->text : "";
                for (const char* field : {"sprite", "spr", "spriteD"})
                    if (const engine::Value* v = c.member(field); v && v->type == engine::Value::Type::String)
                        expect_sized(v->text, renderer, where);
                const engine::Value* list = c.member("sprites");
                if (!list) continue;
                if (type == "PlayerHealth") {
                    // Armour pieces are dressed on the four arm pieces the health refers to.
                    for (const char* piece : {"lh1", "lh2", "rh1", "rh2"}) {
                        const engine::Value* ref = c.member(piece);
                        const engine::Value* target = ref && ref->member("ref") ? by_id[ref->member("ref")->text] : nullptr;
                        // A piece placed alone leaves its outside arm pieces unbound.
                        if (!target) continue;
                        for (const auto& p : list->list) expect_sized(p.text, component(*target, "SpriteRenderer"), where);
                    }
                } else {
                    for (const auto& p : list->list) expect_sized(p.text, renderer, where);
                }
            }
        }
    }
    // The sandbox's guns, HUD guns, armour pieces and crates at the least.
    EXPECT_GT(checked, 100);
}

TEST_F(GeneratedArtTest, EverySoundTheScenesNameShipsAndIsWhatTheGeneratorWrites) {
    std::vector<Named> clips;
    std::vector<std::string> files;
    std::vector<engine::Value> scenes = shipped_scenes(&files);
    for (size_t s = 0; s < scenes.size(); ++s)
        for (const char* list : {"objects", "templates"})
            if (const engine::Value* objects = scenes[s].member(list))
                for (const auto& o : objects->list)
                    if (const engine::Value* cs = o.member("components"))
                        for (const auto& c : cs->list)
                            for (const auto& [k, v] : c.map)
                                if (kClipFields.count(k) && v.type == engine::Value::Type::String && !v.text.empty())
                                    clips.push_back({v.text, files[s] + " " + (o.member("id") ? o.member("id")->text : "?")});
    ASSERT_FALSE(clips.empty());
    for (const Named& c : clips) {
        EXPECT_FALSE(engine::sound_path(c.name).empty()) << c.where << " names the missing sound " << c.name;
        EXPECT_GT(engine::AudioClip{c.name}.length(), 0.0f) << c.name;
    }

    std::string out;
    ASSERT_EQ(run(SOUNDGEN_EXE, "'" + dir.string() + "'", &out), 0) << out;
    std::set<std::string> made, shipped;
    for (const auto& e : fs::directory_iterator(dir)) made.insert(e.path().filename().string());
    for (const auto& e : fs::directory_iterator(kContent / "sounds")) shipped.insert(e.path().filename().string());
    EXPECT_EQ(made, shipped);
    for (const std::string& f : made) {
        // The same samples, allowing the last bit of rounding in another maths library.
        std::string a = read_file(dir / f), b = read_file(kContent / "sounds" / f);
        ASSERT_EQ(a.size(), b.size()) << f;
        ASSERT_EQ(a.substr(0, 44), b.substr(0, 44)) << f;
        int worst = 0;
        for (size_t i = 44; i + 1 < a.size(); i += 2) {
            int x = int16_t(uint16_t(uint8_t(a[i])) | uint16_t(uint8_t(a[i + 1])) << 8);
            int y = int16_t(uint16_t(uint8_t(b[i])) | uint16_t(uint8_t(b[i + 1])) << 8);
            worst = std::max(worst, std::abs(x - y));
        }
        EXPECT_LE(worst, 2) << f;
    }
}

}  // namespace
