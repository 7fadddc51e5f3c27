// Scene files and the scene manager: refusals name the file and the place, references and
// templates resolve, loads replace the running scene at the end of the frame.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/app/engine.h"
#include "engine/app/services.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/scene/dump.h"
#include "engine/scene/input_script.h"
#include "engine/scene/json.h"
#include "engine/scene/json_detail.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/scene_manager.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/store/store.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Ref;
using engine::SceneFile;
using engine::Value;
using engine::World;

// A record field, written in a scene as {"target": {"ref": id}, "op": "name"}.
struct Binding {
    Ref<GameObject> target;
    std::string op;
};

}  // namespace

// A specialization has to stand in a namespace that encloses the primary template, so the unnamed
// namespace is closed before it and opened again after it. It must also come before
// register_scene_test_classes(), where naming Mover::binding as a field first needs these traits.
template <>
struct engine::FieldTraits<Binding> {
    // Writes the record from the traits of its parts, under the same two keys that from_value()
    // asks for, so a written value can be read back.
    static Value to_value(const Binding& b) {
        return Value::of_map({{"target", FieldTraits<Ref<GameObject>>::to_value(b.target)}, {"op", Value::of_string(b.op)}});
    }
    // An empty string means success, any other text is the fault. `target` is filled before `op`
    // is read, so after a fault `out` may be half written and its content should not be used.
    static std::string from_value(const Value& v, Binding& out) {
        if (v.type != Value::Type::Map) return "expected a record";
        const Value* t = v.member("target");
        const Value* op = v.member("op");
        if (!t || !op) return "expected a record with target and op";
        // The inner message gets the name of the part in front, so a fault in a nested record
        // still says where it lies.
        if (auto e = FieldTraits<Ref<GameObject>>::from_value(*t, out.target); !e.empty()) return "target: " + e;
        return FieldTraits<std::string>::from_value(*op, out.op);
    }
    // Hands the nested reference to the remapping of plain references. Without this a Binding
    // would not follow a RefMap, and its target would stay at the old object. `op` holds no
    // reference and needs nothing.
    static void remap(Binding& b, const RefMap& m) { FieldTraits<Ref<GameObject>>::remap(b.target, m); }
};

namespace {

// The list that Mover::on_create() appends to, or null when no test is listening. SceneManagerTest
// points it at a member of its own and clears it in TearDown(), before that member is destroyed.
std::vector<std::string>* g_created = nullptr;

// Carries one field for each kind of value the scene reader handles: numbers, text, a flag, a
// vector, references to an object and to a component, a list, a nested record, and elements of an
// array.
struct Mover : engine::Behaviour {
    float Speed = 0;
    int32_t hp = 0;
    std::string label;
    bool flag = false;
    engine::Vec3 offset{};
    Ref<GameObject> target;
    Ref<Mover> partner;
    std::vector<int32_t> list;
    Binding binding;
    std::array<Ref<GameObject>, 3> slots;  // only the first two are scene fields
    void on_create() override {
        // Notes the object's name, so the list shows which objects with a Mover were created and
        // in what order. Tests outside SceneManagerTest also create Movers and leave the pointer
        // null, hence the check.
        if (g_created) g_created->push_back(game_object().name());
    }
};

// Has no fields on purpose. It is the target when a test needs an object with several components
// of one class, or one that has no Mover.
struct Marker : engine::Behaviour {};

// A field named like the scene file's own "type" key, and a reference to one of several
// components of one type.
struct Chooser : engine::Behaviour {
    int32_t type = 0;
    Ref<Marker> which;
    Ref<GameObject> holder;
};

// Runs many times in one process, once for each refusal() alone, so the registry has to accept a
// class under a name it already holds.
void register_scene_test_classes() {
    auto& r = engine::Registry::global();
    // Scene files know a field by the text given here, not by its C++ name: "slot1" is slots[0]
    // and "slot2" is slots[1]. The third element is not registered, which is why "slot3" is
    // refused as an unknown field.
    r.add<Mover>("Mover")
        .field("Speed", &Mover::Speed)
        .field("hp", &Mover::hp)
        .field("label", &Mover::label)
        .field("flag", &Mover::flag)
        .field("offset", &Mover::offset)
        .field("target", &Mover::target)
        .field("partner", &Mover::partner)
        .field("list", &Mover::list)
        .field("binding", &Mover::binding)
        .element("slot1", &Mover::slots, 0)
        .element("slot2", &Mover::slots, 1);
    r.add<Marker>("Marker");
    r.add<Chooser>("Chooser").field("type", &Chooser::type).field("which", &Chooser::which).field("holder", &Chooser::holder);
}

// Parses a text that must be refused and returns the message. If the text is accepted the check
// here fails but does not stop the test, so the caller goes on to its remaining cases.
std::string refusal(const std::string& file, const std::string& text) {
    register_scene_test_classes();
    std::string error;
    auto f = SceneFile::parse(file, text, error);
    EXPECT_EQ(f, nullptr) << file;
    return error;
}

TEST(SceneFile, RefusedFilesNameTheFileAndThePlace) {
    struct Case {
        // A text to refuse and how its message must begin. Some messages are cut short on purpose,
        // as in "the referenced object has no", so that the rest can be worded freely.
        const char* text;
        const char* message;
    };
    // Places in the messages count list entries from 0, lines and columns from 1. In the first
    // case the second line starts with two blanks, and the second comma, the one that does not
    // belong, is its 16th character.
    const std::vector<Case> cases = {
        {"{\"objects\": [\n  {\"name\": \"a\",, }\n]}", "level-1.json: line 2, column 16: syntax error"},
        {"[1, 2]", "level-1.json: expected an object holding \"objects\", found a list"},
        {R"({"objects": [], "things": []})", "level-1.json: things: unknown key"},
        {R"({"objects": [{"name": "a", "colour": 1}]})", "level-1.json: objects[0].colour: unknown key of a scene object"},
        {R"({"objects": [{}, {"components": [{"type": "Nope"}]}]})", "level-1.json: objects[1].components[0].type: unknown class \"Nope\""},
        {R"({"objects": [{"components": [{"speed": 3}]}]})", "level-1.json: objects[0].components[0]: a component needs a \"type\""},
        {R"({"objects": [{"components": [{"type": "Mover", "Spede": 3}]}]})", "level-1.json: objects[0].components[0].Spede: unknown field of Mover"},
        {R"({"objects": [{}, {}, {}, {"components": [{"type": "Marker"}, {"type": "Mover", "Speed": "fast"}]}]})",
         "level-1.json: objects[3].components[1].Speed: expected a number"},
        {R"({"objects": [{"components": [{"type": "Mover", "hp": 1.5}]}]})", "level-1.json: objects[0].components[0].hp: expected a whole number"},
        {R"({"objects": [{"components": [{"type": "Mover", "Speed": 1e300}]}]})", "level-1.json: objects[0].components[0].Speed: number out of range"},
        {R"({"objects": [{"components": [{"type": "Mover", "offset": [0, -1e39]}]}]})", "level-1.json: objects[0].components[0].offset: number out of range"},
        // Whole-number fields check the range before any conversion.
        {R"({"objects": [{"components": [{"type": "Mover", "hp": 1e300}]}]})", "level-1.json: objects[0].components[0].hp: number out of range"},
        {R"({"objects": [{"components": [{"type": "Mover", "hp": -9.3e18}]}]})", "level-1.json: objects[0].components[0].hp: number out of range"},
        // Beyond a double: the reader itself cannot hold it, and still names the place.
        {"{\"objects\": [{\"components\": [{\"type\": \"Mover\",\n \"Speed\": -1e400}]}]}",
         "level-1.json: line 2, column 11: objects[0].components[0].Speed: number beyond the range of a double"},
        // Control characters in names are shown, not passed through to cut the message short.
        {R"({"objects": [{"components": [{"type": "No\u0000pe\n"}]}]})",
         "level-1.json: objects[0].components[0].type: unknown class \"No\\u0000pe\\n\""},
        {R"({"objects": [{"transform": {"rotation": 1e39}}]})", "level-1.json: objects[0].transform.rotation: number out of range"},
        {R"({"objects": [{"components": [{"type": "Mover", "flag": 1}]}]})", "level-1.json: objects[0].components[0].flag: expected true or false"},
        {R"({"objects": [{"components": [{"type": "Mover", "enabled": "yes"}]}]})", "level-1.json: objects[0].components[0].enabled: expected true or false"},
        {R"({"objects": [{"components": [{"type": "Mover", "list": [1, 2, "x"]}]}]})", "level-1.json: objects[0].components[0].list[2]: expected a number"},
        {R"({"objects": [{"components": [{"type": "Mover", "target": {"ref": "ghost"}}]}]})",
         "level-1.json: objects[0].components[0].target: no object with id \"ghost\""},
        {R"({"objects": [{"components": [{"type": "Mover", "binding": {"target": {"ref": "y"}, "op": "go"}}]}]})",
         "level-1.json: objects[0].components[0].binding.target: no object with id \"y\""},
        {R"({"objects": [{"id": "plain"}, {"components": [{"type": "Mover", "partner": {"ref": "plain"}}]}]})",
         "level-1.json: objects[1].components[0].partner: the referenced object has no"},
        {R"({"objects": [{"components": [{"type": "Mover", "target": "a"}]}]})", "level-1.json: objects[0].components[0].target: expected an object reference"},
        {R"({"objects": [{"components": [{"type": "Mover", "slot2": 4}]}]})", "level-1.json: objects[0].components[0].slot2: expected an object reference"},
        {R"({"objects": [{"components": [{"type": "Mover", "slot3": null}]}]})", "level-1.json: objects[0].components[0].slot3: unknown field of Mover"},
        {R"({"objects": [{"id": "a"}, {"id": "a"}]})", "level-1.json: objects[1].id: id \"a\" is used twice"},
        {R"({"objects": [{"id": "a", "parent": "x"}]})", "level-1.json: objects[0].parent: no object with id \"x\""},
        {R"({"objects": [{"id": "a", "parent": "b"}, {"id": "b", "parent": "a"}]})", "level-1.json: objects[1].parent: the parents form a loop"},
        {R"({"objects": [{"id": "a", "parent": "t"}], "templates": [{"id": "t"}]})", "level-1.json: objects[0].parent: an object's parent cannot be a template"},
        {R"({"objects": [{"layer": 32}]})", "level-1.json: objects[0].layer: expected a whole number from 0 to 31"},
        {R"({"objects": [{"transform": {"position": [1, "2"]}}]})", "level-1.json: objects[0].transform.position[1]: expected a number"},
        {R"({"objects": [{"transform": {"spin": 3}}]})", "level-1.json: objects[0].transform.spin: unknown key of a transform"},
        {R"({"templates": [{"components": [{"type": "Mover", "Speed": true}]}]})", "level-1.json: templates[0].components[0].Speed: expected a number"},
        {R"({"objects": [{"components": [{"type": "Chooser", "fields": [1]}]}]})", "level-1.json: objects[0].components[0].fields: expected an object"},
        {R"({"objects": [{"components": [{"type": "Chooser", "fields": {"typo": 1}}]}]})",
         "level-1.json: objects[0].components[0].fields.typo: unknown field of Chooser"},
        {R"({"objects": [{"components": [{"type": "Chooser", "fields": {"type": "x"}}]}]})",
         "level-1.json: objects[0].components[0].fields.type: expected a number"},
        {R"({"objects": [{"components": [{"type": "Chooser", "holder": null, "fields": {"holder": null}}]}]})",
         "level-1.json: objects[0].components[0].fields.holder: field \"holder\" given twice"},
        {R"({"objects": [{"id": "m", "components": [{"type": "Marker"}, {"type": "Chooser", "which": {"ref": "m", "index": 1}}]}]})",
         "level-1.json: objects[0].components[1].which: the referenced object has 1 "},
        {R"({"objects": [{"id": "m", "components": [{"type": "Chooser", "which": {"ref": "m", "index": -1}}]}]})",
         "level-1.json: objects[0].components[0].which.index: expected a whole number from 0"},
        {R"({"objects": [{"id": "m", "components": [{"type": "Chooser", "holder": {"ref": "m", "index": 1}}]}]})",
         "level-1.json: objects[0].components[0].holder: an object reference names no component"},
    };
    for (const Case& c : cases) {
        std::string e = refusal("level-1.json", c.text);
        // rfind with start 0 looks at the very beginning and nowhere else, so this asks whether
        // the message starts with the expected text.
        EXPECT_EQ(e.rfind(c.message, 0), 0u) << "got: " << e << "\nwant: " << c.message;
        EXPECT_EQ(e.find('\n'), std::string::npos) << e;  // one line
    }
    // Nesting deep enough to exhaust the stack of a recursive walk is refused, not followed.
    std::string deep = R"({"objects": [{"components": [{"type": "Mover", "list": )" + std::string(100000, '[') +
                       std::string(100000, ']') + "}]}]}";
    // The scene around the list takes five levels: object, list, object, list, object. The
    // brackets begin at column 56, so 59 of them reach level 64 and the 60th, at column 115, is
    // the first one too deep.
    std::string e = refusal("deep.json", deep);
    EXPECT_EQ(e.rfind("deep.json: line 1, column 115: objects[0].components[0].list[0][0]", 0), 0u) << e;
    // The path before this text repeats [0] for each level, so the end of the message is searched
    // for instead of being spelled out.
    EXPECT_NE(e.find("[0]: nested deeper than 64 levels"), std::string::npos) << e;
}

// The game's own JSON reader takes the everyday texts and leaves the rest to the library; either
// way a text reads to the tree the library reads, and a refusal is the library's, with its place.
TEST(Json, EveryTextReadsAsTheLibraryReadsIt) {
    // 61 lists around a number must still be read by the game's own reader, which the end of this
    // test checks. 64 and 65 lists lie on the two sides of the depth limit, where both readers
    // have to give the same answer.
    std::string nested_61 = std::string(61, '[') + "1" + std::string(61, ']');
    std::string nested_64 = std::string(64, '[') + std::string(64, ']');
    std::string nested_65 = std::string(65, '[') + std::string(65, ']');
    std::string wide = "{";
    // Forty keys, k0 to k39, in an object left open. The two endings make one text with 41
    // different keys and one in which "k7" comes a second time.
    for (int i = 0; i < 40; ++i) wide += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    // Taken before `wide` gets its own ending, because both texts continue from the same open
    // object.
    std::string wide_twice = wide + "\"k7\": 0}";
    wide += "\"last\": null}";
    // Some of these are picked by position further down: 0, 1, 2 and 6. A new text belongs after
    // the seventh, or those numbers have to change with it. The two texts built with an explicit
    // length hold a zero byte, at which a plain literal would end.
    const std::vector<std::string> texts = {
        R"({"a": 1, "b": [true, false, null], "c": {"d": "e", "f": []}, "g": {}})",
        " \r\n\t[ 1 , 2 ]\n ",
        R"([0, -0, -0.0, 1.5, 0.1, 1e-7, 1E+2, 2e0, 123.456e-2, 4.35, 0.30000000000000004, 1e22, 1e23])",
        R"([123456789012345678, -123456789012345678, 1234567890123456789, 12345678901234567890123, 9007199254740993])",
        R"([5e-324, 1e-400, 2.2250738585072014e-308, 1.7976931348623157e308, 1e400, 0.1e1000000, 1e-1000000])",
        R"(["", "a\"b", "\\ \/ \b \f \n \r \t", "caf\u00e9 \u0000", "\ud834\udd1e", "\ud800"])",
        "[\"\xc3\xa9 \xe2\x82\xac \xf0\x9d\x84\x9e \xed\x9f\xbf \xee\x80\x80 \xf4\x8f\xbf\xbf\"]",
        "[\"\xc0\xaf\"]", "[\"\xe0\x80\xaf\"]", "[\"\xed\xa0\x80\"]", "[\"\xf4\x90\x80\x80\"]", "[\"\xff\"]", "[\"\xc3\"]",
        "[\"a\x01\"]", "[\"a\tb\"]", std::string("[\"a\0b\"]", 7), std::string("[1]\0", 4),
        "\xef\xbb\xbf{\"a\": 1}",
        R"({"a": 1, "a": 2})", wide, wide_twice,
        nested_61, nested_64, nested_65,
        "", "  ", "[", "[1,]", R"({"a": 1,})", "01", "1.", ".5", "-", "1e", "+1", "tru", "nul", "[1 2]", R"("abc)",
        R"({"a" 1})", "{1: 2}", "[1]x", "[1] [2]", "\"\\x\"", "[\"\\u12\"]", "[-]", "[1e+]", "[0x10]", "[Infinity]", "[NaN]",
    };
    for (const std::string& text : texts) {
        std::string ours_error, library_error;
        auto ours = engine::parse_json(text, ours_error);
        // parse_document() is the library's way alone, and plain_value() turns its tree into the
        // same Value type, so the two results can be compared directly.
        auto library = engine::detail::parse_document(text, library_error);
        // Stops at the first text on which the two disagree, since the comparison below reads both
        // results when ours is present.
        ASSERT_EQ(ours.has_value(), library.has_value()) << text;
        if (ours) EXPECT_EQ(*ours, engine::detail::plain_value(*library)) << text;
        else EXPECT_EQ(ours_error, library_error) << text;
    }
    // The everyday texts are the reader's own.
    Value v;
    // read_plain() returning false would leave the text to the library, and the comparison above
    // would still hold. These checks make sure that the short way is really taken for ordinary
    // texts.
    for (const std::string& text : {texts[0], texts[1], texts[2], texts[6], wide, nested_61})
        EXPECT_TRUE(engine::detail::read_plain(text, v)) << text;
    // A text of more values than a scene could hold is refused before it becomes gigabytes.
    std::string many = "[0";
    // Writes kMaxValues zeros in all, counting the one already there. The list that holds them is
    // a value too, which makes one more than allowed.
    for (size_t i = 1; i < engine::detail::kMaxValues; ++i) many += ",0";
    many += "]";
    std::string error;
    EXPECT_FALSE(engine::parse_json(many, error));
    EXPECT_EQ(error, "more than 4000000 values in one file");
}

TEST(SceneFile, ReferencesTemplatesAndTransformsResolve) {
    register_scene_test_classes();
    // The references point both ways: objects name templates and objects written after them,
    // templates name live objects and each other. They can therefore be resolved only when all ids
    // of the file are known.
    const char* text = R"({
      "objects": [
        {"id": "spawner", "name": "Spawner", "tag": "GG", "layer": 8,
         "transform": {"position": [10, 20], "rotation": 90, "scale": [2, 3]},
         "components": [{"type": "Mover", "Speed": 1.5, "hp": -7, "label": "é/\"x\"", "flag": true,
                         "offset": [1, 2, 3], "target": {"ref": "shot"}, "partner": {"ref": "other"},
                         "list": [4, 5], "binding": {"target": {"ref": "other"}, "op": "Fire"}}]},
        {"id": "other", "parent": "spawner", "active": false,
         "transform": {"position": [1, 0, 0]},
         "components": [{"type": "Mover", "enabled": false, "target": null}]}
      ],
      "templates": [
        {"id": "shot", "components": [{"type": "Mover", "target": {"ref": "muzzle"}, "partner": {"ref": "other"},
                                       "slot1": {"ref": "other"}, "slot2": {"ref": "muzzle"}}]},
        {"id": "muzzle", "parent": "shot", "components": [{"type": "Marker"}]}
      ]
    })";
    std::string error;
    auto file = SceneFile::parse("arena.json", text, error);
    ASSERT_NE(file, nullptr) << error;
    // The scene's name is the file's name without its extension.
    EXPECT_EQ(file->name(), "arena");

    World world;
    file->build(world);
    ASSERT_EQ(world.objects().size(), 2u);  // templates take no part in play
    GameObject& spawner = *world.find_by_name("Spawner").raw();
    // This object has no "name" in the file, so it goes by its id.
    GameObject& other = *world.find_by_name("other").raw();
    EXPECT_EQ(spawner.tag(), "GG");
    EXPECT_EQ(spawner.layer(), 8);
    EXPECT_NEAR(spawner.transform().rotation().z_deg(), 90.0f, 1e-4);
    // Two numbers are enough for a scale, and z then stays 1. The position [10, 20] is given in
    // the same short form.
    EXPECT_EQ(spawner.transform().local_scale(), (engine::Vec3{2, 3, 1}));
    EXPECT_EQ(other.parent(), &spawner);
    EXPECT_FALSE(other.active_self());
    // The local (1, 0, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2), and moved by
    // (10, 20), which ends at (10, 22).
    EXPECT_NEAR(other.transform().position().y, 22.0f, 1e-4);  // parent's rotation and scale apply

    auto& m = *spawner.get_component<Mover>();
    EXPECT_EQ(m.Speed, 1.5f);
    EXPECT_EQ(m.hp, -7);
    EXPECT_EQ(m.label, "é/\"x\"");
    EXPECT_TRUE(m.flag);
    EXPECT_EQ(m.offset, (engine::Vec3{1, 2, 3}));
    EXPECT_EQ(m.list, (std::vector<int32_t>{4, 5}));
    // The file names an object, but the field is a Ref<Mover>, so it has to lead to the Mover on
    // that object and not to the object itself.
    EXPECT_EQ(m.partner.raw(), other.get_component<Mover>().raw());
    EXPECT_EQ(m.binding.target.raw(), &other);
    EXPECT_EQ(m.binding.op, "Fire");
    EXPECT_FALSE(other.get_component<Mover>()->enabled());

    GameObject& shot = *m.target.raw();
    EXPECT_TRUE(shot.is_template());
    ASSERT_EQ(shot.children().size(), 1u);
    // "muzzle" is a template through its place in the file and hangs under "shot" as its child, so
    // instantiating "shot" copies both.
    EXPECT_TRUE(shot.children()[0]->is_template());
    auto& tm = *shot.get_component<Mover>();
    // Checked before any copy is made: the template's own reference leads to the template's own
    // child. The copy below must lead to a different object.
    EXPECT_EQ(tm.target.raw(), shot.children()[0]);
    EXPECT_EQ(tm.partner.raw(), other.get_component<Mover>().raw());

    // A copy of the template points at its own muzzle and still at the live partner.
    world.start_scene();
    // Copies the whole tree under "shot". References to something inside that tree move to the
    // copied counterpart, references to something outside it, such as "other", stay as they are.
    Ref<GameObject> copy = world.instantiate(shot);
    auto& cm = *copy->get_component<Mover>();
    ASSERT_EQ(copy->children().size(), 1u);
    EXPECT_EQ(cm.target.raw(), copy->children()[0]);
    EXPECT_EQ(cm.partner.raw(), other.get_component<Mover>().raw());
    // Array elements are fields of their own: remapped into the copy like any reference.
    EXPECT_EQ(cm.slots[0].raw(), &other);
    EXPECT_EQ(cm.slots[1].raw(), copy->children()[0]);
    // The third element is no scene field, so nothing in the file or in the copying sets it.
    EXPECT_FALSE(cm.slots[2].is_set());
    // The failing registration uses a class and a name of its own, which keeps it away from the
    // entry of Mover. Index 9 lies beyond the three slots and is refused when the field is
    // registered, before any scene uses it.
    struct Slotted : Mover {};
    EXPECT_THROW(engine::Registry::global().add<Slotted>("Slotted").element("slot9", &Mover::slots, 9), std::out_of_range);
}

// A file is checked once and may then be built into any number of worlds: each build's
// references, nested ones included, point into that build's own world.
TEST(SceneFile, OneCheckedFileBuildsIntoEachWorldAlike) {
    register_scene_test_classes();
    std::string error;
    auto file = SceneFile::parse("twice.json", R"({"objects": [
        {"id": "a", "components": [{"type": "Mover", "partner": {"ref": "b"}, "target": {"ref": "t"},
                                    "binding": {"target": {"ref": "b"}, "op": "Go"}, "slot1": {"ref": "a"}}]},
        {"id": "b", "components": [{"type": "Mover", "target": null}]}],
      "templates": [{"id": "t", "components": [{"type": "Marker"}]}]})",
                                 error);
    ASSERT_NE(file, nullptr) << error;
    World first, second;
    // Both worlds are built before either is looked at, so the checks on the first one would also
    // show if the second build had changed it.
    file->build(first);
    file->build(second);
    for (World* w : {&first, &second}) {
        GameObject& a = *w->find_by_name("a").raw();
        GameObject& b = *w->find_by_name("b").raw();
        auto& m = *a.get_component<Mover>();
        // Asks for the world of the object reached, because names and ids are the same in both
        // worlds and could not reveal a reference into the wrong one.
        EXPECT_EQ(&m.partner.raw()->game_object().world(), w);
        EXPECT_EQ(m.partner.raw(), b.get_component<Mover>().raw());
        EXPECT_EQ(m.binding.target.raw(), &b);
        EXPECT_EQ(m.slots[0].raw(), &a);
        ASSERT_TRUE(m.target.is_set());
        // Each build makes templates of its own as well, so a world does not depend on the other
        // one for what it instantiates.
        EXPECT_TRUE(m.target->is_template());
        EXPECT_EQ(&m.target->world(), w);
        // An explicit null in the file leaves the reference unset.
        EXPECT_FALSE(b.get_component<Mover>()->target.is_set());
    }
}

// A content folder of its own, with a build list and scenes.
class SceneManagerTest : public ::testing::Test {
protected:
    // Writes the files first, since the build list is read when the manager is made. The order in
    // the list gives the indexes: menu 0, level 1, broken 2. That "broken" does not disturb the
    // setup shows that reading the list does not check the scenes themselves.
    void SetUp() override {
        register_scene_test_classes();
        dir = game_test::scratch_dir("scene_test");
        fs::create_directories(dir / "scenes");
        write("build.json", R"({"scenes": ["menu", "level", "broken"]})");
        write("scenes/menu.json", R"({"objects": [{"name": "MenuRoot", "components": [{"type": "Mover"}]}]})");
        write("scenes/level.json", R"({"objects": [{"name": "LevelRoot", "components": [{"type": "Mover"}]},
                                                  {"name": "Ground"}]})");
        // The first object is sound and the second is not. If objects were created while the file
        // was still being checked, "Half" would be left in the world.
        write("scenes/broken.json", R"({"objects": [{"name": "Half"}, {"components": [{"type": "Mover", "Speed": "x"}]}]})");
        g_created = &created;
        manager = std::make_unique<engine::SceneManager>(world, engine::BuildList::read(dir.string()));
    }
    void TearDown() override {
        // Cleared here because `created` is destroyed with the fixture, while Movers of later
        // tests still look at the pointer.
        g_created = nullptr;
        fs::remove_all(dir);
    }
    // The stream is a temporary and closes within the statement, so the text is complete when
    // something reads it next. The folder must already exist.
    void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    // The names in the order the world keeps its objects, which the tests compare with the order
    // in the scene file.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto* o : world.objects()) out.push_back(o->name());
        return out;
    }

    fs::path dir;
    World world;
    std::vector<std::string> created;
    // Declared after `world`, which it works on, and therefore destroyed before it.
    std::unique_ptr<engine::SceneManager> manager;
};

TEST_F(SceneManagerTest, LoadReplacesTheRunningSceneAtTheEndOfTheFrame) {
    // Before the first load there is no scene: the name is empty and the index is -1.
    EXPECT_EQ(manager->active_scene_name(), "");
    EXPECT_EQ(manager->active_scene_index(), -1);
    // load_now() acts within the call, with no frame needed, and so brings up the first scene
    // here. load() and load_async() wait for the end of a frame.
    ASSERT_TRUE(manager->load_now(0));
    EXPECT_EQ(created, (std::vector<std::string>{"MenuRoot"}));
    EXPECT_EQ(manager->active_scene_name(), "menu");
    // Counts what the build list names, so "broken" is included although it cannot be loaded.
    EXPECT_EQ(manager->scene_count(), 3);

    manager->load(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"MenuRoot"}));  // not before the frame ends
    world.frame(0.02f);
    EXPECT_EQ(names(), (std::vector<std::string>{"LevelRoot", "Ground"}));
    EXPECT_EQ(manager->active_scene_name(), "level");
    EXPECT_EQ(manager->active_scene_index(), 1);
    // "Ground" has no Mover and leaves no entry, so two scenes with three objects give two names.
    EXPECT_EQ(created, (std::vector<std::string>{"MenuRoot", "LevelRoot"}));

    // By name, the running scene again: everything is created anew.
    world.find_by_name("LevelRoot")->get_component<Mover>()->hp = 42;
    auto op = manager->load_async("level");
    // The operation only stands in line until the frame has run, and its handle can be asked at
    // any time.
    EXPECT_FALSE(op.is_done());
    world.frame(0.02f);
    EXPECT_TRUE(op.is_done());
    EXPECT_TRUE(op.succeeded());
    EXPECT_EQ(world.find_by_name("LevelRoot")->get_component<Mover>()->hp, 0);
    EXPECT_EQ(created.size(), 3u);
    EXPECT_EQ(manager->loaded_scene_count(), 1);
    EXPECT_EQ(manager->loaded_scene(0).name, "level");
    // An index past the loaded scenes gives a scene that is not valid, and no failure.
    EXPECT_FALSE(manager->loaded_scene(1).valid());
    EXPECT_TRUE(manager->set_active_scene(manager->loaded_scene(0)));

    // Each start is kept in order, with the frames run before it, for dumps of a whole road.
    std::vector<std::tuple<std::string, int, uint64_t>> starts;
    for (const auto& st : manager->history()) starts.emplace_back(st.name, st.index, st.frame);
    // The numbers are frames completed or under way at each start: none for load_now() in the
    // setup above, then 1 and 2 for the loads at the ends of the two frames.
    EXPECT_EQ(starts, (std::vector<std::tuple<std::string, int, uint64_t>>{{"menu", 0, 0}, {"level", 1, 1}, {"level", 1, 2}}));

    manager->quit();
    // quit() leaves a request on the world and returns, so the test can go on and read it.
    EXPECT_TRUE(world.quit_requested());
}

TEST_F(SceneManagerTest, BadIndexNameOrFileIsLoggedAndTheSceneGoesOn) {
    ASSERT_TRUE(manager->load_now("menu"));
    // The build has the indexes 0 to 2, so 3 is the first one past the end. A refused request is
    // logged and leaves nothing waiting for the frame below.
    for (int bad : {-1, 3, 1000}) manager->load(bad);
    manager->load("nowhere");
    world.frame(0.02f);
    EXPECT_EQ(manager->active_scene_name(), "menu");
    EXPECT_TRUE(world.log().contains("SceneManager: no scene with build index 3 (the build has 3)"));
    EXPECT_TRUE(world.log().contains("SceneManager: no scene with build index -1"));
    EXPECT_TRUE(world.log().contains("SceneManager: no scene named \"nowhere\""));

    // A refused file leaves nothing of itself and the running scene as it was.
    auto op = manager->load_async("broken");
    world.frame(0.02f);
    // A failed load counts as done, so a caller waiting for is_done() does not wait forever and
    // has to ask succeeded() as well.
    EXPECT_TRUE(op.is_done());
    EXPECT_FALSE(op.succeeded());
    // "Half" is absent and "MenuRoot" is still there: the file is checked as a whole before the
    // running scene is touched.
    EXPECT_EQ(names(), (std::vector<std::string>{"MenuRoot"}));
    EXPECT_EQ(manager->active_scene_name(), "menu");
    EXPECT_TRUE(world.log().contains("broken.json: objects[1].components[0].Speed: expected a number"));
    std::string error;
    // The immediate load refuses the same file with the same text, handed back through the
    // pointer.
    EXPECT_FALSE(manager->load_now(2, &error));
    EXPECT_EQ(error, "broken.json: objects[1].components[0].Speed: expected a number");

    // One world runs one scene: unloading it or activating another is refused, and said.
    auto un = manager->unload_async("menu");
    // A refused unload is finished at once, without a frame, and reports that it did not succeed.
    EXPECT_TRUE(un.is_done());
    EXPECT_FALSE(un.succeeded());
    EXPECT_TRUE(world.log().contains("cannot unload \"menu\""));
    // "level" is in the build list under this index, but it is not the loaded scene, and that is
    // what counts.
    EXPECT_FALSE(manager->set_active_scene({"level", 1}));
    EXPECT_EQ(names(), (std::vector<std::string>{"MenuRoot"}));
    ASSERT_EQ(manager->history().size(), 1u);  // what was refused never started
}

TEST_F(SceneManagerTest, BuildListFaultsAreReported) {
    struct Case {
        const char* text;
        const char* message;
    };
    // In the first text the closing bracket after the comma is the 18th character. In the last one
    // the number starts at the 13th, straight after the opening bracket of the list.
    for (const Case& c : std::vector<Case>{{"{\"scenes\": [\"a\", ]}", "build.json: line 1, column 18"},
                                           {R"({"scenes": "a"})", "build.json: expected {\"scenes\": [names...]}"},
                                           {R"({"scenes": ["a", 3]})", "build.json: scenes[1]: expected a scene name"},
                                           {R"({"scenes": ["a", "a"]})", "build.json: scenes[1]: \"a\" is listed twice"},
                                           {R"({"scenes": []})", "build.json: scenes: the build lists no scenes"},
                                           // Names are file stems in scenes/, never paths out of it.
                                           {R"({"scenes": ["/etc/passwd"]})", "build.json: scenes[0]: \"/etc/passwd\" is not a plain scene name"},
                                           {R"({"scenes": ["a", ".."]})", "build.json: scenes[1]: \"..\" is not a plain scene name"},
                                           {R"({"scenes": ["../../x"]})", "build.json: scenes[0]: \"../../x\" is not a plain scene name"},
                                           {R"({"scenes": ["a\u0000b"]})", "build.json: scenes[0]: \"a\\u0000b\" is not a plain scene name"},
                                           {R"({"scenes": [1e400]})", "build.json: line 1, column 13: scenes[0]: number beyond the range of a double"}}) {
        // Replaces the list written by SetUp(). The manager of the fixture has read its own
        // already and takes no part here.
        write("build.json", c.text);
        try {
            engine::BuildList::read(dir.string());
            // Reached only when read() accepts the text, which would otherwise pass unnoticed
            // because nothing was thrown.
            ADD_FAILURE() << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST(SceneFile, FieldsMayComeUnderFieldsAndNameOneOfSeveralComponents) {
    register_scene_test_classes();
    std::string error;
    // Chooser has a field called "type", a key that already names the class in a component, so its
    // value can be given only under "fields". The second Chooser mixes both forms, which is
    // allowed while no field is given twice.
    auto file = SceneFile::parse("pick.json", R"({"objects": [
        {"id": "target", "components": [{"type": "Marker"}, {"type": "Marker"}, {"type": "Marker"}]},
        {"id": "chooser", "components": [
          {"type": "Chooser", "enabled": false, "fields": {"type": 2, "which": {"ref": "target", "index": 2}}},
          {"type": "Chooser", "which": {"ref": "target"}, "fields": {"holder": {"ref": "target"}}}]}]})",
                                 error);
    ASSERT_NE(file, nullptr) << error;
    World world;
    file->build(world);
    GameObject& target = *world.find_by_name("target").raw();
    auto markers = target.get_components<Marker>();
    auto choosers = world.find_by_name("chooser")->get_components<Chooser>();
    ASSERT_EQ(choosers.size(), 2u);
    EXPECT_EQ(choosers[0]->type, 2);
    EXPECT_FALSE(choosers[0]->enabled());
    // The index counts components of the wanted class on that object, from 0, so 2 is the third
    // Marker.
    EXPECT_EQ(choosers[0]->which.raw(), markers[2].raw());
    EXPECT_EQ(choosers[1]->which.raw(), markers[0].raw());  // without an index, the first
    EXPECT_EQ(choosers[1]->holder.raw(), &target);

    // A copy of an object keeps pointing at the same one of its components.
    auto& tmpl = world.create_object("tmpl", nullptr, /*is_template=*/true);
    tmpl.add_component<Marker>();
    auto& second = tmpl.add_component<Marker>();
    auto& c = tmpl.add_component<Chooser>();
    // Refers to this very component. A reference that went by object and class alone would find
    // the first Marker, and the check on the copy below asks for the second.
    c.which = second.self_ref(&second);
    world.start_scene();
    Ref<GameObject> copy = world.instantiate(tmpl);
    EXPECT_EQ(copy->get_component<Chooser>()->which.raw(), copy->get_components<Marker>()[1].raw());

    // What the dump writes of a component reads back as a scene component.
    Value dump = engine::dump_world(world, nullptr);
    // Points into `dump`, which therefore has to stay alive and unchanged until the component has
    // been written out.
    const Value* written = nullptr;
    for (const Value& o : dump.member("objects")->list)
        if (o.member("name")->text == "chooser") written = &o.member("components")->list[0];
    ASSERT_NE(written, nullptr);
    // With -1 the text comes without line breaks or blanks, which the search on the next line
    // relies on.
    const std::string component = engine::to_json(*written, -1);
    EXPECT_NE(component.find(R"("which":{"ref":"target","index":2})"), std::string::npos) << component;
    // The dump names a referenced object by its name, so the new file gives "target" that name as
    // its id. It also needs all three Markers again, or index 2 would be refused.
    const std::string again = R"({"objects": [{"id": "target", "components": [{"type": "Marker"}, {"type": "Marker"}, {"type": "Marker"}]},
        {"id": "chooser", "components": [)" + component + "]}]}";
    auto reread = SceneFile::parse("again.json", again, error);
    ASSERT_NE(reread, nullptr) << error;
    // A new world, so nothing found below can come from the first one.
    World second_world;
    reread->build(second_world);
    auto& back = *second_world.find_by_name("chooser")->get_component<Chooser>();
    EXPECT_EQ(back.type, 2);
    EXPECT_FALSE(back.enabled());
    EXPECT_EQ(back.which.raw(), second_world.find_by_name("target")->get_components<Marker>()[2].raw());
}

TEST(Dump, ShowsObjectsFieldsAndLog) {
    register_scene_test_classes();
    std::string error;
    auto file = SceneFile::parse("d.json", R"({"objects": [
        {"id": "a", "name": "A", "tag": "T", "transform": {"position": [1, 2, 3], "rotation": 45, "scale": [60, 60, 1]},
         "components": [{"type": "Mover", "Speed": 0.1, "target": {"ref": "b"}}]},
        {"id": "b", "name": "B", "active": false}]})", error);
    ASSERT_NE(file, nullptr) << error;
    World world;
    file->build(world);
    world.log().write("hello");
    std::string json = engine::to_json(engine::dump_world(world, nullptr), -1);
    // Speed is a float, yet it appears as 0.1 and not as the long decimal of its nearest double.
    // The reference shows the object's name "B" although the file used the id "b", and an object
    // without a tag is written as "Untagged".
    for (const char* part : {R"("name":"A","tag":"T","active":true)", R"("position":[1,2,3])", R"("scale":[60,60,1])",
                             R"("rotation":45)", R"("type":"Mover","enabled":true,"fields":{"Speed":0.1,)",
                             R"("target":{"ref":"B"})", R"("name":"B","tag":"Untagged","active":false)", R"("log":["hello"])"})
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
}

}  // namespace

namespace {

// Writes the frame count into the store every frame, and reads the stick it is given.
struct FrameWriter : engine::Behaviour {
    float seen_h = 0;
    // Touches two services in one hook, so a single frame shows both ends of the loop: whether the
    // stick was already applied when the hook ran, and whether the stored number was committed
    // afterwards.
    void on_frame() override {
        engine::prefs(world()).set_int("frame", static_cast<int32_t>(world().frame_count()));
        seen_h = engine::input(world()).stick("Stick").x;
    }
};

TEST(EngineWiring, ServicesAndSystemsInLoopOrder) {
    engine::register_engine_classes();
    engine::Registry::global().add<FrameWriter>("FrameWriter");
    // The process id keeps test programs running at the same time apart. A folder left by an
    // earlier run with the same id is removed first.
    fs::path dir = fs::temp_directory_path() / ("engine_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "build.json") << R"({"scenes": ["one"]})";
    std::ofstream(dir / "scenes/one.json") << R"({"objects": [
        {"name": "Writer", "components": [{"type": "FrameWriter"}, {"type": "Rigidbody2D"}, {"type": "BoxCollider2D"}]}]})";
    const std::string prefs = (dir / "prefs.sqlite").string();
    {
        // Lives in a block of its own, so the engine is destroyed, and its store with it, before
        // the file is opened again below.
        engine::Engine eng({dir.string(), prefs, 3});
        World& w = eng.world();
        // Each of these functions finds its service through the world alone. Comparing addresses
        // shows that components reach the engine's own instances and not others of the same type.
        EXPECT_EQ(&engine::physics(w), &eng.physics());
        EXPECT_EQ(&engine::input(w), &eng.input());
        EXPECT_EQ(&engine::prefs(w), &eng.store());
        EXPECT_EQ(&engine::scenes(w), &eng.scenes());
        EXPECT_EQ(&engine::ads(w), &eng.ads());
        EXPECT_EQ(w.try_service<engine::VisibilitySystem>(), &eng.visibility());
        ASSERT_TRUE(eng.scenes().load_now(0));
        // Set before the frame runs. The y value is 0 because FrameWriter looks only at x.
        eng.input().set_stick("Stick", 2, 0);
        w.frame(0.02f);
        auto& fw = *w.find_by_name("Writer")->get_component<FrameWriter>();
        EXPECT_EQ(fw.seen_h, 2.0f);  // input applies before the frame's hooks
        EXPECT_FALSE(eng.store().has_pending());  // committed at the frame's end
        // What another program reading the file sees.
        sqlite3* db = nullptr;
        // A second connection sees only what has been committed, so finding the row proves more
        // than asking the store itself would.
        sqlite3_open(prefs.c_str(), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT int_value FROM prefs WHERE key = 'frame'", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        // The frame count is already 1 inside the hooks of the first frame.
        EXPECT_EQ(sqlite3_column_int(st, 0), 1);
        // The statement has to go first, since sqlite3_close() refuses to close a connection that
        // still has one.
        sqlite3_finalize(st);
        sqlite3_close(db);
        eng.store().set_int("late", 9);  // pending when the engine goes: committed then
    }
    // Opens the file anew, so the value can come only from disk.
    auto s = engine::PreferenceStore::open(prefs);
    EXPECT_EQ(s->get_int("late"), 9);
    fs::remove_all(dir);
}

}  // namespace

namespace {

TEST(InputScript, ReadsWhatItWritesAndRefusesWithThePlace) {
    engine::InputScript s;
    s.seed = 99;
    s.scene = "sandbox";
    s.frame_times = {0.016f, 0.1f, 0.0333f};
    // One event of each kind, in frame order. The values are frame, kind, name, h, v, held and,
    // where given, wait. 4.5 and -1.25 are exact in binary, so the comparisons below can be exact
    // too.
    s.events = {{0, engine::InputEvent::Kind::Stick, "MoveStick", 4.5f, -1.25f, false},
                {1, engine::InputEvent::Kind::Key, "Space", 0, 0, true},
                {2, engine::InputEvent::Kind::Press, "Play \"now\"", 0, 0, false},
                {9, engine::InputEvent::Kind::Release, "Fire", 0, 0, false, 40},
                {9, engine::InputEvent::Kind::Picture, "map-1_open", 0, 0, false},
                {10, engine::InputEvent::Kind::Load, "sandbox", 0, 0, false},
                {11, engine::InputEvent::Kind::Until, "MapButton", 0, 0, false, 0}};
    std::string error;
    auto back = engine::InputScript::parse("rec.json", s.to_json(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->seed, s.seed);
    EXPECT_EQ(back->scene, s.scene);
    EXPECT_EQ(back->frame_times, s.frame_times);  // every frame's time exactly, for replay
    ASSERT_EQ(back->events.size(), 7u);
    EXPECT_EQ(back->events[0].h, 4.5f);
    EXPECT_EQ(back->events[0].v, -1.25f);
    EXPECT_TRUE(back->events[1].held);
    // The quotes in the name have to be escaped when written and restored when read.
    EXPECT_EQ(back->events[2].name, "Play \"now\"");
    EXPECT_EQ(back->events[3].kind, engine::InputEvent::Kind::Release);
    EXPECT_EQ(back->events[3].name, "Fire");
    EXPECT_EQ(back->events[3].wait, 40);
    // A wait left out of the event comes back as 0.
    EXPECT_EQ(back->events[2].wait, 0);
    EXPECT_EQ(back->events[4].kind, engine::InputEvent::Kind::Picture);
    EXPECT_EQ(back->events[4].name, "map-1_open");
    EXPECT_EQ(back->events[5].kind, engine::InputEvent::Kind::Load);
    EXPECT_EQ(back->events[5].name, "sandbox");
    EXPECT_EQ(back->events[6].kind, engine::InputEvent::Kind::Until);
    // An "until" without a "wait" is refused, as the table below shows, so the writer has to put
    // down even a wait of 0. Otherwise this script could not be read back.
    EXPECT_EQ(back->events[6].wait, 0);
    // A scene to load may be given by its build index.
    auto by_index = engine::InputScript::parse("s.json", R"({"events": [{"frame": 2, "load": 3}]})", error);
    ASSERT_TRUE(by_index) << error;
    // The index is kept as text in the same field that holds a scene's name.
    EXPECT_EQ(by_index->events[0].name, "3");

    // Events apply in frame order, file order within a frame.
    auto sorted = engine::InputScript::parse("s.json", R"({"events": [{"frame": 5, "press": "B"}, {"frame": 1, "press": "A"},
        {"frame": 5, "press": "C"}]})", error);
    ASSERT_TRUE(sorted) << error;
    // Given as B at 5, A at 1, C at 5, they come out as A, B, C. B and C share a frame, so the
    // sorting has to keep equal frames in the order of the file.
    EXPECT_EQ(sorted->events[0].name, "A");
    EXPECT_EQ(sorted->events[1].name, "B");
    EXPECT_EQ(sorted->events[2].name, "C");

    struct Case {
        const char* text;
        const char* message;
    };
    // Each text has one fault. Which keys are allowed depends on the kind of event: "wait" is fine
    // for a press but unknown for a stick, and a key event must say whether it is held.
    for (const Case& c : std::vector<Case>{
             {R"({"events": [{"press": "A"}]})", "s.json: events[0]: an event needs a \"frame\""},
             {R"({"events": [{"frame": -1, "press": "A"}]})", "s.json: events[0].frame: expected a whole number"},
             {R"({"events": [{"frame": 1, "press": "A", "key": "Up"}]})", "s.json: events[0]: an event has exactly one of"},
             {R"({"events": [{"frame": 1, "press": "A", "release": "A"}]})", "s.json: events[0]: an event has exactly one of"},
             {R"({"events": [{"frame": 1, "key": "Up"}]})", "s.json: events[0].held: expected true or false"},
             {R"({"events": [{"frame": 1, "stick": "S", "h": 1e300}]})", "s.json: events[0].h: expected a finite number"},
             {R"({"events": [{"frame": 1, "press": "A", "when": 3}]})", "s.json: events[0].when: unknown key of this event"},
             {R"({"events": [{"frame": 1, "press": "A", "wait": -2}]})", "s.json: events[0].wait: expected a whole number"},
             {R"({"events": [{"frame": 1, "stick": "S", "wait": 2}]})", "s.json: events[0].wait: unknown key of this event"},
             {R"({"events": [{"frame": 1, "picture": "../up"}]})", "s.json: events[0].picture: a picture's name is"},
             {R"({"events": [{"frame": 1, "picture": ""}]})", "s.json: events[0].picture: a picture's name is"},
             {R"({"events": [{"frame": 1, "load": 1.5}]})", "s.json: events[0].load: expected a whole number"},
             {R"({"events": [{"frame": 1, "until": "A"}]})", "s.json: events[0]: an \"until\" needs a \"wait\""},
             {R"({"events": [{"frame": 1, "load": "a", "picture": "b"}]})", "s.json: events[0]: an event has exactly one of"},
             {R"({"frame_times": [0.02, -1]})", "s.json: frame_times[1]: expected a frame time"},
             {R"({"sead": 1})", "s.json: sead: unknown key of an input script"},
             {R"({"seed": 1.5})", "s.json: seed: expected a whole number"},
         }) {
        EXPECT_FALSE(engine::InputScript::parse("s.json", c.text, error)) << c.text;
        // `error` is shared by the cases, so each refusal has to replace the text of the one
        // before. The expected text must stand at the very start.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

}  // namespace
