// The sandbox level: the soldier runs and the camera follows it through the headless runner,
// and shots of both sides fly against its barrier.
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "battle/shots.h"
#include "battle_fixture.h"
#include "engine/scene/json.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Value;
using engine::Vec3;

std::string read_file(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const Value* find_object(const Value& dump, const std::string& name) {
    const Value* objects = dump.member("objects");
    if (!objects) return nullptr;
    for (const Value& o : objects->list)
        if (const Value* n = o.member("name"); n && n->text == name) return &o;
    return nullptr;
}

Vec3 vec3_of(const Value* v) {
    if (!v || v->list.size() < 3) return {NAN, NAN, NAN};
    return {static_cast<float>(v->list[0].number), static_cast<float>(v->list[1].number),
            static_cast<float>(v->list[2].number)};
}

// Runs the game headless with `args` and the input script `script`; the final state's dump.
void run_headless(const std::string& args, const std::string& script, std::optional<Value>& dump) {
    fs::path dir = fs::temp_directory_path() / ("sandbox_run_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path script_path = dir / "input.json";
    const fs::path dump_path = dir / "dump.json";
    std::ofstream(script_path) << script;
    const std::string cmd = std::string("'") + GAME_EXE + "' --headless " + args + " --prefs :memory: --input '" +
                            script_path.string() + "' --dump '" + dump_path.string() + "' 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string output;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) output.append(buf, n);
    int st = ::pclose(p);
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << output;
    std::string error;
    dump = engine::parse_json(read_file(dump_path), error);
    fs::remove_all(dir);
    ASSERT_TRUE(dump) << error;
}

TEST(SandboxRun, SoldierRunsRightOnTheGroundWithTheCameraBehindIt) {
    // One second pushed fully right at 4 of 5, then 0.4 s at rest.
    std::optional<Value> dump;
    ASSERT_NO_FATAL_FAILURE(run_headless("--scene sandbox --frames 70", R"({"seed": 5, "dt": 0.02, "events": [
        {"frame": 0, "stick": "MoveStick", "h": 4, "v": 0},
        {"frame": 50, "stick": "MoveStick", "h": 0, "v": 0}]})",
                                         dump));
    const Value* soldier = find_object(*dump, "Soldier");
    const Value* camera = find_object(*dump, "Main Camera");
    ASSERT_TRUE(soldier && camera);
    Vec3 at = vec3_of(soldier->member("position"));
    // The run is 4 x 60 x 1.5 = 360 units a second at most; the ground's friction takes some.
    EXPECT_GT(at.x, 200.0f);
    EXPECT_LE(at.x, 360.0f);
    EXPECT_NEAR(at.y, -249.0f, 3.0f);  // still standing on the ground
    EXPECT_EQ(vec3_of(soldier->member("scale")).x, 60.0f);  // turned to face right
    Vec3 view = vec3_of(camera->member("position"));
    EXPECT_FLOAT_EQ(view.x, at.x + 300.0f);
    EXPECT_FLOAT_EQ(view.y, at.y + 100.0f);
    EXPECT_FLOAT_EQ(view.z, -10.0f);
}

const Value* component_of(const Value& object, const std::string& type) {
    for (const Value& c : object.member("components")->list)
        if (c.member("type")->text == type) return &c;
    return nullptr;
}

double field_of(const Value& object, const std::string& type, const std::string& field) {
    const Value* c = component_of(object, type);
    const Value* f = c ? c->member("fields")->member(field) : nullptr;
    return f ? (f->type == Value::Type::Bool ? f->boolean : f->number) : NAN;
}

TEST(SandboxRun, SoldierShootsAnEnemyDeadAndPicksUpItsCoins) {
    // From the first screen (whose first run arms the soldier) into the sandbox, fire left at the
    // soldier enemy standing there, then walk over where it fell.
    std::optional<Value> dump;
    ASSERT_NO_FATAL_FAILURE(run_headless("--frames 260", R"({"seed": 3, "events": [
        {"frame": 5, "load": "sandbox"},
        {"frame": 15, "stick": "AimStick", "h": -3, "v": 0},
        {"frame": 150, "stick": "AimStick", "h": 0, "v": 0},
        {"frame": 150, "stick": "MoveStick", "h": -3, "v": 0},
        {"frame": 230, "stick": "MoveStick", "h": 0, "v": 0}]})",
                                         dump));
    ASSERT_EQ(dump->member("scene")->text, "sandbox");

    EXPECT_EQ(find_object(*dump, "enemy_soldier1"), nullptr);  // dead and gone
    const Value* grave = find_object(*dump, "enemy_soldier1_grave");
    ASSERT_NE(grave, nullptr);
    EXPECT_TRUE(component_of(*grave, "SpriteRenderer")->member("enabled")->boolean);
    EXPECT_EQ(field_of(*grave, "mogila", "dth"), 1.0);
    // Its coins fell and were picked up: at least two pickups of 25 or more.
    const Value* ussr = find_object(*dump, "CoinCounter");
    const Value* nato = find_object(*dump, "NatoCoinCounter");
    ASSERT_TRUE(ussr && nato);
    EXPECT_GE(field_of(*ussr, "MONEYN", "MNN1") + field_of(*nato, "NT_MONEYN", "MNN1"), 50.0);
    // The shots that flew on broke the target behind it.
    const Value* target = find_object(*dump, "enemy_target");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(field_of(*target, "AIM_SCR", "drop"), 0.0);
    EXPECT_NE(find_object(*dump, "EnemyDebris"), nullptr);
    // The other kinds in play: the far soldier still asleep, the runner and the delayed
    // enemy awake, the stationary shooter thinking from the start.
    EXPECT_FALSE(component_of(*find_object(*dump, "enemy_soldier2"), "RayCast")->member("enabled")->boolean);
    EXPECT_TRUE(component_of(*find_object(*dump, "enemy_runner"), "viz_rc")->member("enabled")->boolean);
    EXPECT_EQ(field_of(*find_object(*dump, "enemy_delayed"), "spawn", "wff"), 1.0);
    for (const Value& line : dump->member("log")->list)
        EXPECT_TRUE(line.text.rfind("l", 0) == 0 && line.text.size() < 10) << line.text;  // the shooter's "l" only
}

// Holds the sandbox's shot templates for the test, which fires them the way a shooter does.
struct ShotRack : engine::Behaviour {
    engine::Ref<GameObject> player;
    engine::Ref<GameObject> enemy;
};

class SandboxShotsTest : public battle_test::BattleTest {
protected:
    // The sandbox with a shot rack added; components of other folders' classes are left out.
    void load() {
        engine::Registry::global().add<ShotRack>("ShotRack").field("player", &ShotRack::player).field("enemy", &ShotRack::enemy);
        Value rack = Value::of_map({{"id", Value::of_string("rack")},
                                    {"name", Value::of_string("Rack")},
                                    {"components", Value::of_list({Value::of_map({
                                                        {"type", Value::of_string("ShotRack")},
                                                        {"player", Value::of_map({{"ref", Value::of_string("kit/player_shot")}})},
                                                        {"enemy", Value::of_map({{"ref", Value::of_string("enemy_shot")}})},
                                                    })})}});
        ASSERT_NO_FATAL_FAILURE(build_sandbox({rack}));
        rack_ = world().find_component<ShotRack>().get_if();
        ASSERT_NE(rack_, nullptr);
    }
    int sparks() {
        int n = 0;
        for (GameObject* o : world().objects()) n += o->name() == "BarrierSpark";
        return n;
    }
    ShotRack* rack_ = nullptr;
};

TEST_F(SandboxShotsTest, BarrierTakesThePlayersShotAndLetsTheEnemysThrough) {
    ASSERT_NO_FATAL_FAILURE(load());
    GameObject& soldier = world().find_by_name("Soldier").get();
    const Vec3 s = soldier.transform().position();

    // A level player shot from the soldier's muzzle towards the barrier.
    auto& mover = *rack_->player->get_component<battle::MoveScript>();
    mover.B = 1;
    mover.A = 0;
    mover.gunid = 3;
    engine::Ref<GameObject> shot = world().instantiate(*rack_->player, {s.x + 40, s.y + 30, -6});
    int seen_spark = 0;
    for (int i = 0; i < 19 && shot.valid(); ++i) {
        frames(1);
        seen_spark = std::max(seen_spark, sparks());
    }
    EXPECT_FALSE(shot.valid());  // gone before its 0.4 s ran out
    EXPECT_EQ(seen_spark, 1);
    frames(5);
    EXPECT_EQ(sparks(), 0);

    // An enemy shot from the right, aimed level at the player, flies through the barrier.
    auto& enemy_mover = *rack_->enemy->get_component<battle::MoveScript1>();
    enemy_mover.A = 900 - s.x;
    enemy_mover.B = 0;
    engine::Ref<GameObject> enemy_shot = world().instantiate(*rack_->enemy, {900, s.y + 30, -6});
    frames(4);
    ASSERT_TRUE(enemy_shot.valid());
    EXPECT_LT(enemy_shot->transform().position().x, 500.0f);
    EXPECT_EQ(sparks(), 0);
}

}  // namespace
