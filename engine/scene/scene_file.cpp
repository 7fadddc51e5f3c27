#include "engine/scene/scene_file.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/scene/files.h"
#include "engine/scene/json_detail.h"

namespace engine {

using Json = nlohmann::ordered_json;

struct SceneFile::Doc {
    Json json;
};

namespace {

// The first fault found ends the build; it carries the place in the file.
struct Refusal {
    std::string place;
    std::string what;
};

const char* json_kind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "a value";
    }
}

std::string index_place(const std::string& list, size_t i) { return list + "[" + std::to_string(i) + "]"; }

std::string join(const std::string& place, const std::string& key) { return place.empty() ? key : place + "." + key; }

const Json* member(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

std::string want_string(const Json& obj, const char* key, const std::string& place, std::string fallback) {
    const Json* j = member(obj, key);
    if (!j) return fallback;
    if (!j->is_string()) throw Refusal{join(place, key), std::string("expected a string, found ") + json_kind(*j)};
    return j->get<std::string>();
}

float want_float(const Json& j, const std::string& place) {
    if (!j.is_number()) throw Refusal{place, "expected a number"};
    double d = j.get<double>();
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) throw Refusal{place, "number out of range"};
    return static_cast<float>(d);
}

// 2 or 3 numbers ([x, y] takes z = `z`).
Vec3 want_vec3(const Json& j, const std::string& place, float z) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3)
        throw Refusal{place, "expected a list of 2 or 3 numbers"};
    float f[3] = {0, 0, z};
    for (size_t i = 0; i < j.size(); ++i) f[i] = want_float(j[i], index_place(place, i));
    return {f[0], f[1], f[2]};
}

struct Entry {
    const Json* json;
    std::string place;  // "objects[3]"
    bool is_template;
    GameObject* object = nullptr;
};

class Builder {
public:
    Builder(const Json& doc, World& world) : doc_(doc), world_(world) {}

    void run() {
        if (!doc_.is_object()) throw Refusal{"", std::string("expected an object holding \"objects\", found ") + json_kind(doc_)};
        for (auto& [k, _] : doc_.items())
            if (k != "objects" && k != "templates") throw Refusal{k, "unknown key (a scene has \"objects\" and \"templates\")"};
        collect("objects", false);
        collect("templates", true);
        for (Entry& e : entries_) create(e);
        for (Entry& e : entries_) attach_parent(e);
        for (Entry& e : entries_) add_components(e);
        for (auto& pf : pending_fields_) fill_field(pf);
    }

private:
    struct PendingField {
        Component* component;
        const ClassInfo* info;
        const FieldInfo* field;
        const Json* json;
        std::string place;
    };

    void collect(const char* list, bool is_template) {
        const Json* arr = member(doc_, list);
        if (!arr) return;
        if (!arr->is_array()) throw Refusal{list, std::string("expected a list, found ") + json_kind(*arr)};
        for (size_t i = 0; i < arr->size(); ++i) {
            const Json& o = (*arr)[i];
            std::string place = index_place(list, i);
            if (!o.is_object()) throw Refusal{place, std::string("expected an object, found ") + json_kind(o)};
            static const std::set<std::string> keys = {"id", "name", "tag", "layer", "active", "parent", "transform", "components"};
            for (auto& [k, _] : o.items())
                if (!keys.count(k)) throw Refusal{join(place, k), "unknown key of a scene object"};
            Entry e{&o, place, is_template};
            if (const Json* id = member(o, "id")) {
                if (!id->is_string()) throw Refusal{join(place, "id"), std::string("expected a string, found ") + json_kind(*id)};
                std::string s = id->get<std::string>();
                if (ids_.count(s)) throw Refusal{join(place, "id"), "id \"" + s + "\" is used twice"};
                ids_[s] = entries_.size();
            }
            entries_.push_back(std::move(e));
        }
    }

    void create(Entry& e) {
        const Json& o = *e.json;
        std::string id = want_string(o, "id", e.place, "");
        std::string name = want_string(o, "name", e.place, id.empty() ? "GameObject" : id);
        GameObject& g = world_.create_object(name, nullptr, e.is_template);
        e.object = &g;
        g.set_tag(want_string(o, "tag", e.place, "Untagged"));
        if (const Json* layer = member(o, "layer")) {
            if (!layer->is_number_integer() || layer->get<int64_t>() < 0 || layer->get<int64_t>() > 31)
                throw Refusal{join(e.place, "layer"), "expected a whole number from 0 to 31"};
            g.set_layer(static_cast<int>(layer->get<int64_t>()));
        }
        if (const Json* active = member(o, "active")) {
            if (!active->is_boolean()) throw Refusal{join(e.place, "active"), "expected true or false"};
            g.set_active(active->get<bool>());
        }
        if (const Json* t = member(o, "transform")) {
            std::string tp = join(e.place, "transform");
            if (!t->is_object()) throw Refusal{tp, std::string("expected an object, found ") + json_kind(*t)};
            for (auto& [k, v] : t->items()) {
                std::string kp = join(tp, k);
                if (k == "position") {
                    g.transform().set_local_position(want_vec3(v, kp, 0));
                } else if (k == "scale") {
                    g.transform().set_local_scale(want_vec3(v, kp, 1));
                } else if (k == "rotation") {
                    if (v.is_number()) g.transform().set_local_rotation(Quat::from_z_deg(want_float(v, kp)));
                    else if (v.is_array() && v.size() == 3) {
                        Vec3 r = want_vec3(v, kp, 0);
                        g.transform().set_local_rotation(Quat::from_euler_deg(r.x, r.y, r.z));
                    } else {
                        throw Refusal{kp, "expected degrees about z, or a list of 3 numbers"};
                    }
                } else {
                    throw Refusal{kp, "unknown key of a transform (position, rotation, scale)"};
                }
            }
        }
    }

    void attach_parent(Entry& e) {
        const Json* p = member(*e.json, "parent");
        if (!p || p->is_null()) return;
        std::string place = join(e.place, "parent");
        if (!p->is_string()) throw Refusal{place, std::string("expected an object id, found ") + json_kind(*p)};
        auto it = ids_.find(p->get<std::string>());
        if (it == ids_.end()) throw Refusal{place, "no object with id \"" + p->get<std::string>() + "\""};
        Entry& parent = entries_[it->second];
        if (parent.is_template != e.is_template)
            throw Refusal{place, e.is_template ? "a template's parent must be a template" : "an object's parent cannot be a template"};
        for (GameObject* up = parent.object; up; up = up->parent())
            if (up == e.object) throw Refusal{place, "the parents form a loop"};
        if (parent.object == e.object) throw Refusal{place, "an object cannot be its own parent"};
        e.object->set_parent(parent.object);
    }

    void add_components(Entry& e) {
        const Json* list = member(*e.json, "components");
        if (!list) return;
        std::string lp = join(e.place, "components");
        if (!list->is_array()) throw Refusal{lp, std::string("expected a list, found ") + json_kind(*list)};
        for (size_t i = 0; i < list->size(); ++i) {
            const Json& c = (*list)[i];
            std::string cp = index_place(lp, i);
            if (!c.is_object()) throw Refusal{cp, std::string("expected an object, found ") + json_kind(c)};
            const Json* type = member(c, "type");
            if (!type) throw Refusal{cp, "a component needs a \"type\""};
            if (!type->is_string()) throw Refusal{join(cp, "type"), "expected a class name"};
            std::string tname = type->get<std::string>();
            const ClassInfo* info = Registry::global().find(tname);
            if (!info) throw Refusal{join(cp, "type"), "unknown class \"" + tname + "\""};
            if (!info->make) throw Refusal{join(cp, "type"), "class \"" + tname + "\" cannot be placed by a scene"};
            Component& comp = e.object->attach(info->make());
            std::set<std::string> given;
            auto add_field = [&](const std::string& k, const Json& v, const std::string& place) {
                const FieldInfo* f = info->field(k);
                if (!f) throw Refusal{place, "unknown field of " + tname};
                if (!given.insert(k).second) throw Refusal{place, "field \"" + k + "\" given twice"};
                pending_fields_.push_back({&comp, info, f, &v, place});
            };
            for (auto& [k, v] : c.items()) {
                if (k == "type") continue;
                if (k == "enabled") {
                    if (!v.is_boolean()) throw Refusal{join(cp, k), "expected true or false"};
                    comp.set_enabled(v.get<bool>());
                    continue;
                }
                if (k == "fields") {
                    // The dump's shape, and the way to give a field whose name is a key of
                    // its own here (a field named "type").
                    std::string fp = join(cp, k);
                    if (!v.is_object()) throw Refusal{fp, std::string("expected an object, found ") + json_kind(v)};
                    for (auto& [fk, fv] : v.items()) add_field(fk, fv, join(fp, fk));
                    continue;
                }
                add_field(k, v, join(cp, k));
            }
        }
    }

    Value to_value(const Json& j, const std::string& place) {
        if (j.is_object()) {
            if (j.contains("ref") && (j.size() == 1 || (j.size() == 2 && j.contains("index")))) {
                const Json& r = j["ref"];
                int32_t index = 0;
                if (const Json* ix = member(j, "index")) {
                    if (!ix->is_number_integer() || ix->get<int64_t>() < 0 || ix->get<int64_t>() > 1000000)
                        throw Refusal{join(place, "index"), "expected a whole number from 0"};
                    index = static_cast<int32_t>(ix->get<int64_t>());
                }
                if (r.is_null()) return Value::of_object(nullptr);
                if (!r.is_string()) throw Refusal{join(place, "ref"), "expected an object id"};
                auto it = ids_.find(r.get<std::string>());
                if (it == ids_.end()) throw Refusal{place, "no object with id \"" + r.get<std::string>() + "\""};
                return Value::of_object(entries_[it->second].object, index);
            }
            std::vector<std::pair<std::string, Value>> m;
            for (auto& [k, v] : j.items()) m.emplace_back(k, to_value(v, join(place, k)));
            return Value::of_map(std::move(m));
        }
        if (j.is_array()) {
            std::vector<Value> l;
            for (size_t i = 0; i < j.size(); ++i) l.push_back(to_value(j[i], index_place(place, i)));
            return Value::of_list(std::move(l));
        }
        return detail::plain_value(j);
    }

    void fill_field(const PendingField& pf) {
        Value v = to_value(*pf.json, pf.place);
        std::string err = pf.field->set(*pf.component, v);
        if (err.empty()) return;
        // Element errors of lists come back as "[2]: ..."; keep them on the place.
        if (err.front() == '[') {
            auto colon = err.find("]: ");
            if (colon != std::string::npos) throw Refusal{pf.place + err.substr(0, colon + 1), err.substr(colon + 3)};
        }
        throw Refusal{pf.place, err};
    }

    const Json& doc_;
    World& world_;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t> ids_;
    std::vector<PendingField> pending_fields_;
};

}  // namespace

SceneFile::SceneFile() = default;
SceneFile::~SceneFile() = default;

const std::string& SceneFile::name() const { return name_; }
const std::string& SceneFile::file_name() const { return file_name_; }

namespace {

// Replaces the pieces a document places by their objects (see pieces.h); false with the
// refusal in `error`. Documents without pieces are left as they are.
bool expand(Json& json, const std::string& file_name, const PieceReader& pieces, PiecePlaces& places, std::string& error,
            const std::string& alone) {
    Value doc;
    if (!alone.empty()) {
        if (!expand_piece_alone(alone, pieces, doc, places, error)) return false;
    } else {
        bool placed = false;
        if (json.is_object())
            for (const char* list : {"objects", "templates"})
                if (auto it = json.find(list); it != json.end() && it->is_array())
                    for (const Json& o : *it) placed = placed || (o.is_object() && o.contains("piece"));
        if (!placed) return true;
        doc = detail::plain_value(json);
        PieceReader none = [](const std::string&, std::string&, std::string& why) {
            why = "this scene is not read from a folder beside content/pieces";
            return false;
        };
        if (!expand_pieces(doc, pieces ? pieces : none, places, error)) return false;
    }
    (void)file_name;
    json = detail::to_json_tree(doc);
    return true;
}

}  // namespace

std::unique_ptr<SceneFile> SceneFile::parse(const std::string& file_name, std::string_view text, std::string& error,
                                            const PieceReader& pieces) {
    return load(file_name, text, error, pieces, "");
}

std::unique_ptr<SceneFile> SceneFile::load(const std::string& file_name, std::string_view text, std::string& error,
                                           const PieceReader& pieces, const std::string& alone) {
    std::unique_ptr<SceneFile> f(new SceneFile());
    f->file_name_ = file_name;
    f->name_ = std::filesystem::path(file_name).stem().string();
    f->doc_ = std::make_unique<Doc>();
    std::string syntax;
    auto doc = detail::parse_document(text, syntax);
    if (!doc) {
        error = printable(file_name + ": " + syntax);
        return nullptr;
    }
    f->doc_->json = std::move(*doc);
    PiecePlaces places;
    std::string refused;
    if (!expand(f->doc_->json, file_name, pieces, places, refused, alone)) {
        error = printable(file_name + ": " + refused);
        return nullptr;
    }
    // A trial build into a world of its own checks everything, field values included,
    // before any live world sees the scene.
    try {
        World scratch;
        Builder(f->doc_->json, scratch).run();
    } catch (const Refusal& r) {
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
    std::filesystem::path pieces_folder = folder.filename() == "pieces" ? folder : folder.parent_path() / "pieces";
    std::string alone = folder.filename() == "pieces" ? std::filesystem::path(path).stem().string() : "";
    return load(file_name, text, error, piece_folder(pieces_folder.empty() ? "pieces" : pieces_folder.string()), alone);
}

void SceneFile::build(World& world) const {
    // parse() made the same build once already, so it cannot refuse now.
    try {
        Builder(doc_->json, world).run();
    } catch (const Refusal& r) {
        throw std::logic_error(file_name_ + ": " + r.place + ": " + r.what);
    }
}

}  // namespace engine
