// The front end's own messages (a picture that cannot be read, a missing sound, no audio
// device). They go to stderr, not to the game's debug log, so that a session in the window
// and its replay without one leave the same log.
#pragma once

#include <functional>
#include <string>

namespace frontend {

void note(const std::string& line);
// Notes a line once per key for the life of the process (a missing file is named once).
void note_once(const std::string& key, const std::string& line);
// Where notes go (stderr by default); tests catch them with this. An empty sink restores stderr.
void set_note_sink(std::function<void(const std::string&)> sink);

// While one lives, what the system's libraries write straight to stderr as they start (the
// sound library's search for a card, a display library's complaints) goes nowhere: the front
// end says in one line of its own what failed.
class QuietLibraries {
public:
    QuietLibraries();
    ~QuietLibraries();
    QuietLibraries(const QuietLibraries&) = delete;
    QuietLibraries& operator=(const QuietLibraries&) = delete;

private:
    int saved_ = -1;
};

}  // namespace frontend
