// A scene file: the objects and templates of one scene as JSON, with their components and
// field values. A file is checked as a whole before anything of it enters a world.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "engine/scene/pieces.h"

namespace engine {

class SceneFile {
public:
    // Reads and checks a file; the scene's name is the file's stem. A refused file gives
    // nullptr and one message "<file name>: <place>: <what>", for example
    // "level-1.json: objects[3].components[1].Speed: expected a number".
    // The pieces a scene places are read from the folder "pieces" beside the scene's folder
    // (content/scenes/x.json -> content/pieces/); a refusal inside one is named through it:
    // "x.json: objects[3]: piece soldier.json: objects[2].components[1].Speed: expected a number".
    // A file in a folder named "pieces" is read as that piece placed alone, its outside names
    // bound to null (what `game --validate` checks of a piece).
    static std::unique_ptr<SceneFile> read(const std::string& path, std::string& error);
    // The same for a text; `file_name` names it in messages and gives the scene's name. Without
    // `pieces`, a scene that places a piece is refused.
    static std::unique_ptr<SceneFile> parse(const std::string& file_name, std::string_view text, std::string& error,
                                            const PieceReader& pieces = nullptr);
    ~SceneFile();

    const std::string& name() const;
    const std::string& file_name() const;
    // Adds the scene's objects and templates to `world`. It neither clears the world nor runs
    // any creation: that is the caller's (World::start_scene). Reading the file checked every
    // value already, so the build cannot refuse; a file may be built into several worlds, one
    // after the other (each build points the file's references at its own objects).
    void build(World& world) const;

    struct Doc;

private:
    SceneFile();
    static std::unique_ptr<SceneFile> load(const std::string& file_name, std::string_view text, std::string& error,
                                           const PieceReader& pieces, const std::string& alone);
    std::string name_;
    std::string file_name_;
    std::unique_ptr<Doc> doc_;
};

}  // namespace engine
