// Runs the game executable as a player would, for the tests that check it from outside.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace game_test {

struct Run {
    int status = -1;     // the exit status; -1 when it did not exit
    std::string output;  // stdout and stderr together
};

// `prefix` goes before the game on the shell's line: a `cd`, or `env` with variables to set or
// unset.
inline Run run_game(const std::string& args, const std::string& prefix = "") {
    std::string cmd = prefix + " '" + GAME_EXE + "' " + args + " 2>&1";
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

}  // namespace game_test
