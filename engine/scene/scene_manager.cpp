/*
 * Turns the build list into scene changes in one world. Loads by index or by name pass through
 * resolve(), which gives a build index or a logged -1, and end in apply(), which swaps the world's
 * content. load_now() gets there at once, while load() and load_async() leave it to request() for
 * the end of the frame. Handles in waiting_ carry the outcome back to callers; active_ and
 * history_ change only in apply(), once the file has been accepted.
 */
#include "engine/scene/scene_manager.h"

#include <filesystem>
#include <cctype>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/scene/files.h"
#include "engine/scene/json_detail.h"
#include "engine/scene/scene_file.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// A scene name is a file stem in scenes/: never a path, so no name reaches outside the folder.
bool plain_scene_name(const std::string& name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    // The cast is needed because isalnum() is undefined for negative values, which bytes above 127
    // become where char is signed.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

// Never returns, so code after a failed check may rely on what was checked: read() dereferences
// `doc` on that ground.
[[noreturn]] void refuse(const std::string& what) { throw std::runtime_error(printable("build.json: " + what)); }

}  // namespace

BuildList BuildList::read(const std::string& content_dir) {
    fs::path file = fs::path(content_dir) / "build.json";
    std::string s, why;
    if (!read_file(file.string(), s, why)) refuse(why);
    std::string syntax;
    auto doc = detail::parse_document(s, syntax);
    if (!doc) refuse(syntax);
    const nlohmann::ordered_json& j = *doc;
    // The order matters: at() throws the JSON library's own error for an absent key, so contains()
    // has to come first.
    if (!j.is_object() || !j.contains("scenes") || !j.at("scenes").is_array()) refuse("expected {\"scenes\": [names...]}");
    BuildList b;
    b.scenes_dir = (fs::path(content_dir) / "scenes").string();
    const auto& list = j.at("scenes");
    if (list.empty()) refuse("scenes: the build lists no scenes");
    for (size_t i = 0; i < list.size(); ++i) {
        std::string place = "scenes[" + std::to_string(i) + "]: ";
        if (!list[i].is_string() || list[i].get<std::string>().empty()) refuse(place + "expected a scene name");
        std::string name = list[i].get<std::string>();
        if (!plain_scene_name(name))
            refuse(place + "\"" + name + "\" is not a plain scene name (letters, digits, '_', '-' and '.', a file stem in scenes/)");
        // `b` holds only the names accepted so far, so ["a", "b", "a"] is refused at scenes[2]. A
        // repeated name would have a second index that index_of() could never return.
        if (b.index_of(name) >= 0) refuse(place + "\"" + name + "\" is listed twice");
        b.names.push_back(name);
    }
    return b;
}

int BuildList::index_of(std::string_view name) const {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

// An index outside the list throws std::out_of_range; -1 does too, as the cast makes it a huge
// number.
std::string BuildList::path_of(int index) const {
    return (fs::path(scenes_dir) / (names.at(static_cast<size_t>(index)) + ".json")).string();
}

SceneManager::SceneManager(World& world, BuildList build) : world_(world), build_(std::move(build)) {}

SceneManager::~SceneManager() = default;

// With three scenes, 2 comes back unchanged and 3 gives -1.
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

// Expects an index that resolve() has accepted. The file is read before the world is touched, so a
// refusal leaves the running scene, active_ and history_ as they were.
bool SceneManager::apply(int index, std::string* error) {
    std::string err;
    auto file = SceneFile::read(build_.path_of(index), err);
    if (!file) {
        world_.log().write("SceneManager: scene refused: " + err);
        if (error) *error = err;
        return false;
    }
    // build() only adds to the world, so the old scene has to go first.
    world_.clear();
    file->build(world_);
    active_ = index;
    // Recorded before start_scene(), so code run by the start already finds the new scene active.
    history_.push_back({build_.names[static_cast<size_t>(index)], index, world_.frame_count(), world_.display_frame_count()});
    world_.start_scene();
    return true;
}

// `op` is null for a plain load(). A negative index finishes its own handle with ok still false
// and leaves an earlier request waiting.
void SceneManager::request(int index, std::shared_ptr<AsyncOperation::State> op) {
    if (index < 0) {
        if (op) op->done = true;
        return;
    }
    // The last request of a frame wins; earlier handles end unfulfilled.
    for (auto& w : waiting_) w->done = true;
    waiting_.clear();
    if (op) waiting_.push_back(op);
    // The index is copied, but waiting_ is read through `this` when the callback runs, so the
    // manager must still exist then.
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

// The handle is done on return and never succeeds; the reason goes to the log.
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
    // Returning here keeps the index overload from logging a second message, about index -1.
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
    // Before the first load active_ is -1, which a default SceneInfo would match; valid() rules
    // that out. Only the index is compared, and the name serves the message.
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
