// The drawing model: picture sizes from file headers, sprite bounds, and which renderers the
// cameras see.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/app/media_register.h"
#include "engine/core/registry.h"
#include "engine/render/pictures.h"
#include "engine/render/render.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::Camera;
using engine::GameObject;
using engine::Pictures;
using engine::SpriteRenderer;
using engine::Vec2;
using engine::Vec3;
using engine::World;

// Makes a scratch folder the root of the process-wide Pictures catalogue, so files written here
// can be looked up by name at once. The root is shared state: the latest PictureDir built decides
// where lookups go, so a test keeps one alive for as long as it asks for sizes.
class PictureDir {
public:
    PictureDir() {
        dir_ = game_test::scratch_dir("render_test");
        Pictures::global().set_root(dir_.string());
    }
    ~PictureDir() {
        // With an error_code, remove_all reports a filesystem failure through `ec` instead of
        // throwing. An exception leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void write(const std::string& name, const std::string& bytes) const {
        // An ofstream does not create folders, so "ui/icon.svg" needs "ui" made first. For a name
        // without a folder this is the scratch folder itself, and nothing changes.
        fs::create_directories((dir_ / name).parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // a lookup reads them. Binary mode matters for the PNG signature, which holds both \r\n
        // and a lone \n.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    const fs::path& path() const { return dir_; }

private:
    fs::path dir_;
};

std::string be32(uint32_t v) {
    // Highest byte first, as PNG stores numbers: 400 is 0x190 and becomes 00 00 01 90. The braces
    // build the string from four chars, so zero bytes stay in it instead of ending it.
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// The start of a PNG file: what the catalogue reads.
std::string png(uint32_t w, uint32_t h) {
    // The explicit lengths 8 and 5 matter most for the last piece, whose three zero bytes would
    // otherwise cut it after two. 13 is the length of the IHDR data: width 4, height 4 and 5 more
    // bytes. The width therefore lies at bytes 16 to 19 and the height at 20 to 23.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) + std::string("\x08\x06\0\0\0", 5);
}

TEST(Pictures, SizesComeFromTheFileHeadersAtOneHundredPixelsPerUnit) {
    PictureDir dir;
    dir.write("wide.png", png(400, 100));
    // A declaration and a comment stand before the root element, the two attributes use different
    // quotes, and one has a unit. 250 and 50px give 2.5 by 0.5 units.
    dir.write("ui/icon.svg", "<?xml version=\"1.0\"?>\n<!-- drawn by hand -->\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"250\" height='50px'><rect/></svg>");
    dir.write("box.svg", "<svg viewBox=\"0 0 300 150\"></svg>");
    // A point is 96/72 of a pixel, so 75pt is 100 pixels and 150pt is 200: 1 by 2 units.
    dir.write("points.svg", "<svg width=\"75pt\" height=\"150pt\"/>");
    // The missing height comes from the proportions of the viewBox: 200 * 50 / 100 = 100 pixels,
    // hence 2 by 1 units. The viewBox numbers are parted by commas here and by spaces elsewhere.
    dir.write("ratio.svg", "<svg width=\"200\" viewBox=\"0,0,100,50\"></svg>");
    // A percentage gives no size of its own, so the viewBox decides: 40 by 20 pixels are 0.4 by
    // 0.2 units.
    dir.write("relative.svg", "<svg width=\"100%\" height=\"100%\" viewBox=\"0 0 40 20\"></svg>");
    // Twenty bytes end right after the width, so the height is missing and the size must stay
    // unknown.
    dir.write("cut.png", png(400, 100).substr(0, 20));
    dir.write("zero.png", png(0, 100));
    dir.write("nosize.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>");
    dir.write("notes.txt", "not a picture");

    struct Case {
        const char* name;
        bool known;
        Vec2 size;
    };
    const Case cases[] = {
        {"wide.png", true, {4, 1}},
        {"wide", true, {4, 1}},  // the extension may be left out
        {"ui/icon", true, {2.5f, 0.5f}},
        {"box", true, {3, 1.5f}},
        {"points", true, {1, 2}},
        {"ratio", true, {2, 1}},
        {"relative", true, {0.4f, 0.2f}},
        {"cut", false, {}},
        {"zero", false, {}},
        {"nosize", false, {}},
        {"notes.txt", false, {}},
        {"missing", false, {}},
        {"", false, {}},
        {"../outside", false, {}},
        {"/etc/hostname", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects -7, so a lookup that returns true without writing the size fails the
        // comparisons below.
        Vec2 s{-7, -7};
        ASSERT_EQ(Pictures::global().size_of(c.name, s), c.known);
        if (c.known) {
            EXPECT_FLOAT_EQ(s.x, c.size.x);
            EXPECT_FLOAT_EQ(s.y, c.size.y);
        }
    }
    EXPECT_EQ(Pictures::global().path_of("wide"), (dir.path() / "wide.png").string());
}

// Gives each test a picture folder holding "wide" (4 by 1 units), a world, and the visibility
// system that sets what is_visible() reports. That system works in passes, at start_scene() and in
// each frame(), so a test that moves things runs a frame before it checks visibility.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::register_media_classes();
        dir.write("wide.png", png(400, 100));
        world.add_system(&visibility);
    }
    // Position and scale are local, so under a parent they combine with the parent's transform.
    // With no picture the renderer's own `size` counts, which starts as one by one unit: at x 850
    // and scale 60 it covers 820..880.
    SpriteRenderer& sprite(const std::string& name, Vec3 pos, Vec3 scale, const std::string& picture = "",
                           GameObject* parent = nullptr) {
        GameObject& o = world.create_object(name, parent);
        o.transform().set_local_position(pos);
        o.transform().set_local_scale(scale);
        auto& r = o.add_component<SpriteRenderer>();
        r.sprite = picture;
        return r;
    }
    PictureDir dir;
    World world{1};
    engine::VisibilitySystem visibility;
};

TEST_F(RenderTest, BoundsFollowThePictureTheWorldScaleAndTheTurn) {
    GameObject& parent = world.create_object("parent");
    parent.transform().set_local_scale({2, 2, 1});
    parent.transform().set_local_position({10, 0, 0});
    // In the world the centre is 10 + 2 * 5 = 20 across and 0 + 2 * 5 = 10 up. The scale is 2 * 30
    // = 60 across and -60 up, so the half height is 1 * 60 / 2 = 30.
    SpriteRenderer& r = sprite("child", {5, 5, 0}, {30, -30, 1}, "wide", &parent);
    Vec2 c, h;
    r.bounds(c, h);
    EXPECT_FLOAT_EQ(c.x, 20);
    EXPECT_FLOAT_EQ(c.y, 10);
    EXPECT_FLOAT_EQ(h.x, 120);  // 4 units * 60 / 2
    EXPECT_FLOAT_EQ(h.y, 30);   // a negative scale mirrors, it does not shrink

    // The bounds are an upright box around the turned picture, so a quarter turn swaps the half
    // sizes 120 and 30. The checks allow a small error because the cosine of 90 degrees is not
    // exactly zero in floating point.
    r.transform().set_local_euler_deg({0, 0, 90});
    r.bounds(c, h);
    EXPECT_NEAR(h.x, 30, 1e-3);
    EXPECT_NEAR(h.y, 120, 1e-3);

    r.sprite = "";  // without a picture, `size` stands in
    r.size = {2, 3};
    // The turn is taken back so that the half sizes are plain products again: 2 * 60 / 2 = 60 and
    // 3 * 60 / 2 = 90.
    r.transform().set_local_euler_deg({0, 0, 0});
    r.bounds(c, h);
    EXPECT_FLOAT_EQ(h.x, 60);
    EXPECT_FLOAT_EQ(h.y, 90);
}

TEST_F(RenderTest, RendererIsSeenOnlyInsideAnActiveCameraView) {
    GameObject& cam_obj = world.create_object("cam");
    cam_obj.transform().set_local_position({100, 0, -10});
    Camera& cam = cam_obj.add_component<Camera>();  // view x -540..740, y -360..360

    const Vec3 s60{60, 60, 1};
    SpriteRenderer& inside = sprite("inside", {0, 0, 0}, s60);
    SpriteRenderer& outside = sprite("outside", {900, 0, 0}, s60);
    SpriteRenderer& wide_edge = sprite("wide edge", {850, 0, 0}, s60, "wide");  // 730..970
    SpriteRenderer& plain_edge = sprite("plain edge", {850, 0, 0}, s60);         // 820..880
    // The negative scale covers the same 730..970 as "wide edge". Bounds with a negative half
    // width would miss the view's edge at 740.
    SpriteRenderer& mirrored = sprite("mirrored", {850, 0, 0}, {-60, 60, 1}, "wide");
    SpriteRenderer& above = sprite("above", {0, 420, 0}, s60);  // 390..450
    SpriteRenderer& disabled = sprite("disabled", {0, 0, 0}, s60);
    // Three ways of being switched off follow, at a place the camera sees: the component itself,
    // its object, and a parent of its object.
    disabled.set_enabled(false);
    SpriteRenderer& inactive = sprite("inactive", {0, 0, 0}, s60);
    inactive.game_object().set_active(false);
    GameObject& hidden_parent = world.create_object("hidden parent");
    hidden_parent.set_active(false);
    SpriteRenderer& hidden_child = sprite("hidden child", {0, 0, 0}, s60, "", &hidden_parent);

    // The pass at scene start: what is on screen then counts as seen in the first frame.
    world.start_scene();
    struct Expect {
        SpriteRenderer* r;
        bool seen;
    };
    const Expect at_start[] = {{&inside, true},     {&outside, false},  {&wide_edge, true},
                               {&plain_edge, false}, {&mirrored, true},  {&above, false},
                               {&disabled, false},   {&inactive, false}, {&hidden_child, false}};
    for (const auto& e : at_start) {
        SCOPED_TRACE(e.r->game_object().name());
        EXPECT_EQ(e.r->is_visible(), e.seen);
    }

    // The view follows the camera's object at the next pass, after the late frame hooks.
    cam_obj.transform().set_local_position({900, 0, -10});
    // Moving the camera changes nothing until a pass runs. After it the view covers x 260..1540:
    // "inside" at -30..30 falls out, "outside" at 870..930 and "plain edge" at 820..880 come in.
    EXPECT_TRUE(inside.is_visible());
    world.frame(0.02f);
    EXPECT_FALSE(inside.is_visible());
    EXPECT_TRUE(outside.is_visible());
    EXPECT_TRUE(plain_edge.is_visible());

    // Switching a seen renderer off makes it unseen at once.
    outside.set_enabled(false);
    EXPECT_FALSE(outside.is_visible());

    // No active camera, nothing seen.
    cam.set_enabled(false);
    world.frame(0.02f);
    EXPECT_FALSE(plain_edge.is_visible());
    EXPECT_EQ(engine::main_camera(world), nullptr);
}

TEST_F(RenderTest, FrontEndDrawsWhatTheMainCameraSeesInSortingOrder) {
    // This camera is created first but disabled, so main_camera() has to pass over it and find the
    // second one.
    GameObject& off_cam = world.create_object("off");
    off_cam.add_component<Camera>().set_enabled(false);
    GameObject& cam_obj = world.create_object("cam");
    Camera& cam = cam_obj.add_component<Camera>();
    SpriteRenderer& front = sprite("front", {0, 0, 0}, {1, 1, 1});
    front.sorting_order = 5;
    SpriteRenderer& far = sprite("far", {0, 0, 3}, {1, 1, 1});
    SpriteRenderer& near = sprite("near", {0, 0, -6}, {1, 1, 1});
    SpriteRenderer& later_same_depth = sprite("later", {0, 0, -6}, {1, 1, 1});
    sprite("off screen", {5000, 0, 0}, {1, 1, 1});

    ASSERT_EQ(engine::main_camera(world), &cam);
    // No pass has run in this test, so the list must come from the present state and not from
    // is_visible(). Sorting order decides first: "front" has 5 and goes last although "near" lies
    // at a smaller z. Then the larger z is drawn earlier, and equal depths keep the order of
    // creation.
    auto order = engine::sprites_in_draw_order(world, cam);
    std::vector<SpriteRenderer*> expected{&far, &near, &later_same_depth, &front};
    EXPECT_EQ(order, expected);
}

// Copies the template into the scene during its frame hook when asked.
struct SpriteSpawner : engine::Behaviour {
    engine::Ref<GameObject> tmpl;
    engine::Ref<GameObject> last;
    bool fire = false;
    void on_frame() override {
        if (!fire) return;
        // Cleared before copying, so one request makes one copy and later frames make none.
        fire = false;
        last = world().instantiate(*tmpl);
    }
};

TEST_F(RenderTest, DrawnAndSeenFollowObjectsAsTheyEnterHideAndLeave) {
    engine::Registry::global().add<SpriteSpawner>("SpriteSpawner");
    GameObject& cam_obj = world.create_object("cam");
    Camera& cam = cam_obj.add_component<Camera>();
    const Vec3 s{10, 10, 1};
    SpriteRenderer& a = sprite("a", {0, 0, 0}, s);
    SpriteRenderer& b = sprite("b", {20, 0, 0}, s);
    GameObject& holder = world.create_object("holder");
    SpriteRenderer& c = sprite("c", {40, 0, 0}, s, "", &holder);
    GameObject& tmpl = world.create_object("tmpl", nullptr, /*is_template=*/true);
    tmpl.add_component<SpriteRenderer>();
    tmpl.transform().set_local_scale(s);
    auto& spawner = world.create_object("spawner").add_component<SpriteSpawner>();
    spawner.tmpl = tmpl.ref();
    world.start_scene();
    auto drawn = [&] { return engine::sprites_in_draw_order(world, cam); };
    using List = std::vector<SpriteRenderer*>;
    EXPECT_EQ(drawn(), (List{&a, &b, &c}));  // the template is never drawn

    // Leaving: gone from the drawing and the pass; the rest keep their creation order.
    world.destroy(a.game_object());
    world.frame(0.02f);
    EXPECT_EQ(drawn(), (List{&b, &c}));
    SpriteRenderer& d = sprite("d", {60, 0, 0}, s);  // drawn at once, after the others
    EXPECT_EQ(drawn(), (List{&b, &c, &d}));

    // Hidden through a parent, and shown again.
    holder.set_active(false);
    world.frame(0.02f);
    EXPECT_EQ(drawn(), (List{&b, &d}));
    EXPECT_FALSE(c.is_visible());
    holder.set_active(true);
    world.frame(0.02f);
    // Shown again, "c" returns to its place by creation, between "b" and "d", and is not put at
    // the end.
    EXPECT_EQ(drawn(), (List{&b, &c, &d}));
    EXPECT_TRUE(c.is_visible());

    // A copy made in a frame hook is seen by that frame's pass.
    spawner.fire = true;
    world.frame(0.02f);
    ASSERT_TRUE(spawner.last.valid());
    auto copy = spawner.last->get_component<SpriteRenderer>();
    EXPECT_TRUE(copy->is_visible());
    // The four are b, c, d and the copy. The copy sits at the template's position, the origin,
    // which is in view.
    EXPECT_EQ(drawn().size(), 4u);

    // The main camera is the first in creation order that counts, whatever left before it.
    GameObject& second = world.create_object("second cam");
    Camera& cam2 = second.add_component<Camera>();
    GameObject& third = world.create_object("third cam");
    third.add_component<Camera>();
    EXPECT_EQ(engine::main_camera(world), &cam);
    // From here on `drawn` must not be called, because it holds a reference to the camera that
    // goes away with this object.
    world.destroy(cam_obj);
    world.frame(0.02f);
    EXPECT_EQ(engine::main_camera(world), &cam2);
}

}  // namespace
