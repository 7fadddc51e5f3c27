/*
 * Turns a running world into one Value tree for inspection. It walks the objects, and for each one
 * its components, whose fields are read through the class registry, so a newly registered field
 * appears in the dump with no change here. Scene history, counters and log lines are added at the
 * end. Lists are built bottom up and moved into their parent, and the finished tree holds values
 * and names instead of links to live objects' parents.
 */
#include "engine/scene/dump.h"

#include "engine/core/registry.h"
#include "engine/scene/scene_manager.h"

namespace engine {

namespace {

Value vec(Vec3 v) {
    return Value::of_list({Value::of_number(v.x), Value::of_number(v.y), Value::of_number(v.z)});
}

}  // namespace

Value dump_world(const World& world, const SceneManager* scenes) {
    std::vector<Value> objects;
    for (GameObject* o : world.objects()) {
        std::vector<Value> comps;
        for (auto& c : o->components()) {
            // The transform is itself among the components; its position, scale and rotation are
            // written on the object below, so it is left out here.
            if (c.get() == &o->transform()) continue;
            const ClassInfo* info = Registry::global().of(*c);
            std::vector<std::pair<std::string, Value>> fields;
            // A component whose class is not registered is still listed, with its type and enabled
            // flag but an empty field map.
            if (info)
                for (auto& f : info->fields) fields.emplace_back(f->name(), f->get(*c));
            comps.push_back(Value::of_map({{"type", Value::of_string(c->class_name())},
                                           {"enabled", Value::of_bool(c->enabled())},
                                           {"fields", Value::of_map(std::move(fields))}}));
        }
        const Transform& t = o->transform();
        objects.push_back(Value::of_map({
            {"name", Value::of_string(o->name())},
            {"tag", Value::of_string(o->tag())},
            {"active", Value::of_bool(o->active_self())},
            {"active_in_scene", Value::of_bool(o->active_in_hierarchy())},
            {"parent", o->parent() ? Value::of_string(o->parent()->name()) : Value::null()},
            {"position", vec(t.position())},
            {"scale", vec(t.local_scale())},
            {"rotation", Value::of_number(t.rotation().z_deg())},
            {"components", Value::of_list(std::move(comps))},
        }));
    }
    std::vector<Value> starts;
    // Without a scene manager the list stays empty, and below the scene is null and its index -1,
    // so a reader finds the same keys either way.
    if (scenes)
        for (const SceneManager::Start& s : scenes->history())
            starts.push_back(Value::of_map({{"name", Value::of_string(s.name)},
                                            {"index", Value::of_number(s.index)},
                                            {"frame", Value::of_number(static_cast<double>(s.frame))},
                                            {"display_frame", Value::of_number(static_cast<double>(s.display_frame))}}));
    std::vector<Value> log;
    for (auto& line : const_cast<World&>(world).log().lines()) log.push_back(Value::of_string(line));
    return Value::of_map({
        {"scene", scenes ? Value::of_string(scenes->active_scene_name()) : Value::null()},
        {"scene_index", Value::of_number(scenes ? scenes->active_scene_index() : -1)},
        {"frame", Value::of_number(static_cast<double>(world.frame_count()))},
        {"display_frames", Value::of_number(static_cast<double>(world.display_frame_count()))},
        {"time", Value::of_number(world.game_time())},
        {"scenes", Value::of_list(std::move(starts))},
        {"objects", Value::of_list(std::move(objects))},
        {"log", Value::of_list(std::move(log))},
    });
}

}  // namespace engine
