/*
 * Passes each button's request to the scene manager of the button's own world, and registers the
 * button classes and their operations by name.
 */
#include "campaign/scene_buttons.h"

#include <string>

#include "engine/core/registry.h"
#include "engine/scene/scene_manager.h"

namespace campaign {

void SceneNavigation::load_build_index(int32_t index) { engine::scenes(world()).load(static_cast<int>(index)); }

void SceneNavigation::quit() { engine::scenes(world()).quit(); }

void SceneNavigation::restart_running_scene() {
    engine::SceneManager& s = engine::scenes(world());
    // The name is read at the press, so the same button restarts whichever scene is active.
    s.load(s.active_scene_name());
}

namespace {

// Both operations are SceneButton members, so T must derive from it.
template <class T>
void bind_scene_button(const char* name) {
    engine::Registry::global()
        .add<T>(name)
        .operation("LoadScene", &SceneButton::LoadScene)
        .operation("exit", &SceneButton::exit);
}

}  // namespace

void register_scene_buttons() {
    bind_scene_button<TOINV>("TOINV");
    bind_scene_button<TOINVE>("TOINVE");
    bind_scene_button<TOIVENTORY>("TOIVENTORY");
    engine::Registry::global().add<restartscene>("restartscene").operation("ress", &restartscene::ress);
}

}  // namespace campaign
