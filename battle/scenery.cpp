/*
 * Places scene objects from the positions of others and drives two scenery bodies at the soldier's
 * scroll step. The hooks of `Follower` call a class's `follow()`, which reads the other objects'
 * positions afresh, so only `sclx` and the object's own position carry over between calls. The two
 * layers instead turn a step written by the soldier's `scroll_feed` into a body velocity each
 * frame.
 */
#include "battle/scenery.h"

#include "common/numeric.h"
#include "engine/core/registry.h"
#include "engine/physics/rigidbody.h"

namespace battle {

namespace {

float x_of(const engine::Ref<engine::GameObject>& o) { return o->transform().position().x; }

}  // namespace

// The depth comes from `ratez` alone, not from the followed object. With that object at (100, 50)
// and `ratte` and `rattey` 0, the camera goes to (480, 300).
void Camera::follow() {
    engine::Vec3 p = priv->transform().position();
    transform().set_position({p.x + 380.0f + static_cast<float>(ratte), p.y + 250.0f + static_cast<float>(rattey),
                              static_cast<float>(ratez) - 10.0f});
}

void MBCM::follow() {
    float x = x_of(PL) - 100.0f;
    engine::Vec3 own = transform().position();
    transform().set_position({x, own.y, 1.0f});
}

void cam::follow() {
    float x = x_of(can);
    engine::Vec3 own = transform().position();
    transform().set_position({x, own.y, own.z});
}

// The camera must move before the offset is measured, or `sclx` would hold the old gap. With `can`
// at 300 and this object at 340, `sclx` becomes 40, replacing any scene value.
void SLED::on_created() {
    float x = x_of(can);
    engine::Transform& camera = cam->transform();
    engine::Vec3 c = camera.position();
    camera.set_position({x, c.y, c.z});
    sclx = transform().position().x - camera.position().x;
}

void SLED::follow() {
    float x = x_of(cam) + sclx;
    engine::Vec3 own = transform().position();
    transform().set_position({x, own.y, own.z});
}

// The object's own x is an input, so each call shifts it by `lg`.x + `jsc` - `pg`.x, and it rests
// only while that sum is 0. With `lg` at 100, `jsc` 20, `pg` at 30 and own x 50, the result is
// 140.
template <unsigned When>
void PositionByOffset<When>::follow() {
    float lead = x_of(lg) + static_cast<float>(jsc);
    engine::Transform& own = this->transform();
    engine::Vec3 p = own.position();
    float x = lead + (p.x - x_of(pg));
    own.set_position({x, p.y, p.z});
}

// `follow()` is defined outside the header, so each hook set used by `posint` and `posint1` must
// be instantiated here, or other files would fail to link.
template class PositionByOffset<kOnCreate | kOnFrame>;
template class PositionByOffset<kOnFrame>;

void PH_SCRL::on_create() {
    MVRG = false;
    MVLF = false;
}

void PH_SCRL::on_frame() {
    // Negated as a float: -speed1 in integers would overflow for the lowest step.
    const engine::Vec2 moving{-static_cast<float>(speed1), 0.0f};
    if (MVRG) RigBud->set_velocity(moving);
    if (MVLF) RigBud->set_velocity(moving);
    // This class clears the flags only at creation, so while one stays set the layer keeps moving
    // at its last step.
    if (!MVRG && !MVLF) {
        speed1 = 0;
        RigBud->set_velocity({0.0f, 0.0f});
    }
}

void Scrolling1::on_frame() {
    // Saturated: twenty times a large step would overflow a 32-bit integer.
    const int32_t vx = common::saturating_mul(speed, 20);
    RigBud->set_velocity({static_cast<float>(vx), 0.0f});
}

void register_scenery_classes() {
    auto& r = engine::Registry::global();
    r.add<Camera>("Camera")
        .field("priv", &Camera::priv)
        .field("ratte", &Camera::ratte)
        .field("rattey", &Camera::rattey)
        .field("ratez", &Camera::ratez);
    r.add<MBCM>("MBCM").field("PL", &MBCM::PL);
    r.add<cam>("cam").field("can", &cam::can);
    r.add<SLED>("SLED").field("sclx", &SLED::sclx).field("cam", &SLED::cam).field("can", &SLED::can);
    r.add<posint>("posint").field("lg", &posint::lg).field("pg", &posint::pg).field("jsc", &posint::jsc);
    r.add<posint1>("posint1").field("lg", &posint1::lg).field("pg", &posint1::pg).field("jsc", &posint1::jsc);
    r.add<PH_SCRL>("PH_SCRL")
        .field("RigBud", &PH_SCRL::RigBud)
        .field("speed1", &PH_SCRL::speed1)
        .field("MVRG", &PH_SCRL::MVRG)
        .field("MVLF", &PH_SCRL::MVLF);
    r.add<Scrolling1>("Scrolling1").field("speed", &Scrolling1::speed).field("RigBud", &Scrolling1::RigBud);
    r.add<MNN>("MNN").field("MNN1", &MNN::MNN1).field("GG", &MNN::GG);
}

}  // namespace battle
