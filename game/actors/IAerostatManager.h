#pragma once

// Lifting balloons as the entity managers use them: the registry of balloons, the mover face every manager of
// liftable objects implements, and the controller that lifts one body. The balloon part of the player's
// abilities implements the registry and the controller; until it does, the controller only keeps its state.

#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "engine/physics/Rigidbody.h"
#include "game/framework/container/Corvane.h"

#include <vector>

/// The lift heights above the attach point, in metres.
struct AerostatHeights {
    static constexpr float CarHeight = 10.0f;
    static constexpr float PDOHeight = 7.0f;
    static constexpr float NPCHeight = 7.0f;
};

class Ballon;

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
class AerostatController {
public:
    AerostatController() = default;
    AerostatController(float accelerationMultiplier, float followAccelerationMultiplier)
        : accelerationMultiplier_(accelerationMultiplier), followAccelerationMultiplier_(followAccelerationMultiplier)
    {
    }
    virtual ~AerostatController() = default;

    virtual void Init(Ballon* ballon) { ballon_ = ballon; }
    virtual void Attach(engine::Rigidbody* body, const engine::Vector3& localPoint)
    {
        target_ = body;
        localAttachPoint_ = localPoint;
    }
    virtual void SetHeight(float height) { height_ = height; }
    /// The other bodies of the lifted object, pulled along with the held one.
    virtual void SetAdditionalFollowObjects(const std::vector<engine::Rigidbody*>& bodies)
    {
        followers_.clear();
        for (engine::Rigidbody* body : bodies) {
            followers_.push_back(engine::Handle<engine::Rigidbody>(body));
        }
    }
    const std::vector<engine::Handle<engine::Rigidbody>>& AdditionalFollowObjects() const { return followers_; }
    virtual void MoveToPoint(const engine::Vector3& point)
    {
        followPoint_ = point;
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
    /// One physics step of the lift.
    virtual void ProceedFixedUpdate() {}

    Ballon* GetBallon() const { return ballon_; }
    engine::Rigidbody* Target() const { return target_.Get(); }
    float Height() const { return height_; }
    bool IsFollow() const { return isFollow_; }
    const engine::Vector3& FollowPoint() const { return followPoint_; }
    float AccelerationMultiplier() const { return accelerationMultiplier_; }
    float FollowAccelerationMultiplier() const { return followAccelerationMultiplier_; }

private:
    float accelerationMultiplier_ = 1.0f;
    float followAccelerationMultiplier_ = 1.0f;
    Ballon* ballon_ = nullptr;
    engine::Handle<engine::Rigidbody> target_;
    std::vector<engine::Handle<engine::Rigidbody>> followers_;
    engine::Vector3 localAttachPoint_;
    engine::Vector3 followPoint_;
    float height_ = 0.0f;
    bool isFollow_ = false;
};
