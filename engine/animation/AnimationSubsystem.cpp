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

AnimationSubsystem* AnimationSubsystem::For(Engine* engine) {
    if (engine == nullptr) {
        return nullptr;
    }
    if (AnimationSubsystem* existing = Find(engine)) {
        return existing;
    }
    return engine->AddSubsystem(std::make_unique<AnimationSubsystem>());
}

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
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end()) {
        animators_.push_back(&animator);
    }
    animator.subsystem_ = this;
}

void AnimationSubsystem::Unregister(Animator& animator) {
    animator.subsystem_ = nullptr;
    const auto it = std::find(animators_.begin(), animators_.end(), &animator);
    if (it == animators_.end()) {
        return;
    }
    if (iterating_) {
        *it = nullptr; // removed after the loop
        ++holes_;
    } else {
        animators_.erase(it);
    }
}

void AnimationSubsystem::Compact() {
    if (holes_ > 0) {
        animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
        holes_ = 0;
    }
}

void AnimationSubsystem::OnAnimate(Engine& engine, float deltaTime) {
    const float unscaled = engine.Clock().UnscaledDeltaTime();
    iterating_ = true;
    // Index loop: animators enabled by a callback join at the end and run this frame.
    for (std::size_t i = 0; i < animators_.size(); ++i) {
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
    iterating_ = true;
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        Animator* animator = animators_[i];
        if (animator == nullptr) {
            continue;
        }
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
    for (Animator* animator : animators_) {
        if (animator != nullptr) animator->subsystem_ = nullptr;
    }
}

void AnimationSubsystem::OnDetached(Engine& /*engine*/) {
    for (Animator* animator : animators_) {
        if (animator != nullptr) animator->subsystem_ = nullptr;
    }
    animators_.clear();
    holes_ = 0;
}

} // namespace engine
