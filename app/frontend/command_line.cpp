/*
 * Checks a command line against one table of options, then turns single values into what a session
 * needs: a seed, the path of the store, a word quoted for a shell. check_options looks only at the
 * shape of the line and never reads a value, so a malformed seed passes it and is caught by
 * parse_seed. Failures come back as text for the caller to show; nothing is printed here.
 */
#include "app/frontend/command_line.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "engine/scene/input_script.h"
#include "engine/store/store.h"

namespace frontend {

namespace {

struct OptionSpec {
    const char* name;
    bool takes_value;
    bool window;
    bool headless;
};

// The flags after a name are: takes a value, allowed in the window, allowed headless.
constexpr OptionSpec kOptions[] = {
    {"--help", false, true, true},      {"-h", false, true, true},
    {"--headless", false, false, true}, {"--scene", true, true, true},
    {"--seed", true, true, true},       {"--prefs", true, true, true},
    {"--content", true, true, true},    {"--geometry", true, true, true},
    {"--fullscreen", false, true, false}, {"--mute", false, true, false},
    {"--record", true, true, false},    {"--frames", true, false, true},
    {"--dt", true, false, true},        {"--input", true, false, true},
    {"--dump", true, false, true},      {"--screenshot", true, false, true},
    {"--pictures", true, false, true},
};

const OptionSpec* find(const std::string& name) {
    for (const OptionSpec& o : kOptions)
        if (name == o.name) return &o;
    return nullptr;
}

}  // namespace

std::string check_options(const std::vector<std::string>& args, Mode mode, bool& help) {
    help = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const OptionSpec* o = find(a);
        if (!o) return a.rfind("-", 0) == 0 ? "unknown option " + a : "unknown argument " + a;
        if (mode == Mode::Headless && !o->headless) return a + " is an option of the window, not of --headless";
        if (mode == Mode::Window && !o->window) return a + " is an option of --headless";
        if (a == "--help" || a == "-h") help = true;
        // The value is stepped over unread, so it may begin with a dash: in "--seed --mute" the
        // second word is the seed's value.
        if (o->takes_value && ++i >= args.size()) return "missing value after " + a;
    }
    return "";
}

bool parse_seed(const std::string& text, uint64_t& seed, std::string& error) {
    uint64_t n = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), n);
    // from_chars accepts no sign or leading space, and the end check refuses leftovers: "12x"
    // stops at the x, short of the end. `seed` is written only on success.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || n >= engine::kSeedLimit) {
        error = "--seed takes a whole number from 0 to 2^53 - 1, not \"" + text + "\"";
        return false;
    }
    seed = n;
    return true;
}

std::optional<std::string> resolve_prefs(const std::optional<std::string>& given, Mode mode, std::string& error) {
    if (given) {
        if (given->empty()) {
            error = "--prefs takes a store file or :memory:, not an empty name";
            return std::nullopt;
        }
        return *given;
    }
    if (mode == Mode::Headless) return std::string(":memory:");
    std::string path = engine::default_prefs_path();
    if (path.empty()) {
        error = "neither XDG_DATA_HOME nor HOME names a folder, so there is no place for the store (it goes in "
                "$XDG_DATA_HOME/frontline/prefs.sqlite, else $HOME/.local/share/frontline/prefs.sqlite); set one, "
                "or name the store with --prefs FILE";
        return std::nullopt;
    }
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the folder " + folder.string() + " for the store: " + ec.message();
        return std::nullopt;
    }
    return path;
}

std::string shell_word(const std::string& word) {
    // An empty word counts as not plain and comes out as '', so it still holds its place on the
    // line.
    bool plain = !word.empty();
    for (char c : word)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || std::string_view("/._-+:=,").find(c) != std::string_view::npos))
            plain = false;
    if (plain) return word;
    std::string out = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace frontend
