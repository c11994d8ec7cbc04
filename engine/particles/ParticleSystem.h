#pragma once

#include "engine/math/Color.h"
#include "engine/render/components/Renderer.h"

#include <cstdint>
#include <random>
#include <vector>

namespace engine {

enum class ParticleSimulationSpace : std::uint8_t { Local = 0, World = 1 };
enum class ParticleShape : std::uint8_t { Sphere = 0, Hemisphere = 1, Cone = 4, Circle = 10 };
ENGINE_ENUM(ParticleSimulationSpace, "engine.ParticleSimulationSpace", {"Local", ParticleSimulationSpace::Local},
            {"World", ParticleSimulationSpace::World})
ENGINE_ENUM(ParticleShape, "engine.ParticleShape", {"Sphere", ParticleShape::Sphere},
            {"Hemisphere", ParticleShape::Hemisphere}, {"Cone", ParticleShape::Cone}, {"Circle", ParticleShape::Circle})

/// One live particle.
struct Particle {
    Vector3 position;     ///< in the simulation space
    Vector3 velocity;
    float size = 1.0f;
    float remainingLifetime = 0.0f;
    float startLifetime = 1.0f;
    Color color = Color::White();
};

/// Particles born from a shape, flying with a start speed under gravity for their lifetime, drawn as
/// camera-facing billboards. Simulates on game time (times the simulation speed) in its late update; Emit adds
/// particles at once, Play/Stop start and stop the continuous emission.
class ParticleSystem final : public Renderer {
    ENGINE_TYPE(ParticleSystem, Renderer)

public:
    ENGINE_CLONEABLE(ParticleSystem)
    ParticleSystem();
    ParticleSystem(const ParticleSystem& other);

    // ---- main ----
    float Duration() const { return duration_; }
    void SetDuration(float seconds) { duration_ = seconds; }
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    float StartLifetime() const { return startLifetime_; }
    void SetStartLifetime(float seconds) { startLifetime_ = seconds; }
    float StartSpeed() const { return startSpeed_; }
    void SetStartSpeed(float speed) { startSpeed_ = speed; }
    /// The start speed as a multiplier of the speed curve (a constant here, so the start speed itself).
    float StartSpeedMultiplier() const { return startSpeed_; }
    void SetStartSpeedMultiplier(float speed) { startSpeed_ = speed; }
    float StartSize() const { return startSize_; }
    void SetStartSize(float size) { startSize_ = size; }
    const Color& StartColor() const { return startColor_; }
    void SetStartColor(const Color& color) { startColor_ = color; }
    float GravityModifier() const { return gravityModifier_; }
    void SetGravityModifier(float g) { gravityModifier_ = g; }
    /// Scales how fast the system's time runs.
    float SimulationSpeed() const { return simulationSpeed_; }
    void SetSimulationSpeed(float speed) { simulationSpeed_ = speed; }
    ParticleSimulationSpace SimulationSpace() const { return space_; }
    void SetSimulationSpace(ParticleSimulationSpace space) { space_ = space; }
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
    int MaxParticles() const { return maxParticles_; }
    void SetMaxParticles(int count) { maxParticles_ = count < 0 ? 0 : count; }

    // ---- emission and shape ----
    float RateOverTime() const { return rateOverTime_; }
    void SetRateOverTime(float perSecond) { rateOverTime_ = perSecond; }
    ParticleShape Shape() const { return shape_; }
    void SetShape(ParticleShape shape) { shape_ = shape; }
    float ShapeRadius() const { return radius_; }
    void SetShapeRadius(float radius) { radius_ = radius; }
    /// Cone half angle in degrees.
    float ShapeAngle() const { return angle_; }
    void SetShapeAngle(float degrees) { angle_ = degrees; }
    /// Seeds the system's own random sequence (tests make runs repeatable).
    void SetRandomSeed(std::uint32_t seed) { random_.seed(seed); }

    // ---- control ----
    /// Emits count particles now (up to the maximum), playing or not.
    void Emit(int count);
    /// Starts or resumes the emission (and of the child systems when withChildren).
    void Play(bool withChildren = true);
    /// Stops emitting; live particles fly on unless clear is asked (and for the child systems when withChildren).
    void Stop(bool withChildren = true, bool clear = false);
    /// Freezes the simulation.
    void Pause(bool withChildren = true);
    /// Removes every particle.
    void Clear(bool withChildren = true);
    bool IsPlaying() const { return playing_ && !paused_; }
    bool IsPaused() const { return paused_; }
    bool IsEmitting() const { return playing_ && !stopped_; }
    /// True while playing or while particles live.
    bool IsAlive() const { return IsEmitting() || !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    /// Seconds since Play, within the duration.
    float SystemTime() const { return time_; }
    /// The live particles.
    const std::vector<Particle>& Particles() const { return particles_; }

    /// Advances the system by dt seconds of game time (the simulation speed is applied here).
    void Simulate(float dt);

    Bounds WorldBounds() const override;
    void CollectDraws(DrawContext& context) override;
    void OnEnable() override;
    void OnLateUpdate() override;

private:
    void EmitOne();
    float Scale() const;
    Vector3 ToWorld(const Vector3& p) const;
    template <class Fn>
    void ForSelfAndChildren(bool withChildren, Fn fn);

    float duration_ = 5.0f;
    bool loop_ = true;
    float startLifetime_ = 5.0f;
    float startSpeed_ = 5.0f;
    float startSize_ = 1.0f;
    Color startColor_ = Color::White();
    float gravityModifier_ = 0.0f;
    float simulationSpeed_ = 1.0f;
    ParticleSimulationSpace space_ = ParticleSimulationSpace::Local;
    bool playOnAwake_ = true;
    int maxParticles_ = 1000;
    float rateOverTime_ = 10.0f;
    ParticleShape shape_ = ParticleShape::Cone;
    float radius_ = 1.0f;
    float angle_ = 25.0f;

    bool playing_ = false;
    bool stopped_ = true;
    bool paused_ = false;
    float time_ = 0.0f;
    float emitDebt_ = 0.0f;
    std::vector<Particle> particles_;
    std::mt19937 random_{12345u};

    Mesh billboards_{"Particles"};
    std::vector<Vector3> scratchVerts_, scratchNormals_;
    std::vector<Color> scratchColors_;
    std::vector<Vector2> scratchUV_;
    std::vector<std::uint32_t> scratchIndices_;
};

/// Makes sure "engine.ParticleSystem" is registered with the type registry, so content can create it by name.
void RegisterParticleTypes();

} // namespace engine
