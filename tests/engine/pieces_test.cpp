// Shared scene pieces: instances expand into their piece's objects, ids stay within each
// instance, the scene reaches an instance by its id, and refusals are named through the piece.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/scene/pieces.h"
#include "engine/scene/scene_file.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::SceneFile;
using engine::World;

// A component that records what the loader wrote: two plain numbers and two references, so the
// tests can read back overrides, settings and bindings. The numbers start at 0 and the pieces and
// scenes give non-zero values, so a value that never arrived shows up as 0.
struct PieceProbe : engine::Behaviour {
    float speed = 0;
    int32_t ammo = 0;
    Ref<GameObject> target;
    Ref<GameObject> follow;
};

// The registry is global to the process while many tests need the class, so the static flag lets
// the first call add it and later calls return at once. It has to run before a scene that uses
// PieceProbe is parsed: build() calls it, and tests that parse or expand directly call it
// themselves.
void register_probe() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Registry::global()
        .add<PieceProbe>("PieceProbe")
        .field("speed", &PieceProbe::speed)
        .field("ammo", &PieceProbe::ammo)
        .field("target", &PieceProbe::target)
        .field("follow", &PieceProbe::follow);
}

// Pieces held in memory, by name.
struct Pieces {
    // Keyed by the bare piece name, as scenes write it under "piece". The ".json" seen in the
    // expected messages is not part of the key.
    std::map<std::string, std::string> files;
    // The returned reader captures this, so the Pieces object must outlive it. The map is searched
    // on each call, not copied, so the reader also sees pieces added after it was made. It returns
    // false and fills error for an unknown name, and otherwise fills text.
    engine::PieceReader reader() const {
        return [this](const std::string& name, std::string& text, std::string& error) {
            auto it = files.find(name);
            if (it == files.end()) {
                // This wording comes back inside the loader's refusal, after the piece name, and
                // the tests below look for it there.
                error = "no such piece";
                return false;
            }
            text = it->second;
            return true;
        };
    }
};

// A soldier: a root with a gun child whose probe aims at the root, and a probe that follows
// the outside "camera".
const char* kSoldier = R"({
  "outside": ["camera"],
  "objects": [
    {"id": "body", "tag": "Player", "transform": {"position": [0, 0], "scale": [2, 2]},
     "components": [{"type": "PieceProbe", "speed": 1, "follow": {"ref": "camera"}}]},
    {"id": "gun", "parent": "body", "transform": {"position": [1, 0]},
     "components": [{"type": "PieceProbe", "ammo": 10, "target": {"ref": "body"}}]}
  ]
})";

// Parses the scene with the in-memory pieces and builds a fresh world from it. A refused scene
// gives a null pointer with the reason in error, so callers assert on the result before looking
// anything up.
std::unique_ptr<World> build(const Pieces& p, const std::string& scene, std::string& error) {
    register_probe();
    auto f = SceneFile::parse("level.json", scene, error, p.reader());
    if (!f) return nullptr;
    auto w = std::make_unique<World>();
    f->build(*w);
    return w;
}

// Finds an object by name, not by id. The name test comes first in the condition, so nth counts
// down only on objects that match: with nth = 1 the first match compares 1 to 0 and is passed
// over, and the second compares 0 to 0 and is returned. Too few matches give nullptr.
GameObject* named(World& w, const std::string& name, int nth = 0) {
    for (GameObject* g : w.objects())
        if (g->name() == name && nth-- == 0) return g;
    return nullptr;
}

TEST(Pieces, InstancesExpandWithTheirOwnIdsAndTheSceneReachesTheRoot) {
    Pieces p;
    p.files["soldier"] = kSoldier;
    std::string error;
    // Both instances come from the same piece but differ in everything an instance may set:
    // "player" moves the root, binds the camera and changes the gun, while "other" renames its
    // root and binds the camera to null. The watcher uses ids throughout, so it writes "other/gun"
    // even though that root is called "Rival".
    auto w = build(p, R"({"objects": [
        {"id": "cam"},
        {"id": "player", "piece": "soldier", "transform": {"position": [5, 1]}, "bind": {"camera": "cam"},
         "overrides": {"gun": {"PieceProbe": {"ammo": 30}}}},
        {"id": "other", "piece": "soldier", "name": "Rival", "bind": {"camera": null}},
        {"id": "watcher", "components": [{"type": "PieceProbe", "target": {"ref": "player"}, "follow": {"ref": "other/gun"}}]}
    ]})", error);
    ASSERT_TRUE(w) << error;
    GameObject* player = named(*w, "player");
    GameObject* rival = named(*w, "Rival");
    // ASSERT leaves the test on a null pointer, which protects the dereferences that follow.
    ASSERT_TRUE(player && rival);
    // The instance's position replaces the piece's; the rest of its transform stays.
    EXPECT_FLOAT_EQ(player->transform().local_position().x, 5);
    // The piece gives position [0, 0] and scale [2, 2], and the instance gives only position [5,
    // 1]. A scale of 2 here shows that the transform is merged key by key and not replaced as a
    // whole.
    EXPECT_FLOAT_EQ(player->transform().local_scale().x, 2);
    EXPECT_EQ(player->tag(), "Player");
    // Each gun is named after its instance, hangs from its own instance and aims at its own root.
    GameObject* gun1 = named(*w, "player_gun");
    // The prefix is the instance's id, "other", and not its display name, "Rival".
    GameObject* gun2 = named(*w, "other_gun");
    ASSERT_TRUE(gun1 && gun2);
    EXPECT_EQ(gun1->parent(), player);
    EXPECT_EQ(gun2->parent(), rival);
    EXPECT_EQ(gun1->get_component<PieceProbe>()->target.get_if(), player);
    EXPECT_EQ(gun2->get_component<PieceProbe>()->target.get_if(), rival);
    // Overrides reach one instance only.
    EXPECT_EQ(gun1->get_component<PieceProbe>()->ammo, 30);
    EXPECT_EQ(gun2->get_component<PieceProbe>()->ammo, 10);
    // Outside names bind per instance.
    EXPECT_EQ(player->get_component<PieceProbe>()->follow.get_if(), named(*w, "cam"));
    // Binding to null is a valid answer for an outside name and ends as an empty reference.
    // Leaving the name out of "bind" is refused, as the refusal cases further down check.
    EXPECT_EQ(rival->get_component<PieceProbe>()->follow.get_if(), nullptr);
    // The scene refers to a root by the instance's id, and inside an instance by "id/inner".
    auto watcher = named(*w, "watcher")->get_component<PieceProbe>();
    EXPECT_EQ(watcher->target.get_if(), player);
    EXPECT_EQ(watcher->follow.get_if(), gun2);
}

TEST(Pieces, PiecesNestAndTemplatesComeAlong) {
    Pieces p;
    p.files["soldier"] = kSoldier;
    // The second soldier binds its camera to "lead/gun", an object inside its sibling instance,
    // and switches off its own root by the root's inner id, "body". The "shell" template refers to
    // "lead", which has to resolve within the same squad.
    p.files["squad"] = R"({"outside": ["cam"], "objects": [
        {"id": "squad"},
        {"id": "lead", "piece": "soldier", "parent": "squad", "bind": {"camera": "cam"}},
        {"id": "second", "piece": "soldier", "parent": "squad", "bind": {"camera": "lead/gun"},
         "overrides": {"body": {"active": false}}}
    ], "templates": [{"id": "shell", "components": [{"type": "PieceProbe", "target": {"ref": "lead"}}]}]})";
    std::string error;
    // The scene's override path "second/gun" goes through two pieces: the squad's instance
    // "second", then the gun inside that soldier. The reference "a/shell" reaches a template by
    // the same kind of path.
    auto w = build(p, R"({"objects": [{"id": "c"}, {"id": "a", "piece": "squad", "bind": {"cam": "c"},
        "overrides": {"second/gun": {"PieceProbe": {"speed": 7}}}},
        {"id": "probe", "components": [{"type": "PieceProbe", "target": {"ref": "a/shell"}}]}]})", error);
    ASSERT_TRUE(w) << error;
    GameObject* squad = named(*w, "a");
    // Names take only the innermost instance's id, so these are "lead" and "lead_gun" with no
    // trace of the outer "a".
    GameObject* lead = named(*w, "lead");
    GameObject* second = named(*w, "second");
    ASSERT_TRUE(squad && lead && second);
    EXPECT_EQ(lead->parent(), squad);
    EXPECT_FALSE(second->active_self());
    // The binding passes through two levels: the soldier's "camera" is the squad's "cam", which
    // the scene binds to "c".
    EXPECT_EQ(lead->get_component<PieceProbe>()->follow.get_if(), named(*w, "c"));
    GameObject* lead_gun = named(*w, "lead_gun");
    GameObject* second_gun = named(*w, "second_gun");
    EXPECT_EQ(second->get_component<PieceProbe>()->follow.get_if(), lead_gun);
    EXPECT_FLOAT_EQ(second_gun->get_component<PieceProbe>()->speed, 7);
    // The template is reached through the probe's reference rather than by name, which also proves
    // that a scene object can refer to a template inside an instance.
    GameObject* shell = named(*w, "probe")->get_component<PieceProbe>()->target.get_if();
    ASSERT_TRUE(shell);
    EXPECT_TRUE(shell->is_template());
    EXPECT_EQ(shell->get_component<PieceProbe>()->target.get_if(), lead);
}

// A gun whose magazine and readiness are settings of the instance.
const char* kArmed = R"({
  "settings": {"ammo": 10, "ready": true},
  "objects": [
    {"id": "gun", "active": {"setting": "ready"},
     "components": [{"type": "PieceProbe", "ammo": {"setting": "ammo"}}]}
  ],
  "templates": [{"id": "round", "components": [{"type": "PieceProbe", "ammo": {"setting": "ammo"}}]}]
})";

TEST(Pieces, SettingsFillEachInstanceAndPassDownThroughPieces) {
    Pieces p;
    p.files["armed"] = kArmed;
    // A piece that hands one of its own settings on to the piece it places.
    p.files["post"] = R"({"settings": {"rounds": 5}, "objects": [{"id": "post"},
        {"id": "gun", "piece": "armed", "parent": "post", "settings": {"ammo": {"setting": "rounds"}, "ready": false}}]})";
    std::string error;
    auto w = build(p, R"({"objects": [
        {"id": "a", "piece": "armed", "settings": {"ammo": 30}},
        {"id": "b", "piece": "armed"},
        {"id": "c", "piece": "post", "settings": {"rounds": 7}},
        {"id": "d", "piece": "post"},
        {"id": "watcher", "components": [{"type": "PieceProbe", "target": {"ref": "a/round"}}]}
    ]})", error);
    ASSERT_TRUE(w) << error;
    // Takes nth because "c" and "d" each place an instance with the id "gun", which gives two
    // objects of that name. The first belongs to "c" and the second to "d".
    auto ammo = [&](const std::string& name, int nth = 0) { return named(*w, name, nth)->get_component<PieceProbe>()->ammo; };
    EXPECT_EQ(ammo("a"), 30);
    EXPECT_EQ(ammo("b"), 10);
    EXPECT_EQ(ammo("gun"), 7);
    EXPECT_EQ(ammo("gun", 1), 5);
    // The instance "a" sets only ammo, so "ready" keeps its default of true. The gun in "post" is
    // given false explicitly.
    EXPECT_TRUE(named(*w, "a")->active_self());
    EXPECT_FALSE(named(*w, "gun")->active_self());
    // Templates take the settings too.
    GameObject* round = named(*w, "watcher")->get_component<PieceProbe>()->target.get_if();
    ASSERT_TRUE(round && round->is_template());
    EXPECT_EQ(round->get_component<PieceProbe>()->ammo, 30);
}

TEST(Pieces, APieceBuiltOnAnotherKeepsItsIdsUnderTheInstance) {
    Pieces p;
    p.files["soldier"] = kSoldier;
    // A veteran is a soldier (the root places it) with a scope on the soldier's gun.
    p.files["veteran"] = R"({"outside": ["camera"], "settings": {"zoom": 2}, "objects": [
        {"id": "base", "piece": "soldier", "bind": {"camera": "camera"}, "overrides": {"gun": {"PieceProbe": {"ammo": 20}}}},
        {"id": "scope", "parent": "base/gun", "components": [{"type": "PieceProbe", "speed": {"setting": "zoom"}, "target": {"ref": "base/gun"}}]}
    ]})";
    std::string error;
    auto w = build(p, R"({"objects": [{"id": "cam"},
        {"id": "vet", "piece": "veteran", "bind": {"camera": "cam"}, "settings": {"zoom": 4},
         "overrides": {"gun": {"PieceProbe": {"speed": 3}}, "scope": {"name": "Scope"}}},
        {"id": "rookie", "piece": "veteran", "bind": {"camera": null}},
        {"id": "watcher", "components": [{"type": "PieceProbe", "target": {"ref": "vet/gun"}, "follow": {"ref": "rookie/scope"}}]}
    ]})", error);
    ASSERT_TRUE(w) << error;
    GameObject* vet = named(*w, "vet");
    GameObject* gun = named(*w, "vet_gun");
    GameObject* scope = named(*w, "Scope");
    ASSERT_TRUE(vet && gun && scope);
    EXPECT_EQ(gun->parent(), vet);
    EXPECT_EQ(scope->parent(), gun);
    EXPECT_EQ(scope->get_component<PieceProbe>()->target.get_if(), gun);
    EXPECT_FLOAT_EQ(scope->get_component<PieceProbe>()->speed, 4);
    // The inner piece's override and the scene's both reach the gun.
    EXPECT_EQ(gun->get_component<PieceProbe>()->ammo, 20);
    EXPECT_FLOAT_EQ(gun->get_component<PieceProbe>()->speed, 3);
    EXPECT_EQ(vet->get_component<PieceProbe>()->follow.get_if(), named(*w, "cam"));
    auto watcher = named(*w, "watcher")->get_component<PieceProbe>();
    EXPECT_EQ(watcher->target.get_if(), gun);
    EXPECT_EQ(watcher->follow.get_if(), named(*w, "rookie_scope"));
    ASSERT_NE(named(*w, "rookie_gun"), nullptr);
    // "rookie" gives no settings, so its scope takes the default zoom of 2, untouched by the 4
    // given to "vet".
    EXPECT_FLOAT_EQ(named(*w, "rookie_scope")->get_component<PieceProbe>()->speed, 2);
}

TEST(Pieces, RefusalsNameTheSceneTheInstanceThePieceAndThePlace) {
    Pieces p;
    p.files["soldier"] = kSoldier;
    p.files["bad"] = R"({"objects": [{"id": "a"}, {"id": "b", "components": [{"type": "PieceProbe", "speed": "fast"}]}]})";
    p.files["lost"] = R"({"objects": [{"id": "a", "components": [{"type": "PieceProbe", "target": {"ref": "nobody"}}]}]})";
    p.files["loop_a"] = R"({"objects": [{"id": "r"}, {"id": "x", "piece": "loop_b"}]})";
    p.files["loop_b"] = R"({"objects": [{"id": "r"}, {"id": "y", "piece": "loop_a"}]})";
    p.files["self"] = R"({"objects": [{"id": "r"}, {"id": "again", "piece": "self"}]})";
    p.files["broken"] = "{\"objects\": [\n{\"id\": \"a\",}]}";
    p.files["empty"] = R"({"objects": []})";
    p.files["slash"] = R"({"objects": [{"id": "a/b"}]})";
    p.files["armed"] = kArmed;
    p.files["unset"] = R"({"objects": [{"id": "a", "components": [{"type": "PieceProbe", "ammo": {"setting": "rounds"}}]}]})";
    p.files["badset"] = R"({"settings": [1], "objects": [{"id": "a"}]})";
    // A piece built on the soldier that brings a gun of its own as well.
    p.files["twogun"] = R"({"outside": ["camera"], "objects": [{"id": "base", "piece": "soldier", "bind": {"camera": "camera"}},
        {"id": "gun"}]})";
    std::string deep = R"({"objects": [{"id": "r"}, {"id": "n", "piece": "d1"}]})";
    // Builds a chain in which each piece places the next, d1 to d12. Twelve levels exceed the
    // limit of 8, so the nesting refusal has to come before the reader is ever asked for d13,
    // which does not exist.
    for (int i = 1; i <= 12; ++i)
        p.files["d" + std::to_string(i)] = R"({"objects": [{"id": "r"}, {"id": "n", "piece": "d)" + std::to_string(i + 1) + "\"}]}";
    // The message is a fragment that the error must contain, so a case may leave out a long path
    // or the end of the wording.
    struct Case {
        std::string scene;
        std::string message;
    };
    // Ends with a comma so that it can be put in front of another object. The instance after it is
    // then objects[1], which is the index those cases expect.
    const std::string cam = R"({"id": "cam"}, )";
    // Paths follow the text the mistake was written in. In the first case objects[1] is the
    // instance in the scene, and the objects[1] after "piece bad.json" is the object "b" counted
    // within that piece's own file, not within the expanded scene.
    const std::vector<Case> cases = {
        {R"({"objects": [{}, {"id": "p", "piece": "bad"}]})",
         "level.json: objects[1]: piece bad.json: objects[1].components[0].speed: expected a number"},
        {R"({"objects": [{"id": "p", "piece": "lost"}]})",
         "level.json: objects[0]: piece lost.json: objects[0].components[0].target: no object with id \"nobody\" in the piece"},
        // An override is named where the scene wrote it.
        {"{\"objects\": [" + cam + R"({"id": "p", "piece": "soldier", "bind": {"camera": "cam"}, "overrides": {"gun": {"PieceProbe": {"ammo": "lots"}}}}]})",
         "level.json: objects[1].overrides.gun.PieceProbe.ammo: expected a number"},
        {"{\"objects\": [" + cam + R"({"id": "p", "piece": "soldier", "bind": {"camera": "cam"}, "overrides": {"barrel": {"active": false}}}]})",
         "level.json: objects[1].overrides.barrel: piece \"soldier\" has no object with id \"barrel\""},
        {"{\"objects\": [" + cam + R"({"id": "p", "piece": "soldier", "bind": {"camera": "cam"}, "overrides": {"gun": {"Nope": {}}}}]})",
         "level.json: objects[1].overrides.gun.Nope: object \"gun\" has no component of class Nope"},
        {"{\"objects\": [" + cam + R"({"id": "p", "piece": "soldier", "bind": {"camera": "cam"}, "transform": {"position": "here"}}]})",
         "level.json: objects[1].transform.position: expected a list of 2 or 3 numbers"},
        {R"({"objects": [{"id": "p", "piece": "soldier"}]})", "level.json: objects[0].bind: piece \"soldier\" needs \"camera\" bound"},
        {R"({"objects": [{"id": "p", "piece": "soldier", "bind": {"camera": "nowhere"}}]})",
         "level.json: objects[0].bind.camera: no object with id \"nowhere\""},
        {R"({"objects": [{"id": "p", "piece": "soldier", "bind": {"camera": null, "radio": null}}]})",
         "level.json: objects[0].bind.radio: piece \"soldier\" has no outside name \"radio\""},
        {"{\"objects\": [" + cam + R"({"id": "cam", "piece": "soldier", "bind": {"camera": "cam"}}]})",
         "level.json: objects[1].id: id \"cam\" is used twice"},
        {R"({"objects": [{"id": "p", "piece": "loop_a"}]})",
         "level.json: objects[0]: piece loop_a.json: objects[1]: piece loop_b.json: objects[1].piece: piece \"loop_a\" places itself (loop_a > loop_b > loop_a)"},
        {R"({"objects": [{"id": "p", "piece": "self"}]})",
         "level.json: objects[0]: piece self.json: objects[1].piece: piece \"self\" places itself (self > self)"},
        {R"({"objects": [{"id": "p", "piece": "d1"}]})", "pieces nest deeper than 8 levels"},
        {R"({"objects": [{"id": "p", "piece": "../secrets"}]})",
         "level.json: objects[0].piece: \"../secrets\" is not a piece name (letters, digits, '-' and '_')"},
        {R"({"objects": [{"id": "p", "piece": "soldier.json"}]})", "level.json: objects[0].piece: \"soldier.json\" is not a piece name"},
        {R"({"objects": [{"id": "p", "piece": "missing"}]})", "level.json: objects[0].piece: piece \"missing\": no such piece"},
        {R"({"objects": [{"piece": "soldier"}]})", "level.json: objects[0].id: a piece instance needs an id"},
        {R"({"objects": [{"id": "p", "piece": 3}]})", "level.json: objects[0].piece: expected a piece name"},
        {R"({"objects": [{"id": "p", "piece": "soldier", "colour": 1}]})", "level.json: objects[0].colour: unknown key of a piece instance"},
        {R"({"objects": [{"id": "p", "piece": "broken"}]})", "level.json: objects[0].piece: piece broken.json: line 2, column 12: syntax error"},
        {R"({"objects": [{"id": "p", "piece": "empty"}]})", "level.json: objects[0].piece: piece empty.json: a piece needs its root object first"},
        {R"({"objects": [{"id": "p", "piece": "slash"}]})", "level.json: objects[0]: piece slash.json: objects[0].id: '/' is kept for the ids inside pieces"},
        // Settings: only those the piece declares, and a wrong value is named where the scene gave it.
        {R"({"objects": [{"id": "p", "piece": "armed", "settings": {"calibre": 9}}]})",
         "level.json: objects[0].settings.calibre: piece \"armed\" has no setting \"calibre\""},
        {R"({"objects": [{"id": "p", "piece": "armed", "settings": {"ammo": "lots"}}]})",
         "level.json: objects[0].settings.ammo: expected a number"},
        {R"({"objects": [{"id": "p", "piece": "armed", "settings": 3}]})", "level.json: objects[0].settings: expected an object"},
        {R"({"objects": [{"id": "p", "piece": "unset"}]})",
         "level.json: objects[0]: piece unset.json: objects[0].components[0].ammo: no setting \"rounds\""},
        {R"({"objects": [{"id": "p", "piece": "badset"}]})", "level.json: objects[0].piece: piece badset.json: settings: expected an object"},
        {R"({"objects": [{"id": "p", "piece": "twogun", "bind": {"camera": null}}]})", "level.json: objects[0]: piece twogun.json: objects[1].id: id \"p/gun\" is used twice"},
    };
    register_probe();
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by an earlier one cannot satisfy the search.
        std::string error;
        // EXPECT rather than ASSERT keeps the loop going after a failure, and printing the scene
        // tells which case it was.
        EXPECT_EQ(SceneFile::parse("level.json", c.scene, error, p.reader()), nullptr) << c.scene;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.scene << "\n  gave: " << error;
    }
}

// Expands a piece with no scene around it. The soldier succeeds here although nothing binds
// "camera", which a scene would have to do.
TEST(Pieces, APieceAloneChecksWithItsOutsideNamesUnbound) {
    Pieces p;
    p.files["soldier"] = kSoldier;
    p.files["bad"] = R"({"objects": [{"id": "a"}, {"id": "b", "components": [{"type": "PieceProbe", "speed": "fast"}]}]})";
    register_probe();
    engine::Value doc;
    engine::PiecePlaces places;
    std::string error;
    ASSERT_TRUE(engine::expand_piece_alone("soldier", p.reader(), doc, places, error)) << error;
    // Expansion succeeds even though speed is "fast": the wrong type is not caught at this step.
    // The call reuses doc and places, and the lookup below is about this piece and not the
    // soldier.
    ASSERT_TRUE(engine::expand_piece_alone("bad", p.reader(), doc, places, error)) << error;
    // The loader's place in the expanded document comes back as the piece's own place.
    EXPECT_EQ(places.place_of("objects[1].components[0].speed"), "objects[1].components[0].speed");
    EXPECT_FALSE(engine::expand_piece_alone("missing", p.reader(), doc, places, error));
    EXPECT_NE(error.find("no such piece"), std::string::npos) << error;
}

TEST(Pieces, ScenesWithoutAPieceFolderRefuseInstances) {
    register_probe();
    std::string error;
    // No reader is passed here, so the instance cannot be loaded. The expected text stops after
    // the piece name and leaves the reason itself unchecked.
    EXPECT_EQ(SceneFile::parse("level.json", R"({"objects": [{"id": "p", "piece": "soldier"}]})", error), nullptr);
    EXPECT_NE(error.find("level.json: objects[0].piece: piece \"soldier\": "), std::string::npos) << error;
}

}  // namespace
