// Reading and writing the game's own files (scene files, the build list, input scripts,
// dumps, recordings, pictures) with the checks a careless or hostile file calls for.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// No file the game reads is anywhere near this; a bigger one is refused, never read into memory.
inline constexpr size_t kMaxFileBytes = size_t(64) << 20;

// The whole file into `text`. False with the reason in `error`: "cannot read PATH: why",
// "PATH is a folder, not a file", or "PATH is larger than 64 MiB".
bool read_file(const std::string& path, std::string& text, std::string& error, size_t limit = kMaxFileBytes);

// Replaces the file with `bytes`. False with the reason in `error` when opening, writing or
// closing fails (a folder, no permission, a full disk).
bool write_file(const std::string& path, std::string_view bytes, std::string& error);

// False with the reason when `path` could not be written later (checked before a session
// whose end writes it); leaves an existing file as it is and no new file behind.
bool check_writable(const std::string& path, std::string& error);

}  // namespace engine
