// The scene manager: the build list, loading a scene by index or by name in place of the
// running one (applied at the end of the frame), the active scene and its name, quitting.
//
// One world runs one scene at a time, so "loaded scenes" are honestly modelled as that one:
// an asynchronous load is an ordinary load whose handle reports done once the new scene
// runs; the loaded scene by index is the running one (index 0); making a loaded scene
// active is a no-op for it and a logged refusal otherwise; unloading the only loaded scene
// is refused (logged), as there would be nothing left to run.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace engine {

class SceneFile;

// content/build.json: {"scenes": ["boot", "sandbox", ...]}, names of files in content/scenes/.
struct BuildList {
    std::string scenes_dir;
    std::vector<std::string> names;  // build-index order

    // Throws std::runtime_error with a message naming the file and the fault.
    static BuildList read(const std::string& content_dir);
    int index_of(std::string_view name) const;  // -1 when not listed
    std::string path_of(int index) const;
    int size() const { return static_cast<int>(names.size()); }
};

struct SceneInfo {
    std::string name;
    int build_index = -1;  // -1: no such scene
    bool valid() const { return build_index >= 0; }
};

// Reports the end of an asynchronous load or unload.
class AsyncOperation {
public:
    bool is_done() const { return state_ && state_->done; }
    float progress() const { return is_done() ? 1.0f : 0.0f; }
    // The scene asked for was loaded (false when refused, superseded or ignored).
    bool succeeded() const { return state_ && state_->ok; }

private:
    friend class SceneManager;
    struct State {
        bool done = false;
        bool ok = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

class SceneManager {
public:
    SceneManager(World& world, BuildList build);
    ~SceneManager();

    // Loads in place of every loaded scene at the end of this frame; a bad index or name is
    // logged and ignored, and so is a scene file that is refused (the running scene goes on).
    void load(int build_index);
    void load(const std::string& name);
    // Loads at once (start-up, tools, tests). False with the reason in `error` (also logged).
    bool load_now(int build_index, std::string* error = nullptr);
    bool load_now(const std::string& name, std::string* error = nullptr);

    AsyncOperation load_async(int build_index);
    AsyncOperation load_async(const std::string& name);
    AsyncOperation unload_async(int build_index);
    AsyncOperation unload_async(const std::string& name);

    int loaded_scene_count() const;
    SceneInfo loaded_scene(int i) const;  // an invalid SceneInfo when out of range
    SceneInfo active_scene() const;
    bool set_active_scene(const SceneInfo& scene);

    // Every scene started in this session, in order, with the frame it started at.
    struct Start {
        std::string name;
        int index;
        uint64_t frame;          // game frames run before it
        uint64_t display_frame;  // display frames run before it
    };
    const std::vector<Start>& history() const { return history_; }

    std::string active_scene_name() const;  // "" before any scene is loaded
    int active_scene_index() const;         // -1 before any scene is loaded
    int scene_count() const;
    const BuildList& build() const { return build_; }

    void quit();

private:
    int resolve(int build_index) const;
    int resolve(const std::string& name) const;
    void request(int index, std::shared_ptr<AsyncOperation::State> op);
    bool apply(int index, std::string* error);

    World& world_;
    BuildList build_;
    int active_ = -1;
    std::vector<std::shared_ptr<AsyncOperation::State>> waiting_;
    std::vector<Start> history_;
};

SceneManager& scenes(World& world);

}  // namespace engine
