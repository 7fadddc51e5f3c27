// The preference store: a persistent map from key name to a 32-bit integer or a text.
// Absent keys read 0 and "". Nothing is ever deleted. All writes of a frame are committed
// together at the frame's end (and on quit), so a killed process leaves whole frames only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace engine {

class PreferenceStore : public System {
public:
    // Opens (or creates) the store file, in a folder that must exist, and holds its lock
    // ("FILE.lock") until the store closes. An empty file (what a first start killed before
    // its first write leaves) is a new store. A damaged or foreign file is renamed aside, and
    // play starts from an empty store; a row that cannot be read is left in the file and reads
    // as absent. What opening had to say is
    // in notices() (one line each), joined by newlines in `notice`. Throws std::runtime_error
    // when no file can be opened at all, or when another game holds the store.
    static std::unique_ptr<PreferenceStore> open(const std::string& path, std::string* notice = nullptr);
    // A store that lives in memory only (tests, tools).
    static std::unique_ptr<PreferenceStore> in_memory();
    // Commits what is still pending.
    ~PreferenceStore() override;

    bool has(std::string_view key) const;
    // A key holds one type at a time: reading it as the other type gives 0 or "", and
    // writing the other type replaces it.
    int32_t get_int(std::string_view key) const;
    void set_int(std::string_view key, int32_t value);
    std::string get_string(std::string_view key) const;
    void set_string(std::string_view key, std::string_view value);

    // Writes everything set since the last commit as one transaction, without waiting: when
    // the file is busy (another program holds its write lock) or cannot be written, the
    // writes stay pending and are tried again at the next commit; last_error() says why.
    void commit();
    // The same, waiting a few seconds for a busy file: the last commit, when the game ends.
    void commit_and_wait();
    void end_frame(World&) override;
    bool has_pending() const;
    const std::string& last_error() const;

    // Called with the key of every write as it is made (tools, tests of write order).
    void set_write_listener(std::function<void(std::string_view key)> listener);

    // Writes a whole copy of the store (what is committed, after committing what is pending)
    // to a new file `to`, replacing one of that name. False with the reason in `error`.
    bool save_copy(const std::string& to, std::string& error);

    // "" for an in-memory store.
    const std::string& path() const;
    // What opening the file had to say: a damaged file kept aside, rows that cannot be read.
    const std::vector<std::string>& notices() const;
    // Every key in name order (tools, dumps).
    std::vector<std::string> keys() const;

    struct Impl;

private:
    explicit PreferenceStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

PreferenceStore& prefs(World& world);

// Where the game keeps its store when no file is named: $XDG_DATA_HOME (else ~/.local/share)
// /frontline/prefs.sqlite; "" when neither XDG_DATA_HOME nor HOME names a folder.
std::string default_prefs_path();

}  // namespace engine
