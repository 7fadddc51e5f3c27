// The debug log. A line logged again in the next frame (or the same one) folds into the
// entry it repeats, with a count, so a fault that recurs every frame stays one line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// A text as one printable line: control characters (a NUL in a key, a newline in a name) are
// shown escaped as \n, \t, \r or \u00XX, so a message is never cut short or split.
std::string printable(std::string_view text);

class DebugLog {
public:
    struct Entry {
        std::string text;
        uint64_t count = 1;
        uint64_t first_frame = 0;
        uint64_t last_frame = 0;
    };

    // Lines are kept printable (see printable()).
    void write(std::string text);
    void set_frame(uint64_t frame) { frame_ = frame; }
    const std::vector<Entry>& entries() const { return entries_; }
    // Each entry as one line, "text" or "text (xN)".
    std::vector<std::string> lines() const;
    bool contains(const std::string& needle) const;
    void clear();
    // Also hand every new line to a sink (stderr in the executables).
    void set_echo(std::function<void(const std::string&)> sink) { echo_ = std::move(sink); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t> recent_;
    uint64_t frame_ = 0;
    std::function<void(const std::string&)> echo_;
};

}  // namespace engine
