/*
 * Turns the text of a scene into a checked plan and builds that plan into worlds. Loading parses
 * the JSON, replaces placed pieces by their objects, and then has Checker record objects,
 * components, fields and references in Doc while trying the field values in a scratch world.
 * Building replays the plan against a real world. The plan points into the parsed document instead
 * of copying it, so expansion must be finished before checking starts, and the document's lists
 * and maps must keep their shape afterwards. Checker reports a fault by throwing Refusal, which
 * the load step turns into an error text and a null result.
 */
#include "engine/scene/scene_file.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/scene/files.h"
#include "engine/scene/json.h"
#include "engine/scene/places.h"

namespace engine {

namespace {

// Refusal, kind, join, index_place, member, is_ref, Step and path_of.
using namespace detail;

// With bounds 0 and 31, 31 passes while 31.5, 32 and -1 fail. A NaN fails the comparison with its
// own truncation, and an infinity fails the finite bounds, so callers can cast an accepted number
// to int.
bool whole_in(const Value& v, double lo, double hi) {
    return v.type == Value::Type::Number && v.number == std::trunc(v.number) && v.number >= lo && v.number <= hi;
}

}  // namespace

// A checked scene: the parsed document and what to build of it. Places in the file are not
// kept: they are formed from the plan's indices only when something is refused.
struct SceneFile::Doc {
    // The keys of a scene object, found in one pass over it.
    enum Key { kId, kName, kTag, kLayer, kActive, kParent, kTransform, kComponents, kKeys };
    // One entry of "objects" or "templates". The pointers lead into Doc::doc and own nothing. The
    // has_ flags and the -1 values keep "not given" apart from a given default, so the build sets
    // only what the file states.
    struct Object {
        bool is_template;
        size_t index;  // in its list
        std::array<Value*, kKeys> keys{};
        const std::string* id = nullptr;
        const std::string* name = nullptr;
        const std::string* tag = nullptr;
        int layer = -1;   // -1: not given
        int active = -1;  // -1: not given, else 0 or 1
        size_t parent = kNone;
        bool has_position = false, has_rotation = false, has_scale = false;
        Vec3 position{}, scale{1, 1, 1};
        Quat rotation{};
        // The object's components are parts[first_component] up to, but not including,
        // parts[first_component + components]. This holds because Checker adds the parts of one
        // object before it moves on to the next.
        size_t first_component = 0, components = 0;
    };
    struct Part {  // a component
        const ClassInfo* info;
        size_t object;
        int enabled = -1;
    };
    // One field value of one component. Its references lie side by side in refs, from first_ref
    // on; with refs at 0, first_ref means nothing. The key points at the map's own key string,
    // which is enough to form the field's place on a refusal.
    struct Field {
        const FieldInfo* info;
        Value* value;
        size_t part;
        const std::string* key;
        bool under_fields;
        size_t first_ref = 0, refs = 0;
    };
    // A reference inside a field's value, resolved to the object built from `object`.
    struct RefNode {
        // The value inside doc that stood as {"ref": ...}. It is written through this pointer each
        // time the field is filled.
        Value* node;
        size_t object;
    };
    static constexpr size_t kNone = static_cast<size_t>(-1);

    Value doc;
    // Objects and templates share one numbering, so a parent or a reference needs just one index:
    // with 3 objects, the first template is number 3, although its index in its own list is 0.
    std::vector<Object> objects;  // the objects, then the templates
    std::vector<Part> parts;
    std::vector<Field> fields;
    std::vector<RefNode> refs;

    // Points the field's references at `targets` (one object per plan object) and fills it;
    // gives the field's refusal, or "".
    std::string fill(const Field& f, const std::vector<GameObject*>& targets, const std::vector<Component*>& components) {
        for (size_t r = f.first_ref; r < f.first_ref + f.refs; ++r) refs[r].node->object = targets[refs[r].object];
        return f.info->set(*components[f.part], *f.value);
    }

    std::string place(const Object& o) const { return index_place(o.is_template ? "templates" : "objects", o.index); }
    // The component's number comes from its address in parts, so p must be an element of that
    // vector and not a copy. Part 5 of an object whose first_component is 3 is named
    // "components[2]".
    std::string place(const Part& p) const {
        const Object& o = objects[p.object];
        return index_place(place(o) + ".components", static_cast<size_t>(&p - parts.data()) - o.first_component);
    }
    // Uses just the part, the key and under_fields, so it also works for a Field that has no
    // FieldInfo or is not yet in fields.
    std::string place(const Field& f) const {
        return place(parts[f.part]) + (f.under_fields ? ".fields." : ".") + *f.key;
    }
};

namespace {

using Doc = SceneFile::Doc;

// Checks a whole document and makes the plan to build it, without building it: field values
// are tried on stand-ins, one object per distinct list of component classes, in a world of
// their own, so each value meets the same checks (references included) that the build will.
class Checker {
public:
    explicit Checker(Doc& d) : d_(d) {}

    // The order matters: both lists are collected first so that parents and references may name
    // objects that come later in the file, and fields are tried last because that needs the parts
    // and ids of the whole document.
    void run() {
        Value& doc = d_.doc;
        if (doc.type != Value::Type::Map)
            throw Refusal{"", std::string("expected an object holding \"objects\", found ") + kind(doc)};
        for (auto& [k, _] : doc.map)
            if (k != "objects" && k != "templates") throw Refusal{k, "unknown key (a scene has \"objects\" and \"templates\")"};
        collect("objects", false);
        collect("templates", true);
        for (Doc::Object& o : d_.objects) object_keys(o);
        for (size_t i = 0; i < d_.objects.size(); ++i) parent(i);
        for (size_t i = 0; i < d_.objects.size(); ++i) components(i);
        try_fields();
    }

private:
    static constexpr std::string_view kObjectKeys[Doc::kKeys] = {"id",     "name",   "tag",       "layer",
                                                                "active", "parent", "transform", "components"};

    // A list that is absent counts as empty. Keys are only sorted into their slots here; apart
    // from the id, their values are checked in later steps.
    void collect(const char* list, bool is_template) {
        Value* arr = member(d_.doc, list);
        if (!arr) return;
        if (arr->type != Value::Type::List) throw Refusal{list, std::string("expected a list, found ") + kind(*arr)};
        for (size_t i = 0; i < arr->list.size(); ++i) {
            Value& o = arr->list[i];
            if (o.type != Value::Type::Map) throw Refusal{index_place(list, i), std::string("expected an object, found ") + kind(o)};
            Doc::Object e{is_template, i};
            for (auto& [k, v] : o.map) {
                size_t key = 0;
                while (key < Doc::kKeys && k != kObjectKeys[key]) ++key;
                if (key == Doc::kKeys) throw Refusal{join(index_place(list, i), k), "unknown key of a scene object"};
                e.keys[key] = &v;
            }
            if (Value* id = e.keys[Doc::kId]) {
                if (id->type != Value::Type::String)
                    throw Refusal{join(index_place(list, i), "id"), std::string("expected a string, found ") + kind(*id)};
                // The id is mapped to the index the object gets from the push_back below. One map
                // serves both lists, so an object and a template cannot share an id.
                if (!ids_.emplace(id->text, d_.objects.size()).second)
                    throw Refusal{join(index_place(list, i), "id"), "id \"" + id->text + "\" is used twice"};
                e.id = &id->text;
            }
            d_.objects.push_back(e);
        }
    }

    // Gives nullptr when the key is absent, which differs from a given but empty string.
    const std::string* text(Doc::Object& o, Doc::Key key) {
        Value* v = o.keys[key];
        if (!v) return nullptr;
        if (v->type != Value::Type::String)
            throw Refusal{join(d_.place(o), kObjectKeys[key]), std::string("expected a string, found ") + kind(*v)};
        return &v->text;
    }

    // `place` forms the place, only for a refusal.
    template <class Place>
    static float number(const Value& v, const Place& place) {
        if (v.type != Value::Type::Number) throw Refusal{place(), "expected a number"};
        // Written as a negated <= so that NaN is refused too. The check has to come before the
        // cast, since converting a double beyond float's range is undefined.
        if (!(std::fabs(v.number) <= static_cast<double>(std::numeric_limits<float>::max())))
            throw Refusal{place(), "number out of range"};
        return static_cast<float>(v.number);
    }

    // 2 or 3 numbers ([x, y] takes z = `z`).
    template <class Place>
    static Vec3 vec3(const Value& v, const Place& place, float z) {
        if (v.type != Value::Type::List || v.list.size() < 2 || v.list.size() > 3)
            throw Refusal{place(), "expected a list of 2 or 3 numbers"};
        // The third slot is preset and is overwritten only by a third number. Position [-4, 1]
        // becomes (-4, 1, 0), while scale [2, 2] becomes (2, 2, 1) and so does not flatten the
        // object along z.
        float f[3] = {0, 0, z};
        for (size_t i = 0; i < v.list.size(); ++i) f[i] = number(v.list[i], [&] { return index_place(place(), i); });
        return {f[0], f[1], f[2]};
    }

    void object_keys(Doc::Object& o) {
        o.name = text(o, Doc::kName);
        o.tag = text(o, Doc::kTag);
        if (Value* layer = o.keys[Doc::kLayer]) {
            if (!whole_in(*layer, 0, 31)) throw Refusal{join(d_.place(o), "layer"), "expected a whole number from 0 to 31"};
            o.layer = static_cast<int>(layer->number);
        }
        if (Value* active = o.keys[Doc::kActive]) {
            if (active->type != Value::Type::Bool) throw Refusal{join(d_.place(o), "active"), "expected true or false"};
            o.active = active->boolean ? 1 : 0;
        }
        Value* t = o.keys[Doc::kTransform];
        if (!t) return;
        if (t->type != Value::Type::Map)
            throw Refusal{join(d_.place(o), "transform"), std::string("expected an object, found ") + kind(*t)};
        for (auto& [k, v] : t->map) {
            auto kp = [&] { return join(join(d_.place(o), "transform"), k); };
            if (k == "position") {
                o.position = vec3(v, kp, 0);
                o.has_position = true;
            } else if (k == "scale") {
                o.scale = vec3(v, kp, 1);
                o.has_scale = true;
            } else if (k == "rotation") {
                // A single number such as 90 is a turn about z. A list must have exactly 3
                // numbers, which is tested before calling vec3 because vec3 would also take 2.
                if (v.type == Value::Type::Number) {
                    o.rotation = Quat::from_z_deg(number(v, kp));
                } else if (v.type == Value::Type::List && v.list.size() == 3) {
                    Vec3 r = vec3(v, kp, 0);
                    o.rotation = Quat::from_euler_deg(r.x, r.y, r.z);
                } else {
                    throw Refusal{kp(), "expected degrees about z, or a list of 3 numbers"};
                }
                o.has_rotation = true;
            } else {
                throw Refusal{kp(), "unknown key of a transform (position, rotation, scale)"};
            }
        }
    }

    // Resolves the parent's id to an index. No parent and a null parent both leave kNone, which
    // makes the object a root.
    void parent(size_t i) {
        Doc::Object& o = d_.objects[i];
        Value* p = o.keys[Doc::kParent];
        if (!p || p->type == Value::Type::Null) return;
        auto place = [&] { return join(d_.place(o), "parent"); };
        if (p->type != Value::Type::String) throw Refusal{place(), std::string("expected an object id, found ") + kind(*p)};
        auto it = ids_.find(p->text);
        if (it == ids_.end()) throw Refusal{place(), "no object with id \"" + p->text + "\""};
        const Doc::Object& up = d_.objects[it->second];
        if (up.is_template != o.is_template)
            throw Refusal{place(), o.is_template ? "a template's parent must be a template" : "an object's parent cannot be a template"};
        // Walks up from the proposed parent through the links accepted so far. Those hold no loop,
        // so the walk ends. If object 0 names 1 and object 1 names 0, the first link passes, and
        // the second is refused when the walk goes from 0 to 1. An object naming itself is caught
        // at the first step.
        for (size_t a = it->second; a != Doc::kNone; a = d_.objects[a].parent)
            if (a == i) throw Refusal{place(), "the parents form a loop"};
        o.parent = it->second;
    }

    // Must run for the objects in index order, since it appends to parts and takes its current
    // size as the start of this object's range.
    void components(size_t i) {
        Doc::Object& o = d_.objects[i];
        o.first_component = d_.parts.size();
        Value* list = o.keys[Doc::kComponents];
        if (!list) return;
        auto lp = [&] { return join(d_.place(o), "components"); };
        if (list->type != Value::Type::List) throw Refusal{lp(), std::string("expected a list, found ") + kind(*list)};
        for (size_t ci = 0; ci < list->list.size(); ++ci) {
            Value& c = list->list[ci];
            auto cp = [&] { return index_place(lp(), ci); };
            if (c.type != Value::Type::Map) throw Refusal{cp(), std::string("expected an object, found ") + kind(c)};
            Value* type = member(c, "type");
            if (!type) throw Refusal{cp(), "a component needs a \"type\""};
            if (type->type != Value::Type::String) throw Refusal{join(cp(), "type"), "expected a class name"};
            const ClassInfo* info = class_named(type->text);
            if (!info) throw Refusal{join(cp(), "type"), "unknown class \"" + type->text + "\""};
            if (!info->make) throw Refusal{join(cp(), "type"), "class \"" + type->text + "\" cannot be placed by a scene"};
            size_t part = d_.parts.size();
            d_.parts.push_back({info, i});
            ++o.components;
            // Marks where this component's fields begin, so the search for duplicates stays within
            // it; another component of the same class may give the same field.
            size_t first_field = d_.fields.size();
            auto add_field = [&](const std::string& k, Value& v, bool under_fields) {
                const FieldInfo* f = field_named(info, k);
                // Built before the lookup's result is tested, because the refusal needs it to form
                // the place.
                Doc::Field field{f, &v, part, &k, under_fields};
                if (!f) throw Refusal{d_.place(field), "unknown field of " + type->text};
                // Compares the FieldInfo and not where the key stood, so "speed" given directly
                // and again under "fields" is refused.
                for (size_t j = first_field; j < d_.fields.size(); ++j)
                    if (d_.fields[j].info == f) throw Refusal{d_.place(field), "field \"" + k + "\" given twice"};
                d_.fields.push_back(field);
            };
            for (auto& [k, v] : c.map) {
                if (k == "type") continue;
                if (k == "enabled") {
                    if (v.type != Value::Type::Bool) throw Refusal{join(cp(), k), "expected true or false"};
                    d_.parts[part].enabled = v.boolean ? 1 : 0;
                    continue;
                }
                if (k == "fields") {
                    // The dump's shape, and the way to give a field whose name is a key of
                    // its own here (a field named "type").
                    if (v.type != Value::Type::Map) throw Refusal{join(cp(), k), std::string("expected an object, found ") + kind(v)};
                    for (auto& [fk, fv] : v.map) add_field(fk, fv, true);
                    continue;
                }
                add_field(k, v, false);
            }
        }
    }

    // Turns each reference in a field's value into an object reference the build points at
    // the object it names.
    void references(Doc::Field& f, Value& v, const Step* at) {
        // Searches lists and maps at any depth. Only values are replaced during the walk, and
        // nothing is added or removed, so the loops and the node pointers kept in refs stay valid.
        if (v.type == Value::Type::Map) {
            if (is_ref(v)) {
                reference(f, v, at);
                return;
            }
            for (auto& [k, e] : v.map) {
                // Lives on the stack and links to the caller's step, which outlives the recursive
                // call. For the second element of a field "targets" the chain yields "targets[1]",
                // and no text is built unless something is refused.
                Step s{at, &k, 0};
                references(f, e, &s);
            }
        } else if (v.type == Value::Type::List) {
            for (size_t i = 0; i < v.list.size(); ++i) {
                Step s{at, nullptr, i};
                references(f, v.list[i], &s);
            }
        }
    }

    void reference(Doc::Field& f, Value& v, const Step* at) {
        auto place = [&] { return path_of(d_.place(f), at); };
        int32_t index = 0;
        if (Value* ix = member(v, "index")) {
            if (!whole_in(*ix, 0, 1000000)) throw Refusal{join(place(), "index"), "expected a whole number from 0"};
            index = static_cast<int32_t>(ix->number);
        }
        Value& r = *member(v, "ref");
        // A null reference becomes an object value without a RefNode, so fill leaves it null. An
        // index beside it is still checked, then dropped.
        if (r.type == Value::Type::Null) {
            v = Value::of_object(nullptr);
            return;
        }
        if (r.type != Value::Type::String) throw Refusal{join(place(), "ref"), "expected an object id"};
        auto it = ids_.find(r.text);
        if (it == ids_.end()) throw Refusal{place(), "no object with id \"" + r.text + "\""};
        // A field's references are all gathered before the next field's, so a start and a count
        // describe them.
        if (f.refs == 0) f.first_ref = d_.refs.size();
        ++f.refs;
        d_.refs.push_back({&v, it->second});
        // Has to come last: it replaces the map that r and the index value live in. The target and
        // index were copied out before this.
        v = Value::of_object(nullptr, index);
    }

    // Every field on the stand-in of its object's kind, every reference to the stand-in of the
    // kind of object it names.
    void try_fields() {
        // Destroyed when the check ends, after which reference nodes may still hold pointers to
        // its objects. They must be filled with new targets before being read, as the build does.
        World scratch;
        std::map<std::vector<const ClassInfo*>, GameObject*> kinds;
        std::vector<GameObject*> stand_in(d_.objects.size());
        std::vector<Component*> parts(d_.parts.size());
        for (size_t i = 0; i < d_.objects.size(); ++i) {
            const Doc::Object& o = d_.objects[i];
            std::vector<const ClassInfo*> classes;
            for (size_t p = o.first_component; p < o.first_component + o.components; ++p) classes.push_back(d_.parts[p].info);
            GameObject*& g = kinds[classes];
            if (!g) {
                g = &scratch.create_object("stand-in");
                for (const ClassInfo* c : classes) g->attach(c->make());
            }
            stand_in[i] = g;
            // Slot 0 of the object's component list is not one from the plan, hence the + 1: the
            // plan's component 0 is in slot 1.
            for (size_t p = 0; p < o.components; ++p) parts[o.first_component + p] = g->components()[p + 1].get();
        }
        std::map<std::tuple<const FieldInfo*, GameObject*, int32_t>, std::string> tried;
        for (Doc::Field& f : d_.fields) {
            references(f, *f.value, nullptr);
            std::string err;
            // True only when the whole value is one non-null reference. Null references have no
            // RefNode, and references inside lists or maps go through the full try below.
            if (f.value->type == Value::Type::Object && f.refs == 1) {
                // What a lone reference meets depends only on the field and on the kind and the
                // index of what it names: each such case is tried once.
                auto key = std::make_tuple(f.info, stand_in[d_.refs[f.first_ref].object], f.value->index);
                auto it = tried.find(key);
                if (it == tried.end()) it = tried.emplace(key, d_.fill(f, stand_in, parts)).first;
                err = it->second;
            } else {
                err = d_.fill(f, stand_in, parts);
            }
            if (err.empty()) continue;
            std::string place = d_.place(f);
            // Element errors of lists come back as "[2]: ..."; keep them on the place.
            if (err.front() == '[') {
                // For "[2]: expected a number" the split puts "[2]" on the end of the place and
                // leaves "expected a number" as the reason.
                auto colon = err.find("]: ");
                if (colon != std::string::npos) throw Refusal{place + err.substr(0, colon + 1), err.substr(colon + 3)};
            }
            throw Refusal{place, err};
        }
    }

    // The registry's lookups, kept for the classes and fields this file names again and again.
    const ClassInfo* class_named(const std::string& name) {
        // The entry is made with nullptr first, so a name that is not found is remembered as well.
        // The key is a view of the document's text, not a copy.
        auto [it, fresh] = classes_.try_emplace(name, nullptr);
        if (fresh) it->second = Registry::global().find(name);
        return it->second;
    }
    const FieldInfo* field_named(const ClassInfo* info, const std::string& name) {
        auto [it, fresh] = fields_.try_emplace({info, name}, nullptr);
        if (fresh) it->second = info->field(name);
        return it->second;
    }
    struct FieldKey {
        const ClassInfo* info;
        std::string_view name;
        bool operator==(const FieldKey&) const = default;
    };
    struct FieldHash {
        size_t operator()(const FieldKey& k) const {
            return std::hash<std::string_view>()(k.name) ^ (std::hash<const void*>()(k.info) << 1);
        }
    };

    Doc& d_;
    // From id to index in Doc::objects. The views point at id strings in the document, which the
    // replacement of references does not touch.
    std::unordered_map<std::string_view, size_t> ids_;
    std::unordered_map<std::string_view, const ClassInfo*> classes_;
    std::unordered_map<FieldKey, const FieldInfo*, FieldHash> fields_;
};

}  // namespace

// Defined here, where Doc is a complete type, because destroying the owned plan requires its
// definition.
SceneFile::SceneFile() = default;
SceneFile::~SceneFile() = default;

const std::string& SceneFile::name() const { return name_; }
const std::string& SceneFile::file_name() const { return file_name_; }

namespace {

// Replaces the pieces a document places by their objects (see pieces.h); false with the
// refusal in `error`. Documents without pieces are left as they are.
bool expand(Value& doc, const PieceReader& pieces, PiecePlaces& places, std::string& error, const std::string& alone) {
    // A piece checked on its own is fetched by name through the reader, and doc receives the scene
    // made from it.
    if (!alone.empty()) return expand_piece_alone(alone, pieces, doc, places, error);
    if (!uses_pieces(doc)) return true;
    // Used when the caller gave no reader. A document without pieces has already returned, so only
    // one that places a piece meets this refusal.
    PieceReader none = [](const std::string&, std::string&, std::string& why) {
        why = "this scene is not read from a folder beside content/pieces";
        return false;
    };
    return expand_pieces(doc, pieces ? pieces : none, places, error);
}

}  // namespace

std::unique_ptr<SceneFile> SceneFile::parse(const std::string& file_name, std::string_view text, std::string& error,
                                            const PieceReader& pieces) {
    return load(file_name, text, error, pieces, "");
}

// Gives either a fully checked file or nullptr with the reason in error, prefixed by the file
// name. A non-empty alone names the piece to be checked by itself.
std::unique_ptr<SceneFile> SceneFile::load(const std::string& file_name, std::string_view text, std::string& error,
                                           const PieceReader& pieces, const std::string& alone) {
    std::unique_ptr<SceneFile> f(new SceneFile());
    f->file_name_ = file_name;
    f->name_ = std::filesystem::path(file_name).stem().string();
    f->doc_ = std::make_unique<Doc>();
    std::string syntax;
    auto doc = parse_json(text, syntax);
    if (!doc) {
        error = printable(file_name + ": " + syntax);
        return nullptr;
    }
    f->doc_->doc = std::move(*doc);
    PiecePlaces places;
    std::string refused;
    if (!expand(f->doc_->doc, pieces, places, refused, alone)) {
        error = printable(file_name + ": " + refused);
        return nullptr;
    }
    // Everything is checked here, field values included, so that a refused file changes
    // nothing in any world and the build that follows cannot fail.
    try {
        Checker(*f->doc_).run();
    } catch (const Refusal& r) {
        // Checker names places in the expanded document, so they are translated back to where the
        // file or a piece wrote them. A fault of the document as a whole has an empty place and
        // leaves out that part of the message.
        std::string place = places.place_of(r.place);
        error = printable(file_name + ": " + (place.empty() ? "" : place + ": ") + r.what);
        return nullptr;
    }
    return f;
}

std::unique_ptr<SceneFile> SceneFile::read(const std::string& path, std::string& error) {
    std::string file_name = std::filesystem::path(path).filename().string();
    std::string text, why;
    if (!read_file(path, text, why)) {
        error = printable(file_name + ": " + why);
        return nullptr;
    }
    // content/scenes/x.json places pieces from content/pieces/; a file in content/pieces/ is a piece.
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // For "content/scenes/a.json" this gives "content/pieces"; for a bare "a.json" it gives
    // "pieces", relative to the working directory.
    std::filesystem::path pieces_folder = folder.filename() == "pieces" ? folder : folder.parent_path() / "pieces";
    std::string alone = folder.filename() == "pieces" ? std::filesystem::path(path).stem().string() : "";
    return load(file_name, text, error, piece_folder(pieces_folder.empty() ? "pieces" : pieces_folder.string()), alone);
}

// Works in passes: objects, then parents, then components, then field values. Each pass relies on
// the one before being complete, since a parent or a reference may name an object listed later.
void SceneFile::build(World& world) const {
    Doc& d = *doc_;
    std::vector<GameObject*> made(d.objects.size());
    static const std::string kUnnamed = "GameObject", kUntagged = "Untagged";
    for (size_t i = 0; i < d.objects.size(); ++i) {
        const Doc::Object& o = d.objects[i];
        // An explicit name wins, even an empty one; then a non-empty id, then the default.
        const std::string& name = o.name ? *o.name : o.id && !o.id->empty() ? *o.id : kUnnamed;
        GameObject& g = world.create_object(name, nullptr, o.is_template);
        made[i] = &g;
        g.set_tag(o.tag ? *o.tag : kUntagged);
        if (o.layer >= 0) g.set_layer(o.layer);
        if (o.active >= 0) g.set_active(o.active == 1);
        if (o.has_position) g.transform().set_local_position(o.position);
        if (o.has_rotation) g.transform().set_local_rotation(o.rotation);
        if (o.has_scale) g.transform().set_local_scale(o.scale);
    }
    for (size_t i = 0; i < d.objects.size(); ++i)
        if (d.objects[i].parent != Doc::kNone) made[i]->set_parent(made[d.objects[i].parent]);
    std::vector<Component*> parts(d.parts.size());
    for (size_t p = 0; p < d.parts.size(); ++p) {
        // Filled in plan order, so that the part index stored in a field finds its component. The
        // enabled state is set before any field value is.
        parts[p] = &made[d.parts[p].object]->attach(d.parts[p].info->make());
        if (d.parts[p].enabled >= 0) parts[p]->set_enabled(d.parts[p].enabled == 1);
    }
    // The check tried every value on objects of the same kinds, so this cannot refuse.
    for (const Doc::Field& f : d.fields)
        if (std::string err = d.fill(f, made, parts); !err.empty())
            throw std::logic_error(file_name_ + ": " + d.place(f) + ": " + err);
}

}  // namespace engine
