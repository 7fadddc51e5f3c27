/*
 * Expands piece instances in a scene document: an object with a "piece" key is replaced by the
 * objects of the file it names, so that what is left is plain objects and templates.
 * Expander::level walks one document's lists and hands each instance to instance(), which loads
 * the piece, fills its settings, calls level() on a copy one depth further down, then renames ids
 * and references into the scope of the instance and applies its own keys and overrides. Errors
 * travel as a thrown Refusal, whose place gains a prefix at each level, until expand_pieces or
 * expand_piece_alone turns it into text. Next to the objects runs a PiecePlaces record of where
 * each object and member was written; place_of uses it to turn a place in the expanded document
 * back into one in the source files.
 */
#include "engine/scene/pieces.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "engine/scene/files.h"
#include "engine/scene/json.h"
#include "engine/scene/places.h"

namespace engine {

namespace {

// Refusal, kind, join, index_place, member, is_ref, Step and path_of.
using namespace detail;

// Expects a Map. An existing member keeps its position and no second one with the same key is
// added; a new key goes at the end, which may move the members, so pointers into m.map must be
// fetched again afterwards.
void set_member(Value& m, const std::string& key, Value v) {
    if (Value* old = member(m, key)) *old = std::move(v);
    else m.map.emplace_back(key, std::move(v));
}

// One object of an expanded list, with where it came from.
struct Flat {
    Value v;
    // Set by the list the object was written in, and also when the instance that placed it stands
    // in "templates".
    bool is_template;
    // Relative to the document being expanded; each enclosing instance puts its own prefix in
    // front on the way out.
    PiecePlaces::Entry places;
    bool auto_named = false;  // its name was made from its id, not written in a file
    // Members filled by the settings of the instance that placed the object, with the places of
    // those settings (already in the instance's scope, so they are not prefixed with the piece).
    std::vector<std::pair<std::string, std::string>> settings_by;
};

// Members of a piece's own objects that an instance's settings filled, by the object's place
// in the piece ("objects[3]"): the member ("components[2].bindings[0].argument") and the place
// of the setting that gave it.
using SettingPlaces = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;

// A pending check that an instance's binding names something of its scope.
struct Bind {
    // An id in the scope of the document that holds the instance, not of the piece.
    std::string target;
    std::string place;
};

// Holds the state of one expansion: the loaded pieces and the chain of pieces being expanded. A
// refusal ends the expansion and leaves the chain as it was, so a new Expander is made for each
// document.
class Expander {
public:
    explicit Expander(const PieceReader& read) : read_(read) {}

    // Expands the lists of a scene or piece document. `outside` are the names the document
    // may refer to beyond its own ids (a piece's outside names). The objects that are not
    // instances move out of `doc` (the scene's own, or an instance's copy of its piece).
    std::vector<Flat> level(Value& doc, const std::set<std::string>& outside, int depth,
                            const SettingPlaces& filled = {}) {
        // Objects come out in list order with "objects" before "templates", so the first object of
        // a piece is also the first of its expansion; instance() relies on that to find the root.
        std::vector<Flat> out;
        std::vector<Bind> binds;
        for (const char* list : {"objects", "templates"}) {
            Value* arr = member(doc, list);
            if (!arr || arr->type != Value::Type::List) continue;  // the loader says what is wrong
            bool is_template = std::string(list) == "templates";
            for (size_t i = 0; i < arr->list.size(); ++i) {
                Value& o = arr->list[i];
                std::string place = index_place(list, i);
                if (o.type == Value::Type::Map && o.member("piece")) {
                    // The instance appends its objects to `out` and its bindings to `binds`; both
                    // are in the scope of this document.
                    instance(o, place, is_template, depth, out, binds);
                } else {
                    Flat flat{std::move(o), is_template, {place, {}}};
                    // `filled` is keyed by the place in the piece's lists, which is this same
                    // place string. Instances have no entry there, since their members are used up
                    // by instance().
                    if (auto f = filled.find(place); f != filled.end()) flat.settings_by = f->second;
                    out.push_back(std::move(flat));
                }
                // Tested after each entry and at each level, so a piece that multiplies its
                // objects through nested pieces is stopped inside the level where it passes the
                // limit. Exactly kMaxPieceObjects is still accepted.
                if (out.size() > kMaxPieceObjects)
                    throw Refusal{place, "the pieces expand to more than " + std::to_string(kMaxPieceObjects) + " objects"};
            }
        }
        // Bindings may name objects placed later in the list, so they are checked at the end.
        if (binds.empty()) return out;
        // The views point into `outside` and the texts in `out`, so neither may change while this
        // set is in use. Ids from expanded instances count too: a binding may name "lamp/bulb"
        // when "lamp" is an instance with an object "bulb".
        std::unordered_set<std::string_view> ids(outside.begin(), outside.end());
        for (const Flat& f : out)
            if (const Value* id = f.v.member("id"); id && id->type == Value::Type::String) ids.insert(id->text);
        for (const Bind& b : binds)
            if (!ids.count(b.target)) throw Refusal{b.place, "no object with id \"" + b.target + "\""};
        return out;
    }

private:
    struct Piece {
        // The file as parsed. It stays whole in the cache: an instance expands a copy, because
        // level() moves objects out of what it is given.
        Value doc;
        std::set<std::string> outside;
        std::map<std::string, Value> settings;  // name -> the value an instance gets by default
    };

    // Reads and checks a piece on its first use; later instances share the result. The shape of
    // the lists, outside names and settings is checked here, so instance() can use them without
    // looking again. The reference stays valid while nested pieces are loaded, since inserting in
    // a std::map does not move its elements.
    const Piece& load(const std::string& name, const std::string& place) {
        if (auto it = cache_.find(name); it != cache_.end()) return it->second;
        std::string text, why;
        if (!read_(name, text, why)) throw Refusal{place, "piece \"" + name + "\": " + why};
        std::string prefix = place + ": piece " + name + ".json";
        auto doc = parse_json(text, why);
        if (!doc) throw Refusal{prefix, why};
        if (doc->type != Value::Type::Map)
            throw Refusal{prefix, std::string("expected an object holding \"objects\", found ") + kind(*doc)};
        Piece p;
        for (auto& [k, v] : doc->map) {
            std::string kp = prefix + ": " + k;
            if (k == "objects" || k == "templates") {
                if (v.type != Value::Type::List) throw Refusal{kp, std::string("expected a list, found ") + kind(v)};
            } else if (k == "outside") {
                if (v.type != Value::Type::List) throw Refusal{kp, "expected a list of names"};
                for (size_t i = 0; i < v.list.size(); ++i) {
                    const Value& n = v.list[i];
                    if (n.type != Value::Type::String || n.text.empty())
                        throw Refusal{index_place(kp, i), "expected a name"};
                    p.outside.insert(n.text);
                }
            } else if (k == "settings") {
                if (v.type != Value::Type::Map) throw Refusal{kp, std::string("expected an object, found ") + kind(v)};
                for (auto& [name, value] : v.map) {
                    if (!is_piece_name(name)) throw Refusal{join(kp, name), "expected a plain name (letters, digits, '-' and '_')"};
                    p.settings[name] = value;
                }
            } else {
                throw Refusal{kp, "unknown key (a piece has \"objects\", \"templates\", \"outside\" and \"settings\")"};
            }
        }
        // The first object stands for the instance: it takes the instance's id and keys, so an
        // empty or missing list, or a first entry that is no object, leaves nothing to place. If
        // "objects" is there, the loop above has made sure that it is a list.
        const Value* objs = doc->member("objects");
        if (!objs || objs->list.empty() || objs->list[0].type != Value::Type::Map)
            throw Refusal{prefix, "a piece needs its root object first in \"objects\""};
        p.doc = std::move(*doc);
        return cache_.emplace(name, std::move(p)).first->second;
    }

    // Replaces one instance by the objects of its piece, in this order: check the keys, load, bind
    // outside names, choose settings, expand the copy, rename ids and references, then apply the
    // instance's keys and overrides. The renaming has to come before the last step, because names
    // in the instance's own keys and overrides belong to the scope around it and not to the piece.
    void instance(const Value& inst, const std::string& place, bool is_template, int depth, std::vector<Flat>& out,
                  std::vector<Bind>& binds) {
        static const std::set<std::string> keys = {"id",    "name", "tag",       "layer",  "active",   "transform",
                                                   "piece", "bind", "overrides", "parent", "settings"};
        for (auto& [k, _] : inst.map)
            if (!keys.count(k)) throw Refusal{join(place, k), "unknown key of a piece instance"};
        const Value& pv = *inst.member("piece");
        if (pv.type != Value::Type::String) throw Refusal{join(place, "piece"), "expected a piece name"};
        const std::string& name = pv.text;
        if (!is_piece_name(name))
            throw Refusal{join(place, "piece"), "\"" + name + "\" is not a piece name (letters, digits, '-' and '_')"};
        const Value* idv = inst.member("id");
        if (!idv || idv->type != Value::Type::String || idv->text.empty())
            throw Refusal{join(place, "id"), "a piece instance needs an id"};
        const std::string& id = idv->text;
        // Expanded ids are built as "<instance>/<id>", so a slash in a written id could collide
        // with one of those.
        if (id.find('/') != std::string::npos)
            throw Refusal{join(place, "id"), "'/' is kept for the ids inside pieces"};
        // A piece that reaches itself would expand without end. With "a" placing "b" and "b"
        // placing "a", stack_ holds a, b when "a" comes up again, and the message shows "a > b >
        // a".
        for (const std::string& open : stack_)
            if (open == name) {
                std::string chain;
                for (const std::string& s : stack_) chain += s + " > ";
                throw Refusal{join(place, "piece"), "piece \"" + name + "\" places itself (" + chain + name + ")"};
            }
        // Depth is 0 for instances in the outermost document and grows by one with each piece
        // entered, so kMaxPieceDepth bounds the recursion between level() and instance().
        if (depth >= kMaxPieceDepth)
            throw Refusal{join(place, "piece"), "pieces nest deeper than " + std::to_string(kMaxPieceDepth) + " levels"};

        const Piece& piece = load(name, join(place, "piece"));
        std::string through = place + ": piece " + name + ".json: ";

        // The bindings of the piece's outside names, in the scope of the instance.
        std::map<std::string, Value> bound;
        if (const Value* b = inst.member("bind")) {
            std::string bp = join(place, "bind");
            if (b->type != Value::Type::Map) throw Refusal{bp, std::string("expected an object, found ") + kind(*b)};
            for (auto& [k, v] : b->map) {
                std::string kp = join(bp, k);
                if (!piece.outside.count(k)) throw Refusal{kp, "piece \"" + name + "\" has no outside name \"" + k + "\""};
                // The target may be an object further down the list, so it is only noted here and
                // looked up at the end of the enclosing level(). Null is a deliberate "nothing":
                // references to that name become null.
                if (v.type == Value::Type::String) binds.push_back({v.text, kp});
                else if (v.type != Value::Type::Null) throw Refusal{kp, "expected an object id or null"};
                bound[k] = v;
            }
        }
        for (const std::string& n : piece.outside)
            if (!bound.count(n)) {
                // Each outside name must be bound, if only to null. The exception is a piece
                // opened on its own, which has no surroundings to bind to: its outside names
                // become null. Instances nested in it still have to bind theirs.
                if (!alone_ || depth > 0) throw Refusal{join(place, "bind"), "piece \"" + name + "\" needs \"" + n + "\" bound"};
                bound[n] = Value::null();
            }

        // The settings of this instance: the piece's defaults, with what the instance gives.
        std::map<std::string, std::pair<Value, std::string>> settings;
        // The second of the pair is the place that gave the value. Empty marks a default of the
        // piece, for which fill() records no place, so errors keep pointing at the piece's own
        // text.
        for (auto& [k, v] : piece.settings) settings[k] = {v, ""};
        if (const Value* s = inst.member("settings")) {
            std::string sp = join(place, "settings");
            if (s->type != Value::Type::Map) throw Refusal{sp, std::string("expected an object, found ") + kind(*s)};
            for (auto& [k, v] : s->map) {
                auto it = settings.find(k);
                if (it == settings.end()) throw Refusal{join(sp, k), "piece \"" + name + "\" has no setting \"" + k + "\""};
                // Only settings the piece declares can be given, so the keys of this map stay
                // those of piece.settings.
                it->second = {v, join(sp, k)};
            }
        }

        // Goes in front of places found inside the piece. A piece opened on its own gets none at
        // the top, so its places read as places of its own file.
        std::string prefix = alone_ && depth == 0 ? "" : through;
        stack_.push_back(name);
        std::vector<Flat> inner;
        try {
            Value doc = piece.doc;
            SettingPlaces filled;
            // Done before level(), which needs the values in place: a nested instance may take its
            // own settings or bindings from a setting of this piece.
            fill_settings(doc, settings, filled);
            inner = level(doc, piece.outside, depth + 1, filled);
        } catch (Refusal& r) {
            // A refusal passes through each enclosing instance, which puts its own step in front,
            // so the final place reads from the scene inwards, as in "objects[2]: piece a.json:
            // objects[1]: piece b.json: ...".
            r.place = prefix + r.place;
            throw;
        }
        stack_.pop_back();

        // Ids of the piece: its root becomes the instance, the rest "<instance>/<id>". A piece
        // whose root is itself an instance of another piece is that piece with more objects:
        // the other piece's "<root>/<id>" become "<instance>/<id>" too, and are overridden as "<id>".
        std::unordered_map<std::string, std::string> rename;
        // From the id that overrides use to the index in `inner`. It differs from the keys of
        // `rename` for objects of a variant's root piece, which drop the root's id in front.
        std::unordered_map<std::string, size_t> by_id;
        // Indexes of the objects that came from a variant's root piece, the root included; their
        // made-up names are made anew for this instance.
        std::set<size_t> from_root;
        std::string root_scope;
        if (const Value* rid = inner.empty() ? nullptr : inner[0].v.member("id"); rid && rid->type == Value::Type::String)
            root_scope = rid->text + "/";
        // Asks the cached document, because in the expanded copy the root's "piece" key is already
        // gone. Example: the piece's root is an instance "b" of a piece with an object "arm", and
        // the piece adds "hat". `inner` then has the ids "b", "b/arm" and "hat"; for an instance
        // "v1" they become "v1", "v1/arm" and "v1/hat", and overrides call them "b", "arm" and
        // "hat".
        const bool variant = !root_scope.empty() && piece.doc.member("objects")->list[0].member("piece");
        for (size_t i = 0; i < inner.size(); ++i) {
            const Value* lid = inner[i].v.member("id");
            if (!lid || lid->type != Value::Type::String) continue;
            // Ids from nested instances rightly hold a slash; their origin contains ": piece ".
            // Without that mark the object was written in this piece itself, where a slash is
            // refused.
            if (lid->text.find('/') != std::string::npos && !inner[i].places.origin.empty() &&
                inner[i].places.origin.find(": piece ") == std::string::npos)
                throw Refusal{alone_ && depth == 0 ? join(inner[i].places.origin, "id") : through + join(inner[i].places.origin, "id"),
                              "'/' is kept for the ids inside pieces"};
            // resolve() looks at the piece's own ids first, so an outside name with the same text
            // could never be reached.
            if (piece.outside.count(lid->text))
                throw Refusal{through + join(inner[i].places.origin, "id"), "\"" + lid->text + "\" is also an outside name"};
            if (rename.count(lid->text)) continue;  // the loader refuses the second one
            std::string local = lid->text;
            if (variant && i > 0 && local.compare(0, root_scope.size(), root_scope) == 0) local = local.substr(root_scope.size());
            rename[lid->text] = i == 0 ? id : id + "/" + local;
            by_id.emplace(local, i);
            if (variant && (i == 0 || local != lid->text)) from_root.insert(i);
        }
        for (size_t i = 0; i < inner.size(); ++i) {
            Flat& f = inner[i];
            // Order matters: origin and set_by are still relative to the piece and take the
            // prefix, while settings_by is already in the instance's scope and is added afterwards
            // without it.
            f.places.origin = prefix + f.places.origin;
            for (auto& [_, p] : f.places.set_by) p = prefix + p;
            for (auto& s : f.settings_by) f.places.set_by.push_back(std::move(s));
            f.settings_by.clear();
            if (f.v.type != Value::Type::Map) continue;
            Value& o = f.v;
            if (Value* lid = member(o, "id"); lid && lid->type == Value::Type::String) {
                // The object keeps the name it would have had in the piece; an object of a
                // variant's root piece is named after this instance, as if it were its own.
                std::string own = lid->text;
                // at() finds each string id, as the loop above entered them all. A duplicate gets
                // the same new id as the first, so it stays a duplicate for the loader to report.
                lid->text = i == 0 ? id : rename.at(own);
                // A name is made when the file gives none: "v1/arm" becomes "v1_arm". In a variant
                // an object may arrive already named "b_arm" after the inner instance; auto_named
                // shows that nobody wrote that name, so it is replaced.
                if (!o.member("name") || (f.auto_named && from_root.count(i))) {
                    std::string made = lid->text;
                    std::replace(made.begin(), made.end(), '/', '_');
                    set_member(o, "name", Value::of_string(made));
                    f.auto_named = true;
                }
            } else if (i == 0) {
                o.map.emplace_back("id", Value::of_string(id));
            }
            // May turn into null, when the parent is an outside name bound to null.
            if (Value* p = member(o, "parent"); p && p->type == Value::Type::String)
                *p = resolve(p->text, rename, bound, [&] { return join(f.places.origin, "parent"); }, true);
            if (Value* comps = member(o, "components")) {
                static const std::string kComponents = "components";
                // Steps are links on the stack that point back to the step before and at a key or
                // index. The path is spelled out only for a refusal, so the walk builds no
                // strings. A Step holds a pointer to its key, hence the static string.
                Step at{nullptr, &kComponents, 0};
                map_refs(*comps, rename, bound, f.places.origin, &at);
            }
            // Only ever switches the flag on: templates of a piece stay templates even when the
            // instance stands in "objects".
            if (is_template) f.is_template = true;
        }

        // The instance's own keys on the root.
        Flat& root = inner[0];
        // Values here are in the enclosing scope and come after the rename pass. If that scope is
        // itself a piece, a "parent" given here is renamed when the piece's own instance runs the
        // same pass over these objects.
        for (auto& [k, v] : inst.map) {
            if (k == "piece" || k == "bind" || k == "overrides") continue;
            if (k == "transform") {
                merge_transform(root.v, v, join(place, k));
                root.places.set_by.emplace_back("transform", join(place, k));
                continue;
            }
            if (k == "settings") continue;
            set_member(root.v, k, v);
            root.places.set_by.emplace_back(k, join(place, k));
            // The name is now a written one, so an enclosing variant must keep it.
            if (k == "name") root.auto_named = false;
        }

        // Runs last, so an override of the root wins over the instance's own key. References
        // inside overrides are, like the keys above, in the enclosing scope.
        if (const Value* ov = inst.member("overrides")) overrides(*ov, join(place, "overrides"), name, by_id, inner);

        for (Flat& f : inner) out.push_back(std::move(f));
    }

    // {"setting": "name"} anywhere in a piece's objects and templates (instances of other
    // pieces included) becomes the instance's value of that setting.
    static bool is_setting(const Value& v) {
        // Exactly one member: a map with "setting" and anything beside it is ordinary data.
        return v.type == Value::Type::Map && v.map.size() == 1 && v.map[0].first == "setting";
    }

    // Works on the instance's copy of the piece. For plain objects it notes in `filled` which
    // members were replaced; for nested instances it does not, since their keys are consumed by
    // instance() and are not members of an expanded object.
    static void fill_settings(Value& doc, const std::map<std::string, std::pair<Value, std::string>>& settings,
                              SettingPlaces& filled) {
        for (const char* list : {"objects", "templates"}) {
            Value* arr = member(doc, list);
            if (!arr || arr->type != Value::Type::List) continue;
            for (size_t i = 0; i < arr->list.size(); ++i) {
                Value& o = arr->list[i];
                if (o.type != Value::Type::Map) continue;
                auto place = [&] { return index_place(list, i); };
                std::vector<std::pair<std::string, std::string>> set_by;
                for (auto& [k, v] : o.map) {
                    Step at{nullptr, &k, 0};
                    fill(v, &at, place, settings, set_by);
                }
                if (!set_by.empty() && !o.member("piece")) filled[place()] = std::move(set_by);
            }
        }
    }

    template <class Place>
    static void fill(Value& v, const Step* at, const Place& object,
                     const std::map<std::string, std::pair<Value, std::string>>& settings,
                     std::vector<std::pair<std::string, std::string>>& set_by) {
        if (is_setting(v)) {
            const Value& n = v.map[0].second;
            std::string path = path_of("", at);
            if (n.type != Value::Type::String) throw Refusal{join(object(), path) + ".setting", "expected a setting name"};
            auto it = settings.find(n.text);
            if (it == settings.end())
                throw Refusal{join(object(), path), "no setting \"" + n.text + "\" (a piece declares its settings in \"settings\")"};
            // The value is put in as it is and not searched for further settings, so a setting
            // cannot expand into itself.
            v = it->second.first;
            if (!it->second.second.empty()) set_by.emplace_back(path, it->second.second);
            return;
        }
        if (v.type == Value::Type::List) {
            for (size_t i = 0; i < v.list.size(); ++i) {
                Step s{at, nullptr, i};
                fill(v.list[i], &s, object, settings, set_by);
            }
        } else if (v.type == Value::Type::Map) {
            for (auto& [k, e] : v.map) {
                Step s{at, &k, 0};
                fill(e, &s, object, settings, set_by);
            }
        }
    }

    static void merge_transform(Value& obj, const Value& t, const std::string& place) {
        Value* mine = member(obj, "transform");
        // Merges member by member, so an instance that gives only one part of the transform keeps
        // the piece's other parts. If either side is no object there is nothing to merge and the
        // new value replaces the old.
        if (t.type != Value::Type::Map || !mine || mine->type != Value::Type::Map) {
            set_member(obj, "transform", t);  // the loader checks the shape
            return;
        }
        (void)place;
        for (auto& [k, v] : t.map) set_member(*mine, k, v);
    }

    // Rewrites a piece's id to its instance's scope: its own ids renamed, outside names bound.
    template <class Place>
    static Value resolve(const std::string& s, const std::unordered_map<std::string, std::string>& rename,
                         const std::map<std::string, Value>& bound, const Place& place, bool parent) {
        if (auto it = rename.find(s); it != rename.end()) return Value::of_string(it->second);
        // Returns a Value and not a string because a binding can be null. The bound id already
        // belongs to the enclosing scope: for a piece placed as "a" that binds "x" to its own
        // "door", a reference to "x" inside becomes "door" at this level and "a/door" at the next.
        if (auto it = bound.find(s); it != bound.end()) return it->second;
        throw Refusal{place(), std::string("no object with id \"") + s + "\" in the piece" +
                                   (parent ? "" : " (an outside object needs a name in \"outside\")")};
    }

    static void map_refs(Value& v, const std::unordered_map<std::string, std::string>& rename,
                         const std::map<std::string, Value>& bound, const std::string& origin, const Step* at) {
        if (is_ref(v)) {
            Value& r = *member(v, "ref");
            // Only "ref" is rewritten; other members of the reference, such as an index, stay. The
            // walk stops here, so a name just resolved is not resolved a second time at this
            // level.
            if (r.type == Value::Type::String) r = resolve(r.text, rename, bound, [&] { return path_of(origin, at); }, false);
            return;
        }
        if (v.type == Value::Type::List) {
            for (size_t i = 0; i < v.list.size(); ++i) {
                Step s{at, nullptr, i};
                map_refs(v.list[i], rename, bound, origin, &s);
            }
        } else if (v.type == Value::Type::Map) {
            for (auto& [k, e] : v.map) {
                Step s{at, &k, 0};
                map_refs(e, rename, bound, origin, &s);
            }
        }
    }

    // Changes objects of the expanded piece by their id in the piece. Each change also records its
    // place in set_by, so that a later error about the member points at the override and not at
    // the piece.
    static void overrides(const Value& ov, const std::string& place, const std::string& name,
                          const std::unordered_map<std::string, size_t>& by_id, std::vector<Flat>& inner) {
        if (ov.type != Value::Type::Map) throw Refusal{place, std::string("expected an object, found ") + kind(ov)};
        for (auto& [lid, changes] : ov.map) {
            std::string op = join(place, lid);
            auto it = by_id.find(lid);
            if (it == by_id.end()) throw Refusal{op, "piece \"" + name + "\" has no object with id \"" + lid + "\""};
            if (changes.type != Value::Type::Map) throw Refusal{op, std::string("expected an object, found ") + kind(changes)};
            Flat& f = inner[it->second];
            for (auto& [k, v] : changes.map) {
                std::string kp = join(op, k);
                if (k == "name" || k == "tag" || k == "layer" || k == "active") {
                    set_member(f.v, k, v);
                    f.places.set_by.emplace_back(k, kp);
                    if (k == "name") f.auto_named = false;
                } else if (k == "transform") {
                    merge_transform(f.v, v, kp);
                    f.places.set_by.emplace_back("transform", kp);
                } else {
                    // Other keys are taken as component classes. "id" and "parent" have no case of
                    // their own here, so they too are looked up as a class.
                    component(f, k, v, kp, lid);
                }
            }
        }
    }

    // "Type" or "Type[N]": the N-th (from 0) component of that class on the object.
    static void component(Flat& f, const std::string& key, const Value& fields, const std::string& place,
                          const std::string& lid) {
        std::string type = key;
        size_t want = 0;
        // "Light[1]" has its bracket at 5 and is 8 long, so the type is "Light" and the digits are
        // the 8 - 5 - 2 = 1 character from 6. A plain "Light" means the first one. At most four
        // digits are accepted, which keeps stoul within range.
        if (auto open = key.find('['); open != std::string::npos && key.back() == ']') {
            type = key.substr(0, open);
            std::string digits = key.substr(open + 1, key.size() - open - 2);
            if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos)
                throw Refusal{place, "expected Class or Class[N]"};
            want = std::stoul(digits);
        }
        Value* comps = member(f.v, "components");
        size_t seen = 0;
        if (comps && comps->type == Value::Type::List)
            for (size_t i = 0; i < comps->list.size(); ++i) {
                Value& c = comps->list[i];
                const Value* t = c.member("type");
                if (!t || t->type != Value::Type::String || t->text != type) continue;
                // Counts components of the wanted class only. With Light, Sound, Light and the key
                // "Light[1]", the Light at 0 makes seen 1, Sound is passed over, and the Light at
                // 2 matches, giving the place "components[2]".
                if (seen++ != want) continue;
                if (fields.type != Value::Type::Map) throw Refusal{place, std::string("expected an object of fields, found ") + kind(fields)};
                std::string cp = index_place("components", i);
                for (auto& [fk, fv] : fields.map) {
                    std::string fp = join(place, fk);
                    // Directly in an override "type" would change the component's class, so a
                    // field of that name has to be given inside "fields".
                    if (fk == "type") throw Refusal{fp, "a field named \"type\" goes under \"fields\""};
                    if (fk == "fields") {
                        if (fv.type != Value::Type::Map) throw Refusal{fp, "expected an object of fields"};
                        for (auto& [nk, nv] : fv.map) set_field(c, nk, nv, cp, join(fp, nk), f, true);
                        continue;
                    }
                    set_field(c, fk, fv, cp, fp, f, false);
                }
                return;
            }
        throw Refusal{place, "object \"" + lid + "\" has no " + (want ? "component " + key : "component of class " + type)};
    }

    // Puts a field where the component gives it: under "fields" when it uses them (or must).
    static void set_field(Value& c, const std::string& k, const Value& v, const std::string& cp, const std::string& place,
                          Flat& f, bool under_fields) {
        Value* fields = member(c, "fields");
        // Nested when asked for, when "fields" already has the key, or when "fields" exists and
        // the component lacks the key beside it. "enabled" belongs to the component itself unless
        // "fields" already has one. So with {"type": "Light", "fields": {...}} a new "range" goes
        // to fields.range, while "enabled" stays at the top.
        bool nested = under_fields || (fields && fields->type == Value::Type::Map && fields->member(k)) ||
                      (fields && fields->type == Value::Type::Map && !c.member(k) && k != "enabled");
        if (nested) {
            if (!fields) {
                c.map.emplace_back("fields", Value::of_map({}));
                // Fetched again because appending may have moved the members.
                fields = member(c, "fields");
            }
            set_member(*fields, k, v);
            f.places.set_by.emplace_back(cp + ".fields." + k, place);
        } else {
            set_member(c, k, v);
            f.places.set_by.emplace_back(cp + "." + k, place);
        }
    }

public:
    // True when a piece is expanded as a document of its own. It has to be set before level() is
    // called, as it decides the prefixes and whether outside names may stay unbound.
    bool alone_ = false;

private:
    // Only a reference: the reader must outlive the Expander.
    const PieceReader& read_;
    std::map<std::string, Piece> cache_;
    // Names of the pieces being expanded now, outermost first.
    std::vector<std::string> stack_;
};

// Puts the flat list back into the document. Objects and their places are appended in step, so
// index N of a list and of its places belong together; this needs `places` to come in empty. Other
// keys keep their order and the two lists follow them.
void assemble(std::vector<Flat>& flat, Value& doc, PiecePlaces& places) {
    std::vector<Value> objects, templates;
    for (Flat& f : flat) {
        (f.is_template ? templates : objects).push_back(std::move(f.v));
        (f.is_template ? places.templates : places.objects).push_back(std::move(f.places));
    }
    std::vector<std::pair<std::string, Value>> m;
    for (auto& [k, v] : doc.map) {
        if (k == "objects" || k == "templates") continue;
        m.emplace_back(k, std::move(v));
    }
    m.emplace_back("objects", Value::of_list(std::move(objects)));
    // The loop moved values out of the document but left its keys, so the lookup still works: a
    // document that had a "templates" list keeps one even when it is empty.
    if (!templates.empty() || doc.member("templates")) m.emplace_back("templates", Value::of_list(std::move(templates)));
    doc = Value::of_map(std::move(m));
}

}  // namespace

// Also used for the names of settings. Without '.' and '/' a name adds no folder steps to the path
// built in piece_folder, and the ranges are plain ASCII, so the answer does not depend on the
// locale.
bool is_piece_name(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    return true;
}

PieceReader piece_folder(const std::string& folder) {
    // Captures the folder by value, so the reader may outlive the argument.
    return [folder](const std::string& name, std::string& text, std::string& error) {
        if (!is_piece_name(name)) {
            error = "not a piece name";
            return false;
        }
        return read_file(folder + "/" + name + ".json", text, error);
    };
}

// Text that does not lead to a known entry comes back unchanged: another list, a missing bracket,
// an index that is no number or is past the end.
std::string PiecePlaces::place_of(const std::string& expanded) const {
    for (auto [list, entries] : {std::pair{"objects[", &objects}, std::pair{"templates[", &templates}}) {
        std::string head = list;
        if (expanded.compare(0, head.size(), head) != 0) continue;
        auto close = expanded.find(']', head.size());
        if (close == std::string::npos) return expanded;
        size_t index = 0;
        try {
            index = std::stoul(expanded.substr(head.size(), close - head.size()));
        } catch (...) {
            return expanded;
        }
        if (index >= entries->size()) return expanded;
        const Entry& e = (*entries)[index];
        // For "objects[3].transform.position" the index is 3 and the rest is "transform.position",
        // in the form in which set_by keeps its keys.
        std::string rest = expanded.substr(close + 1);
        if (!rest.empty() && rest[0] == '.') rest = rest.substr(1);
        // The longest member the instance set that the place lies in.
        const std::pair<std::string, std::string>* best = nullptr;
        for (const auto& s : e.set_by) {
            const std::string& key = s.first;
            if (rest.compare(0, key.size(), key) != 0) continue;
            // A key must end where a member ends: "transform" covers "transform.position" but not
            // "transforms".
            if (rest.size() > key.size() && rest[key.size()] != '.' && rest[key.size()] != '[') continue;
            if (!best || key.size() > best->first.size()) best = &s;
        }
        if (best) {
            // What lies below the member is kept: with "transform" set at "objects[1].transform",
            // the place becomes "objects[1].transform.position".
            std::string tail = rest.substr(best->first.size());
            return best->second + tail;
        }
        return rest.empty() ? e.origin : e.origin + "." + rest;
    }
    return expanded;
}

// Looks only at the entries of the two lists; a "piece" key deeper inside an object does not make
// it an instance.
bool uses_pieces(const Value& doc) {
    for (const char* list : {"objects", "templates"}) {
        const Value* arr = doc.member(list);
        if (!arr || arr->type != Value::Type::List) continue;
        for (const Value& o : arr->list)
            if (o.type == Value::Type::Map && o.member("piece")) return true;
    }
    return false;
}

// On failure `places` is untouched, since assemble() comes last, but `doc` may already have lost
// objects to level() and should not be used further.
bool expand_pieces(Value& doc, const PieceReader& read, PiecePlaces& places, std::string& error) {
    if (doc.type != Value::Type::Map) return true;  // the loader says what is wrong
    try {
        Expander x(read);
        std::vector<Flat> flat = x.level(doc, {}, 0);
        assemble(flat, doc, places);
    } catch (const Refusal& r) {
        error = r.place.empty() ? r.what : r.place + ": " + r.what;
        return false;
    }
    return true;
}

// Makes a document with a single instance, whose id is the piece's name, and expands that;
// whatever `doc` held is replaced. The root thus gets the piece's name as its id and the others
// "<name>/<id>".
bool expand_piece_alone(const std::string& name, const PieceReader& read, Value& doc, PiecePlaces& places,
                        std::string& error) {
    Value inst = Value::of_map({{"id", Value::of_string(name)}, {"piece", Value::of_string(name)}});
    doc = Value::of_map({{"objects", Value::of_list({inst})}});
    try {
        Expander x(read);
        x.alone_ = true;
        std::vector<Flat> flat = x.level(doc, {}, 0);
        assemble(flat, doc, places);
    } catch (const Refusal& r) {
        // The piece is the file: drop the made-up instance from the place.
        std::string p = r.place;
        std::string lead = "objects[0]: piece " + name + ".json";
        // The two extra characters are the ": " after the lead: "objects[0]: piece lamp.json:
        // objects[1].id" becomes "objects[1].id".
        if (p.compare(0, lead.size(), lead) == 0) p = p.size() > lead.size() + 2 ? p.substr(lead.size() + 2) : "";
        else if (p.compare(0, 10, "objects[0]") == 0) p = "";
        error = p.empty() ? r.what : p + ": " + r.what;
        return false;
    }
    return true;
}

}  // namespace engine
