// The game's command line: one table of options for the window and the headless runner, so
// an option is checked the same way in both and each mode says plainly what it does not take.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace frontend {

enum class Mode { Window, Headless };

// "" when every argument is an option of `mode` with its value; else what is wrong:
// "unknown option --x", "--fullscreen is an option of the window, not of --headless",
// "--frames is an option of --headless", "missing value after --scene". `help` is set when
// --help (or -h) is among the options.
std::string check_options(const std::vector<std::string>& args, Mode mode, bool& help);

// --seed N: a whole number below 2^53 (engine::kSeedLimit), the same range as a script's seed.
bool parse_seed(const std::string& text, uint64_t& seed, std::string& error);

// The store a session opens: the file --prefs names, ":memory:", or without --prefs the
// player's store in the window (its folder made when missing) and a store in memory headless,
// so a replay or a test never writes the player's save. Nullopt with the reason in `error`:
// an empty name, or no HOME or XDG_DATA_HOME to put the player's store in.
std::optional<std::string> resolve_prefs(const std::optional<std::string>& given, Mode mode, std::string& error);

// A word for a shell command line, quoted when it needs to be.
std::string shell_word(const std::string& word);

}  // namespace frontend
