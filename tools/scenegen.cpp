// scenegen: writes the first screen (the main menu), the campaign menu and the six campaign map
// scenes from the campaign and map tables, so that the screens share one layout and stay true to
// the tables.
//
//   scenegen CONTENTDIR   writes CONTENTDIR/scenes/boot.json, campaigns.json and map-1.json .. map-6.json
//
// Build indices come from CONTENTDIR/build.json, which must list every scene named here. A map
// tile starts its level scene, "level-C-NN" (campaign C, tile NN).
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "campaign/maps.h"
#include "common/keys.h"
#include "engine/core/value.h"
#include "engine/scene/json.h"
#include "engine/scene/scene_manager.h"
#include "tools/generated_scenes.h"

namespace {

using tools::level_scene;
using tools::map_scene;
using tools::write_text;

using engine::Value;
using Members = std::vector<std::pair<std::string, Value>>;

// Scene::add writes this on an object that holds a UIRect; other objects get no "layer" member at
// all.
constexpr int kUiLayer = 5;
const char* const kBootScene = "boot";
const char* const kMenuScene = "campaigns";
const char* const kArmouryScene = "armoury";
// Indexed by campaign number minus 2: campaign 2 takes "tr12nt" at index 0 and campaign 6 takes
// "tr56nt" at index 4. Campaign 1 has no entry, so code that indexes this must deal with it first.
const char* const kGateClasses[] = {"tr12nt", "tr23nt", "tr34nt", "tr45nt", "tr56nt"};

// Campaigns 2 to 4 are fought on the NATO side, 1, 5 and 6 on the USSR side.
const char* side_name(int campaign) { return campaign >= 2 && campaign <= 4 ? "NATO" : "USSR"; }

Value num(double d) { return Value::of_number(d); }
Value str(std::string s) { return Value::of_string(std::move(s)); }
// A reference to another object, written as {"ref": id} to set it apart from plain text. An
// object's "parent" is the exception: Scene::add writes it as a bare string.
Value id_ref(const std::string& id) { return Value::of_map({{"ref", str(id)}}); }
Value nums(std::initializer_list<double> l) {
    std::vector<Value> out;
    for (double d : l) out.push_back(num(d));
    return Value::of_list(std::move(out));
}
// A colour as the scenes write it, 0..1, rounded to three places.
Value colour(double r, double g, double b, double a = 1) {
    // Rounding keeps long fractions out of the scene text: 128 / 255 is 0.50196..., which is
    // written as 0.502.
    auto q = [](double v) { return std::round(v * 1000) / 1000; };
    return nums({q(r), q(g), q(b), q(a)});
}
// Dividing by 255.0 rather than 255 keeps the division in floating point; whole-number division
// would turn a channel below 255 into 0.
Value bytes(campaign::Rgb c) { return colour(c.r / 255.0, c.g / 255.0, c.b / 255.0); }

// "type" goes in first and the fields follow in the order given. Scene::add reads "type" from each
// component without checking that it is there, so components should be built through this
// function.
Value component(const std::string& type, Members fields = {}) {
    Members m{{"type", str(type)}};
    for (auto& f : fields) m.push_back(std::move(f));
    return Value::of_map(std::move(m));
}
// What a button does when pressed: the object to act on, the class of the component on it, and the
// operation of that class. The target object has to carry a component of that class, as "nav"
// carries TOINV.
Value binding(const std::string& target, const std::string& cls, const std::string& op) {
    return Value::of_map({{"target", id_ref(target)}, {"class", str(cls)}, {"operation", str(op)}});
}
// The same binding with a number passed to the operation, such as the build index for LoadScene.
// It is added as a fourth member, so bindings without an argument have no "argument" member.
Value binding(const std::string& target, const std::string& cls, const std::string& op, int arg) {
    Value b = binding(target, cls, op);
    b.map.emplace_back("argument", num(arg));
    return b;
}
Value button(std::vector<Value> bindings) { return component("Button", {{"bindings", Value::of_list(std::move(bindings))}}); }
Value rect(double w, double h) { return component("UIRect", {{"size", nums({w, h})}}); }
// A UI image of a colour, over a picture drawn by tools/artgen (none: a plain rectangle).
Value image(Value c, const std::string& picture = "") {
    // "sprite" is left out when no picture is named, rather than written as an empty string.
    Members m{{"color", std::move(c)}};
    if (!picture.empty()) m.emplace_back("sprite", str(picture));
    return component("Image", std::move(m));
}
Value text(const std::string& s, int size, Value c = colour(1, 1, 1)) {
    return component("Text", {{"text", str(s)}, {"fontSize", num(size)}, {"color", std::move(c)}});
}

// Collects the objects of one scene in the order they are added, and json() writes them in that
// same order. Order matters: loading_overlay relies on being added last. Ids are not checked for
// duplicates, nor references for a matching object, so callers must keep the two in step.
class Scene {
public:
    // An object; `parent` "" for a top-level one. UI objects go on the UI layer.
    void add(const std::string& id, const std::string& name, const std::string& parent, std::vector<Value> components,
             Value position = Value::null(), bool active = true) {
        // Members that hold their default are omitted: no parent for a top-level object, no
        // "active" for an active one, no "transform" when no position is given. This keeps each
        // object's line short.
        Members o{{"id", str(id)}, {"name", str(name)}};
        if (!parent.empty()) o.emplace_back("parent", str(parent));
        bool ui = false;
        // One UIRect among the components is enough to make this a UI object. The check has to
        // come before the components are moved into the object below.
        for (const Value& c : components) ui |= c.member("type")->text == "UIRect";
        if (ui) o.emplace_back("layer", num(kUiLayer));
        if (!active) o.emplace_back("active", Value::of_bool(false));
        if (position.type != Value::Type::Null) o.emplace_back("transform", Value::of_map({{"position", std::move(position)}}));
        o.emplace_back("components", Value::of_list(std::move(components)));
        objects_.push_back(Value::of_map(std::move(o)));
    }
    // A UI button with a centred label.
    void add_button(const std::string& id, const std::string& name, const std::string& parent, const std::string& label,
                    Value position, double w, double h, Value face, std::vector<Value> bindings, std::vector<Value> extra = {}) {
        // The width picks the picture: a map tile, 88 wide, gets "map_tile", while the info
        // button, 120 wide, gets "button". Resizing a button across 100 therefore changes its look
        // as well.
        std::vector<Value> comps{rect(w, h), image(std::move(face), w < 100 ? "map_tile" : "button"), button(std::move(bindings))};
        // Extra components sit on the button object itself, so a binding can name the button's own
        // id as its target.
        for (auto& e : extra) comps.push_back(std::move(e));
        add(id, name, parent, std::move(comps), std::move(position));
        // The label is a child of the button with the same size and no position of its own. The
        // height picks the font: a campaign row 76 high gets 30, a map tile 66 high gets 22.
        add(id + "_label", name + "Label", id, {rect(w, h), text(label, h >= 70 ? 30 : 22)});
    }
    std::string json() const { return tools::scene_text(objects_); }

private:
    std::vector<Value> objects_;
};

const Value kButtonFace = colour(0.486, 0.141, 0.129);
const Value kPanel = colour(0.1, 0.12, 0.1, 0.95);

// What every screen has: camera, a backdrop pinned to it, navigation, the canvas.
void frame_scene(Scene& s, const std::string& title, Value background) {
    // A half height of 360 gives a view 720 high, the same height as the backdrop and the canvas.
    s.add("camera", "Main Camera", "", {component("CameraView", {{"halfHeight", num(360)}, {"background", std::move(background)}})},
          nums({0, 0, -10}));
    // The sorting orders put the backdrop (-10) behind the strip (-9). Both follow the object with
    // id "camera", so that id must stay as it is.
    s.add("backdrop", "Backdrop", "",
          {component("SpriteRenderer", {{"color", colour(0.16, 0.2, 0.14)}, {"size", nums({1280, 720})}, {"sortingOrder", num(-10)}}),
           component("lvlm", {{"cam", id_ref("camera")}})});
    // A strip behind the right half, where the panels open.
    s.add("strip", "Strip", "",
          {component("SpriteRenderer", {{"color", colour(0.19, 0.23, 0.17)}, {"size", nums({560, 720})}, {"sortingOrder", num(-9)}}),
           component("lvlm_t", {{"cam", id_ref("camera")}})},
          nums({330, 0, 0}));
    // Buttons that go straight to a scene bind to this id and class. The boot scene does not use
    // frame_scene and adds its own "nav" and "canvas" under the same ids.
    s.add("nav", "Navigation", "", {component("TOINV")});
    s.add("canvas", "Canvas", "", {rect(1280, 720)});
    s.add("title", "Title", "canvas", {rect(900, 70), text(title, 48, colour(1, 0.85, 0.2))}, nums({0, 320}));
}

// The info button, and its panel of two pages turned by one button.
void info_panel(Scene& s, const std::string& page1, const std::string& page2) {
    // The button carries the component its binding calls, and that component refers to the panel
    // by id. The panel is added afterwards, which works here because a reference is just the id
    // written out.
    s.add_button("info_button", "InfoButton", "canvas", "INFO", nums({560, 320}), 120, 50, kButtonFace,
                 {binding("info_button", "INFO1", "Show")}, {component("INFO1", {{"INFO", id_ref("info")}})});
    // The panel starts hidden while page one inside it starts active and page two inactive, so the
    // first opening shows page one.
    s.add("info", "InfoPanel", "canvas", {rect(760, 420), image(kPanel, "panel")}, nums({0, 0}), false);
    s.add("info_page1", "InfoPage1", "info", {rect(700, 300), text(page1, 24)}, nums({0, 40}));
    s.add("info_page2", "InfoPage2", "info", {rect(700, 300), text(page2, 24)}, nums({0, 40}), false);
    s.add_button("info_next", "InfoNextButton", "info", "PAGE", nums({-150, -160}), 200, 60, kButtonFace,
                 {binding("info_next", "quest", "Show")}, {component("quest", {{"that", id_ref("info_page1")}, {"next", id_ref("info_page2")}})});
    // CLOSEINF takes the panel to close in its field "INFO1", which is also the name of the class
    // that opens this one. The level panels on the maps close through the same class.
    s.add_button("info_close", "InfoCloseButton", "info", "CLOSE", nums({150, -160}), 200, 60, kButtonFace,
                 {binding("info_close", "CLOSEINF", "CLOSEINFO")}, {component("CLOSEINF", {{"INFO1", id_ref("info")}})});
}

// Drawn last so that it covers everything for the first seconds.
void loading_overlay(Scene& s) {
    s.add("loading_backdrop", "LoadingBackdrop", "canvas", {rect(1280, 720), image(colour(0.04, 0.05, 0.04))});
    s.add("loading_text", "LoadingText", "canvas", {rect(600, 80), text("LOADING", 40)}, nums({0, -120}));
    s.add("loading_wheel", "LoadingWheel", "canvas", {rect(90, 90), image(colour(0.9, 0.75, 0.2), "loading_wheel")}, nums({0, 20}));
    // A separate top-level object without a UIRect, so it is not on the UI layer; it drives the
    // three canvas objects above through their ids.
    s.add("loading", "LoadingOverlay", "",
          {component("loadlvl", {{"koleso", id_ref("loading_wheel")}, {"txt", id_ref("loading_text")}, {"phn", id_ref("loading_backdrop")}})});
}

// The background music: a random one of the eight tracks whenever its source falls silent.
void music(Scene& s) {
    // Fields "s1" to "s8" name the sounds "music1" to "music8"; both count from 1.
    Members tracks;
    for (int i = 1; i <= 8; ++i) tracks.emplace_back("s" + std::to_string(i), str("music" + std::to_string(i)));
    s.add("music", "Music", "", {component("AudioSource", {{"volume", num(0.6)}}), component("phon_music", std::move(tracks))});
}

// The first screen: the first run's defaults (before anything reads a balance), the advertising
// start-up, the music and the main menu.
std::string boot(const engine::BuildList& build) {
    Scene s;
    s.add("camera", "Main Camera", "", {component("CameraView", {{"halfHeight", num(360)}, {"background", colour(0.08, 0.1, 0.08)}})});
    s.add("first_run", "FirstRun", "", {component("ONCE")});
    s.add("ads", "Advertising", "", {component("InitializeAdsScript")});
    music(s);
    s.add("nav", "Navigation", "", {component("TOINV")});
    s.add("canvas", "Canvas", "", {rect(1280, 720)});
    s.add("title", "Title", "canvas", {rect(800, 100), text("FRONTLINE", 72, colour(1, 0.85, 0.2))}, nums({0, 200}));
    struct Entry {
        const char* id;
        const char* name;
        const char* label;
        std::vector<Value> bindings;
    };
    // QUIT has no argument because its operation loads no scene. The build indices are fixed when
    // the scene is written, so a reordered build.json means running the generator again.
    const Entry entries[] = {
        {"play", "PlayButton", "PLAY", {binding("nav", "TOINV", "LoadScene", build.index_of(kMenuScene))}},
        {"armoury", "ArmouryButton", "ARMOURY", {binding("nav", "TOINV", "LoadScene", build.index_of(kArmouryScene))}},
        {"quit", "QuitButton", "QUIT", {binding("nav", "TOINV", "exit")}},
    };
    // Buttons 90 high, 115 apart, leave gaps of 25: their centres fall at 60, -55 and -170.
    double y = 60;
    for (const Entry& e : entries) {
        s.add_button(e.id, e.name, "canvas", e.label, nums({0, y}), 320, 90, kButtonFace, e.bindings);
        y -= 115;
    }
    s.add("keys_hint", "KeysHint", "canvas",
          {rect(1240, 36), text("W A S D run, W jumps  \u00b7  I J K L aim and fire  \u00b7  F11 fullscreen  \u00b7  Esc quit", 22,
                                colour(0.8, 0.8, 0.75))},
          nums({0, -335}));
    return s.json();
}

std::string menu(const engine::BuildList& build) {
    Scene s;
    frame_scene(s, "CAMPAIGNS", colour(0.06, 0.08, 0.1));
    std::vector<Value> gates;
    // All five gates sit on one object, each with the build index of the map it leads to. The rows
    // below tell them apart by class.
    for (int c = 2; c <= 6; ++c)
        gates.push_back(component(kGateClasses[c - 2], {{"Level", num(build.index_of(map_scene(c)))}}));
    s.add("gates", "Gates", "", std::move(gates));
    Members rows;
    for (const auto& c : common::keys::kCampaigns) {
        const std::string n = std::to_string(c.number);
        // Rows 76 high, 88 apart: campaign 1 is at 230, campaign 2 at 142 and campaign 6 at -210.
        const double y = 230 - (c.number - 1) * 88;
        // Campaign 1 loads its map directly. The others go through their gate, which already holds
        // the scene index in "Level", so their binding carries no argument. The test for 1 also
        // keeps the index c.number - 2 from going negative.
        const Value b = c.number == 1 ? binding("nav", "TOINV", "LoadScene", build.index_of(map_scene(1)))
                                      : binding("gates", kGateClasses[c.number - 2], "LoadScene");
        s.add_button("row" + n, "Campaign" + n + "Button", "canvas", "CAMPAIGN " + n + "  \u00b7  " + side_name(c.number), nums({60, y}),
                     520, 76, colour(0, 0.16, 0.24), {b});
        s.add("row" + n + "_picture", "Campaign" + n + "Picture", "canvas", {rect(110, 76), image(colour(0.43, 0.43, 0.43), "campaign_picture")},
              nums({-300, y}));
        // Each row hands spmencol two references, the button as "bt" plus the number and the
        // picture as "pc" plus the number. The suffix must match the campaign number.
        rows.emplace_back("bt" + n, id_ref("row" + n));
        rows.emplace_back("pc" + n, id_ref("row" + n + "_picture"));
    }
    s.add("menu_colours", "MenuColours", "", {component("spmencol", std::move(rows))});
    s.add_button("back", "BackButton", "canvas", "MENU", nums({-520, 320}), 200, 60, kButtonFace,
                 {binding("nav", "TOINV", "LoadScene", build.index_of(kBootScene))});
    info_panel(s, "Each campaign opens once the campaign above it is won.\nLit rows are open.",
               "Campaigns 1, 5 and 6 are fought on the USSR side,\n2, 3 and 4 on the NATO side.\nThe armoury equips each side.");
    music(s);
    loading_overlay(s);
    return s.json();
}

std::string map(const campaign::CampaignMap& m, const engine::BuildList& build) {
    Scene s;
    const std::string c = std::to_string(m.campaign);
    frame_scene(s, "CAMPAIGN " + c + "  \u00b7  " + side_name(m.campaign), colour(0.05, 0.07, 0.05));
    Members tiles;
    for (int t = 1; t <= m.tiles(); ++t) {
        // A tile has two numbers: t, its place in the campaign from 1, which gives the label, the
        // panel and the level scene; and its id from the table, which gives the object id, "keyid"
        // and the place on the grid.
        const int id = m.tile_ids[t - 1];
        const std::string k = std::to_string(t), tid = "tile" + std::to_string(id), pid = "level" + k;
        // The id's tens digit is the row and its units digit the column, both counted from 1. Tile
        // 11 lands at (-560, 230); tile 23 is two columns right and one row down, at (-352, 146).
        // The row relies on whole-number division.
        const double x = -560 + (id % 10 - 1) * 104, y = 230 - (id / 10 - 1) * 84;
        // Tiles are written in the locked colour; the colouring component added after the loop
        // holds a reference to each of them.
        s.add_button(tid, "Tile" + std::to_string(id), "canvas", k, nums({x, y}), 88, 66, bytes(m.colour(campaign::TileState::Locked)),
                     {binding(tid, m.tile_class, "load")},
                     {component(m.tile_class, {{"keyid", num(id)}, {"pre" + k, id_ref(pid)}})});
        // Field names are taken by place, so kTileFieldNames needs at least as many entries as the
        // map has tiles.
        tiles.emplace_back(campaign::kTileFieldNames[size_t(t - 1)], id_ref(tid));
    }
    s.add("map_colours", "MapColours", "", {component(m.colouring_class, std::move(tiles))});
    // Each tile's panel, hidden until its tile opens it.
    for (int t = 1; t <= m.tiles(); ++t) {
        // A second loop, so that the panels come after all the tiles in the scene. The id must be
        // built just as in the first loop, where the tile's "pre" field already refers to it.
        const std::string k = std::to_string(t), pid = "level" + k;
        s.add(pid, "Level" + k + "Panel", "canvas", {rect(480, 360), image(kPanel, "panel")}, nums({330, 20}), false);
        s.add(pid + "_title", "Level" + k + "Title", pid, {rect(440, 60), text("LEVEL " + k, 40, colour(1, 0.85, 0.2))}, nums({0, 120}));
        s.add(pid + "_text", "Level" + k + "Text", pid, {rect(440, 100), text("Campaign " + c + ", level " + k, 24)}, nums({0, 30}));
        // Positions are relative to the panel. The two buttons, 180 wide, span -200 to -20 and 20
        // to 200, inside the panel's width of 480. The scene is chosen by t, not by the tile id.
        s.add_button(pid + "_play", "Level" + k + "PlayButton", pid, "PLAY", nums({-110, -110}), 180, 70, kButtonFace,
                     {binding("nav", "TOINV", "LoadScene", build.index_of(level_scene(m.campaign, t)))});
        s.add_button(pid + "_close", "Level" + k + "CloseButton", pid, "CLOSE", nums({110, -110}), 180, 70, kButtonFace,
                     {binding(pid + "_close", "CLOSEINF", "CLOSEINFO")}, {component("CLOSEINF", {{"INFO1", id_ref(pid)}})});
    }
    s.add_button("back", "BackButton", "canvas", "CAMPAIGNS", nums({-520, 320}), 200, 60, kButtonFace,
                 {binding("nav", "TOINV", "LoadScene", build.index_of(kMenuScene))});
    s.add_button("armoury", "ArmouryButton", "canvas", "ARMOURY", nums({-520, -310}), 200, 60, kButtonFace,
                 {binding("nav", "TOINV", "LoadScene", build.index_of(kArmouryScene))});
    info_panel(s, "Green: won. Light blue: the next level.\nDark: locked. The last level is red until it opens.",
               "A level opens once the level before it is won.\nOrange: the campaign is won.");
    loading_overlay(s);
    return s.json();
}

}  // namespace

int main(int argc, char** argv) {
    return tools::generator_main("scenegen", argc, argv, [](const std::filesystem::path& dir) {
        const engine::BuildList build = engine::BuildList::read(dir.string());
        // The names are gathered and checked before the first file is written, so a missing scene
        // stops the run with the old files untouched. Level scenes are checked too, though they
        // are not written here, because the maps store their indices.
        std::vector<std::string> needed{kBootScene, kMenuScene, kArmouryScene};
        for (const auto& m : campaign::kCampaignMaps) {
            needed.push_back(map_scene(m.campaign));
            for (int t = 1; t <= m.tiles(); ++t) needed.push_back(level_scene(m.campaign, t));
        }
        // index_of gives a negative number for an unlisted name; without this check it would end
        // up in a button's argument.
        for (const std::string& n : needed)
            if (build.index_of(n) < 0) throw std::runtime_error("build.json does not list \"" + n + "\"");
        write_text(dir / "scenes" / (std::string(kBootScene) + ".json"), boot(build));
        write_text(dir / "scenes" / (std::string(kMenuScene) + ".json"), menu(build));
        for (const auto& m : campaign::kCampaignMaps) write_text(dir / "scenes" / (map_scene(m.campaign) + ".json"), map(m, build));
    });
}
