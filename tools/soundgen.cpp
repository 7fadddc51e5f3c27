// soundgen: writes the game's own sounds as WAV files (16-bit mono PCM), synthesised from the
// table below; nothing is sampled. Each row is one sound: a tempo and up to four voices, each
// a line of notes on a waveform. Adding a sound is adding a row: the music loops and the short
// effects (steps, shots, reloads, hits, the crate and the pickups) are rows alike.
//
//   soundgen OUTDIR [NAME...]   writes OUTDIR/NAME.wav for every row (or the rows named)
//
// The output is the same bytes on every run and machine: integer noise, no clock, no locale.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kRate = 11025;
constexpr double kMasterGain = 0.8;  // headroom for the voices sounding together

enum class Wave { Square, Triangle, Sine, Noise, Kick };

// A voice plays a line of notes, one per step: "c4", "f#3", "bb2", "-" (rest), "." (hold the
// note before); a step lasts the row's step length. The line repeats until the sound ends.
struct Voice {
    Wave wave;
    const char* line;
    float volume;  // 0..1
    float decay;   // seconds for a note to fall to a third of its volume; 0 holds it
};

struct Sound {
    const char* name;
    float bpm;        // steps are sixteenth notes of this tempo
    int steps;        // the sound's length in steps
    Voice voices[4];  // unused voices have no line
};

// The eight music loops: marches, patrols and laments of a small synthesised band.
const Sound kSounds[] = {
    {"music1", 120, 128,
     {{Wave::Square, "a3 - c4 e4 a4 . g4 e4 f4 . e4 d4 e4 . . - a3 - c4 e4 a4 . b4 c5 b4 . g4 e4 a4 . . -", 0.22f, 0.25f},
      {Wave::Triangle, "a2 . a2 . a2 . e2 . f2 . f2 . e2 . e2 . a2 . a2 . a2 . e2 . g2 . g2 . a2 . a2 .", 0.35f, 0.4f},
      {Wave::Kick, "x - - - x - - - x - - - x - x -", 0.5f, 0.12f},
      {Wave::Noise, "- - x - - - x - - - x - - - x x", 0.12f, 0.05f}}},
    {"music2", 96, 128,
     {{Wave::Triangle, "d4 . . f4 a4 . . g4 f4 . e4 . d4 . . . c4 . . e4 g4 . . f4 e4 . d4 . c#4 . . .", 0.3f, 0.6f},
      {Wave::Sine, "d3 . . . . . . . a2 . . . . . . . c3 . . . . . . . a2 . . . . . . .", 0.35f, 0},
      {Wave::Kick, "x - - - - - - - x - - - - - x -", 0.45f, 0.15f},
      {}}},
    {"music3", 140, 128,
     {{Wave::Square, "e4 e4 - e4 g4 - e4 - d4 d4 - d4 b3 - d4 - c4 c4 - c4 e4 - g4 - b3 . . . - - - -", 0.2f, 0.12f},
      {Wave::Triangle, "e2 - e3 - e2 - e3 - g2 - g3 - g2 - g3 - a2 - a3 - a2 - a3 - b2 - b3 - b2 - b3 -", 0.35f, 0.15f},
      {Wave::Kick, "x - x - x - x - x - x - x - x x", 0.45f, 0.1f},
      {Wave::Noise, "- x - x - x - x - x - x - x - x", 0.1f, 0.03f}}},
    {"music4", 80, 96,
     {{Wave::Sine, "g4 . . . bb4 . a4 . g4 . . . d4 . . . eb4 . . . d4 . c4 . d4 . . . . . . .", 0.35f, 0},
      {Wave::Triangle, "g2 . . . . . . . eb2 . . . . . . . c2 . . . . . . . d2 . . . . . . .", 0.35f, 0},
      {Wave::Noise, "- - - - - - - - - - - - x - - -", 0.06f, 0.3f},
      {}}},
    {"music5", 128, 128,
     {{Wave::Square, "c4 - g3 - c4 - e4 - g4 . . e4 c4 - - - f4 - c4 - f4 - a4 - g4 . . . - - - -", 0.2f, 0.2f},
      {Wave::Triangle, "c2 . c3 . c2 . c3 . c2 . c3 . c2 . c3 . f2 . f3 . f2 . f3 . g2 . g3 . g2 . g3 .", 0.35f, 0.2f},
      {Wave::Kick, "x - - - x - - - x - - - x - - -", 0.5f, 0.12f},
      {Wave::Noise, "- - - - x - - - - - - - x - - -", 0.14f, 0.08f}}},
    {"music6", 110, 128,
     {{Wave::Triangle, "b3 d4 f#4 d4 b3 d4 f#4 b4 a4 f#4 e4 f#4 d4 . . . g3 b3 d4 b3 g3 b3 d4 g4 f#4 . e4 . f#4 . . .", 0.3f, 0.3f},
      {Wave::Sine, "b2 . . . . . . . b2 . . . . . . . g2 . . . . . . . f#2 . . . . . . .", 0.35f, 0},
      {Wave::Kick, "x - - x - - x - x - - x - - x -", 0.45f, 0.1f},
      {}}},
    {"music7", 150, 128,
     {{Wave::Square, "a4 - a4 - a4 - f4 . c5 . a4 - f4 . c5 . a4 . . . - - - - e5 - e5 - e5 - f5 . c5 . ab4 - f4 . c5 . a4 . . . - - - -", 0.18f, 0.15f},
      {Wave::Triangle, "a2 a2 a3 a2 a2 a2 a3 a2 f2 f2 f3 f2 f2 f2 f3 f2", 0.35f, 0.1f},
      {Wave::Kick, "x - - - x - - - x - - - x - x x", 0.5f, 0.1f},
      {Wave::Noise, "- - x - - - x - - - x - - - x -", 0.12f, 0.04f}}},
    {"music8", 72, 96,
     {{Wave::Sine, "e4 . . . . . g4 . f#4 . e4 . d4 . . . b3 . . . . . d4 . e4 . . . . . . .", 0.35f, 0},
      {Wave::Triangle, "e3 . b2 . e3 . b2 . d3 . a2 . d3 . a2 . c3 . g2 . c3 . g2 . b2 . f#2 . b2 . f#2 .", 0.25f, 0.5f},
      {Wave::Noise, "- - - - - - - - x - - - - - - -", 0.05f, 0.4f},
      {}}},

    // Footsteps: two steps a cycle, quicker and harder as the soldier runs faster.
    {"walk_low", 150, 8, {{Wave::Noise, "x - - - x - - -", 0.3f, 0.03f}, {Wave::Kick, "x - - - x - - -", 0.25f, 0.04f}, {}, {}}},
    {"walk_med", 200, 8, {{Wave::Noise, "x - - - x - - -", 0.35f, 0.03f}, {Wave::Kick, "x - - - x - - -", 0.3f, 0.04f}, {}, {}}},
    {"walk_high", 260, 8, {{Wave::Noise, "x - - - x - - -", 0.4f, 0.025f}, {Wave::Kick, "x - - - x - - -", 0.35f, 0.035f}, {}, {}}},
    {"walk_veryhigh", 330, 8, {{Wave::Noise, "x - - - x - - -", 0.45f, 0.02f}, {Wave::Kick, "x - - - x - - -", 0.4f, 0.03f}, {}, {}}},
    {"enemy_walk", 180, 8, {{Wave::Noise, "x - - - x - - -", 0.25f, 0.035f}, {Wave::Kick, "x - - - x - - -", 0.3f, 0.05f}, {}, {}}},

    // Shots: a crack of noise over a thump, each shot its own one-shot (so they may overlap).
    {"ussr_1_shot", 300, 3, {{Wave::Noise, "x . .", 0.7f, 0.045f}, {Wave::Kick, "x . .", 0.5f, 0.06f}, {Wave::Square, "a2 . .", 0.2f, 0.02f}, {}}},
    {"ussr_2_shot", 300, 3, {{Wave::Noise, "x . .", 0.5f, 0.03f}, {Wave::Kick, "x . .", 0.4f, 0.04f}, {}, {}}},  // silenced
    {"ppshot", 400, 3, {{Wave::Noise, "x . .", 0.75f, 0.035f}, {Wave::Kick, "x . .", 0.5f, 0.04f}, {Wave::Square, "d3 . .", 0.15f, 0.015f}, {}}},
    {"nt_1_shot", 300, 3, {{Wave::Noise, "x . .", 0.65f, 0.04f}, {Wave::Kick, "x . .", 0.5f, 0.05f}, {Wave::Square, "e3 . .", 0.2f, 0.015f}, {}}},
    {"enemy_shot", 300, 3, {{Wave::Noise, "x . .", 0.7f, 0.05f}, {Wave::Kick, "x . .", 0.6f, 0.07f}, {Wave::Square, "g2 . .", 0.15f, 0.02f}, {}}},
    // Reloads: the magazine out, in, and the bolt.
    {"ussr_reload", 200, 12, {{Wave::Noise, "x - - - - x - - - x x -", 0.4f, 0.02f}, {Wave::Square, "c5 - - - - g4 - - - c6 - -", 0.12f, 0.015f}, {}, {}}},
    {"nt_reload", 220, 12, {{Wave::Noise, "x - - - - x - - x - x -", 0.4f, 0.02f}, {Wave::Square, "d5 - - - - a4 - - d6 - e6 -", 0.12f, 0.015f}, {}, {}}},
    // Hits: a dull blow on a soldier, a ring on the barrier.
    {"enemy_hit", 300, 3, {{Wave::Noise, "x . .", 0.5f, 0.04f}, {Wave::Kick, "x . .", 0.6f, 0.08f}, {}, {}}},
    {"player_hit", 240, 4, {{Wave::Noise, "x . . .", 0.5f, 0.05f}, {Wave::Kick, "x . . .", 0.7f, 0.1f}, {Wave::Triangle, "e3 . . .", 0.3f, 0.08f}, {}}},
    {"barrier_hit", 300, 4, {{Wave::Noise, "x . . .", 0.4f, 0.02f}, {Wave::Square, "e6 . . .", 0.15f, 0.06f}, {Wave::Sine, "b6 . . .", 0.2f, 0.08f}, {}}},
    // The crate's lid: a creak and a knock.
    {"crate_open", 160, 8, {{Wave::Triangle, "e3 f3 f#3 g3 - - - -", 0.3f, 0}, {Wave::Noise, "x - - - x - - -", 0.2f, 0.05f}, {Wave::Kick, "- - - - x - - -", 0.5f, 0.08f}, {}}},
    // Pickups: short rising chimes, one for each kind.
    {"coin", 480, 6, {{Wave::Square, "b5 e6 . . . .", 0.25f, 0.12f}, {}, {}, {}}},
    {"pickup_coin", 480, 6, {{Wave::Square, "a5 d6 . . . .", 0.25f, 0.12f}, {}, {}, {}}},
    {"pickup_aid", 400, 8, {{Wave::Triangle, "c5 e5 g5 c6 . . . .", 0.4f, 0.2f}, {}, {}, {}}},
    {"pickup_bints", 400, 6, {{Wave::Triangle, "g4 c5 e5 . . .", 0.4f, 0.15f}, {}, {}, {}}},
    {"pickup_cher", 400, 8, {{Wave::Sine, "e5 g5 b5 e6 . . . .", 0.4f, 0.2f}, {Wave::Square, "e4 . . . . . . .", 0.1f, 0.1f}, {}, {}}},
};

// The pitch of a note name in Hz ("a4" = 440), 0 for a rest, -1 for a hold, -2 for a hit of
// the drum voices ("x").
double pitch(std::string_view note) {
    if (note == "-") return 0;
    if (note == ".") return -1;
    if (note == "x") return -2;
    static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g from c
    if (note.empty() || note[0] < 'a' || note[0] > 'g') return 0;
    int semi = semis[note[0] - 'a'];
    size_t i = 1;
    for (; i < note.size() && (note[i] == '#' || note[i] == 'b'); ++i) semi += note[i] == '#' ? 1 : -1;
    int octave = i < note.size() ? note[i] - '0' : 4;
    int midi = 12 * (octave + 1) + semi;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::vector<std::string_view> tokens(const char* line) {
    std::vector<std::string_view> out;
    std::string_view s(line);
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ') ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// Integer noise: the same on every machine.
struct Noise {
    uint32_t state = 0x1234567u;
    double next() {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24) * 2.0 - 1.0;
    }
};

double wave_at(Wave w, double phase, Noise& noise) {
    double p = phase - std::floor(phase);
    switch (w) {
        case Wave::Square: return p < 0.5 ? 0.8 : -0.8;
        case Wave::Triangle: return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
        case Wave::Sine: return std::sin(2 * M_PI * p);
        case Wave::Noise: return noise.next();
        case Wave::Kick: return std::sin(2 * M_PI * p);
    }
    return 0;
}

void add_voice(std::vector<double>& mix, const Voice& v, double step_seconds) {
    std::vector<std::string_view> line = tokens(v.line);
    if (line.empty()) return;
    const size_t step_samples = size_t(step_seconds * kRate);
    Noise noise;
    double freq = 0, phase = 0, since = 0;  // since: seconds into the sounding note
    for (size_t s = 0; s < mix.size(); ++s) {
        if (s % step_samples == 0) {
            double p = pitch(line[(s / step_samples) % line.size()]);
            if (p == 0) freq = 0;
            else if (p > 0 || p == -2) {
                freq = p > 0 ? p : 1;
                since = 0;
            }
        }
        if (freq == 0) continue;
        double env = std::min(1.0, since / 0.004);  // a 4 ms attack keeps notes from clicking
        if (v.decay > 0) env *= std::exp(-since / v.decay * 1.1);
        // A note's last 4 ms fade out before the next step starts another.
        size_t left = step_samples - s % step_samples;
        bool next_holds = pitch(line[(s / step_samples + 1) % line.size()]) == -1;
        if (!next_holds && left < size_t(0.004 * kRate)) env *= double(left) / (0.004 * kRate);
        double f = freq;
        if (v.wave == Wave::Kick) f = 50 + 120 * std::exp(-since / 0.03);  // a falling thump
        phase += f / kRate;
        mix[s] += v.volume * env * wave_at(v.wave, phase, noise);
        since += 1.0 / kRate;
    }
}

std::string le(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
    return s;
}

bool write_wav(const std::filesystem::path& file, const std::vector<double>& mix) {
    std::string data;
    data.reserve(mix.size() * 2);
    for (double x : mix) {
        double c = std::max(-1.0, std::min(1.0, x * kMasterGain));
        data += le(uint32_t(uint16_t(int16_t(std::lround(c * 32767)))), 2);
    }
    std::string fmt = le(1, 2) + le(1, 2) + le(kRate, 4) + le(kRate * 2, 4) + le(2, 2) + le(16, 2);
    std::string body = "WAVE" + std::string("fmt ") + le(uint32_t(fmt.size()), 4) + fmt + "data" + le(uint32_t(data.size()), 4) + data;
    std::ofstream out(file, std::ios::binary);
    out << "RIFF" << le(uint32_t(body.size()), 4) << body;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: soundgen OUTDIR [NAME...]\n";
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    int wrote = 0;
    for (const Sound& s : kSounds) {
        bool wanted = argc == 2;
        for (int i = 2; i < argc; ++i) wanted |= std::strcmp(argv[i], s.name) == 0;
        if (!wanted) continue;
        const double step = 60.0 / s.bpm / 4;
        std::vector<double> mix(size_t(step * kRate) * size_t(s.steps), 0.0);
        for (const Voice& v : s.voices)
            if (v.line) add_voice(mix, v, step);
        if (!write_wav(dir / (std::string(s.name) + ".wav"), mix)) {
            std::cerr << "soundgen: cannot write " << (dir / s.name).string() << ".wav\n";
            return 1;
        }
        ++wrote;
    }
    if (wrote == 0) {
        std::cerr << "soundgen: no sound of that name\n";
        return 2;
    }
    return 0;
}
