/*
 * Converts input scripts between JSON text and InputScript. Reading loads the file, parses the
 * JSON and checks every value while copying it; the small checkers throw Bad with the place of the
 * trouble, and parse alone catches it and turns it into one message. Unknown keys are refused at
 * both levels, so a misspelling is reported instead of ignored. Events end up sorted by frame.
 * Writing goes the other way and leaves out what was not set, so it must keep to the keys and
 * combinations that parsing accepts.
 */
#include "engine/scene/input_script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>

#include "engine/core/log.h"
#include "engine/core/value.h"
#include "engine/scene/files.h"
#include "engine/scene/json.h"

namespace engine {

namespace {

using engine::Value;

// Thrown by the checkers below and caught in parse, so it must not be thrown from code reached any
// other way. The place is a path such as events[2].h, empty for the document itself.
struct Bad {
    std::string place, what;
};

double number(const Value& v, const std::string& place) {
    if (v.type != Value::Type::Number) throw Bad{place, "expected a number"};
    return v.number;
}

// Accepts 3.0 and refuses 2.5; NaN fails the floor comparison and infinities fail the range. The
// checks have to come before the cast, since converting a double outside the integer's range is
// undefined.
int64_t whole(const Value& v, const std::string& place, int64_t lo, int64_t hi) {
    double d = number(v, place);
    if (d != std::floor(d) || d < static_cast<double>(lo) || d > static_cast<double>(hi))
        throw Bad{place, "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi)};
    return static_cast<int64_t>(d);
}

// The bound of 1e30 lies well under the largest float, about 3.4e38, so the narrowing cannot
// overflow.
float finite_float(const Value& v, const std::string& place) {
    double d = number(v, place);
    if (!std::isfinite(d) || std::fabs(d) > 1e30) throw Bad{place, "expected a finite number"};
    return static_cast<float>(d);
}

float frame_time(const Value& v, const std::string& place) {
    float f = finite_float(v, place);
    if (!(f >= 0.0f && f <= 10.0f)) throw Bad{place, "expected a frame time from 0 to 10 seconds"};
    return f;
}

std::string text(const Value& v, const std::string& place) {
    if (v.type != Value::Type::String) throw Bad{place, "expected a string"};
    return v.text;
}

// Builds one event in three steps: find which kind it is, read that kind's fields while noting
// their names in `allowed`, then refuse whatever else the object holds. A new field has to be
// added to `allowed` as well as read.
InputEvent event(const Value& e, const std::string& place) {
    if (e.type != Value::Type::Map) throw Bad{place, "expected an object"};
    InputEvent ev;
    const Value* frame = e.member("frame");
    if (!frame) throw Bad{place, "an event needs a \"frame\""};
    ev.frame = whole(*frame, place + ".frame", 0, INT64_C(1) << 40);
    const Value* stick = e.member("stick");
    const Value* key = e.member("key");
    const Value* press = e.member("press");
    const Value* release = e.member("release");
    const Value* picture = e.member("picture");
    const Value* load = e.member("load");
    const Value* until = e.member("until");
    // Counts the kind keys present. The branches below test them in turn, so without this an event
    // with both "stick" and "press" would pass the kind test as a stick.
    if ((stick != nullptr) + (key != nullptr) + (press != nullptr) + (release != nullptr) + (picture != nullptr) +
            (load != nullptr) + (until != nullptr) !=
        1)
        throw Bad{place, "an event has exactly one of \"stick\", \"key\", \"press\", \"release\", \"until\", \"picture\", \"load\""};
    std::set<std::string> allowed = {"frame"};
    if (stick) {
        ev.kind = InputEvent::Kind::Stick;
        ev.name = text(*stick, place + ".stick");
        if (const Value* h = e.member("h")) ev.h = finite_float(*h, place + ".h");
        if (const Value* v = e.member("v")) ev.v = finite_float(*v, place + ".v");
        allowed.insert({"stick", "h", "v"});
    } else if (key) {
        ev.kind = InputEvent::Kind::Key;
        ev.name = text(*key, place + ".key");
        if (!is_key_name(ev.name)) throw Bad{place + ".key", "unknown key \"" + ev.name + "\""};
        const Value* held = e.member("held");
        // Unlike a stick's h and v, which fall back to 0, "held" has no default and must be
        // written out.
        if (!held || held->type != Value::Type::Bool) throw Bad{place + ".held", "expected true or false"};
        ev.held = held->boolean;
        allowed.insert({"key", "held"});
    } else if (picture) {
        ev.kind = InputEvent::Kind::Picture;
        ev.name = text(*picture, place + ".picture");
        if (!is_picture_name(ev.name))
            throw Bad{place + ".picture", "a picture's name is 1 to 64 letters, digits, '-' or '_'"};
        allowed.insert("picture");
    } else if (load) {
        ev.kind = InputEvent::Kind::Load;
        // A build index is kept as text, so 3 becomes "3" and one field serves both forms. A
        // fraction or a negative number is refused, not treated as a name.
        ev.name = load->type == Value::Type::Number ? std::to_string(whole(*load, place + ".load", 0, INT32_MAX))
                                                    : text(*load, place + ".load");
        allowed.insert("load");
    } else {
        // Exactly one of the three is set here, so when neither press nor release is, `until` is
        // not null.
        const char* field = press ? "press" : release ? "release" : "until";
        ev.kind = press ? InputEvent::Kind::Press : release ? InputEvent::Kind::Release : InputEvent::Kind::Until;
        ev.name = text(press ? *press : release ? *release : *until, place + "." + field);
        const Value* wait = e.member("wait");
        if (wait) ev.wait = whole(*wait, place + ".wait", 0, INT64_C(1) << 40);
        // A press or release without "wait" keeps 0, but an until event does nothing except wait,
        // so it has to say how long.
        if (until && !wait) throw Bad{place, "an \"until\" needs a \"wait\""};
        allowed.insert({field, "wait"});
    }
    // With "wiat" for "wait" in the first event this reports events[0].wiat, where otherwise the
    // press would quietly not wait.
    for (auto& [k, _] : e.map)
        if (!allowed.count(k)) throw Bad{place + "." + k, "unknown key of this event"};
    return ev;
}

}  // namespace

bool is_key_name(const std::string& name) {
    static const std::set<std::string> keys = {"Left", "Right", "Up", "Down", "Space", "Escape"};
    return keys.count(name) > 0;
}

bool is_picture_name(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    // The cast matters: std::isalnum is undefined for negative values, which a plain char can hold
    // for bytes above 127.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}

// Fills a local script and returns it only when the whole document has passed, so no half-read
// script gets out. Key order in the file does not matter, and an absent option stays unset.
std::optional<InputScript> InputScript::parse(const std::string& file_name, const std::string& src, std::string& error) {
    std::string err;
    auto doc = engine::parse_json(src, err);
    if (!doc) {
        error = printable(file_name + ": " + err);
        return std::nullopt;
    }
    InputScript s;
    try {
        if (doc->type != Value::Type::Map) throw Bad{"", "expected an object"};
        for (auto& [k, v] : doc->map) {
            // The largest seed accepted is 2^53 - 1, which a double holds exactly, so to_json can
            // write it back unchanged.
            if (k == "seed") s.seed = static_cast<uint64_t>(whole(v, k, 0, static_cast<int64_t>(kSeedLimit - 1)));
            else if (k == "scene") {
                if (v.type == Value::Type::Number) s.scene = std::to_string(whole(v, k, 0, INT32_MAX));
                else s.scene = text(v, k);
            } else if (k == "dt") s.dt = frame_time(v, k);
            else if (k == "frames") s.frames = whole(v, k, 0, INT64_C(1) << 40);
            else if (k == "frame_times") {
                if (v.type != Value::Type::List) throw Bad{k, "expected a list of numbers"};
                for (size_t i = 0; i < v.list.size(); ++i)
                    s.frame_times.push_back(frame_time(v.list[i], k + "[" + std::to_string(i) + "]"));
            } else if (k == "events") {
                if (v.type != Value::Type::List) throw Bad{k, "expected a list of events"};
                // The place handed down is extended by event, so a bad "h" in the third event is
                // reported at events[2].h.
                for (size_t i = 0; i < v.list.size(); ++i) s.events.push_back(event(v.list[i], k + "[" + std::to_string(i) + "]"));
            } else {
                throw Bad{k, "unknown key of an input script"};
            }
        }
    } catch (const Bad& b) {
        error = printable(file_name + ": " + (b.place.empty() ? "" : b.place + ": ") + b.what);
        return std::nullopt;
    }
    // The sort must be stable: frames 3, 1, 3 become 1, 3, 3 with the two at 3 still in file
    // order, and that order is the one they apply in.
    std::stable_sort(s.events.begin(), s.events.end(), [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return s;
}

// Messages start with the bare file name; when reading fails, the reason after it carries the full
// path.
std::optional<InputScript> InputScript::read(const std::string& path, std::string& error) {
    std::string file_name = std::filesystem::path(path).filename().string();
    std::string text, why;
    if (!read_file(path, text, why)) {
        error = printable(file_name + ": " + why);
        return std::nullopt;
    }
    return parse(file_name, text, error);
}

// Optional settings are written only when set, so parsing the result leaves the same ones unset.
// The events list is written even when empty.
std::string InputScript::to_json() const {
    std::vector<std::pair<std::string, Value>> top;
    if (seed) top.emplace_back("seed", Value::of_number(static_cast<double>(*seed)));
    if (scene) top.emplace_back("scene", Value::of_string(*scene));
    // The float widens to a double, but number_json writes the shortest text for it: 0.1 and not
    // 0.10000000149011612.
    if (dt) top.emplace_back("dt", Value::of_number(*dt));
    if (frames) top.emplace_back("frames", Value::of_number(static_cast<double>(*frames)));
    if (!frame_times.empty()) {
        std::vector<Value> l;
        for (float f : frame_times) l.push_back(Value::of_number(f));
        top.emplace_back("frame_times", Value::of_list(std::move(l)));
    }
    std::vector<Value> evs;
    for (const InputEvent& e : events) {
        std::vector<std::pair<std::string, Value>> m = {{"frame", Value::of_number(static_cast<double>(e.frame))}};
        switch (e.kind) {
            case InputEvent::Kind::Stick:
                m.emplace_back("stick", Value::of_string(e.name));
                m.emplace_back("h", Value::of_number(e.h));
                m.emplace_back("v", Value::of_number(e.v));
                break;
            case InputEvent::Kind::Key:
                m.emplace_back("key", Value::of_string(e.name));
                m.emplace_back("held", Value::of_bool(e.held));
                break;
            case InputEvent::Kind::Press: m.emplace_back("press", Value::of_string(e.name)); break;
            case InputEvent::Kind::Release: m.emplace_back("release", Value::of_string(e.name)); break;
            case InputEvent::Kind::Picture: m.emplace_back("picture", Value::of_string(e.name)); break;
            case InputEvent::Kind::Load: m.emplace_back("load", Value::of_string(e.name)); break;
            case InputEvent::Kind::Until: m.emplace_back("until", Value::of_string(e.name)); break;
        }
        // Leaving out a wait of 0 is harmless for a press or release, as parse assumes 0, but
        // parse refuses an until event without one. Stick, key, picture and load events from parse
        // have a wait of 0, so they do not gain a key it would reject.
        if (e.wait > 0 || e.kind == InputEvent::Kind::Until) m.emplace_back("wait", Value::of_number(static_cast<double>(e.wait)));
        evs.push_back(Value::of_map(std::move(m)));
    }
    top.emplace_back("events", Value::of_list(std::move(evs)));
    return engine::to_json(Value::of_map(std::move(top)), 2) + "\n";
}

}  // namespace engine
