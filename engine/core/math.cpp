/*
 * Builds quaternions from degree angles, recovers the angles and rotates vectors. The formulas
 * assume unit length and one fixed axis order, so both conversions must change together.
 */
#include "engine/core/math.h"

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative such as -0.000001 rounds to exactly 360 after the addition, which would
    // break the half-open range.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Quat Quat::from_euler_deg(float ex, float ey, float ez) {
    auto axis = [](float deg, int which) {
        float h = deg * kDegToRad * 0.5f;
        Quat q{0, 0, 0, std::cos(h)};
        float s = std::sin(h);
        (which == 0 ? q.x : which == 1 ? q.y : q.z) = s;
        return q;
    };
    // Applied Z first, then X, then Y.
    return axis(ey, 1) * axis(ex, 0) * axis(ez, 2);
}

Vec3 Quat::to_euler_deg() const {
    // Inverse of from_euler_deg (Y * X * Z order).
    float sinx = 2.0f * (w * x - y * z);
    float ex;
    // Rounding can push the sine just past 1, where asin returns NaN.
    if (sinx >= 1.0f) ex = 90.0f;
    else if (sinx <= -1.0f) ex = -90.0f;
    else ex = std::asin(sinx) * kRadToDeg;
    float ey, ez;
    // Near X = ±90 the Y and Z turns share an axis, so Y takes the whole turn and Z becomes 0.
    if (std::fabs(sinx) < 0.9999f) {
        ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y)) * kRadToDeg;
        ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)) * kRadToDeg;
    } else {
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * kRadToDeg;
        ez = 0.0f;
    }
    return {wrap360(ex), wrap360(ey), wrap360(ez)};
}

Vec3 Quat::rotate(Vec3 v) const {
    Quat p{v.x, v.y, v.z, 0};
    Quat r = (*this) * p * inverse();
    return {r.x, r.y, r.z};
}

}  // namespace engine
