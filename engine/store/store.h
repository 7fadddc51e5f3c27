// The preference store: a persistent map from key name to a 32-bit integer or a text.
// Absent keys read 0 and "". Nothing is ever deleted. All writes of a frame are committed
// together at the frame's end (and on quit), so a killed process leaves whole frames only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/world.h"

namespace engine {

class PreferenceStore : public System {
public:
    // Opens (or creates) the store file. A damaged or foreign file is renamed aside with a
    // message in `notice`, and play starts from an empty store. Throws std::runtime_error when
    // no file can be opened at all.
    static std::unique_ptr<PreferenceStore> open(const std::string& path, std::string* notice = nullptr);
    // A store that lives in memory only (tests, tools).
    static std::unique_ptr<PreferenceStore> in_memory();
    ~PreferenceStore() override;

    bool has(std::string_view key) const;
    int32_t get_int(std::string_view key) const;
    void set_int(std::string_view key, int32_t value);
    std::string get_string(std::string_view key) const;
    void set_string(std::string_view key, std::string_view value);

    // Writes everything set since the last commit as one transaction.
    void commit();
    void end_frame(World&) override { commit(); }

    struct Impl;

private:
    explicit PreferenceStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

PreferenceStore& prefs(World& world);

}  // namespace engine
