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

}  // namespace frontend
