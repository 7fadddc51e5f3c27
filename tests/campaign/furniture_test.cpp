// The screens' furniture: loading overlay and wheel, camera pins, info panels, music, the
// advertising start-up.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "campaign/furniture.h"
#include "campaign_fixture.h"
#include "engine/app/services.h"
#include "engine/audio/audio.h"

namespace {

using campaign_test::CampaignTest;
using engine::GameObject;

// The wheel's turn about the depth axis in degrees, in (-180, 180].
float wheel_angle(const GameObject& wheel) {
    // A reading of 357 becomes -3, so a falling turn can be compared directly with a negative
    // number; 180 itself stays 180.
    float z = wheel.transform().rotation().z_deg();
    return z > 180 ? z - 360 : z;
}

// Wires one loadlvl to three pictures but leaves start_scene to each test, so a test can still
// turn the overlay or change fields before the scene starts.
class OverlayTest : public CampaignTest {
protected:
    void SetUp() override {
        GameObject& overlay = world.create_object("Overlay");
        wheel = &picture("Wheel");
        text = &picture("Text");
        backdrop = &picture("Backdrop");
        loader = &static_cast<campaign::loadlvl&>(add(overlay, "loadlvl"));
        set_ref(*loader, "koleso", *wheel);
        set_ref(*loader, "txt", *text);
        set_ref(*loader, "phn", *backdrop);
        set(*loader, "loadelay", engine::Value::of_number(40));  // the scene's values give way at creation
        set(*loader, "ubrano", engine::Value::of_bool(false));
        set(*loader, "rot", engine::Value::of_number(77));
        overlay_object = &overlay;
    }
    // Not the opposite of down(): with only some of the three objects active both return false, so
    // a partial takedown fails either check.
    bool up() const { return text->active_self() && backdrop->active_self() && wheel->active_self(); }
    bool down() const { return !text->active_self() && !backdrop->active_self() && !wheel->active_self(); }

    GameObject *overlay_object = nullptr, *wheel = nullptr, *text = nullptr, *backdrop = nullptr;
    campaign::loadlvl* loader = nullptr;
};

TEST_F(OverlayTest, TakenDownTheFrameAfterTheTimeReachesExactlyZero) {
    // Frame times exact in binary: 3 s run out exactly after 3/dt frames.
    for (float dt : {0.5f, 0.25f, 0.125f}) {
        SCOPED_TRACE(dt);
        // The fixture has already run SetUp once. Clearing the world and running it again gives
        // each frame time a fresh loader and points the members at live objects.
        world.clear();
        SetUp();
        world.start_scene();
        EXPECT_EQ(loader->loadelay, 3.0f);
        EXPECT_EQ(loader->rot, 0);
        EXPECT_TRUE(loader->ubrano);
        // With dt 0.5 this is 6 frames and the wheel reaches -18 degrees; with 0.125 it is 24
        // frames and -72.
        const int last_up = int(3.0f / dt);
        for (int n = 1; n <= last_up; ++n) {
            world.frame(dt);
            ASSERT_TRUE(up()) << n;
            EXPECT_NEAR(wheel_angle(*wheel), float(-3 * n), 1e-3) << n;  // at most 24 frames: within a half turn
        }
        EXPECT_EQ(loader->loadelay, 0.0f);
        world.frame(dt);  // finds 0: turns the wheel once more, then takes everything down
        EXPECT_TRUE(down());
        EXPECT_FALSE(loader->ubrano);
        const int turned = -3 * (last_up + 1);
        // std::remainder brings the difference to within half a turn of zero, so two angles a
        // whole turn apart count as equal.
        EXPECT_NEAR(std::remainder(wheel_angle(*wheel) - float(turned), 360.0f), 0.0f, 1e-3);
        // The turn goes on falling; the hidden wheel stays where it was.
        const engine::Quat stood = wheel->transform().rotation();
        world.frame(dt);
        EXPECT_EQ(loader->rot, turned - 3);
        EXPECT_EQ(wheel->transform().rotation(), stood);
    }
}

TEST_F(OverlayTest, LastsAboutThreeSecondsAtTheFixedStep) {
    world.start_scene();
    const float dt = engine::World::kFixedStep;
    int frames = 0;
    // The cap of 1000 frames keeps the test from hanging if the overlay never comes down.
    while (up() && frames < 1000) {
        world.frame(dt);
        ++frames;
    }
    // The fixed step need not divide 3 s exactly, and the takedown comes a frame after the time
    // runs out; the tolerance of 2.5 steps covers both.
    EXPECT_NEAR(frames * dt, 3.0f, 2.5f * dt);
    // The turn is 3 degrees per frame, not per second, so it depends on the frame count alone.
    EXPECT_EQ(loader->rot, -3 * frames);
}

TEST_F(OverlayTest, OverlayTurnAddsItsQuaternionXAsDegrees) {
    // A quarter turn about x has the quaternion component sin(45°), about 0.7071. That is far
    // enough from 90 to tell which of the two was added.
    overlay_object->transform().set_rotation(engine::Quat::from_euler_deg(90, 0, 0));
    const float x = overlay_object->transform().rotation().x;
    ASSERT_NEAR(x, 0.70710678f, 1e-5);
    world.start_scene();
    world.frame(0.5f);
    world.frame(0.5f);
    // The offset is added to the total, not once per frame: two frames give -6 + 0.7071 = -5.2929,
    // where adding it each time would give about -4.586.
    EXPECT_NEAR(wheel_angle(*wheel), -6.0f + x, 1e-3);  // not -6 + 90
}

TEST_F(OverlayTest, EverFallingTurnWrapsByWholeTurns) {
    world.start_scene();
    struct Case {
        int32_t before;
        int64_t after;
    };
    const int32_t lowest = std::numeric_limits<int32_t>::min();
    // Taking 3 from lowest + 3 lands exactly on the lowest value and fits; from lowest + 2 it
    // would land one below, so kWholeTurns is added. The expected values are 64-bit because the
    // step before the wrap does not fit in 32 bits.
    const Case cases[] = {
        {lowest + 3, int64_t(lowest)},  // still in range: no wrap
        {lowest + 2, int64_t(lowest) - 1 + campaign::loadlvl::kWholeTurns},
        {lowest, int64_t(lowest) - 3 + campaign::loadlvl::kWholeTurns},
    };
    EXPECT_EQ(campaign::loadlvl::kWholeTurns % 360, 0);
    for (const Case& c : cases) {
        // Set by hand, since falling this far at 3 per frame would take over 700 million frames.
        loader->rot = c.before;
        world.frame(0.5f);
        EXPECT_EQ(loader->rot, c.after) << c.before;
        EXPECT_EQ((int64_t(c.before) - 3 - loader->rot) % 360, 0) << c.before;  // the same angle
    }
}

TEST_F(CampaignTest, CameraPinsFollowTheCameraAtDepthZero) {
    GameObject& camera = world.create_object("Camera");
    camera.transform().set_position({5, 7, -10});
    GameObject& both = world.create_object("Both");
    GameObject& height = world.create_object("Height");
    both.transform().set_position({1, 2, 3});
    height.transform().set_position({1, 2, 3});
    // lvlm takes x and y from the camera, while lvlm_t takes only y and keeps its own x of 1. Both
    // replace their starting depth of 3 with 0.
    set_ref(add(both, "lvlm"), "cam", camera);
    set_ref(add(height, "lvlm_t"), "cam", camera);
    world.start_scene();
    for (engine::Vec3 at : {engine::Vec3{5, 7, -10}, engine::Vec3{-300, 40.5f, 2}}) {
        camera.transform().set_position(at);
        world.frame(engine::World::kFixedStep);
        EXPECT_EQ(both.transform().position(), (engine::Vec3{at.x, at.y, 0}));
        EXPECT_EQ(height.transform().position(), (engine::Vec3{1, at.y, 0}));
    }
}

TEST_F(CampaignTest, InfoPanelsToggleCloseAndTurnPages) {
    GameObject& holder = world.create_object("Parent");
    GameObject& panel = world.create_object("Panel", &holder);
    GameObject& buttons = world.create_object("Buttons");
    auto& info = static_cast<campaign::INFO1&>(add(buttons, "INFO1"));
    engine::Component& close = add(buttons, "CLOSEINF");
    auto& page = static_cast<campaign::quest&>(add(buttons, "quest"));
    GameObject& that = world.create_object("That");
    GameObject& next = world.create_object("Next");
    set_ref(info, "INFO", panel);
    // INFO1 is a field name here and a class name above. Both components point at the same panel,
    // so each step below starts from the state the previous one left.
    set_ref(close, "INFO1", panel);
    set_ref(page, "that", that);
    set_ref(page, "next", next);
    world.start_scene();
    EXPECT_TRUE(info.InfoDown);
    EXPECT_TRUE(page.InfoDown);

    // Show flips the panel's own flag, also under a hidden parent; CLOSEINFO only hides.
    holder.set_active(false);
    struct Step {
        const char* op;
        bool shown_after;
    };
    // The panel starts active, so the first Show hides it. CLOSEINFO comes twice in a row to show
    // that closing a hidden panel leaves it hidden, and the last Show brings it back.
    const Step steps[] = {{"Show", false}, {"Show", true}, {"CLOSEINFO", false}, {"CLOSEINFO", false}, {"Show", true}};
    for (const Step& s : steps) {
        press(std::string(s.op) == "Show" ? static_cast<engine::Component&>(info) : close, s.op);
        EXPECT_EQ(panel.active_self(), s.shown_after) << s.op;
    }

    // Each page flips by its own flag: one shown swaps them, both alike change together.
    struct Pages {
        bool that, next, that_after, next_after;
    };
    const Pages pages[] = {{true, false, false, true}, {false, true, true, false}, {true, true, false, false}, {false, false, true, true}};
    for (const Pages& p : pages) {
        that.set_active(p.that);
        next.set_active(p.next);
        press(page, "Show");
        EXPECT_EQ(that.active_self(), p.that_after);
        EXPECT_EQ(next.active_self(), p.next_after);
    }
}

// Clip lengths are set through a free function rather than on a world, so a second world in the
// same test can use the same clips. TearDown has to name the same clips as SetUp.
class MusicTest : public CampaignTest {
protected:
    void SetUp() override {
        for (int i = 1; i <= 8; ++i) engine::set_clip_length("m" + std::to_string(i), 1.0f);
        engine::set_clip_length("long", 10.0f);
    }
    void TearDown() override {
        for (int i = 1; i <= 8; ++i) engine::set_clip_length("m" + std::to_string(i), -1);
        engine::set_clip_length("long", -1);
    }
    campaign::phon_music& music(engine::World& w) {
        GameObject& o = w.create_object("Music");
        // Repointed on every call: once a second world is built, source no longer refers to the
        // first world's component.
        source = &o.add_component<engine::AudioSource>();
        auto& m = static_cast<campaign::phon_music&>(add(o, "phon_music"));
        for (int i = 1; i <= 8; ++i) set(m, "s" + std::to_string(i), engine::Value::of_string("m" + std::to_string(i)));
        w.start_scene();
        return m;
    }
    engine::AudioSource* source = nullptr;
};

TEST_F(MusicTest, PlaysOneRandomTrackEachTimeTheSourceFallsSilent) {
    campaign::phon_music& m = music(world);
    std::vector<int32_t> draws;
    // 400 frames with a start every fourth give 100 draws. If the draws are even, the chance of
    // missing one of the eight tracks is about 1 in 80,000.
    for (int frame = 0; frame < 400; ++frame) {
        world.frame(0.25f);
        // Taking the starts also empties the list, so each frame is judged on its own starts.
        std::vector<engine::AudioSource::Start> starts = source->take_starts();
        // A one-second track: a new one starts every fourth frame, in the frame that found silence.
        ASSERT_EQ(starts.size(), frame % 4 == 0 ? 1u : 0u) << frame;
        if (starts.empty()) continue;
        EXPECT_TRUE(starts[0].one_shot);
        EXPECT_EQ(starts[0].clip.name, "m" + std::to_string(m.soundid));
        draws.push_back(m.soundid);
    }
    std::set<int32_t> seen(draws.begin(), draws.end());
    EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));  // 1 and 8 both, never 0 or 9

    // The same seed draws the same tracks.
    engine::World again{11};
    campaign::phon_music& m2 = music(again);
    for (size_t i = 0; i < draws.size(); ++i) {
        again.frame(0.25f);
        EXPECT_EQ(m2.soundid, draws[i]) << i;
        // One drawing frame and three idle ones make 4 * 0.25 = 1 s, the length of a track, so
        // each pass of the outer loop meets exactly one draw.
        for (int k = 0; k < 3; ++k) again.frame(0.25f);
    }
}

TEST_F(MusicTest, DrawsNothingWhileAnythingPlaysOnTheSource) {
    // Built by hand instead of through music(), because the clip and play_on_awake must be set
    // before the scene starts.
    GameObject& o = world.create_object("Music");
    source = &o.add_component<engine::AudioSource>();
    source->clip = engine::AudioClip{"long"};
    source->play_on_awake = true;
    auto& m = static_cast<campaign::phon_music&>(add(o, "phon_music"));
    for (int i = 1; i <= 8; ++i) set(m, "s" + std::to_string(i), engine::Value::of_string("m" + std::to_string(i)));
    world.start_scene();
    // Discards the start made by play_on_awake, so later entries can only come from phon_music.
    source->take_starts();
    for (int i = 0; i < 39; ++i) world.frame(0.25f);  // the 10 s clip still sounds
    // Draws run from 1 to 8, so 0 means nothing has been drawn. After 39 frames the clip is at
    // 9.75 s; the next frame brings it to 10 s.
    EXPECT_EQ(m.soundid, 0);
    EXPECT_TRUE(source->take_starts().empty());
    world.frame(0.25f);
    EXPECT_NE(m.soundid, 0);
    EXPECT_EQ(source->take_starts().size(), 1u);
}

TEST_F(CampaignTest, AdvertisingStartsInTestModeWithTheConfiguredId) {
    engine::AdsService ads;
    world.provide<engine::AdsService>(&ads);
    ads.configure({"0000042"});
    for (int i = 1; i <= 2; ++i) {
        // The second round adds an object to the same world and starts the scene again. A count of
        // 2 then shows that the first object did not initialize a second time.
        add(world.create_object("Ads" + std::to_string(i)), "InitializeAdsScript");
        world.start_scene();
        EXPECT_EQ(ads.initialize_count(), i);
        // The id is compared as text, since its leading zeros would be lost in a number.
        EXPECT_EQ(ads.game_id(), "0000042");
        EXPECT_TRUE(ads.test_mode());
    }
    // The class takes nothing from a scene.
    const engine::ClassInfo* info = engine::Registry::global().find("InitializeAdsScript");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->fields.empty());
}

}  // namespace
