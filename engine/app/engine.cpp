#include "engine/app/engine.h"

#include "engine/app/media_register.h"
#include "engine/app/services.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/pictures.h"
#include "engine/render/render.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"

namespace engine {

struct Engine::Impl {
    World world;
    InputSystem input;
    std::unique_ptr<PhysicsSystem> physics;
    VisibilitySystem visibility;
    std::unique_ptr<PreferenceStore> store;
    std::unique_ptr<SceneManager> scenes;
    AdsService ads;
    std::string store_notice;

    explicit Impl(const Options& o) : world(o.seed) {
        // Picture sizes and clip lengths are part of play (what the camera sees, how long a
        // sound lasts), so every run over the same content reads the same files.
        if (!o.content_dir.empty()) {
            Pictures::global().set_root(o.content_dir + "/pictures");
            set_sound_root(o.content_dir + "/sounds");
        }
        physics = std::make_unique<PhysicsSystem>(world);
        store = o.prefs_path.empty() ? PreferenceStore::in_memory() : PreferenceStore::open(o.prefs_path, &store_notice);
        scenes = std::make_unique<SceneManager>(world, o.content_dir.empty() ? BuildList{} : BuildList::read(o.content_dir));
        world.provide(&input);
        world.provide(physics.get());
        world.provide(&visibility);
        world.provide(store.get());
        world.provide(scenes.get());
        world.provide(&ads);
        // The main loop's order: input first, the store's commit last.
        world.add_system(&input);
        world.add_system(physics.get());
        world.add_system(&visibility);
        world.add_system(store.get());
        for (const std::string& line : store->notices()) world.log().write(line);
        if (!o.content_dir.empty()) {
            // A faulty setting of a service that shows nothing is no reason to refuse the game.
            std::string error;
            ads.configure(AdsSettings::read(o.content_dir, error));
            if (!error.empty()) world.log().write(error);
        }
    }

    ~Impl() {
        world.clear();
        for (System* s : {static_cast<System*>(&input), static_cast<System*>(physics.get()),
                          static_cast<System*>(&visibility), static_cast<System*>(store.get())})
            world.remove_system(s);
        store->commit_and_wait();
    }
};

Engine::Engine(Options options) : impl_(std::make_unique<Impl>(options)) {}
Engine::~Engine() = default;

World& Engine::world() { return impl_->world; }
PhysicsSystem& Engine::physics() { return *impl_->physics; }
InputSystem& Engine::input() { return impl_->input; }
VisibilitySystem& Engine::visibility() { return impl_->visibility; }
PreferenceStore& Engine::store() { return *impl_->store; }
SceneManager& Engine::scenes() { return *impl_->scenes; }
AdsService& Engine::ads() { return impl_->ads; }
const std::string& Engine::store_notice() const { return impl_->store_notice; }

void register_engine_classes() {
    register_physics_classes();
    register_media_classes();
}

}  // namespace engine
