// The sandbox's scenery layers stay behind the whole view while the soldier runs the level
// through to its exit, though each layer slides at its own pace.
#include <string>

#include "battle_fixture.h"
#include "engine/render/render.h"

namespace {

class SceneryCover : public battle_test::BattleTest {};

TEST_F(SceneryCover, LayersFillTheViewAllTheWayToTheExit) {
    build_sandbox();
    engine::GameObject* camera = world().find_by_name("Main Camera").raw();
    engine::GameObject* soldier = world().find_by_name("Soldier").raw();
    engine::GameObject* exit = world().find_by_name("LevelExit").raw();
    ASSERT_TRUE(camera && soldier && exit);
    const float half_width = camera->get_component<engine::Camera>()->half_height * 16.0f / 9.0f;
    const float goal = exit->transform().position().x;

    // Running and hopping all the way, over whatever stands on the ground.
    input().set_stick("MoveStick", 5, 5);
    int frame = 0;
    for (; frame < 3600 && soldier->transform().position().x < goal; ++frame) {
        frames(1);
        const float view_x = camera->transform().position().x;
        for (const char* name : {"NearScenery", "FarScenery", "Hills", "Sky", "Horizon", "Ground"}) {
            engine::GameObject* layer = world().find_by_name(name).raw();
            ASSERT_TRUE(layer) << name;
            const float x = layer->transform().position().x;
            const float half = layer->transform().local_scale().x / 2;
            ASSERT_LE(x - half, view_x - half_width) << name << " at game frame " << frame;
            ASSERT_GE(x + half, view_x + half_width) << name << " at game frame " << frame;
        }
    }
    EXPECT_GE(soldier->transform().position().x, goal) << "the run never reached the exit";
}

}  // namespace
