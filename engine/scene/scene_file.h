// A scene file: the objects and templates of one scene as JSON, with their components and
// field values. A file is checked as a whole before anything of it enters a world.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/world.h"

namespace engine {

class SceneFile {
public:
    // Reads and checks a file; the scene's name is the file's stem. A refused file gives
    // nullptr and one message "<file name>: <place>: <what>", for example
    // "level-1.json: objects[3].components[1].Speed: expected a number".
    static std::unique_ptr<SceneFile> read(const std::string& path, std::string& error);
    // The same for a text; `file_name` names it in messages and gives the scene's name.
    static std::unique_ptr<SceneFile> parse(const std::string& file_name, std::string_view text, std::string& error);
    ~SceneFile();

    const std::string& name() const;
    const std::string& file_name() const;
    // Adds the scene's objects and templates to `world`. It neither clears the world nor runs
    // any creation: that is the caller's (World::start_scene).
    void build(World& world) const;

    struct Doc;

private:
    SceneFile();
    std::string name_;
    std::string file_name_;
    std::unique_ptr<Doc> doc_;
};

}  // namespace engine
