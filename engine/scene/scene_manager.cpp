#include "engine/scene/scene_manager.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/scene/json_detail.h"
#include "engine/scene/scene_file.h"

namespace engine {

namespace fs = std::filesystem;

BuildList BuildList::read(const std::string& content_dir) {
    fs::path file = fs::path(content_dir) / "build.json";
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("build.json: cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    std::string syntax;
    auto doc = detail::parse_document(s, syntax);
    if (!doc) throw std::runtime_error("build.json: " + syntax);
    const nlohmann::ordered_json& j = *doc;
    if (!j.is_object() || !j.contains("scenes") || !j.at("scenes").is_array())
        throw std::runtime_error("build.json: expected {\"scenes\": [names...]}");
    BuildList b;
    b.scenes_dir = (fs::path(content_dir) / "scenes").string();
    const auto& list = j.at("scenes");
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_string() || list[i].get<std::string>().empty())
            throw std::runtime_error("build.json: scenes[" + std::to_string(i) + "]: expected a scene name");
        std::string name = list[i].get<std::string>();
        if (b.index_of(name) >= 0)
            throw std::runtime_error("build.json: scenes[" + std::to_string(i) + "]: \"" + name + "\" is listed twice");
        b.names.push_back(name);
    }
    return b;
}

int BuildList::index_of(std::string_view name) const {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

std::string BuildList::path_of(int index) const {
    return (fs::path(scenes_dir) / (names.at(static_cast<size_t>(index)) + ".json")).string();
}

SceneManager::SceneManager(World& world, BuildList build) : world_(world), build_(std::move(build)) {}

SceneManager::~SceneManager() = default;

int SceneManager::resolve(int build_index) const {
    if (build_index >= 0 && build_index < build_.size()) return build_index;
    world_.log().write("SceneManager: no scene with build index " + std::to_string(build_index) + " (the build has " +
                       std::to_string(build_.size()) + ")");
    return -1;
}

int SceneManager::resolve(const std::string& name) const {
    int i = build_.index_of(name);
    if (i < 0) world_.log().write("SceneManager: no scene named \"" + name + "\" in the build");
    return i;
}

bool SceneManager::apply(int index, std::string* error) {
    std::string err;
    auto file = SceneFile::read(build_.path_of(index), err);
    if (!file) {
        world_.log().write("SceneManager: scene refused: " + err);
        if (error) *error = err;
        return false;
    }
    world_.clear();
    file->build(world_);
    active_ = index;
    world_.start_scene();
    return true;
}

void SceneManager::request(int index, std::shared_ptr<AsyncOperation::State> op) {
    if (index < 0) {
        if (op) op->done = true;
        return;
    }
    // The last request of a frame wins; earlier handles end unfulfilled.
    for (auto& w : waiting_) w->done = true;
    waiting_.clear();
    if (op) waiting_.push_back(op);
    world_.request_end_of_frame([this, index] {
        bool ok = apply(index, nullptr);
        for (auto& w : waiting_) {
            w->ok = ok;
            w->done = true;
        }
        waiting_.clear();
    });
}

void SceneManager::load(int build_index) { request(resolve(build_index), nullptr); }
void SceneManager::load(const std::string& name) { request(resolve(name), nullptr); }

bool SceneManager::load_now(int build_index, std::string* error) {
    int i = resolve(build_index);
    if (i < 0) {
        if (error) *error = "no scene with build index " + std::to_string(build_index);
        return false;
    }
    return apply(i, error);
}

bool SceneManager::load_now(const std::string& name, std::string* error) {
    int i = resolve(name);
    if (i < 0) {
        if (error) *error = "no scene named \"" + name + "\" in the build";
        return false;
    }
    return apply(i, error);
}

AsyncOperation SceneManager::load_async(int build_index) {
    AsyncOperation op;
    request(resolve(build_index), op.state_);
    return op;
}

AsyncOperation SceneManager::load_async(const std::string& name) {
    AsyncOperation op;
    request(resolve(name), op.state_);
    return op;
}

AsyncOperation SceneManager::unload_async(int build_index) {
    AsyncOperation op;
    op.state_->done = true;
    if (resolve(build_index) < 0) return op;
    if (build_index == active_)
        world_.log().write("SceneManager: cannot unload \"" + build_.names[static_cast<size_t>(build_index)] +
                           "\", the only loaded scene");
    else
        world_.log().write("SceneManager: scene \"" + build_.names[static_cast<size_t>(build_index)] + "\" is not loaded");
    return op;
}

AsyncOperation SceneManager::unload_async(const std::string& name) {
    int i = resolve(name);
    if (i < 0) {
        AsyncOperation op;
        op.state_->done = true;
        return op;
    }
    return unload_async(i);
}

int SceneManager::loaded_scene_count() const { return active_ < 0 ? 0 : 1; }

SceneInfo SceneManager::loaded_scene(int i) const {
    if (i == 0 && active_ >= 0) return active_scene();
    return {};
}

SceneInfo SceneManager::active_scene() const {
    if (active_ < 0) return {};
    return {build_.names[static_cast<size_t>(active_)], active_};
}

bool SceneManager::set_active_scene(const SceneInfo& scene) {
    if (scene.valid() && scene.build_index == active_) return true;
    world_.log().write("SceneManager: cannot make \"" + scene.name + "\" active: it is not loaded");
    return false;
}

std::string SceneManager::active_scene_name() const { return active_scene().name; }
int SceneManager::active_scene_index() const { return active_; }
int SceneManager::scene_count() const { return build_.size(); }

void SceneManager::quit() { world_.request_quit(); }

SceneManager& scenes(World& world) { return world.service<SceneManager>(); }

}  // namespace engine
