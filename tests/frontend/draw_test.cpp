// What the front end draws: the camera's view letterboxed into the output, sprites by their
// picture, colour, scale and turn, the UI canvas over them.
#include <gtest/gtest.h>

#include "app/frontend/screenshot.h"
#include "engine/core/world.h"
#include "engine/render/pictures.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "support.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::World;
using frontend_test::Picture;
using frontend_test::Rgb;

const Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Pictures::global().set_root(dir.file("pictures")); }

    // A camera at the origin showing 1280 x 720 world units, on a blue background.
    void add_camera() {
        GameObject& cam = world.create_object("Main Camera");
        auto& c = cam.add_component<engine::Camera>();
        c.half_height = 360;
        c.aspect = 16.0f / 9.0f;
        c.background = Color{0, 0, 1, 1};
    }

    engine::SpriteRenderer& add_sprite(engine::Vec3 pos, engine::Vec3 scale, Color color, std::string picture = "") {
        GameObject& o = world.create_object("Sprite");
        o.transform().set_position(pos);
        o.transform().set_local_scale(scale);
        auto& r = o.add_component<engine::SpriteRenderer>();
        r.color = color;
        r.sprite = std::move(picture);
        return r;
    }

    Picture shoot(int w, int h) {
        world.start_scene();
        std::string path = dir.file("shot.png");
        std::string error;
        EXPECT_TRUE(frontend::save_screenshot(world, path, w, h, &error)) << error;
        Picture p(path);
        EXPECT_TRUE(p.ok());
        EXPECT_EQ(p.width(), w);
        EXPECT_EQ(p.height(), h);
        return p;
    }

    frontend_test::ScratchDir dir;
    World world;
};

#define EXPECT_RGB(pic, x, y, want) \
    EXPECT_EQ((pic).at(x, y), want) << "at (" << (x) << "," << (y) << "): " << frontend_test::describe((pic).at(x, y))

TEST_F(DrawTest, SpriteLandsWhereTheCameraSeesItAndTheMarginsStayBlack) {
    add_camera();
    // 100 x 100 world units, centred 200 right of and 100 above the camera.
    add_sprite({200, 100, 0}, {100, 100, 1}, Color{1, 0, 0, 1});

    // Too tall for 16:9: 1280 x 720 of game with 140 pixels of margin above and below.
    Picture tall = shoot(1280, 1000);
    EXPECT_RGB(tall, 840, 400, kRed);   // the sprite's centre: (640 + 200, 140 + 360 - 100)
    EXPECT_RGB(tall, 795, 355, kRed);   // just inside its corners
    EXPECT_RGB(tall, 884, 444, kRed);
    EXPECT_RGB(tall, 905, 400, kBlue);  // just beside it: the camera's background
    EXPECT_RGB(tall, 840, 465, kBlue);
    for (int x : {0, 640, 1279}) {
        EXPECT_RGB(tall, x, 0, kBlack);
        EXPECT_RGB(tall, x, 139, kBlack);
        EXPECT_RGB(tall, x, 141, kBlue);
        EXPECT_RGB(tall, x, 860, kBlack);
        EXPECT_RGB(tall, x, 999, kBlack);
    }

    // Too wide: 640 x 360 of game in a 1000 x 360 output, 180 pixels of margin each side; at
    // half the scale the sprite is 50 pixels wide around (180 + 320 + 100, 180 - 50).
    Picture wide = shoot(1000, 360);
    EXPECT_RGB(wide, 600, 130, kRed);
    EXPECT_RGB(wide, 640, 130, kBlue);
    for (int y : {0, 180, 359}) {
        EXPECT_RGB(wide, 0, y, kBlack);
        EXPECT_RGB(wide, 179, y, kBlack);
        EXPECT_RGB(wide, 181, y, kBlue);
        EXPECT_RGB(wide, 821, y, kBlack);
        EXPECT_RGB(wide, 999, y, kBlack);
    }
}

TEST_F(DrawTest, SpritesOverlapInSortingOrderThenFartherFirst) {
    add_camera();
    add_sprite({0, 0, 0}, {200, 200, 1}, Color{1, 0, 0, 1}).sorting_order = 2;
    add_sprite({0, 0, 0}, {300, 300, 1}, Color{0, 1, 0, 1}).sorting_order = 1;
    // Same order as the red one but farther away: under it.
    add_sprite({0, 0, 5}, {100, 100, 1}, Color{0, 0, 0, 1}).sorting_order = 2;
    Picture p = shoot(1280, 720);
    EXPECT_RGB(p, 640, 360, kRed);
    EXPECT_RGB(p, 640 + 130, 360, kGreen);
}

TEST_F(DrawTest, PicturesTurnAndMirrorWithTheirObject) {
    // 40 x 20 pixels: 0.4 x 0.2 units at scale 1, red on its left half, green on its right.
    std::filesystem::create_directories(dir.file("pictures"));
    frontend_test::write_two_tone_png(dir.file("pictures/flag.png"), 40, 20, kRed, kGreen);
    add_camera();
    struct Case {
        const char* what;
        float scale_x, scale_y, turn_deg;
        Rgb left, right, top, bottom;  // 60 world units from the centre
    };
    const Case cases[] = {
        {"as drawn", 500, 500, 0, kRed, kGreen, kBlue, kBlue},
        {"mirrored by a negative x scale", -500, 500, 0, kGreen, kRed, kBlue, kBlue},
        {"turned a quarter counter-clockwise", 500, 500, 90, kBlue, kBlue, kGreen, kRed},
        {"mirrored and turned", -500, 500, 90, kBlue, kBlue, kRed, kGreen},
    };
    GameObject* flag = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (flag) world.destroy(*flag), world.frame(0);
        auto& r = add_sprite({0, 0, 0}, {c.scale_x, c.scale_y, 1}, Color{1, 1, 1, 1}, "flag");
        r.transform().set_euler_deg({0, 0, c.turn_deg});
        flag = &r.game_object();
        Picture p = shoot(1280, 720);
        EXPECT_RGB(p, 640 - 60, 360, c.left);
        EXPECT_RGB(p, 640 + 60, 360, c.right);
        EXPECT_RGB(p, 640, 360 - 60, c.top);
        EXPECT_RGB(p, 640, 360 + 60, c.bottom);
    }
}

TEST_F(DrawTest, PictureIsTintedByItsColourAndAMissingOneIsARectangleOfIt) {
    std::filesystem::create_directories(dir.file("pictures"));
    frontend_test::write_two_tone_png(dir.file("pictures/white.png"), 20, 20, {255, 255, 255}, {255, 255, 255});
    add_camera();
    add_sprite({-200, 0, 0}, {100, 100, 1}, Color{0, 1, 0, 1}, "white");  // 20 x 20 units
    add_sprite({200, 0, 0}, {100, 100, 1}, Color{1, 0, 0, 1}, "nowhere");  // the size field: 100 x 100
    Picture p = shoot(1280, 720);
    EXPECT_RGB(p, 440, 360, kGreen);
    EXPECT_RGB(p, 440 + 15, 360, kBlue);
    EXPECT_RGB(p, 840 + 45, 360, kRed);
}

TEST_F(DrawTest, TextAndImagesDrawOverTheWorldOnTheCanvas) {
    add_camera();
    add_sprite({0, 0, 0}, {1280, 720, 1}, Color{1, 0, 0, 1});
    GameObject& canvas = world.create_object("Canvas");
    canvas.add_component<engine::UIRect>().size = {1280, 720};

    GameObject& panel = world.create_object("Panel", &canvas);
    panel.transform().set_local_position({-400, 0, 0});
    panel.add_component<engine::UIRect>().size = {200, 100};
    panel.add_component<engine::Image>().color = Color{0, 1, 0, 1};

    GameObject& label = world.create_object("Label", &canvas);
    label.transform().set_local_position({200, 0, 0});
    label.add_component<engine::UIRect>().size = {400, 200};
    auto& text = label.add_component<engine::Text>();
    text.text = "HELLO";
    text.color = Color{1, 1, 0, 1};
    text.font_size = 60;

    // A canvas 1.5 times the size of the UI's 1280 x 720 units.
    Picture p = shoot(1920, 1080);
    EXPECT_RGB(p, 960 - 600, 540, kGreen);
    EXPECT_RGB(p, 960 - 600 + 160, 540, kRed);
    int yellow = 0, other = 0;
    for (int y = 540 - 150; y < 540 + 150; ++y) {
        for (int x = 960; x < 960 + 600; ++x) {
            Rgb c = p.at(x, y);
            if (c == Rgb{255, 255, 0}) ++yellow;
            else if (!(c.r == 255 && c.b == 0)) ++other;  // antialiased edges are red to yellow
        }
    }
    // Five letters of 90 pixels: a few thousand pixels of ink, and nothing of another colour.
    EXPECT_GT(yellow, 2000);
    EXPECT_EQ(other, 0);
    // Nothing outside the label's box.
    EXPECT_RGB(p, 960 + 300 + 310, 540, kRed);
}

TEST_F(DrawTest, AHeldButtonIsDrawnDarker) {
    add_camera();
    GameObject& canvas = world.create_object("Canvas");
    canvas.add_component<engine::UIRect>().size = {1280, 720};
    GameObject& face = world.create_object("Button", &canvas);
    face.add_component<engine::UIRect>().size = {200, 100};
    face.add_component<engine::Image>().color = Color{1, 1, 1, 1};
    auto& button = face.add_component<engine::Button>();

    Picture up = shoot(1280, 720);
    EXPECT_RGB(up, 640, 360, (Rgb{255, 255, 255}));
    button.held = true;
    Picture down = shoot(1280, 720);
    Rgb c = down.at(640, 360);
    EXPECT_LT(c.r, 200);
    EXPECT_EQ(c.r, c.g);
    EXPECT_EQ(c.g, c.b);
}

TEST_F(DrawTest, UnusableSizesAreRefused) {
    std::string error;
    for (auto [w, h] : {std::pair{0, 720}, {1280, -1}, {100000, 100}}) {
        EXPECT_FALSE(frontend::save_screenshot(world, dir.file("x.png"), w, h, &error));
        EXPECT_NE(error.find("pixels"), std::string::npos) << error;
    }
    EXPECT_FALSE(frontend::save_screenshot(world, dir.file("no/such/folder/x.png"), 64, 36, &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

}  // namespace
