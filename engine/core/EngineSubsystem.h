#pragma once

namespace engine {

class Engine;
class Scene;
enum class LoadSceneMode;

/// How an engine module (input, physics, animation, render, audio) joins the frame. The frame is:
/// OnFrameBegin; the physics steps that are due, each running OnPhysicsStepBegin, every component's
/// OnPhysicsStep, then OnPhysicsSimulate, then routines waiting for the step; OnPhysicsStepsDone;
/// OnStart/OnUpdate; routines and delayed calls; OnAnimate; OnLateUpdate; OnRender; end-of-frame
/// destruction. Subsystems run in ascending Priority() order (ties keep the order they were added in).
class IEngineSubsystem {
public:
    virtual ~IEngineSubsystem() = default;

    /// Lower runs first.
    virtual int Priority() const { return 0; }
    /// Start of the frame (input is read here).
    virtual void OnFrameBegin(Engine&) {}
    /// Once per physics step, before every component's OnPhysicsStep: what the engine itself writes into
    /// the step (root motion of the animators) goes here, so that the components' writes in the step win.
    virtual void OnPhysicsStepBegin(Engine&, float /*step*/) {}
    /// Once per physics step, after every component's OnPhysicsStep: integrate, then raise collision
    /// and trigger callbacks. `step` is the fixed step in seconds.
    virtual void OnPhysicsSimulate(Engine&, float /*step*/) {}
    /// Every frame after the physics steps that were due (none at times), before the frame callbacks.
    virtual void OnPhysicsStepsDone(Engine&) {}
    /// After the frame callbacks and routines, before OnLateUpdate (animation and its IK pass).
    virtual void OnAnimate(Engine&, float /*deltaTime*/) {}
    /// End of the frame, after OnLateUpdate.
    virtual void OnRender(Engine&) {}
    /// After a scene has loaded (its objects created and enabled), before the listeners hear of it.
    virtual void OnSceneLoaded(Engine&, Scene&, LoadSceneMode) {}
    /// After a scene's objects were destroyed, before the listeners hear of it.
    virtual void OnSceneUnloaded(Engine&, Scene&) {}
    /// When added to an engine.
    virtual void OnAttached(Engine&) {}
    /// When removed from an engine, or when the engine shuts down (after all objects were destroyed).
    virtual void OnDetached(Engine&) {}
};

} // namespace engine
