/*
 * Keeps the log as a vector of entries plus an index from escaped text to its newest entry. A
 * write escapes the text first, then either bumps a recent entry's count or echoes and appends a
 * new one. Folding depends on the frame number set before the write.
 */
#include "engine/core/log.h"

namespace engine {

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        // The unsigned cast lets bytes from 0x80 up, such as UTF-8 sequences, pass unchanged.
        if (u >= 0x20 && u != 0x7f) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

void DebugLog::write(std::string text) {
    text = printable(text);
    auto it = recent_.find(text);
    if (it != recent_.end()) {
        Entry& e = entries_[it->second];
        // A line last seen in frame 7 folds in frame 8; in frame 9 it starts a new entry.
        if (e.last_frame + 1 >= frame_) {
            ++e.count;
            e.last_frame = frame_;
            return;
        }
    }
    if (echo_) echo_(text);
    entries_.push_back({text, 1, frame_, frame_});
    // An index stays right when the vector reallocates; clear() must empty both together.
    recent_[std::move(text)] = entries_.size() - 1;
}

std::vector<std::string> DebugLog::lines() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (auto& e : entries_)
        out.push_back(e.count == 1 ? e.text : e.text + " (x" + std::to_string(e.count) + ")");
    return out;
}

bool DebugLog::contains(const std::string& needle) const {
    for (auto& e : entries_)
        if (e.text.find(needle) != std::string::npos) return true;
    return false;
}

void DebugLog::clear() {
    entries_.clear();
    recent_.clear();
}

}  // namespace engine
