// A fuzzer over the files the game reads: scene files, input scripts, the build list and the
// preference store. It mutates the shipped files (bytes flipped, cut and repeated; numbers
// swapped for hostile ones; deep nesting and control characters put in) and feeds each case
// to the game's own readers, then plays a few frames of every scene that loads. A case passes
// when it is read or refused with a message; a crash, a sanitizer report or an exception that
// gets out is a fault. The case being tried is always on disk (--keep), so a crash leaves it.
//
//   fuzz_files [--cases N | --minutes M] [--seed S] [--keep DIR]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/app/engine.h"
#include "engine/scene/files.h"
#include "engine/scene/input_script.h"
#include "engine/scene/json_detail.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"

namespace {

namespace fs = std::filesystem;

enum class Kind { Scene, Script, Build, Store };
const char* kind_name(Kind k) {
    switch (k) {
        case Kind::Scene: return "scene";
        case Kind::Script: return "script";
        case Kind::Build: return "build";
        case Kind::Store: return "store";
    }
    return "?";
}

// What a careless or hostile hand puts into a JSON file.
const char* const kHostile[] = {
    "1e400", "-1e400", "1e300", "-1e300", "1e39", "-9.3e18", "9.3e18", "18446744073709551616", "2147483648",
    "-2147483649", "4294967296", "1e-400", "-0", "0.5", "1.5e10", "NaN", "Infinity", "null", "true", "\"\"",
    "\"\\u0000\"", "\"a\\u0000b\"", "\"\\n\"", "\"/etc/passwd\"", "\"..\"", "\"../../x\"", "{\"ref\": \"x\"}",
    "{\"ref\": null}", "[]", "{}", "[1, 2, 3]", "\"\\ud800\"", "\"\xff\xfe\"",
};

class Mutator {
public:
    explicit Mutator(uint64_t seed) : rng_(seed) {}
    size_t below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

    std::string text(std::string s) {
        size_t rounds = 1 + below(4);
        for (size_t r = 0; r < rounds; ++r) s = once(std::move(s));
        return s;
    }

    std::string bytes(std::string s) {
        size_t rounds = 1 + below(8);
        for (size_t r = 0; r < rounds && !s.empty(); ++r) {
            switch (below(4)) {
                case 0: s[below(s.size())] = static_cast<char>(below(256)); break;
                case 1: s[below(100 < s.size() ? 100 : s.size())] ^= static_cast<char>(1u << below(8)); break;  // the header
                case 2: s.resize(below(s.size() + 1)); break;
                default: {
                    size_t at = below(s.size()), n = 1 + below(64);
                    for (size_t i = at; i < at + n && i < s.size(); ++i) s[i] = static_cast<char>(below(256));
                }
            }
        }
        return s;
    }

private:
    std::string once(std::string s) {
        switch (below(8)) {
            case 0:
            case 1:
            case 2: return swap_number(std::move(s));
            case 3: return insert(std::move(s), kHostile[below(std::size(kHostile))]);
            case 4: {  // nesting past the limit
                size_t depth = 60 + below(20);
                return insert(std::move(s), std::string(depth, '[') + std::string(depth, ']'));
            }
            case 5:
                if (!s.empty()) s[below(s.size())] = static_cast<char>(below(256));
                return s;
            case 6: s.resize(below(s.size() + 1)); return s;
            default: {
                if (s.empty()) return s;
                size_t at = below(s.size()), n = below(s.size() - at) + 1;
                return s.insert(below(s.size()), s.substr(at, n < 200 ? n : 200));
            }
        }
    }

    std::string insert(std::string s, const std::string& what) { return s.insert(below(s.size() + 1), what); }

    // A number of the file (a field value, a frame, a seed) becomes a hostile one.
    std::string swap_number(std::string s) {
        std::vector<std::pair<size_t, size_t>> numbers;
        for (size_t i = 0; i < s.size();) {
            if ((s[i] >= '0' && s[i] <= '9') || (s[i] == '-' && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9')) {
                size_t j = i + 1;
                while (j < s.size() && std::string_view("0123456789.eE+-").find(s[j]) != std::string_view::npos) ++j;
                numbers.emplace_back(i, j - i);
                i = j;
            } else {
                ++i;
            }
        }
        if (numbers.empty()) return insert(std::move(s), kHostile[below(std::size(kHostile))]);
        auto [at, n] = numbers[below(numbers.size())];
        return s.replace(at, n, kHostile[below(11)]);  // the numeric ones
    }

    std::mt19937_64 rng_;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A scene that loads is played for a few frames: its hooks meet the values it was given.
void play(const engine::SceneFile& scene) {
    engine::Engine eng({"", "", 1});
    engine::World& world = eng.world();
    scene.build(world);
    world.start_scene();
    for (int f = 0; f < 4; ++f) world.frame();
}

struct Corpus {
    std::vector<std::string> scenes, scripts, builds;
    std::string store;
};

Corpus load_corpus(const fs::path& content, const fs::path& keep) {
    Corpus c;
    for (auto& e : fs::directory_iterator(content / "scenes"))
        if (e.path().extension() == ".json") c.scenes.push_back(slurp(e.path()));
    if (fs::is_directory(content / "input"))
        for (auto& e : fs::directory_iterator(content / "input"))
            if (e.path().extension() == ".json") c.scripts.push_back(slurp(e.path()));
    c.builds.push_back(slurp(content / "build.json"));
    // A store as the game leaves it, with both kinds of value.
    fs::path store = keep / "seed-store.sqlite";
    fs::remove(store);
    {
        auto s = engine::PreferenceStore::open(store.string());
        for (int i = 0; i < 50; ++i) {
            s->set_int("key" + std::to_string(i), i * 1000);
            s->set_string("text" + std::to_string(i), std::string(static_cast<size_t>(i), 'x'));
        }
    }
    c.store = slurp(store);
    for (const char* suffix : {"", "-wal", "-shm", ".lock"}) fs::remove(store.string() + suffix);
    return c;
}

void write(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The quick JSON reader may leave a text to the library, but what it reads must be what the
// library reads.
void compare_readers(const std::string& input) {
    engine::Value quick;
    if (!engine::detail::read_plain(input, quick)) return;
    std::string error;
    auto library = engine::detail::parse_document(input, error);
    if (!library) throw std::logic_error("the quick reader took a text the library refuses: " + error);
    if (!(engine::detail::plain_value(*library) == quick)) throw std::logic_error("the quick reader read another tree than the library");
}

// One case; an exception that gets out of the game's readers is a fault.
void run_case(Kind kind, const std::string& input, const fs::path& keep, size_t& refused) {
    std::string error;
    switch (kind) {
        case Kind::Scene: {
            compare_readers(input);
            auto scene = engine::SceneFile::parse("case.json", input, error);
            if (scene) play(*scene);
            else ++refused;
            break;
        }
        case Kind::Script:
            if (!engine::InputScript::parse("case.json", input, error)) ++refused;
            break;
        case Kind::Build:
            try {
                engine::BuildList::read(keep.string());
            } catch (const std::runtime_error&) {
                ++refused;  // the build list's refusal
            }
            break;
        case Kind::Store: {
            std::string path = (keep / "case.sqlite").string();
            try {
                auto s = engine::PreferenceStore::open(path, &error);
                for (const std::string& k : s->keys()) s->get_string(k), s->get_int(k);
                s->set_int("written", 1);
                s->commit();
            } catch (const std::runtime_error&) {
                ++refused;  // no store could be opened at all
            }
            for (auto& e : fs::directory_iterator(keep))
                if (e.path().filename().string().rfind("case.sqlite", 0) == 0) fs::remove(e.path());
            break;
        }
    }
}

int usage() {
    std::fprintf(stderr, "usage: fuzz_files [--cases N | --minutes M] [--seed S] [--keep DIR]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t cases = 200, seed = 1;
    double minutes = 0;
    fs::path keep = fs::temp_directory_path() / "frontline-fuzz";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return usage();
        std::string v = argv[++i];
        char* end = nullptr;
        if (a == "--cases") cases = std::strtoull(v.c_str(), &end, 10);
        else if (a == "--minutes") minutes = std::strtod(v.c_str(), &end);
        else if (a == "--seed") seed = std::strtoull(v.c_str(), &end, 10);
        else if (a == "--keep") keep = v;
        else return usage();
        if (a != "--keep" && (!end || *end)) return usage();
    }
    fs::create_directories(keep);
    app::register_game_classes();
    Corpus corpus = load_corpus(fs::path(GAME_SOURCE_DIR) / "content", keep);
    Mutator m(seed);
    const auto start = std::chrono::steady_clock::now();
    auto out_of_time = [&](uint64_t n) {
        if (minutes <= 0) return n >= cases;
        return std::chrono::steady_clock::now() - start >= std::chrono::duration<double, std::ratio<60>>(minutes);
    };
    size_t refused = 0;
    uint64_t n = 0;
    for (; !out_of_time(n); ++n) {
        Kind kind = static_cast<Kind>(m.below(4));
        std::string input;
        switch (kind) {
            case Kind::Scene: input = m.text(corpus.scenes[m.below(corpus.scenes.size())]); break;
            case Kind::Script:
                input = m.text(corpus.scripts.empty() ? std::string("{\"frames\": 3}") : corpus.scripts[m.below(corpus.scripts.size())]);
                break;
            case Kind::Build: input = m.text(corpus.builds[0]); break;
            case Kind::Store: input = m.bytes(corpus.store); break;
        }
        // The case is on disk before it runs: a crash leaves it for a look.
        fs::path file = keep / (std::string("current.") + kind_name(kind) + (kind == Kind::Store ? ".sqlite" : ".json"));
        write(file, input);
        if (kind == Kind::Build) write(keep / "build.json", input);
        if (kind == Kind::Store) write(keep / "case.sqlite", input);
        try {
            run_case(kind, input, keep, refused);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "fuzz_files: case %llu (%s, %s) let an exception out: %s\n", static_cast<unsigned long long>(n),
                         kind_name(kind), file.c_str(), e.what());
            return 1;
        }
    }
    std::printf("fuzz_files: %llu cases (seed %llu), %zu refused, none crashed\n", static_cast<unsigned long long>(n),
                static_cast<unsigned long long>(seed), refused);
    return 0;
}
