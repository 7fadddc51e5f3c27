// The physics system on Box2D. One body per object with a Rigidbody2D or a collider. Solid
// colliders are Box2D fixtures (a capsule: a box and two circles). Triggers are the engine's
// own, in a tree of its own: Box2D's sensors miss sensor-sensor pairs and pairs with no
// dynamic body (a kinematic shot against static ground), and a trigger in Box2D's broad phase
// only costs it work. A body with no solid collider (a shot, a pickup) is moved by the engine
// itself and stays out of Box2D's step.
#include "engine/physics/physics.h"

#include <box2d/b2_distance.h>
#include <box2d/b2_time_of_impact.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

constexpr float kToMetres = 1.0f / kWorldUnitsPerMetre;
constexpr float kPi = 3.14159265358979323846f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Shapes are kept between these half sizes (metres): a zero-sized box would fail Box2D's
// mass computation, and a huge one would overflow its broad phase.
constexpr float kMinHalfExtent = 0.001f;
constexpr float kMaxHalfExtent = 1.0e5f;
// Positions and speeds game code hands over are kept inside these bounds (world units).
constexpr float kMaxCoordinate = 1.0e8f;
constexpr float kMaxSpeed = 1.0e7f;
// Friction is kept to what Box2D's solver handles well.
constexpr float kMaxFriction = 1.0e3f;

float finite_or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
float clamp_abs(float v, float limit) { return std::clamp(finite_or(v, 0.0f), -limit, limit); }
float half_extent(float world_size) {
    return std::clamp(std::fabs(finite_or(world_size, 0.0f)) * 0.5f * kToMetres, kMinHalfExtent, kMaxHalfExtent);
}
b2Vec2 to_b2(Vec2 v) { return {v.x * kToMetres, v.y * kToMetres}; }
Vec2 to_units(b2Vec2 v) { return {v.x * kWorldUnitsPerMetre, v.y * kWorldUnitsPerMetre}; }


float z_angle(const Transform& t) { return t.euler_deg().z * (kPi / 180.0f); }

void wake_partners(b2Body* body) {
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) e->other->SetAwake(true);
}

// A distance proxy of a fixture's child with the polygon skin left out, so that queries and
// trigger overlaps see the shapes as drawn.
void proxy_of(b2DistanceProxy& p, const b2Shape* s, int32 child) {
    p.Set(s, child);
    if (s->GetType() == b2Shape::e_polygon) p.m_radius = 0;
}

// Shapes closer than this count as touching.
constexpr float kTouchDistance = 10.0f * b2_epsilon;

b2AABB grown(const b2AABB& box) {
    b2AABB g;
    g.lowerBound = box.lowerBound - b2Vec2(kTouchDistance, kTouchDistance);
    g.upperBound = box.upperBound + b2Vec2(kTouchDistance, kTouchDistance);
    return g;
}

bool touching(const b2DistanceProxy& a, const b2Transform& xa, const b2DistanceProxy& b, const b2Transform& xb) {
    b2DistanceInput in;
    in.proxyA = a;
    in.proxyB = b;
    in.transformA = xa;
    in.transformB = xb;
    in.useRadii = true;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    return out.distance < kTouchDistance;
}

}  // namespace

namespace physics_detail {

struct Body;
struct Shape;

// A part of a trigger (a capsule has three), as a proxy in the engine's tree of triggers.
struct Part {
    Shape* owner = nullptr;
    b2PolygonShape polygon;
    b2CircleShape circle;
    bool round = false;
    int32 proxy = b2_nullNode;
    b2AABB box;  // its own box where it was last placed
    const b2Shape& shape() const { return round ? static_cast<const b2Shape&>(circle) : polygon; }
};

// One collider in the system.
struct Shape {
    Collider2D* collider = nullptr;
    Body* body = nullptr;
    // While the collider is on: a solid one's Box2D fixtures, a trigger's parts.
    std::vector<b2Fixture*> fixtures;
    std::vector<Part> parts;
    // A trigger's place in the system's list of triggers, and where its parts were placed.
    size_t trigger_slot = 0;
    b2Transform placed;
    // Copies of its object's active flag and its body's enabled one, kept here as they change
    // so that the overlap tests, which look at many colliders, need nothing but this.
    bool object_active = false;
    bool body_enabled = false;
    // Renewed each time the collider is switched on: the identity of its overlaps, so that
    // one switched off and on again begins them anew.
    uint64_t seq = 0;
    uint64_t order = 0;  // when the collider entered: contacts are delivered in this order
    // What the fixtures were built from.
    Collider2D::Kind kind = Collider2D::Kind::Box;
    Vec2 extent{}, offset{};
    bool trigger = false;
    float friction = Collider2D::kDefaultFriction;
    bool on() const { return !fixtures.empty() || !parts.empty(); }
};

// One object's body.
struct Body {
    GameObject* object = nullptr;
    Transform* transform = nullptr;  // the object's, kept to spare a look at the object each step
    Rigidbody2D* rb = nullptr;
    b2Body* body = nullptr;
    std::vector<std::unique_ptr<Shape>> shapes;
    bool dead = false;
    // In the simulation: the object is active and the Rigidbody2D simulated and on. (The
    // object's active flag reaches this at the next step.)
    bool enabled = false;
    // Without a solid collider the engine moves the body (Box2D's is kept switched off), and
    // its pose and velocity are kept here.
    bool engine_body = true;
    b2Transform xf;
    float xf_angle = 0;
    b2Vec2 v{0, 0};
    // The transform as last read or written: chain revision, position, angle, scale.
    uint64_t revision = 0;
    Vec2 pos{};
    float angle = 0;
    Vec2 scale{1, 1};
    // The pose as the transform reads it back after the last read or write. The body's own
    // angle does not survive the trip through the transform's rotation bit for bit, so a
    // later write is measured against this, not against the body: writing back an unchanged
    // pose must neither teleport nor wake the body.
    Vec2 seen_pos{};
    float seen_angle = 0;
    // Something the step hands to Box2D may differ from what it has: a collider's or the
    // Rigidbody2D's fields written through the registry, the object's active flag.
    bool stale = false;
    // The Rigidbody2D settings last handed to Box2D.
    b2BodyType type = b2_staticBody;
    float damping = 0, gravity_scale = 1, mass = 1;
    bool fixed_rotation = true;
    // This step: where the body was before Box2D moved it, and the velocity the engine moves
    // it by itself when it is too fast for Box2D.
    b2Transform before;
    float before_angle = 0;
    bool engine_moved = false;
    bool seen_asleep = false;  // read back after a step in which Box2D had it asleep
    bool velocity_pending = false;  // the Rigidbody2D's velocity is yet to reach Box2D
    // Of the solid shapes (metres; 0 without one): the thinnest half (how far the body can
    // move in a step without passing through anything) and the farthest reach from the
    // centre of mass (how far a turn moves a point of it).
    float solid_thinnest = 0, solid_reach = 0;
    b2Vec2 engine_velocity{0, 0};
};

}  // namespace physics_detail

using physics_detail::Body;
using physics_detail::Part;
using physics_detail::Shape;

struct PhysicsSystem::Impl {
    explicit Impl(World& w) : world(w), b2(b2Vec2(0, -9.81f * kToMetres)) { b2.SetContinuousPhysics(false); }

    World& world;
    b2World b2;
    b2DynamicTree triggers;
    std::vector<Shape*> trigger_shapes;  // every trigger that is on, in no particular order
    float step_dt = 0;                   // the length of the step being finished
    Vec2 gravity{0, -9.81f};
    std::vector<std::unique_ptr<Body>> bodies;  // creation order; dead ones go at the next step
    uint64_t next_seq = 1;
    uint64_t next_order = 1;

    struct Pair {
        uint64_t a_seq, b_seq;  // a_seq < b_seq
        Shape* a;
        Shape* b;
        bool operator<(const Pair& o) const { return a_seq != o.a_seq ? a_seq < o.a_seq : b_seq < o.b_seq; }
        bool same(const Pair& o) const { return a_seq == o.a_seq && b_seq == o.b_seq; }
    };
    std::vector<Pair> overlaps;  // trigger overlaps after the last step, sorted
    // Kept from step to step so that the overlap pass allocates nothing once warmed up.
    std::vector<Pair> spare_pairs;
    std::vector<b2Vec2> cloud;

    // ---- bodies ----

    Body* body_of(GameObject& o, PhysicsSystem* self) {
        for (auto& c : o.components()) {
            if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get()); rb && rb->system_ == self && rb->body_) return rb->body_;
            if (auto* col = dynamic_cast<Collider2D*>(c.get()); col && col->system_ == self && col->shape_)
                return col->shape_->body;
        }
        return nullptr;
    }

    Body* make_body(GameObject& o) {
        auto owned = std::make_unique<Body>();
        Body* b = owned.get();
        b->object = &o;
        b->transform = &o.transform();
        read_pose(*b);
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = to_b2(b->pos);
        def.angle = b->angle;
        def.fixedRotation = true;
        def.enabled = false;  // no solid collider yet
        def.userData.pointer = reinterpret_cast<uintptr_t>(b);
        b->body = b2.CreateBody(&def);
        b->enabled = o.active_in_hierarchy();
        b->xf = b->body->GetTransform();
        b->xf_angle = b->angle;
        b->before = b->xf;
        bodies.push_back(std::move(owned));
        return b;
    }

    void release_if_empty(Body& b) {
        if (b.rb || !b.shapes.empty() || b.dead) return;
        wake_partners(b.body);
        b2.DestroyBody(b.body);
        b.body = nullptr;
        b.dead = true;
    }

    static const b2Transform& xf_of(const Body& b) { return b.engine_body ? b.xf : b.body->GetTransform(); }
    static float angle_of(const Body& b) { return b.engine_body ? b.xf_angle : b.body->GetAngle(); }
    static b2Vec2 velocity_of(const Body& b) { return b.engine_body ? b.v : b.body->GetLinearVelocity(); }

    static void set_pose(Body& b, b2Vec2 p, float angle) {
        if (b.engine_body) {
            b.xf.Set(p, angle);
            b.xf_angle = angle;
        } else {
            b.body->SetTransform(p, angle);
        }
    }

    // Hands the body to Box2D when it has a solid collider and takes it back when it has none,
    // with its pose and velocity.
    void sync_owner(Body& b) {
        const bool engine = !has_solid(b);
        if (engine == b.engine_body) return;
        if (engine) {
            flush_velocity(b);
            b.xf = b.body->GetTransform();
            b.xf_angle = b.body->GetAngle();
            b.v = b.body->GetLinearVelocity();
            b.engine_body = true;
        } else {
            b.body->SetTransform(b.xf.p, b.xf_angle);
            b.body->SetLinearVelocity(b.v);
            b.engine_body = false;
            b.velocity_pending = false;
        }
        sync_enabled(b);
    }

    static void read_seen_position(Body& b) {
        Vec3 p = b.transform->position();
        b.seen_pos = {clamp_abs(p.x, kMaxCoordinate), clamp_abs(p.y, kMaxCoordinate)};
    }

    static void read_seen(Body& b) {
        read_seen_position(b);
        b.seen_angle = finite_or(z_angle(*b.transform), 0.0f);
    }

    void read_pose(Body& b) {
        read_seen(b);
        b.pos = b.seen_pos;
        b.angle = b.seen_angle;
        const Transform& t = *b.transform;
        Vec3 s = t.lossy_scale();
        b.scale = {finite_or(s.x, 0.0f), finite_or(s.y, 0.0f)};
        b.revision = b.transform->chain_revision();
    }

    // Whether a collider built at scale `was` differs from one built at `now`. Shapes are
    // symmetric about their centre, so a mirror (a facing flip) changes only an offset one:
    // rebuilding the rest would drop their contacts and wake what rests on them for nothing.
    static bool changes_shape(const Shape& s, Vec2 was, Vec2 now) {
        return std::fabs(was.x) != std::fabs(now.x) || std::fabs(was.y) != std::fabs(now.y) ||
               s.offset.x * was.x != s.offset.x * now.x || s.offset.y * was.y != s.offset.y * now.y;
    }

    // Game code moved the object (or a parent): bring the body and its shapes along.
    void pull_pose(Body& b) {
        Vec2 seen_pos = b.seen_pos, scale = b.scale, pos = b.pos;
        float seen_angle = b.seen_angle, angle = b.angle;
        read_pose(b);
        if (!(scale == b.scale))
            for (auto& s : b.shapes)
                if (changes_shape(*s, scale, b.scale)) rebuild(*s);
        // What the write left as it was keeps the body's own exact value; when nothing moved,
        // the body keeps its sleep too.
        bool moved = !(seen_pos == b.seen_pos), turned = seen_angle != b.seen_angle;
        if (!moved) b.pos = pos;
        if (!turned) b.angle = angle;
        if (moved || turned) {
            wake_partners(b.body);
            set_pose(b, to_b2(b.pos), b.angle);
            b.body->SetAwake(true);
        }
    }

    bool wants_enabled(const Body& b) const {
        if (!b.object->active_in_hierarchy()) return false;
        return !b.rb || (b.rb->simulated_ && b.rb->enabled());
    }

    void sync_enabled(Body& b) {
        b.enabled = wants_enabled(b);
        for (auto& sp : b.shapes) sp->body_enabled = b.enabled;
        const bool in_box2d = b.enabled && !b.engine_body;
        if (in_box2d == b.body->IsEnabled()) return;
        if (!in_box2d) wake_partners(b.body);
        b.body->SetEnabled(in_box2d);
        if (in_box2d) b.body->SetAwake(true);
    }

    // Hands the Rigidbody2D's settings to Box2D where they differ from what it has.
    void apply_settings(Body& b) {
        Rigidbody2D* rb = b.rb;
        b2BodyType type = !rb ? b2_staticBody : rb->kinematic_ ? b2_kinematicBody : b2_dynamicBody;
        bool structure = false;
        if (type != b.type) {
            b.type = type;
            b.body->SetType(type);
            structure = true;
        }
        if (rb) {
            float damping = rb->drag();
            if (damping != b.damping) {
                b.damping = damping;
                b.body->SetLinearDamping(damping);
            }
            float gs = finite_or(rb->gravity_scale_, 0.0f);
            if (gs != b.gravity_scale) {
                b.gravity_scale = gs;
                b.body->SetGravityScale(gs);
                b.body->SetAwake(true);
            }
            if (rb->freeze_rotation_ != b.fixed_rotation) {
                b.fixed_rotation = rb->freeze_rotation_;
                b.body->SetFixedRotation(b.fixed_rotation);
                structure = true;
            }
            float mass = rb->mass_ > 1e-4f && std::isfinite(rb->mass_) ? rb->mass_ : 1e-4f;
            if (mass != b.mass) {
                b.mass = mass;
                structure = true;
            }
        }
        if (structure) apply_mass(b);
        sync_enabled(b);
    }

    // The body's mass is the Rigidbody2D's, spread over its shapes by area. Fixtures carry no
    // density: Box2D's own mass pass would fail on a tiny shape far from the body's origin.
    // Also where a body's shapes changed: it goes to Box2D or comes back to the engine first.
    void apply_mass(Body& b) {
        sync_owner(b);
        if (b.body->GetType() != b2_dynamicBody) return;
        float area = 0, inertia = 0;
        b2Vec2 centre(0, 0);
        auto add = [&](const b2Shape& shape) {
            b2MassData md;
            shape.ComputeMass(&md, 1.0f);
            area += md.mass;
            centre += md.mass * md.center;
            inertia += md.I;
        };
        for (b2Fixture* f = b.body->GetFixtureList(); f; f = f->GetNext()) add(*f->GetShape());
        for (auto& sp : b.shapes)
            for (const Part& part : sp->parts) add(part.shape());
        b2MassData md;
        md.mass = b.mass;
        md.center.SetZero();
        md.I = 0;
        if (area > 0) {
            centre *= 1.0f / area;
            float k = b.mass / area;
            float offset_term = b.mass * b2Dot(centre, centre);
            // Box2D takes the inertia about the origin and subtracts the offset term; keep the
            // difference clearly positive whatever the rounding.
            float own = std::max(k * inertia - offset_term, offset_term * 1e-5f + 1e-9f);
            md.center = centre;
            md.I = offset_term + own;
        }
        b.body->SetMassData(&md);
        measure_solids(b);
    }

    void set_velocity(Body& b) {
        Vec2 v = b.rb->velocity_;
        v = {clamp_abs(v.x, kMaxSpeed), clamp_abs(v.y, kMaxSpeed)};
        b.rb->velocity_ = v;
        if (!b.engine_body) b.velocity_pending = true;
        else if (b.type != b2_staticBody) b.v = to_b2(v);
    }

    // A velocity written for a Box2D body reaches it at the next step (or when the engine takes
    // the body over): game code writes velocities every frame, and the step looks at the body
    // anyway.
    static void flush_velocity(Body& b) {
        if (!b.velocity_pending) return;
        b.velocity_pending = false;
        if (b.rb && !b.engine_body) b.body->SetLinearVelocity(to_b2(b.rb->velocity_));
    }

    // The extents the continuous pass works from, after the shapes or the mass changed.
    static void measure_solids(Body& b) {
        b.solid_thinnest = 0;
        b.solid_reach = 0;
        const b2Vec2 centre = b.body->GetLocalCenter();
        for (b2Fixture* f = b.body->GetFixtureList(); f; f = f->GetNext()) {
            if (f->IsSensor()) continue;
            float thinnest = 0, reach = 0;
            const b2Shape* shape = f->GetShape();
            if (shape->GetType() == b2Shape::e_circle) {
                const auto* c = static_cast<const b2CircleShape*>(shape);
                thinnest = c->m_radius;
                reach = (c->m_p - centre).Length() + c->m_radius;
            } else if (shape->GetType() == b2Shape::e_polygon) {
                const auto* p = static_cast<const b2PolygonShape*>(shape);
                thinnest = b2_maxFloat;
                for (int32 i = 0; i < p->m_count; ++i) {
                    thinnest = std::min(thinnest, b2Dot(p->m_normals[i], p->m_vertices[i] - p->m_centroid));
                    reach = std::max(reach, (p->m_vertices[i] - centre).Length());
                }
            }
            b.solid_thinnest = b.solid_thinnest > 0 ? std::min(b.solid_thinnest, thinnest) : thinnest;
            b.solid_reach = std::max(b.solid_reach, reach);
        }
    }

    // Continuous collision. Box2D's own pass is off: it walks every contact in the world once
    // more for each impact it finds, so its cost grows with the square of the scene. Here only
    // a body that moved more than half its thinnest solid part in the step (the most it can
    // move and still be caught by the next step's contacts) is swept, against static and
    // kinematic solids, and stopped where it first touches one. It keeps its velocity: the
    // contact, there from the next step, stops it as it would stop a slower body.
    void sweep_if_fast(Body& b) {
        if (b.engine_body || b.type != b2_dynamicBody || b.engine_moved || !(b.solid_thinnest > 0) || !b.enabled ||
            !b.body->IsAwake())
            return;
        b2Sweep sweep;
        sweep.localCenter = b.body->GetLocalCenter();
        sweep.c0 = b2Mul(b.before, sweep.localCenter);
        sweep.c = b.body->GetWorldCenter();
        sweep.a0 = b.before_angle;
        sweep.a = b.body->GetAngle();
        sweep.alpha0 = 0;
        float reach = (sweep.c - sweep.c0).Length() + std::fabs(sweep.a - sweep.a0) * b.solid_reach;
        if (reach > 0.5f * b.solid_thinnest) stop_at_first_touch(b, sweep);
    }

    void stop_at_first_touch(Body& b, const b2Sweep& sweep) {
        const b2Transform& end = b.body->GetTransform();
        float first = 1;
        b2TOIInput in;
        in.sweepA = sweep;
        for (b2Fixture* f = b.body->GetFixtureList(); f; f = f->GetNext()) {
            if (f->IsSensor()) continue;
            const b2Shape* shape = f->GetShape();
            b2AABB box, start;
            shape->ComputeAABB(&box, end, 0);
            shape->ComputeAABB(&start, b.before, 0);
            box.Combine(start);
            query_tree<b2FixtureProxy>(solids(), box, box, [&](const b2FixtureProxy& p) {
                b2Fixture* other = p.fixture;
                b2Body* ob = other->GetBody();
                if (ob->GetType() == b2_dynamicBody || other->IsSensor() || !collides(*f, *other)) return true;
                in.proxyA.Set(shape, 0);
                in.proxyB.Set(other->GetShape(), 0);
                in.sweepB = sweep_of(*ob);
                in.tMax = first;
                b2TOIOutput out;
                b2TimeOfImpact(&out, &in);
                if (out.state == b2TOIOutput::e_touching && out.t > 0) {
                    first = std::min(first, out.t);
                } else if (out.t == 0) {
                    // Touching it already (standing on the ground, sliding along a wall): only a
                    // core a quarter its thinnest part around the shape's centre counts, so that
                    // moving along or away from it goes on while passing through it does not.
                    b2Vec2 core = shape->GetType() == b2Shape::e_polygon
                                      ? static_cast<const b2PolygonShape*>(shape)->m_centroid
                                      : static_cast<const b2CircleShape*>(shape)->m_p;
                    in.proxyA.Set(&core, 1, 0.25f * b.solid_thinnest);
                    b2TimeOfImpact(&out, &in);
                    if (out.state == b2TOIOutput::e_touching && out.t > 0) first = std::min(first, out.t);
                }
                return true;
            });
        }
        if (first >= 1) return;
        b2Transform at;
        sweep.GetTransform(&at, first);
        b.body->SetTransform(at.p, sweep.a0 + first * (sweep.a - sweep.a0));
    }

    // Where a static or kinematic body was over the step.
    b2Sweep sweep_of(b2Body& body) const {
        b2Sweep s;
        s.localCenter.SetZero();
        s.c = body.GetPosition();
        s.a = body.GetAngle();
        s.c0 = s.c;
        s.a0 = s.a;
        s.alpha0 = 0;
        if (body.GetType() == b2_kinematicBody) {
            // From where it was to where the step leaves it, whether or not the engine has
            // moved it yet (it moves a fast kinematic body itself, after Box2D's step).
            const auto* k = reinterpret_cast<const Body*>(body.GetUserData().pointer);
            if (k) {
                s.c0 = k->before.p;
                s.a0 = k->before_angle;
                if (k->engine_moved) {
                    s.c = k->before.p + step_dt * k->engine_velocity;
                    s.a = k->before_angle;
                }
            }
        }
        return s;
    }

    // Box2D's own rule for which fixtures collide.
    static bool collides(const b2Fixture& a, const b2Fixture& b) {
        const b2Filter& fa = a.GetFilterData();
        const b2Filter& fb = b.GetFilterData();
        if (fa.groupIndex == fb.groupIndex && fa.groupIndex != 0) return fa.groupIndex > 0;
        return (fa.maskBits & fb.categoryBits) != 0 && (fa.categoryBits & fb.maskBits) != 0;
    }

    // ---- shapes ----

    void build(Shape& s) {
        Collider2D& c = *s.collider;
        s.kind = c.kind();
        s.extent = c.extent();
        s.offset = c.offset_;
        s.trigger = c.trigger_;
        s.friction = c.friction_;
        Body& b = *s.body;
        const Vec2 sc = b.scale;
        const b2Vec2 centre(clamp_abs(s.offset.x * sc.x, kMaxCoordinate) * kToMetres,
                            clamp_abs(s.offset.y * sc.y, kMaxCoordinate) * kToMetres);

        b2FixtureDef def;
        def.density = 0;
        def.friction = std::clamp(finite_or(s.friction, 0.0f), 0.0f, kMaxFriction);
        def.userData.pointer = reinterpret_cast<uintptr_t>(&s);
        auto add = [&](const b2Shape& shape) {
            if (!s.trigger) {
                def.shape = &shape;
                s.fixtures.push_back(b.body->CreateFixture(&def));
                return;
            }
            Part& part = s.parts.emplace_back();
            part.owner = &s;
            part.round = shape.GetType() == b2Shape::e_circle;
            if (part.round) part.circle = static_cast<const b2CircleShape&>(shape);
            else part.polygon = static_cast<const b2PolygonShape&>(shape);
        };
        auto circle = [&](b2Vec2 at, float r) {
            b2CircleShape cs;
            cs.m_p = at;
            cs.m_radius = r;
            add(cs);
        };
        auto box = [&](b2Vec2 at, float hx, float hy) {
            b2PolygonShape ps;
            ps.SetAsBox(hx, hy, at, 0);
            add(ps);
        };

        switch (s.kind) {
            case Collider2D::Kind::Box:
                box(centre, half_extent(s.extent.x * sc.x), half_extent(s.extent.y * sc.y));
                break;
            case Collider2D::Kind::Circle: {
                float r = std::fabs(finite_or(s.extent.x, 0.0f)) *
                          std::max(std::fabs(sc.x), std::fabs(sc.y));
                circle(centre, half_extent(2 * r));
                break;
            }
            case Collider2D::Kind::Capsule: {
                float hx = half_extent(s.extent.x * sc.x), hy = half_extent(s.extent.y * sc.y);
                bool upright = hy >= hx;
                float r = upright ? hx : hy;
                float reach = (upright ? hy : hx) - r;  // from the centre to each end circle
                if (reach > kMinHalfExtent) {
                    b2Vec2 along = upright ? b2Vec2(0, reach) : b2Vec2(reach, 0);
                    box(centre, upright ? r : reach, upright ? reach : r);
                    circle(centre + along, r);
                    circle(centre - along, r);
                } else {
                    circle(centre, r);
                }
                break;
            }
        }
        // The parts are all in place (they do not move in memory from here on): into the tree.
        if (s.parts.empty()) return;
        s.placed = xf_of(b);
        for (Part& part : s.parts) {
            part.shape().ComputeAABB(&part.box, s.placed, 0);
            part.proxy = triggers.CreateProxy(part.box, &part);
        }
        s.trigger_slot = trigger_shapes.size();
        trigger_shapes.push_back(&s);
    }

    void destroy_fixtures(Shape& s) {
        if (!s.parts.empty()) {
            for (const Part& part : s.parts) triggers.DestroyProxy(part.proxy);
            s.parts.clear();
            Shape* last = trigger_shapes.back();
            trigger_shapes[s.trigger_slot] = last;
            last->trigger_slot = s.trigger_slot;
            trigger_shapes.pop_back();
        }
        if (s.fixtures.empty()) return;
        wake_partners(s.body->body);
        for (b2Fixture* f : s.fixtures) s.body->body->DestroyFixture(f);
        s.fixtures.clear();
    }

    // Rebuilds the fixtures of a collider that is on, keeping its contact identity.
    void rebuild(Shape& s) {
        if (!s.on()) return;
        destroy_fixtures(s);
        build(s);
        apply_mass(*s.body);
    }

    // Brings a collider's fixtures in line with its enabled flag and its fields.
    void sync_shape(Shape& s) {
        Collider2D& c = *s.collider;
        if (!c.enabled()) {
            if (s.on()) {
                destroy_fixtures(s);
                apply_mass(*s.body);
            }
            return;
        }
        if (!s.on()) {
            s.seq = next_seq++;
            build(s);
            apply_mass(*s.body);
            return;
        }
        Vec2 extent = c.extent();
        if (c.kind() != s.kind || !(extent == s.extent) || !(c.offset_ == s.offset) || c.trigger_ != s.trigger ||
            !(c.friction_ == s.friction || (std::isnan(c.friction_) && std::isnan(s.friction))))
            rebuild(s);
    }

    // A collider takes part while it has fixtures, its body is in the simulation and its
    // object is active now. An object's active flag reaches its body at the next step, so one
    // switched off since counts as off at once, one switched on since only from that step.
    static bool takes_part(const Shape& s) {
        return s.on() && s.body_enabled && s.object_active;
    }

    // ---- the step ----

    static bool has_solid(const Body& b) {
        for (auto& s : b.shapes)
            if (!s->fixtures.empty()) return true;
        return false;
    }

    void compact() {
        std::erase_if(bodies, [](const std::unique_ptr<Body>& b) { return b->dead; });
    }

    void before_step(float dt) {
        for (auto& bp : bodies) {
            Body& b = *bp;
            if (b.dead) continue;
            if (b.transform->chain_revision() != b.revision) pull_pose(b);
            if (b.stale) {
                b.stale = false;
                for (auto& s : b.shapes) sync_shape(*s);
                apply_settings(b);
            }
            flush_velocity(b);
            b.engine_moved = false;
            if (b.type == b2_staticBody || !b.enabled) continue;
            b.before = xf_of(b);
            b.before_angle = angle_of(b);
            if (b.engine_body) continue;  // moved after the step
            b2Vec2 v = b.body->GetLinearVelocity();
            if (dt * v.Length() > kEngineMovedStepMetres && b.type == b2_kinematicBody) {
                b.engine_moved = true;
                b.engine_velocity = v;
                b.body->SetLinearVelocity(b2Vec2(0, 0));
            }
        }
    }

    void after_step(float dt) {
        step_dt = dt;
        for (auto& bp : bodies) {
            Body& b = *bp;
            if (b.dead || b.type == b2_staticBody || !b.enabled) continue;
            // A body seen asleep after an earlier step has not moved since: Box2D moves
            // nothing asleep, and whatever moves one here wakes it.
            if (!b.engine_body && !b.body->IsAwake()) {
                if (b.seen_asleep) continue;
                b.seen_asleep = true;
            } else {
                b.seen_asleep = false;
            }
            sweep_if_fast(b);
            if (b.engine_body) {
                // As Box2D moves a body with nothing in contact: gravity, then drag, then the
                // step's travel (without Box2D's cap on it, so a shot keeps its speed).
                if (b.type == b2_dynamicBody) {
                    b.v += dt * b.gravity_scale * b2.GetGravity();
                    b.v *= 1.0f / (1.0f + dt * b.damping);
                }
                b.xf.p += dt * b.v;
            } else if (b.engine_moved) {
                // Box2D moved the body by what gravity and contacts added this step; the
                // velocity it was given is added here, exactly as Box2D would integrate it.
                float damp = b.type == b2_dynamicBody ? 1.0f / (1.0f + dt * b.body->GetLinearDamping()) : 1.0f;
                b2Vec2 v = damp * b.engine_velocity;
                b2Vec2 p = b.body->GetPosition() + dt * v;
                b.body->SetTransform(p, b.body->GetAngle());
                b.body->SetLinearVelocity(v + b.body->GetLinearVelocity());
            }
            b.rb->velocity_ = to_units(velocity_of(b));
            Vec2 pos = to_units(xf_of(b).p);
            float angle = angle_of(b);
            bool moved = !(pos == b.pos);
            bool turned = !b.fixed_rotation && angle != b.angle;
            if (!moved && !turned) continue;
            Transform& t = *b.transform;
            // Nothing in the object's chain changed since its pose was last read, and only its
            // position is written now: the angle read then still holds (reading it back costs
            // inverse trigonometry, for every moving body every step).
            const bool angle_holds = !turned && b.transform->chain_revision() == b.revision;
            if (moved) {
                t.set_position({pos.x, pos.y, t.position().z});
                b.pos = pos;
            }
            if (turned) {
                Vec3 e = t.euler_deg();
                e.z = angle * (180.0f / kPi);
                t.set_euler_deg(e);
                b.angle = angle;
            }
            if (angle_holds) read_seen_position(b);
            else read_seen(b);
            b.revision = b.transform->chain_revision();
        }
    }

    // Brings the triggers' proxies to where their bodies are now.
    void place_triggers() {
        for (Shape* s : trigger_shapes) {
            const b2Transform& now = xf_of(*s->body);
            if (now.p == s->placed.p && now.q.s == s->placed.q.s && now.q.c == s->placed.q.c) continue;
            const b2Vec2 shift = now.p - s->placed.p;
            s->placed = now;
            for (Part& part : s->parts) {
                part.shape().ComputeAABB(&part.box, now, 0);
                triggers.MoveProxy(part.proxy, part.box, shift);
            }
        }
    }

    // Every trigger against what it touches now, or swept over since the step began.
    std::vector<Pair> find_overlaps() {
        place_triggers();
        std::vector<Pair> found = std::move(spare_pairs);
        found.clear();
        for (Shape* sp : trigger_shapes) {
            Shape& s = *sp;
            Body& b = *s.body;
            if (!takes_part(s)) continue;
            const b2Transform& now = s.placed;
            bool swept = b.type != b2_staticBody &&
                         (b.before.p.x != now.p.x || b.before.p.y != now.p.y || b.before.q.s != now.q.s || b.before.q.c != now.q.c);
            for (const Part& part : s.parts) {
                const b2Shape* shape = &part.shape();
                b2DistanceProxy mine;
                b2Transform at = now;
                b2AABB box = part.box;
                if (swept) {
                    b2AABB start;
                    shape->ComputeAABB(&start, b.before, 0);
                    box.Combine(start);
                    b2DistanceProxy local;
                    proxy_of(local, shape, 0);
                    cloud.clear();
                    for (int32 i = 0; i < local.m_count; ++i) {
                        cloud.push_back(b2Mul(b.before, local.m_vertices[i]));
                        cloud.push_back(b2Mul(now, local.m_vertices[i]));
                    }
                    mine.Set(cloud.data(), static_cast<int32>(cloud.size()), local.m_radius);
                    at.SetIdentity();
                } else {
                    proxy_of(mine, shape, 0);
                }
                // The trees answer with their padded boxes; the box kept of each shape (its
                // own, or the box of its step for a body Box2D moved) turns most of those away
                // before the exact test.
                const b2AABB near = grown(box);
                query_all(box, near, [&](Shape* o, const b2Shape& other, const b2Transform& there) {
                    if (!o || o->body == &b || !takes_part(*o)) return true;
                    b2DistanceProxy theirs;
                    proxy_of(theirs, &other, 0);
                    if (!touching(mine, at, theirs, there)) return true;
                    if (s.seq < o->seq) found.push_back({s.seq, o->seq, &s, o});
                    else found.push_back({o->seq, s.seq, o, &s});
                    return true;
                });
            }
        }
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end(), [](const Pair& x, const Pair& y) { return x.same(y); }), found.end());
        return found;
    }

    // The two kinds of entry in the trees, each with the box kept of it: a solid's Box2D proxy
    // (its own box, or the box of its step for a body Box2D moved) and a trigger's part.
    static const b2AABB& kept_box(const b2FixtureProxy& p) { return p.aabb; }
    static const b2AABB& kept_box(const Part& p) { return p.box; }

    // Hands each entry of `tree` whose padded box meets `box` and whose kept box meets `near` to
    // test(entry), until that returns false; says whether it went to the end. The test is
    // called directly, not through a virtual or type-erased call, as this runs for every
    // trigger, and candidates the kept box turns away cost no look at their collider or body.
    template <class Entry, class Tree, class F>
    static bool query_tree(const Tree& tree, const b2AABB& box, const b2AABB& near, F&& test) {
        struct Walk {
            const Tree& tree;
            const b2AABB& near;
            std::remove_reference_t<F>& test;
            bool go_on = true;
            bool QueryCallback(int32 id) {
                const Entry& e = *static_cast<const Entry*>(tree.GetUserData(id));
                return !b2TestOverlap(near, kept_box(e)) || (go_on = test(e));
            }
        } walk{tree, near, test};
        tree.Query(&walk, box);
        return walk.go_on;
    }
    const b2BroadPhase& solids() const { return b2.GetContactManager().m_broadPhase; }

    // Every collider, solid or trigger, to test(collider, its shape, where it is), as above.
    template <class F>
    void query_all(const b2AABB& box, const b2AABB& near, F&& test) const {
        const bool went_on = query_tree<b2FixtureProxy>(solids(), box, near, [&](const b2FixtureProxy& p) {
            b2Fixture& f = *p.fixture;
            return test(reinterpret_cast<Shape*>(f.GetUserData().pointer), *f.GetShape(), f.GetBody()->GetTransform());
        });
        if (went_on)
            query_tree<Part>(triggers, box, near, [&](const Part& p) { return test(p.owner, p.shape(), p.owner->placed); });
    }

    // A contact is delivered only while both colliders are still on as they were when the
    // overlap began: one switched off (or destroyed) during delivery gets no further contacts.
    struct Side {
        Collider2D* collider;
        LifeTokenPtr token;
        uint64_t seq;
        bool live() const {
            return token->alive && collider->shape_ && collider->shape_->seq == seq && collider->shape_->on() &&
                   collider->game_object().active_in_hierarchy();
        }
    };

    void deliver(const Side& to, const Side& from) {
        if (!to.live() || !from.live()) return;
        GameObject& o = to.collider->game_object();
        for (Behaviour* r : world.receivers(o)) {
            if (!to.live() || !from.live()) return;
            if (!r->token()->alive || !r->enabled()) continue;
            Collider2D& other = *from.collider;
            world.guarded(*r, "on_contact", [&] { r->on_contact(other); });
        }
    }

    void contacts() {
        std::vector<Pair> now = find_overlaps();
        std::vector<Pair> began;
        std::set_difference(now.begin(), now.end(), overlaps.begin(), overlaps.end(), std::back_inserter(began));
        spare_pairs = std::move(overlaps);
        overlaps = std::move(now);
        if (began.empty()) return;
        // In the order the colliders entered the world, the earlier one's side first.
        for (Pair& p : began)
            if (p.b->order < p.a->order) {
                std::swap(p.a, p.b);
                std::swap(p.a_seq, p.b_seq);
            }
        std::sort(began.begin(), began.end(), [](const Pair& x, const Pair& y) {
            return x.a->order != y.a->order ? x.a->order < y.a->order : x.b->order < y.b->order;
        });
        std::vector<std::pair<Side, Side>> sides;
        sides.reserve(began.size());
        for (const Pair& p : began)
            sides.push_back({{p.a->collider, p.a->collider->token(), p.a_seq}, {p.b->collider, p.b->collider->token(), p.b_seq}});
        for (auto& [a, b] : sides) {
            deliver(a, b);
            deliver(b, a);
        }
    }

    // ---- queries ----

    bool any_touching(const b2DistanceProxy& probe, const b2AABB& box, uint32_t mask) const {
        bool hit = false;
        b2Transform identity;
        identity.SetIdentity();
        query_all(box, grown(box), [&](Shape* s, const b2Shape& shape, const b2Transform& there) {
            if (!s || !takes_part(*s)) return true;
            int layer = s->collider->game_object().layer();
            if ((mask & (1u << layer)) == 0) return true;
            b2DistanceProxy theirs;
            proxy_of(theirs, &shape, 0);
            hit = touching(probe, identity, theirs, there);
            return !hit;
        });
        return hit;
    }
};

// ---- PhysicsSystem ----

PhysicsSystem::PhysicsSystem(World& world) : world_(world), impl_(std::make_unique<Impl>(world)) {}

PhysicsSystem::~PhysicsSystem() {
    // Let go of every component still in the world; they keep their values.
    for (auto& b : impl_->bodies) {
        if (b->dead) continue;
        if (b->rb) {
            b->rb->system_ = nullptr;
            b->rb->body_ = nullptr;
        }
        for (auto& s : b->shapes) {
            s->collider->system_ = nullptr;
            s->collider->shape_ = nullptr;
        }
    }
    world_.remove_system(this);
    if (world_.try_service<PhysicsSystem>() == this) world_.provide<PhysicsSystem>(nullptr);
}

void PhysicsSystem::set_gravity(Vec2 g) {
    g = {clamp_abs(g.x, kMaxSpeed), clamp_abs(g.y, kMaxSpeed)};
    impl_->gravity = g;
    impl_->b2.SetGravity(to_b2(g));
    for (b2Body* b = impl_->b2.GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

Vec2 PhysicsSystem::gravity() const { return impl_->gravity; }

void PhysicsSystem::add_body(Rigidbody2D& rb) {
    GameObject& o = rb.game_object();
    Body* b = impl_->body_of(o, this);
    if (!b) b = impl_->make_body(o);
    if (b->rb) return;  // one Rigidbody2D per object: a second one is left out
    b->rb = &rb;
    rb.system_ = this;
    rb.body_ = b;
    impl_->apply_settings(*b);
    impl_->set_velocity(*b);
}

void PhysicsSystem::remove_body(Rigidbody2D& rb) {
    Body* b = rb.body_;
    rb.system_ = nullptr;
    rb.body_ = nullptr;
    if (!b || b->dead) return;
    b->rb = nullptr;
    impl_->apply_settings(*b);
    impl_->release_if_empty(*b);
}

void PhysicsSystem::body_changed(Rigidbody2D& rb) {
    if (rb.body_) impl_->apply_settings(*rb.body_);
}

void PhysicsSystem::body_stale(Rigidbody2D& rb) {
    if (rb.body_) rb.body_->stale = true;
}

void PhysicsSystem::collider_stale(Collider2D& c) {
    if (!c.shape_) return;
    c.shape_->object_active = c.game_object().active_in_hierarchy();
    c.shape_->body->stale = true;
}

void PhysicsSystem::body_velocity_set(Rigidbody2D& rb) {
    if (rb.body_) impl_->set_velocity(*rb.body_);
}

void PhysicsSystem::add_collider(Collider2D& c) {
    GameObject& o = c.game_object();
    Body* b = impl_->body_of(o, this);
    if (!b) b = impl_->make_body(o);
    auto owned = std::make_unique<Shape>();
    Shape* s = owned.get();
    s->collider = &c;
    s->body = b;
    s->order = impl_->next_order++;
    s->object_active = o.active_in_hierarchy();
    s->body_enabled = b->enabled;
    b->shapes.push_back(std::move(owned));
    c.system_ = this;
    c.shape_ = s;
    impl_->sync_shape(*s);
}

void PhysicsSystem::remove_collider(Collider2D& c) {
    Shape* s = c.shape_;
    c.system_ = nullptr;
    c.shape_ = nullptr;
    if (!s) return;
    Body* b = s->body;
    impl_->destroy_fixtures(*s);
    std::erase_if(b->shapes, [s](const std::unique_ptr<Shape>& p) { return p.get() == s; });
    impl_->apply_mass(*b);
    impl_->release_if_empty(*b);
}

void PhysicsSystem::collider_changed(Collider2D& c) {
    if (c.shape_) impl_->sync_shape(*c.shape_);
}

void PhysicsSystem::physics_step(World&, float dt) {
    Impl& m = *impl_;
    m.compact();
    m.before_step(dt);
    m.b2.Step(dt, kVelocityIterations, kPositionIterations);
    m.after_step(dt);
    m.contacts();
}

int PhysicsSystem::awake_bodies() const {
    int n = 0;
    for (auto& bp : impl_->bodies) {
        const Body& b = *bp;
        if (b.dead || b.type == b2_staticBody || !b.enabled) continue;
        // A body the engine moves rests only when nothing moves it.
        if (b.engine_body ? !(b.v == b2Vec2(0, 0) && (b.type == b2_kinematicBody || b.gravity_scale == 0 ||
                                                      impl_->b2.GetGravity() == b2Vec2(0, 0)))
                          : b.body->IsAwake() || (b.velocity_pending && !(b.rb && b.rb->velocity_ == Vec2{0, 0})))
            ++n;
    }
    return n;
}

bool PhysicsSystem::overlap_circle(Vec2 center, float radius, uint32_t layer_mask) const {
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || std::isnan(radius)) return false;
    float r = std::clamp(radius, 0.0f, kMaxCoordinate) * kToMetres;
    b2Vec2 c = to_b2({clamp_abs(center.x, kMaxCoordinate), clamp_abs(center.y, kMaxCoordinate)});
    b2DistanceProxy probe;
    probe.Set(&c, 1, r);
    b2AABB box;
    box.lowerBound = c - b2Vec2(r, r);
    box.upperBound = c + b2Vec2(r, r);
    return impl_->any_touching(probe, box, layer_mask);
}

bool PhysicsSystem::circle_cast(Vec2 origin, float radius, Vec2 direction, float distance, uint32_t layer_mask) const {
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || std::isnan(radius) || std::isnan(distance)) return false;
    float r = std::clamp(radius, 0.0f, kMaxCoordinate) * kToMetres;
    float d = std::clamp(distance, 0.0f, kMaxCoordinate) * kToMetres;
    b2Vec2 dir(finite_or(direction.x, 0.0f), finite_or(direction.y, 0.0f));
    float len = dir.Length();
    if (!(len > 0) || !std::isfinite(len)) d = 0;
    else dir *= 1.0f / len;
    b2Vec2 ends[2];
    ends[0] = to_b2({clamp_abs(origin.x, kMaxCoordinate), clamp_abs(origin.y, kMaxCoordinate)});
    ends[1] = d > 0 ? ends[0] + d * dir : ends[0];
    b2DistanceProxy probe;
    probe.Set(ends, d > 0 ? 2 : 1, r);
    b2AABB box;
    box.lowerBound = b2Min(ends[0], ends[1]) - b2Vec2(r, r);
    box.upperBound = b2Max(ends[0], ends[1]) + b2Vec2(r, r);
    return impl_->any_touching(probe, box, layer_mask);
}

}  // namespace engine
