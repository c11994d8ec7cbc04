#pragma once

#include <span>

#include "engine/math/Vector.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

/// One point of contact, seen from the collider that receives the callback.
struct ContactPoint {
    Vector3 point;
    /// Points from the other collider towards this one (up for a body resting on the ground).
    Vector3 normal;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    /// Signed distance between the surfaces; negative when they overlap.
    float separation = 0.0f;
};

/// What a collision callback receives. Pointers are valid during the call only.
struct Collision {
    /// The collider that was touched (not the receiver's own).
    Collider* collider = nullptr;
    /// The other collider's attached body, or null for static geometry.
    Rigidbody* rigidbody = nullptr;
    /// The other collider's transform.
    Transform* transform = nullptr;
    /// The root transform of the other collider's hierarchy.
    Transform* root = nullptr;
    /// Velocity of the other body minus the receiver's, from before the step; its dot product
    /// with a contact normal is positive when the two close in.
    Vector3 relativeVelocity;
    /// Total impulse the contact solver applied to the receiver in this step.
    Vector3 impulse;
    int contactCount = 0;
    const ContactPoint* contacts = nullptr;

    /// The contact at index i (0 .. contactCount-1); a zero contact when i is out of range.
    ContactPoint GetContact(int i) const;
    /// Copies up to out.size() contacts into out; returns how many were copied.
    int GetContacts(std::span<ContactPoint> out) const;
};

/// A point where a query met a collider.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    /// Triangle index on mesh colliders, -1 elsewhere.
    int triangleIndex = -1;
};

/// Implemented by components that want collision callbacks. Delivered to the components of the
/// body's object and of the touched collider's object.
class ICollisionHandler {
public:
    virtual ~ICollisionHandler() = default;
    /// The first step two colliders touch.
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    /// Every later step they still touch.
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    /// The first step they no longer touch (contactCount is 0).
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
};

/// Implemented by components that want trigger callbacks, on either side of the overlap.
class ITriggerHandler {
public:
    virtual ~ITriggerHandler() = default;
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    /// Once per physics step for each collider that still overlaps.
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
};

}  // namespace engine
