/*
 * Drives registered animators from two engine callbacks and hands their root motion to rigid
 * bodies. The list holds plain pointers, and each animator stores its own slot index, so joining
 * and leaving need no search. Leaving puts a null in the slot; the holes are closed before and
 * after a pass but never during one, which keeps indices steady while callbacks switch animators
 * on and off. An animator must unregister before it dies, and the subsystem clears the animators'
 * back pointers when it goes first.
 */
#include "engine/animation/AnimationSubsystem.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#if VELK_ANIMATION_PHYSICS
#include "engine/physics/Rigidbody.h"
#endif

#include <algorithm>
#include <memory>

namespace engine {

AnimationSubsystem* AnimationSubsystem::Find(Engine* engine) {
    return engine != nullptr ? engine->GetSubsystem<AnimationSubsystem>() : nullptr;
}

// Repeated calls give the same subsystem, since an existing one is looked up before another is
// added.
AnimationSubsystem* AnimationSubsystem::For(Engine* engine) {
    if (engine == nullptr) {
        return nullptr;
    }
    if (AnimationSubsystem* existing = Find(engine)) {
        return existing;
    }
    return engine->AddSubsystem(std::make_unique<AnimationSubsystem>());
}

// In a build without animation physics this is false for every animator, so root motion is applied
// to the transform instead.
bool AnimationSubsystem::HasBody(const Animator& animator) {
#if VELK_ANIMATION_PHYSICS
    return animator.GetComponent<Rigidbody>() != nullptr;
#else
    (void)animator;
    return false;
#endif
}

void AnimationSubsystem::Register(Animator& animator) {
    if (animators_.capacity() < kAnimatorRoom) {
        // Room for a crowded street, so that people switching their animators on in play do not grow the list.
        animators_.reserve(kAnimatorRoom);
    }
    // The slot index doubles as the membership mark, which makes a second call harmless without
    // searching the list.
    if (animator.subsystem_ == this && animator.subsystemIndex_ >= 0) {
        return;
    }
    animator.subsystem_ = this;
    animator.subsystemIndex_ = static_cast<std::int32_t>(animators_.size());
    animators_.push_back(&animator);
}

void AnimationSubsystem::Unregister(Animator& animator) {
    // The index is read before the animator's fields are reset. The slot is then cleared only if
    // it still holds this animator, so calling this for one that is not registered changes
    // nothing.
    const std::int32_t index = animator.subsystemIndex_;
    animator.subsystem_ = nullptr;
    animator.subsystemIndex_ = -1;
    if (index < 0 || static_cast<std::size_t>(index) >= animators_.size() ||
        animators_[static_cast<std::size_t>(index)] != &animator) {
        return;
    }
    // A hole, closed by the next compaction: switching off many animators one after another costs each the same.
    animators_[static_cast<std::size_t>(index)] = nullptr;
    ++holes_;
}

void AnimationSubsystem::Compact() {
    // Moving entries during a pass would shift animators past the loop index, and some would miss
    // their turn. The holes wait until the pass ends.
    if (holes_ == 0 || iterating_) {
        return;
    }
    // Closes the gaps in place and keeps the order: A, null, B, C becomes A, B, C with indices 0,
    // 1, 2. The write position never passes the read position, so no unread entry is overwritten.
    std::size_t write = 0;
    for (Animator* animator : animators_) {
        if (animator != nullptr) {
            animator->subsystemIndex_ = static_cast<std::int32_t>(write);
            animators_[write++] = animator;
        }
    }
    animators_.resize(write);
    holes_ = 0;
}

void AnimationSubsystem::OnAnimate(Engine& engine, float deltaTime) {
    const float unscaled = engine.Clock().UnscaledDeltaTime();
    Compact();
    iterating_ = true;
    // Index loop: animators enabled by a callback join at the end and run this frame.
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        // Fetched by index on each turn because a callback may register an animator and so
        // reallocate the list, which would invalidate an iterator.
        Animator* animator = animators_[i];
        if (animator == nullptr || animator->UpdateMode() == AnimatorUpdateMode::AnimatePhysics) {
            continue;
        }
        animator->Evaluate(animator->UpdateMode() == AnimatorUpdateMode::UnscaledTime ? unscaled : deltaTime);
    }
    iterating_ = false;
    Compact();
}

void AnimationSubsystem::OnPhysicsStepBegin(Engine& /*engine*/, float step) {
    Compact();
    iterating_ = true;
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        Animator* animator = animators_[i];
        if (animator == nullptr) {
            continue;
        }
        // Evaluated before the body is served below, so the root motion of this very step reaches
        // the body in the same step.
        if (animator->UpdateMode() == AnimatorUpdateMode::AnimatePhysics) {
            animator->Evaluate(step);
        }
#if VELK_ANIMATION_PHYSICS
        if (!animator->ApplyRootMotion()) {
            continue;
        }
        Rigidbody* body = animator->GetComponent<Rigidbody>();
        if (body == nullptr) {
            continue;
        }
        if (body->IsKinematic()) {
            // A kinematic body is moved by the offset gathered since the last take, which may span
            // several evaluations or none.
            if (animator->HasBodyMotion()) {
                Vector3 delta;
                Quaternion turn;
                animator->TakeBodyMotion(delta, turn);
                body->MovePosition(body->Position() + delta);
                body->MoveRotation((body->Rotation() * turn).Normalized());
            }
            continue;
        }
        // Horizontal root-motion velocity; the vertical speed stays the body's (gravity, jumps).
        const Vector3 velocity = animator->Velocity();
        const Vector3 current = body->Velocity();
        body->SetVelocity(Vector3(velocity.x, current.y, velocity.z));
        if (animator->HasBodyMotion()) {
            // Taking the motion also empties the store. The delta goes unused here because the
            // velocity set above already carries the travel; only the turn is applied.
            Vector3 delta;
            Quaternion turn;
            animator->TakeBodyMotion(delta, turn);
            body->SetRotation((body->Rotation() * turn).Normalized());
        }
#endif
    }
    iterating_ = false;
    Compact();
}

AnimationSubsystem::~AnimationSubsystem() {
    // Without this an animator that outlives the subsystem would call Unregister on a destroyed
    // object.
    for (Animator* animator : animators_) {
        if (animator != nullptr) {
            animator->subsystem_ = nullptr;
            animator->subsystemIndex_ = -1;
        }
    }
}

void AnimationSubsystem::OnDetached(Engine& /*engine*/) {
    for (Animator* animator : animators_) {
        if (animator != nullptr) {
            animator->subsystem_ = nullptr;
            animator->subsystemIndex_ = -1;
        }
    }
    // With the list empty, the destructor that runs later has no animators left to visit.
    animators_.clear();
    holes_ = 0;
}

} // namespace engine
