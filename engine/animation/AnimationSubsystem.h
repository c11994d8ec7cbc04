#pragma once

#include "engine/core/EngineSubsystem.h"

#include <vector>

namespace engine {

class Animator;
class Engine;

/// Evaluates every enabled animator of an engine: in OnAnimate for the normal (game time) and
/// unscaled modes, at the start of each physics step for AnimatePhysics. Root motion of animators on a
/// rigid body is handed to the body at the start of each physics step, before the components' physics
/// steps: a component that sets the body's velocity in its step (air steering, a jump) overrides the
/// root motion of that step, and one that leaves it reads the root-motion velocity. One per engine,
/// made on first use.
class AnimationSubsystem final : public IEngineSubsystem {
public:
    /// Runs before the physics world.
    static constexpr int kPriority = -100;

    /// The engine's subsystem, made and added on first use; nullptr for a null engine.
    static AnimationSubsystem* For(Engine* engine);
    /// The engine's subsystem if it has one; nullptr otherwise.
    static AnimationSubsystem* Find(Engine* engine);
    /// True when root motion of this animator goes to a rigid body on its object.
    static bool HasBody(const Animator& animator);

    AnimationSubsystem() = default;
    ~AnimationSubsystem() override;
    AnimationSubsystem(const AnimationSubsystem&) = delete;
    AnimationSubsystem& operator=(const AnimationSubsystem&) = delete;

    int Priority() const override { return kPriority; }
    void OnPhysicsStepBegin(Engine& engine, float step) override;
    void OnAnimate(Engine& engine, float deltaTime) override;
    void OnDetached(Engine& engine) override;

    /// Adds an animator to the end of the list (nothing when it is there already); constant time.
    void Register(Animator& animator);
    /// Takes an animator out, keeping the others' order; constant time (the hole closes before the next pass).
    void Unregister(Animator& animator);
    /// Animators registered now (enabled and active).
    std::size_t Count() const { return animators_.size() - holes_; }

private:
    static constexpr std::size_t kAnimatorRoom = 512;

    void Compact();

    std::vector<Animator*> animators_;
    std::size_t holes_ = 0;
    bool iterating_ = false;
};

} // namespace engine
