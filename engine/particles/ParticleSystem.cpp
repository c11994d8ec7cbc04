/*
 * Simulates and draws a particle effect, with the settings exposed by name to the type registry.
 * In the late update, game time goes into Simulate, which ages and moves the live particles, then
 * turns the emission rate into EmitOne calls. Later CollectDraws turns the same particle list into
 * camera-facing quads in one mesh and adds a single draw. Play, Stop and Pause just change flags
 * that Simulate reads on its next step, while Emit adds particles whatever the flags say. The
 * simulation space decides whether the transform is applied at birth (World) or at drawing time
 * (Local).
 */
#include "engine/particles/ParticleSystem.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/ReflectionMath.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

// The strings are the keys that content and type lookups use, so renaming one breaks whatever
// refers to it. Values go through the setters, so a negative maxParticles becomes 0 here too. Run
// state such as the time and the live particles is not listed.
ENGINE_REFLECT(engine::ParticleSystem, "engine.ParticleSystem")
{
    using engine::ParticleSystem;
    t.Property("duration", &ParticleSystem::Duration, &ParticleSystem::SetDuration);
    t.Property("loop", &ParticleSystem::Loop, &ParticleSystem::SetLoop);
    t.Property("startLifetime", &ParticleSystem::StartLifetime, &ParticleSystem::SetStartLifetime);
    t.Property("startSpeed", &ParticleSystem::StartSpeed, &ParticleSystem::SetStartSpeed);
    t.Property("startSize", &ParticleSystem::StartSize, &ParticleSystem::SetStartSize);
    t.Property("startColor", &ParticleSystem::StartColor, &ParticleSystem::SetStartColor);
    t.Property("gravityModifier", &ParticleSystem::GravityModifier, &ParticleSystem::SetGravityModifier);
    t.Property("simulationSpeed", &ParticleSystem::SimulationSpeed, &ParticleSystem::SetSimulationSpeed);
    t.Property("simulationSpace", &ParticleSystem::SimulationSpace, &ParticleSystem::SetSimulationSpace);
    t.Property("playOnAwake", &ParticleSystem::PlayOnAwake, &ParticleSystem::SetPlayOnAwake);
    t.Property("maxParticles", &ParticleSystem::MaxParticles, &ParticleSystem::SetMaxParticles);
    t.Property("rateOverTime", &ParticleSystem::RateOverTime, &ParticleSystem::SetRateOverTime);
    t.Property("shape", &ParticleSystem::Shape, &ParticleSystem::SetShape);
    t.Property("shapeRadius", &ParticleSystem::ShapeRadius, &ParticleSystem::SetShapeRadius);
    t.Property("shapeAngle", &ParticleSystem::ShapeAngle, &ParticleSystem::SetShapeAngle);
}

namespace engine {

void RegisterParticleTypes()
{
    TypeOf<ParticleSystem>();
}

namespace {

constexpr float kGravity = 9.81f;

// Built on the first call and kept in a static, so systems without a material of their own share
// one instance and the returned reference stays valid.
const std::shared_ptr<Material>& DefaultParticleMaterial()
{
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>(Shader::Find("Particles/Alpha Blended"));
        m->SetName("Default-Particle");
        return m;
    }();
    return material;
}

} // namespace

ParticleSystem::ParticleSystem()
{
    particles_.reserve(64);
}

// Copies the settings and the random state but not the run state: the copy starts stopped, at time
// zero and without particles. Because the generator is copied, both systems draw the same random
// sequence from here on. A new setting must be added to this list or clones silently get its
// default.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Renderer(other), duration_(other.duration_), loop_(other.loop_), startLifetime_(other.startLifetime_),
      startSpeed_(other.startSpeed_), startSize_(other.startSize_), startColor_(other.startColor_),
      gravityModifier_(other.gravityModifier_), simulationSpeed_(other.simulationSpeed_), space_(other.space_),
      playOnAwake_(other.playOnAwake_), maxParticles_(other.maxParticles_), rateOverTime_(other.rateOverTime_),
      shape_(other.shape_), radius_(other.radius_), angle_(other.angle_), random_(other.random_)
{
}

template <class Fn>
void ParticleSystem::ForSelfAndChildren(bool withChildren, Fn fn)
{
    // Without a scene object there is no hierarchy to walk, so the call falls back to this system
    // alone.
    if (!withChildren || !GetSceneObject()) {
        fn(*this);
        return;
    }
    // Visited in place: an effect played at every step (a swimmer's splashes) must not fill a list each time.
    GetSceneObject()->VisitChildren<ParticleSystem>(true, [&fn](ParticleSystem* s) {
        fn(*s);
        // Returning false keeps the visit going, so the remaining systems are reached as well.
        return false;
    });
}

void ParticleSystem::Play(bool withChildren)
{
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
        // Resuming keeps the time and the emission debt, so the effect goes on where it froze. The
        // return leaves just this system's visit; the others are still handled.
        if (s.paused_) {
            s.paused_ = false;
            return;
        }
        // A fresh start, or a restart after Stop, counts from zero. A system that is already
        // emitting is left as it is, so repeated calls do not rewind it.
        if (!s.playing_ || s.stopped_) {
            s.time_ = 0.0f;
            s.emitDebt_ = 0.0f;
        }
        s.playing_ = true;
        s.stopped_ = false;
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear)
{
    ForSelfAndChildren(withChildren, [clear](ParticleSystem& s) {
        s.stopped_ = true;
        s.paused_ = false;
        // Without clear, playing_ stays set so that the remaining particles can finish; Simulate
        // resets it once the list is empty.
        if (clear) {
            s.particles_.clear();
            s.playing_ = false;
        }
    });
}

void ParticleSystem::Pause(bool withChildren)
{
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
        if (s.playing_)
            s.paused_ = true;
    });
}

void ParticleSystem::Clear(bool withChildren)
{
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

void ParticleSystem::Emit(int count)
{
    for (int i = 0; i < count && ParticleCount() < maxParticles_; ++i)
        EmitOne();
}

// Reduces the transform's scale to one factor for the square billboards, taking the largest axis
// by magnitude: a scale of (1, -3, 2) gives 3.
float ParticleSystem::Scale() const
{
    const Transform* t = GetTransform();
    if (!t)
        return 1.0f;
    const Vector3 s = t->LossyScale();
    return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

// World-space particles were transformed when they were born, so transforming them again here
// would move them twice.
Vector3 ParticleSystem::ToWorld(const Vector3& p) const
{
    const Transform* t = GetTransform();
    return space_ == ParticleSimulationSpace::Local && t ? t->TransformPoint(p) : p;
}

void ParticleSystem::EmitOne()
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::normal_distribution<float> normal(0.0f, 1.0f);
    Vector3 dir;
    Vector3 pos;
    switch (shape_) {
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere: {
        // Three normal draws, normalized, give a direction with no preferred axis. A zero vector
        // has no direction, so it is replaced by up.
        dir = Vector3(normal(random_), normal(random_), normal(random_)).Normalized();
        if (dir == Vector3::Zero())
            dir = Vector3::Up();
        if (shape_ == ParticleShape::Hemisphere)
            dir.z = std::fabs(dir.z);
        // The cube root spreads births evenly through the volume instead of crowding the centre: a
        // draw of 0.125 lands at half the radius. The circle uses a square root for the same
        // reason, on an area.
        pos = dir * (radius_ * std::cbrt(unit(random_)));
        break;
    }
    case ParticleShape::Circle: {
        const float a = unit(random_) * 2.0f * Mathf::kPI;
        dir = Vector3(std::cos(a), std::sin(a), 0);
        pos = dir * (radius_ * std::sqrt(unit(random_)));
        break;
    }
    case ParticleShape::Cone:
    default: {
        const float a = unit(random_) * 2.0f * Mathf::kPI;
        const float r = std::sqrt(unit(random_));
        const Vector3 ring(std::cos(a) * r, std::sin(a) * r, 0);
        pos = ring * radius_;
        // The lean grows with the distance from the axis. With an angle of 25 a particle at the
        // rim (r = 1) leans 25 degrees, one at r = 0.5 about 13, and one on the axis flies
        // straight ahead. The clamp to 89 keeps the tangent finite.
        const float spread = std::tan(std::clamp(angle_, 0.0f, 89.0f) * Mathf::kDeg2Rad);
        dir = (Vector3::Forward() + ring * spread).Normalized();
        break;
    }
    }
    Particle p;
    // The lower bound keeps the fade in CollectDraws from dividing by zero.
    p.startLifetime = std::max(startLifetime_, 0.0001f);
    p.remainingLifetime = p.startLifetime;
    p.color = startColor_;
    const Transform* t = GetTransform();
    if (space_ == ParticleSimulationSpace::World && t) {
        p.position = t->TransformPoint(pos);
        p.velocity = t->TransformVector(dir * startSpeed_);
        // The scale is baked into the size here for world space; for local space WorldBounds and
        // CollectDraws apply it, so it counts once in either case.
        p.size = startSize_ * Scale();
    } else {
        p.position = pos;
        p.velocity = dir * startSpeed_;
        p.size = startSize_;
    }
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt)
{
    if (paused_ || dt <= 0.0f)
        return;
    dt *= simulationSpeed_;
    Vector3 gravity = Vector3::Down() * (kGravity * gravityModifier_ * dt);
    // Local velocities need gravity in local axes. Converting it anew at each step keeps the fall
    // pointing down in the world while the emitter turns.
    if (space_ == ParticleSimulationSpace::Local && GetTransform())
        gravity = GetTransform()->InverseTransformVector(gravity);
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0.0f) {
            // Fills the gap with the last particle, so removal is cheap but order is not kept. The
            // index stays put because the moved particle has not been updated yet: when A dies in
            // [A, B, C], the list becomes [C, B] and C is handled next.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += gravity;
        p.position += p.velocity * dt;
        ++i;
    }
    // Emission follows the movement loop, so newborn particles keep their birth position and full
    // lifetime until the next step.
    if (IsEmitting()) {
        time_ += dt;
        // Fractions carry over between steps: a rate of 10 and a dt of 0.25 add 2.5, which emits
        // two particles and leaves 0.5.
        emitDebt_ += rateOverTime_ * dt;
        while (emitDebt_ >= 1.0f) {
            emitDebt_ -= 1.0f;
            // The debt is paid even when the system is full, so no burst follows once room
            // appears.
            if (ParticleCount() < maxParticles_)
                EmitOne();
        }
        if (time_ >= duration_) {
            if (loop_)
                time_ = duration_ > 0.0f ? std::fmod(time_, duration_) : 0.0f;
            else
                stopped_ = true;
        }
    }
    if (stopped_ && particles_.empty())
        playing_ = false;
}

void ParticleSystem::OnEnable()
{
    Renderer::OnEnable();
    // Children are left out because each system handles its own enabling and its own playOnAwake.
    if (playOnAwake_)
        Play(false);
}

void ParticleSystem::OnLateUpdate()
{
    Simulate(engine::Time::DeltaTime());
}

Bounds ParticleSystem::WorldBounds() const
{
    const Transform* t = GetTransform();
    // Starts as a point at the emitter, so an empty system still has a valid position and the box
    // includes the emitter.
    Bounds b(t ? t->Position() : Vector3::Zero(), Vector3::Zero());
    const float scale = space_ == ParticleSimulationSpace::Local ? Scale() : 1.0f;
    for (const Particle& p : particles_) {
        const Vector3 w = ToWorld(p.position);
        b.Encapsulate(w);
        b.Encapsulate(Bounds(w, Vector3::One() * (p.size * scale)));
    }
    return b;
}

void ParticleSystem::CollectDraws(DrawContext& context)
{
    const std::size_t n = particles_.size();
    if (n == 0)
        return;
    // The quad buffer grows in powers of two and only the live part is drawn, so it is not rebuilt every frame.
    std::size_t capacity = static_cast<std::size_t>(billboards_.VertexCount()) / 4;
    if (capacity < n) {
        // Starting from 16 also lets the doubling work from an empty mesh. For 100 particles the
        // capacity goes 16, 32, 64, 128.
        capacity = std::max<std::size_t>(capacity, 16);
        while (capacity < n)
            capacity *= 2;
        billboards_.SetVertices(std::vector<Vector3>(capacity * 4, Vector3::Zero()));
        std::vector<Vector2> uv(capacity * 4);
        scratchIndices_.clear();
        for (std::uint32_t q = 0; q < capacity; ++q) {
            uv[q * 4] = {0, 0};
            uv[q * 4 + 1] = {0, 1};
            uv[q * 4 + 2] = {1, 1};
            uv[q * 4 + 3] = {1, 0};
            const std::uint32_t a = q * 4;
            // Two triangles per quad; quad 1 gets 4, 5, 6 and 4, 6, 7. Indices and UVs depend just
            // on the slot, so they are written on growth and not per frame.
            scratchIndices_.insert(scratchIndices_.end(), {a, a + 1, a + 2, a, a + 2, a + 3});
        }
        billboards_.SetUV(std::move(uv));
        billboards_.SetTriangles(scratchIndices_);
        // These arrays must keep the mesh's vertex count, since they overwrite its streams below.
        // Slots past the live particles may hold old data, which the index count leaves undrawn.
        scratchVerts_.assign(capacity * 4, Vector3::Zero());
        scratchNormals_.assign(capacity * 4, Vector3::Back());
        scratchColors_.assign(capacity * 4, Color::White());
    }
    const Vector3 right = context.view.rotation * Vector3::Right();
    const Vector3 up = context.view.rotation * Vector3::Up();
    const Vector3 facing = -(context.view.rotation * Vector3::Forward());
    const float scale = space_ == ParticleSimulationSpace::Local ? Scale() : 1.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const Particle& p = particles_[i];
        const Vector3 c = ToWorld(p.position);
        const float h = p.size * scale * 0.5f;
        const Vector3 r = right * h, u = up * h;
        // The corners run bottom left, top left, top right, bottom right, matching the UV order
        // set above.
        scratchVerts_[i * 4] = c - r - u;
        scratchVerts_[i * 4 + 1] = c - r + u;
        scratchVerts_[i * 4 + 2] = c + r + u;
        scratchVerts_[i * 4 + 3] = c + r - u;
        Color col = p.color;
        // Fades out linearly over the lifetime: with 1 of 5 seconds left, the alpha is a fifth of
        // the particle's own.
        col.a *= std::clamp(p.remainingLifetime / p.startLifetime, 0.0f, 1.0f);
        for (std::size_t k = 0; k < 4; ++k) {
            scratchNormals_[i * 4 + k] = facing;
            scratchColors_[i * 4 + k] = col;
        }
    }
    billboards_.OverwritePositionsAndNormals(scratchVerts_, scratchNormals_);
    billboards_.OverwriteColors(scratchColors_);
    const Material* material = SharedMaterial() ? SharedMaterial().get() : DefaultParticleMaterial().get();
    const GpuMeshId id = billboards_.GpuId();
    const Transform* t = GetTransform();
    // The vertices are already in world space, hence the identity matrix. Six indices per live
    // particle limit the draw to the filled quads.
    AddDraw(context, id, 0, static_cast<std::uint32_t>(n * 6), t ? t->Position() : Vector3::Zero(), material,
            Matrix4x4::Identity());
}

} // namespace engine
