// Runs the game executable as a player would, for the tests that check it from outside.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace game_test
