/*
 * Sends messages to stderr or to a sink, and can point stderr at /dev/null for a while. One mutex
 * guards the sink and the keys already said.
 */
#include "app/frontend/notes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <set>

namespace frontend {

namespace {

struct Notes {
    std::mutex mutex;
    std::set<std::string> said;
    std::function<void(const std::string&)> sink;
};

Notes& notes() {
    static Notes n;
    return n;
}

}  // namespace

void note(const std::string& line) {
    Notes& n = notes();
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard<std::mutex> lock(n.mutex);
        // Copied so that the sink runs outside the lock; one that calls note() itself would
        // otherwise deadlock.
        sink = n.sink;
    }
    if (sink) sink(line);
    else std::fprintf(stderr, "frontend: %s\n", line.c_str());
}

void note_once(const std::string& key, const std::string& line) {
    {
        Notes& n = notes();
        std::lock_guard<std::mutex> lock(n.mutex);
        if (!n.said.insert(key).second) return;
    }
    note(line);
}

void set_note_sink(std::function<void(const std::string&)> sink) {
    Notes& n = notes();
    std::lock_guard<std::mutex> lock(n.mutex);
    n.sink = std::move(sink);
}

QuietLibraries::QuietLibraries() {
    // Text buffered so far must go out before the descriptor changes.
    std::fflush(stderr);
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // saved_ stays -1, so the destructor leaves stderr alone.
    if (null < 0) return;
    saved_ = ::dup(STDERR_FILENO);
    if (saved_ >= 0) ::dup2(null, STDERR_FILENO);
    ::close(null);
}

QuietLibraries::~QuietLibraries() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
}

}  // namespace frontend
