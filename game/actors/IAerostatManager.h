#pragma once

// Lifting balloons as the entity managers use them: the registry of balloons, the mover face every manager of
// liftable objects implements, the pooled balloon and the controller that lifts one body. The controller lives
// here, whole, so that every manager that lifts its objects can run it; it reaches its balloon only through
// the balloon's virtual operations and public fields.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "engine/physics/Rigidbody.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/data/Dialing.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace engine {
class Animator;
class LineRenderer;
} // namespace engine

/// The lift heights above the attach point, in metres.
struct AerostatHeights {
    static constexpr float CarHeight = 10.0f;
    static constexpr float PDOHeight = 7.0f;
    static constexpr float NPCHeight = 7.0f;
};

class Ballon;

/// Told when a balloon's burst has finished.
class IBollonBlow {
public:
    virtual ~IBollonBlow() = default;
    virtual void OnBlow(Ballon* ballon) = 0;
};

/// One pooled balloon: its lift state, its short rope to the object, and the inflate and burst animations.
class Ballon : public engine::Component, public Zumbra::Velk::Mission::RuntimeID::IWithID {
    ENGINE_COMPONENT(Ballon, engine::Component)

public:
    Ballon() = default;
    Ballon(const Ballon& other);

    /// Current upward acceleration applied to the lifted body.
    float LiftForce = 0.0f;
    /// Target height (world y) of the lifted body.
    float LiftHeight = 0.0f;
    /// Rate at which LiftForce changes, per second.
    float Acceleration = 1.0f;
    /// Distance of the balloon above the attach point.
    float RopeLenght = 2.0f;
    float startLiftForce = 2.0f;
    /// Length of the inflate and of the burst animations.
    float blowAnimationTime = 0.5f;
    /// The short rope from balloon to object (found on the balloon when not set).
    engine::Handle<engine::LineRenderer> ropeRenderer;

    int ID() const override { return id; }
    void SetID(int newId) { id = newId; }
    float BlowTimer() const { return blowTimer; }

    /// Starts inflating; onBlow is told when a later burst ends.
    virtual void FillBallon(IBollonBlow* onBlow);
    /// Starts the burst; afterBlowAction runs when it ends.
    virtual void BlowAway(std::function<void()> afterBlowAction);
    /// Puts the balloon at a point with its rope running down to the attach point.
    virtual void PlaceOver(const engine::Vector3& attach, const engine::Vector3& balloonPosition);
    /// Collapses the short rope (both ends at the origin).
    virtual void CollapseRope();
    /// Forgets the receiver of the burst's end when it is this one (its controller is going away).
    virtual void ReleaseBlowReceiver(IBollonBlow* receiver);

    void OnPhysicsStep() override;

private:
    engine::Animator* FindAnimator();
    engine::LineRenderer* Rope();

    int id = -1;
    float blowTimer = 0.0f;
    std::function<void()> afterBlowAction;
    engine::Animator* animator = nullptr;
    IBollonBlow* bollonBlow = nullptr;
};

/// A manager whose objects can carry a balloon.
class IAerostatMover {
public:
    virtual ~IAerostatMover() = default;
    virtual void MoveAerostatToPoint(int attachedObjectId, const engine::Vector3& point) = 0;
    virtual void GetAttachPoint(int attachedObjectId, engine::Transform*& attachedTransform, engine::Vector3& localPoint) = 0;
    virtual void BlowBallon(int attachedObjectId) = 0;
    virtual void StopFollow(int attachedObjectId) = 0;
    virtual float GetBallonHeight() const = 0;
};

/// The registry of every balloon.
class IAerostatManager : public virtual Zumbra::Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IAerostatManager, "IAerostatManager", Zumbra::Corvane::Core::IBean)
    /// The balloon of the object (a new one, or the one it already has), with the mover recorded for it.
    virtual Ballon* RegisterAerostat(int attachedToId, IAerostatMover* mover)
    {
        (void)attachedToId;
        (void)mover;
        return nullptr;
    }
    /// Bursts and forgets a balloon.
    virtual void RemoveBallon(Ballon* ballon) { (void)ballon; }
    virtual void ForceBlow(int attachedObjectId) { (void)attachedObjectId; }
};

/// Lifts one rigid body toward a height and tows it toward a point.
class AerostatController : public IBollonBlow {
public:
    /// The drags a lifted body gets.
    static constexpr float AerostatDrag = 1.0f;
    static constexpr float AerostatAngularDrag = 1.0f;
    /// Horizontal distance below which no towing pull is applied.
    static constexpr float FollowDistance = 1.0f;

    /// An extra body pulled along, with its own drags saved.
    struct AdditionalFollowObject {
        engine::Handle<engine::Rigidbody> Body;
        float objectDrag = 0.0f;
        float objectAngularDrag = 0.0f;
    };

    AerostatController() = default;
    AerostatController(float accelerationMultiplier, float followAccelerationMultiplier)
        : accelerationMultiplier_(accelerationMultiplier), followAccelerationMultiplier_(followAccelerationMultiplier)
    {
    }
    AerostatController(const AerostatController&) = delete;
    AerostatController& operator=(const AerostatController&) = delete;
    /// A controller dropped before its balloon's burst ends gives the bodies their drags back now, and the
    /// balloon no longer calls it.
    ~AerostatController() override
    {
        if (Ballon* ballon = ballon_.Get()) {
            ballon->ReleaseBlowReceiver(this);
            RestoreAll();
        }
    }

    /// Takes the balloon and starts inflating it; none leaves the controller idle.
    virtual void Init(Ballon* ballon)
    {
        ballon_ = ballon;
        timer_ = 0.0f;
        if (ballon != nullptr) {
            ballon->FillBallon(this);
            ballon->LiftForce *= accelerationMultiplier_;
        }
    }
    /// Moves the lift to a body: the previous body gets its drags back and hands its velocity on.
    virtual void Attach(engine::Rigidbody* body, const engine::Vector3& localPoint)
    {
        engine::Vector3 velocity;
        bool hadBody = false;
        if (engine::Rigidbody* previous = target_.Get()) {
            previous->SetDrag(targetDrag_);
            previous->SetAngularDrag(targetAngularDrag_);
            velocity = previous->Velocity();
            hadBody = true;
        }
        target_ = body;
        localAttachPoint_ = localPoint;
        isFollow_ = false;
        if (body != nullptr) {
            if (hadBody) {
                body->SetVelocity(velocity);
            }
            targetDrag_ = body->Drag();
            targetAngularDrag_ = body->AngularDrag();
            body->SetDrag(AerostatDrag);
            body->SetAngularDrag(AerostatAngularDrag);
            followPoint_ = AttachWorld(*body);
        }
    }
    /// Extra bodies pulled along with the main one (an NPC's other ragdoll parts).
    virtual void SetAdditionalFollowObjects(const std::vector<engine::Rigidbody*>& bodies)
    {
        RestoreAdditional();
        additionalFollowObjects_.clear();
        followers_.clear();
        for (engine::Rigidbody* body : bodies) {
            if (body == nullptr) {
                continue;
            }
            additionalFollowObjects_.push_back({body, body->Drag(), body->AngularDrag()});
            followers_.push_back(engine::Handle<engine::Rigidbody>(body));
            body->SetDrag(AerostatDrag);
            body->SetAngularDrag(AerostatAngularDrag);
        }
    }
    const std::vector<engine::Handle<engine::Rigidbody>>& AdditionalFollowObjects() const { return followers_; }
    virtual void SetHeight(float height)
    {
        height_ = height;
        if (Ballon* ballon = ballon_.Get()) {
            ballon->LiftHeight = height;
        }
    }
    virtual void MoveToPoint(const engine::Vector3& point)
    {
        followPoint_ = point;
        height_ = point.y;
        if (Ballon* ballon = ballon_.Get()) {
            ballon->LiftHeight = point.y;
        }
        isFollow_ = true;
    }
    virtual void StopFollow() { isFollow_ = false; }
    const engine::Vector3& GetAttachPoint() const { return localAttachPoint_; }
    void GetAttachPoint(engine::Transform*& attachedTransform, engine::Vector3& localPoint) const
    {
        engine::Rigidbody* body = target_.Get();
        attachedTransform = body != nullptr ? body->GetSceneObject()->GetTransform() : nullptr;
        localPoint = localAttachPoint_;
    }

    /// One physics step of the lift and the tow.
    virtual void ProceedFixedUpdate()
    {
        engine::Rigidbody* body = target_.Get();
        Ballon* ballon = ballon_.Get();
        if (ballon == nullptr || body == nullptr) {
            return;
        }
        const float dt = engine::Time::FixedDeltaTime();
        timer_ += dt;
        if (timer_ < ballon->blowAnimationTime) {
            return; // still inflating
        }
        const float step = ballon->Acceleration * dt * accelerationMultiplier_;
        const engine::Vector3 attach = AttachWorld(*body);
        const engine::Vector3 flatAttach(attach.x, 0.0f, attach.z);
        const engine::Vector3 flatFollow(followPoint_.x, 0.0f, followPoint_.z);
        const float horizontal = engine::Vector3::Distance(flatAttach, flatFollow);
        const float bodyHeight = body->Position().y;
        if (bodyHeight < ballon->LiftHeight) {
            ballon->LiftForce += step;
        } else if (bodyHeight > ballon->LiftHeight) {
            ballon->LiftForce -= step;
        }
        ballon->LiftForce = std::max(ballon->LiftForce, 0.0f);
        if (isFollow_ && horizontal > FollowDistance) {
            const engine::Vector3 pull = (flatFollow - flatAttach) * dt * followAccelerationMultiplier_;
            body->AddForceAtPosition(pull, attach, engine::ForceMode::VelocityChange);
            for (const AdditionalFollowObject& extra : additionalFollowObjects_) {
                if (engine::Rigidbody* extraBody = extra.Body.Get()) {
                    extraBody->AddForceAtPosition(pull, attach, engine::ForceMode::VelocityChange);
                }
            }
        }
        const float k = bodyHeight > ballon->LiftHeight ? 1.0f : std::max(1.0f, std::fabs(ballon->LiftHeight - bodyHeight));
        body->AddForceAtPosition(engine::Vector3::Up() * (ballon->LiftForce * k), attach, engine::ForceMode::Acceleration);
        ballon->PlaceOver(attach, attach + engine::Vector3::Up() * ballon->RopeLenght);
    }
    /// The burst has ended: every body gets its own drags back.
    void OnBlow(Ballon* ballon) override
    {
        RestoreAll();
        if (ballon != nullptr) {
            ballon->CollapseRope();
        }
        ballon_ = nullptr;
    }

    Ballon* GetBallon() const { return ballon_.Get(); }
    engine::Rigidbody* Target() const { return target_.Get(); }
    float Height() const { return height_; }
    bool IsFollow() const { return isFollow_; }
    const engine::Vector3& FollowPoint() const { return followPoint_; }
    float AccelerationMultiplier() const { return accelerationMultiplier_; }
    float FollowAccelerationMultiplier() const { return followAccelerationMultiplier_; }
    float Timer() const { return timer_; }

private:
    engine::Vector3 AttachWorld(const engine::Rigidbody& body) const
    {
        return body.GetSceneObject()->GetTransform()->TransformPoint(localAttachPoint_);
    }
    void RestoreAll()
    {
        RestoreAdditional();
        if (engine::Rigidbody* body = target_.Get()) {
            body->SetDrag(targetDrag_);
            body->SetAngularDrag(targetAngularDrag_);
        }
    }
    void RestoreAdditional()
    {
        for (const AdditionalFollowObject& extra : additionalFollowObjects_) {
            if (engine::Rigidbody* body = extra.Body.Get()) {
                body->SetDrag(extra.objectDrag);
                body->SetAngularDrag(extra.objectAngularDrag);
            }
        }
    }

    float accelerationMultiplier_ = 1.0f;
    float followAccelerationMultiplier_ = 1.0f;
    engine::Handle<Ballon> ballon_;
    engine::Handle<engine::Rigidbody> target_;
    engine::Vector3 localAttachPoint_;
    engine::Vector3 followPoint_;
    float height_ = 0.0f;
    float targetDrag_ = 0.0f;
    float targetAngularDrag_ = 0.0f;
    float timer_ = 0.0f;
    bool isFollow_ = false;
    std::vector<AdditionalFollowObject> additionalFollowObjects_;
    std::vector<engine::Handle<engine::Rigidbody>> followers_;
};
