// Runs the game executable as a player would, for the tests that check it from outside.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/value.h"

namespace game_test {

struct Run {
    int status = -1;     // the exit status; -1 when it did not exit
    std::string output;  // stdout and stderr together
};

// Runs any executable with `args` (already quoted for the shell); `prefix` goes before it on the
// shell's line: a `cd`, or `env` with variables to set or unset.
inline Run run_program(const std::string& exe, const std::string& args, const std::string& prefix = "") {
    std::string cmd = prefix + " '" + exe + "' " + args + " 2>&1";
    Run r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

inline Run run_game(const std::string& args, const std::string& prefix = "") { return run_program(GAME_EXE, args, prefix); }

// A whole file's bytes ("" when it cannot be read).
inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The fields of the first component of type `type` on the dumped object named `object`, or
// nullptr.
inline const engine::Value* dumped_fields(const engine::Value& dump, const std::string& object, const std::string& type) {
    for (const auto& o : dump.member("objects")->list) {
        if (o.member("name")->text != object) continue;
        for (const auto& c : o.member("components")->list)
            if (c.member("type")->text == type) return c.member("fields");
    }
    return nullptr;
}

// The spread class (`gunid`) of every player shot in flight in a dump.
inline std::vector<int> player_shot_spreads(const engine::Value& dump) {
    std::vector<int> out;
    for (const auto& o : dump.member("objects")->list)
        for (const auto& c : o.member("components")->list)
            if (c.member("type")->text == "MoveScript") out.push_back(static_cast<int>(c.member("fields")->member("gunid")->number));
    return out;
}

}  // namespace game_test
