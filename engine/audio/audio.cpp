/*
 * Works out how long sounds last from WAV and Ogg headers, and from that length and game time
 * decides whether a source is playing; no samples are decoded. Lengths come from a process-wide
 * catalogue, where one set explicitly wins over one read from a file. A play becomes an end time
 * plus a queued start. The consumer finds sources with sources_with_news, then drains them with
 * take_starts and stop_requested, which both reset what they return.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unordered_map>
#include <utility>

#include "engine/render/pictures.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// A frame's game time is a sum of float steps; a clip that ends within a microsecond of now
// has ended, whatever the rounding of that sum.
constexpr double kTimeSlack = 1e-6;

// from_files caches what was read under root and is emptied when root changes; given holds
// explicit lengths and outlives such a change.
struct SoundCatalogue {
    std::string root;
    std::unordered_map<std::string, double> from_files;
    std::unordered_map<std::string, double> given;
};

SoundCatalogue& catalogue() {
    static SoundCatalogue c;
    return c;
}

// These build values byte by byte, so neither the host's byte order nor the pointer's alignment
// matters.
uint32_t le32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
uint64_t le64(const unsigned char* p) { return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32; }

class File {
public:
    explicit File(const std::string& path) : in_(path, std::ios::binary) {
        if (in_) {
            in_.seekg(0, std::ios::end);
            auto end = in_.tellg();
            size_ = end < 0 ? 0 : static_cast<uint64_t>(end);
        }
    }
    bool ok() const { return static_cast<bool>(in_); }
    uint64_t size() const { return size_; }
    // Reads up to n bytes at an offset; fewer at the end of the file.
    std::vector<unsigned char> read(uint64_t at, uint64_t n) {
        std::vector<unsigned char> out;
        if (at >= size_) return out;
        // Clamped before the resize, so a huge requested count cannot allocate more than the file
        // holds.
        n = std::min(n, size_ - at);
        out.resize(static_cast<size_t>(n));
        // A read that came up short leaves failbit set, and every later seek would fail without
        // this.
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(at));
        in_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(n));
        out.resize(static_cast<size_t>(std::max<std::streamsize>(in_.gcount(), 0)));
        return out;
    }

private:
    std::ifstream in_;
    uint64_t size_ = 0;
};

// Walks the chunks after the 12-byte header until both format and data are known. Returns 0 for
// anything it cannot measure, which lets the caller try Ogg.
double wav_length(File& f) {
    auto head = f.read(0, 12);
    if (head.size() < 12 || std::memcmp(head.data(), "RIFF", 4) != 0 || std::memcmp(head.data() + 8, "WAVE", 4) != 0) return 0;
    bool has_fmt = false, has_data = false;
    uint16_t format = 0, block_align = 0;
    uint32_t rate = 0, byte_rate = 0, fact_frames = 0;
    bool has_fact = false;
    uint64_t data_bytes = 0;
    uint64_t pos = 12;
    while (pos + 8 <= f.size()) {
        auto ch = f.read(pos, 8);
        if (ch.size() < 8) break;
        uint64_t size = le32(ch.data() + 4);
        uint64_t body = pos + 8;
        if (std::memcmp(ch.data(), "fmt ", 4) == 0) {
            auto fmt = f.read(body, 16);
            if (fmt.size() < 16) return 0;
            format = le16(fmt.data());
            rate = le32(fmt.data() + 4);
            byte_rate = le32(fmt.data() + 8);
            block_align = le16(fmt.data() + 12);
            has_fmt = true;
        } else if (std::memcmp(ch.data(), "fact", 4) == 0) {
            auto fact = f.read(body, 4);
            if (fact.size() == 4) { fact_frames = le32(fact.data()); has_fact = true; }
        } else if (std::memcmp(ch.data(), "data", 4) == 0) {
            // A streamed or cut-off file claims more than it holds: count what is there.
            data_bytes = std::min(size, f.size() - body);
            has_data = true;
        }
        // Chunks after this point are not looked at, so a fact chunk counts only when it comes
        // before the later of the two.
        if (has_fmt && has_data) break;
        // A 16-byte chunk at 12 has its body at 20 and its successor at 36. pos is 64-bit, so an
        // oversized length runs past the end and stops the loop instead of wrapping.
        pos = body + size + (size & 1);  // chunks are padded to an even size
    }
    if (!has_fmt || !has_data) return 0;
    // Compressed formats name their frame count; PCM (1) and float (3) need none.
    if (format != 1 && format != 3 && has_fact && rate > 0) return double(fact_frames) / rate;
    // With 44100 Hz and 4-byte frames the rate is 176400 bytes per second, given or multiplied
    // out, so 352800 data bytes last 2 seconds.
    double bytes_per_second = byte_rate ? double(byte_rate) : double(rate) * block_align;
    if (bytes_per_second <= 0) return 0;
    return double(data_bytes) / bytes_per_second;
}

// Takes the sample rate from the first page and the sample count from the last usable page, so the
// audio between is never read. Returns 0 when either is missing.
double ogg_length(File& f) {
    auto first = f.read(0, 64 * 1024);
    if (first.size() < 28 || std::memcmp(first.data(), "OggS", 4) != 0) return 0;
    uint32_t serial = le32(first.data() + 14);
    size_t segments = first[26];
    // The first packet follows the 27-byte page header and a segment table with one byte per
    // segment.
    size_t packet = 27 + segments;
    // Nineteen bytes from the packet's start cover every field read below, the furthest being the
    // Vorbis rate at bytes 12 to 15.
    if (packet + 19 > first.size()) return 0;
    const unsigned char* p = first.data() + packet;
    double rate = 0, skip = 0;
    if (p[0] == 1 && std::memcmp(p + 1, "vorbis", 6) == 0) {
        rate = le32(p + 12);
    } else if (std::memcmp(p, "OpusHead", 8) == 0) {
        rate = 48000;  // Opus counts its granules at 48 kHz whatever the input rate was
        skip = le16(p + 10);
    } else {
        return 0;
    }
    if (rate <= 0) return 0;
    // The last page's granule position is the stream's sample count. A page is at most
    // 65307 bytes, so the last one that ends a packet starts within this tail.
    const uint64_t tail_len = 128 * 1024;
    uint64_t tail_at = f.size() > tail_len ? f.size() - tail_len : 0;
    auto tail = f.read(tail_at, tail_len);
    // Scans backwards. The first i tested is size - 27, the last place a whole page header fits; a
    // tail shorter than 27 bytes gives no iterations.
    for (size_t i = tail.size() >= 27 ? tail.size() - 27 + 1 : 0; i-- > 0;) {
        const unsigned char* q = tail.data() + i;
        // The version and serial checks pass over chance matches inside packet data and pages of
        // other streams in the same file.
        if (std::memcmp(q, "OggS", 4) != 0 || q[4] != 0 || le32(q + 14) != serial) continue;
        uint64_t granule = le64(q + 6);
        if (granule == std::numeric_limits<uint64_t>::max()) continue;  // no packet ends here
        if (granule > (uint64_t(1) << 62)) return 0;
        // An Opus granule of 96312 with a skip of 312 leaves 96000 samples, or 2 seconds at 48
        // kHz.
        double samples = double(granule) - skip;
        return samples > 0 ? samples / rate : 0;
    }
    return 0;
}

}  // namespace

double read_sound_length(const std::string& path) {
    File f(path);
    if (!f.ok()) return 0;
    double w = wav_length(f);
    // A WAV of zero length also falls through here, and ogg_length turns it down at its first four
    // bytes.
    return w > 0 ? w : ogg_length(f);
}

void set_sound_root(std::string dir) {
    catalogue().root = std::move(dir);
    catalogue().from_files.clear();
}

std::string sound_path(const std::string& name) {
    if (!is_safe_content_name(name)) return {};
    fs::path base = fs::path(catalogue().root) / name;
    std::error_code ec;
    // A name with an extension is tried as it stands first. The loop then appends rather than
    // replaces, so "step.1" can still find "step.1.wav".
    if (fs::path(name).has_extension() && fs::is_regular_file(base, ec)) return base.string();
    for (const char* ext : {".wav", ".ogg", ".opus"}) {
        fs::path p = base;
        p += ext;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

void set_clip_length(const std::string& name, float seconds) {
    // A negative length removes the explicit entry and lets the file decide again; 0 is kept as a
    // real length.
    if (seconds < 0) catalogue().given.erase(name);
    else catalogue().given[name] = seconds;
}

float AudioClip::length() const {
    if (name.empty()) return 0;
    SoundCatalogue& c = catalogue();
    if (auto it = c.given.find(name); it != c.given.end()) return static_cast<float>(it->second);
    auto it = c.from_files.find(name);
    if (it == c.from_files.end()) {
        std::string path = sound_path(name);
        // A missing or unreadable sound is cached as 0, so the disk is not searched again until
        // set_sound_root clears the cache.
        it = c.from_files.emplace(name, path.empty() ? 0.0 : read_sound_length(path)).first;
    }
    return static_cast<float>(it->second);
}

// ---- sources ----

void AudioSource::play() {
    if (!active_and_enabled() || clip.empty()) return;
    double now = world().game_time();
    double len = clip.length();
    // A loop of unknown length gets now + 0 and so counts as ended at once, instead of playing
    // forever. The start is queued in either case.
    playing_until_ = (loop && len > 0) ? std::numeric_limits<double>::infinity() : now + len;
    playing_clip_ = clip;
    starts_.push_back({clip, false});
}

void AudioSource::play_unless_playing() {
    if (!active_and_enabled() || clip.empty()) return;
    // Only the same clip still running blocks a new start; a different clip replaces it. With an
    // end at 2.0, a time of 1.9999995 already counts as ended.
    if (playing_clip_ == clip && world().game_time() + kTimeSlack < playing_until_) return;
    play();
}

void AudioSource::play_one_shot(const AudioClip& c) {
    if (!active_and_enabled() || c.empty()) return;
    double now = world().game_time();
    // One-shots overlap, so the latest end wins: a 3-second sound at time 0 and a 1-second sound
    // at time 1 leave 3.
    one_shots_until_ = std::max(one_shots_until_, now + c.length());
    starts_.push_back({c, true});
}

void AudioSource::stop() {
    playing_until_ = -1;
    one_shots_until_ = -1;
    starts_.clear();  // a start not yet heard is stopped before it sounds
    // A later play() does not clear this flag. Because the queue was just emptied, starts found
    // beside it were made after the stop, so the consumer must apply the stop first.
    stop_requested_ = true;
}

bool AudioSource::is_playing() const {
    if (!active_and_enabled()) return false;
    double now = world().game_time() + kTimeSlack;
    return now < playing_until_ || now < one_shots_until_;
}

void AudioSource::on_enter_world() {
    if (play_on_awake) play();
}

void AudioSource::on_enabled_changed() {
    // Disabling also ends one-shots and drops queued starts; enabling again plays the clip from
    // its beginning rather than resuming.
    if (!enabled()) stop();
    else if (play_on_awake) play();
}

std::vector<AudioSource::Start> AudioSource::take_starts() { return std::exchange(starts_, {}); }

bool AudioSource::stop_requested() { return std::exchange(stop_requested_, false); }

void AudioSource::on_attach() { world().state<AudioLists>().sources.add(*this); }
void AudioSource::on_detach() { world().state<AudioLists>().sources.remove(*this); }

std::vector<AudioSource*> sources_with_news(World& world) {
    std::vector<AudioSource*> out;
    for (AudioSource* s : world.state<AudioLists>().sources.items())
        if (s->has_news()) out.push_back(s);
    // Sorting gives callers an order that does not depend on how the list stores its items.
    std::sort(out.begin(), out.end(), ComponentList<AudioSource>::earlier);
    return out;
}

void AudioSource::describe() {
    Registry::global()
        .add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::play_on_awake);
}

}  // namespace engine
