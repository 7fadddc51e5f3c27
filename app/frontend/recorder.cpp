#include "app/frontend/recorder.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace frontend {

std::string json_quote(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string json_float(float f) {
    if (!std::isfinite(f)) return "0";  // JSON has no NaN; the input layer reads NaN as rest anyway
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}

void Recorder::stick(int64_t frame, const std::string& name, float h, float v) {
    events_.push_back({frame, "{\"frame\": " + std::to_string(frame) + ", \"stick\": " + json_quote(name) +
                                  ", \"h\": " + json_float(h) + ", \"v\": " + json_float(v) + "}"});
}

void Recorder::key(int64_t frame, const std::string& name, bool held) {
    events_.push_back({frame, "{\"frame\": " + std::to_string(frame) + ", \"key\": " + json_quote(name) +
                                  ", \"held\": " + (held ? "true" : "false") + "}"});
}

void Recorder::press(int64_t frame, const std::string& name) {
    events_.push_back({frame, "{\"frame\": " + std::to_string(frame) + ", \"press\": " + json_quote(name) + "}"});
}

std::string Recorder::to_json() const {
    std::string out = "{\n";
    if (seed_) out += "  \"seed\": " + std::to_string(*seed_) + ",\n";
    if (scene_) out += "  \"scene\": " + json_quote(*scene_) + ",\n";
    out += "  \"frames\": " + std::to_string(frame_times_.size()) + ",\n";
    out += "  \"frame_times\": [";
    for (size_t i = 0; i < frame_times_.size(); ++i) out += (i ? ", " : "") + json_float(frame_times_[i]);
    out += "],\n  \"events\": [";
    for (size_t i = 0; i < events_.size(); ++i) out += (i ? ",\n    " : "\n    ") + events_[i].line;
    out += events_.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

bool Recorder::write(const std::string& path, std::string* error) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << to_json();
    out.close();
    if (out) return true;
    if (error) *error = "cannot write the recording " + path;
    return false;
}

}  // namespace frontend
