// A script of timed input for the headless runner (--input), and the format the window
// records a session in (--record), so that a recorded session replays exactly. Its frames are
// display frames (the window's drawings): each runs the game frames its time calls for.
//
//   {
//     "seed": 7,                         optional: the run's random seed
//     "scene": "sandbox",                optional: the first scene, by name or build index
//     "dt": 0.0166667,                   optional: every frame's time in seconds
//     "frame_times": [0.016, 0.017],     optional: frame i's time (beyond the list: dt)
//     "frames": 120,                     optional: how many frames to run
//     "events": [                        from the given frame on (0 = the first frame run)
//       {"frame": 0, "stick": "MoveStick", "h": 5, "v": 0},
//       {"frame": 3, "key": "Space", "held": true},
//       {"frame": 9, "press": "PlayButton"},
//       {"frame": 30, "release": "PlayButton"},
//       {"frame": 31, "until": "MapButton", "wait": 600},
//       {"frame": 31, "press": "MapButton", "wait": 600},
//       {"frame": 32, "picture": "map"},
//       {"frame": 40, "load": "sandbox"}
//     ]
//   }
//
// An event of frame k applies before frame k runs (at the first game frame from then on): stick values and keys stay until a later
// event changes them; a press presses the UI button on the live object of that name, and a
// release lets go of it (the button's release bindings, for buttons that are held).
// A press or release with "wait" waits up to that many frames for its button to be there and
// pressable (a scene still loading, a panel not yet shown); the events after it, and the end of
// the run, wait as long; an until event waits the same way and presses nothing. A picture event asks for a picture of the screen under that name (the
// runner writes one only when told where: --pictures). A load event loads a scene (name or
// build index) at the end of that frame, as a scene button would: a script's way straight to a
// scene after the first screen has run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A run's random seed is below 2^53, what a JSON number carries exactly: the same range for
// --seed and for a script's "seed", so every seed a session takes can be written down.
inline constexpr uint64_t kSeedLimit = uint64_t(1) << 53;

struct InputEvent {
    enum class Kind { Stick, Key, Press, Release, Picture, Load, Until };
    int64_t frame = 0;
    Kind kind = Kind::Press;
    std::string name;  // the stick's or the button's object, the key, the picture, the scene
    float h = 0, v = 0;
    bool held = false;
    int64_t wait = 0;  // a press, release or until: frames it may wait for its button
};

struct InputScript {
    std::optional<uint64_t> seed;
    std::optional<std::string> scene;
    std::optional<float> dt;
    std::optional<int64_t> frames;
    std::vector<float> frame_times;
    std::vector<InputEvent> events;  // sorted by frame, file order within a frame

    // Nullopt with one message naming the file and the place ("play.json: events[2].h: expected a number").
    static std::optional<InputScript> read(const std::string& path, std::string& error);
    static std::optional<InputScript> parse(const std::string& file_name, const std::string& text, std::string& error);
    std::string to_json() const;
};

// The key names a script uses: "Left", "Right", "Up", "Down", "Space", "Escape".
bool is_key_name(const std::string& name);
// A picture's name: letters, digits, '-' and '_', at most 64 of them (it becomes a file name).
bool is_picture_name(const std::string& name);

}  // namespace engine
