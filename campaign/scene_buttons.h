// Scene navigation buttons: UI buttons bound to these load a scene by build index, quit the
// game, or start the running scene again. The three scene-button classes are one behaviour
// under three names; scenes place whichever they use.
#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace campaign {

// The navigation every button of this family does, by the scene manager of its world.
class SceneNavigation : public engine::Behaviour {
protected:
    // In place of the running scene, at the end of the frame; an index outside the build is
    // the scene manager's to log and ignore.
    void load_build_index(int32_t index);
    void quit();
    // The running scene again, by its name: everything in it is created anew.
    void restart_running_scene();
};

class SceneButton : public SceneNavigation {
public:
    void LoadScene(int32_t Level) { load_build_index(Level); }
    // What is stored is already in the store; nothing is written first.
    void exit() { quit(); }
};

class TOINV : public SceneButton {};
class TOINVE : public SceneButton {};
class TOIVENTORY : public SceneButton {};

class restartscene : public SceneNavigation {
public:
    void ress() { restart_running_scene(); }
};

void register_scene_buttons();

}  // namespace campaign
