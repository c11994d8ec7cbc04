/*
 * Calls TypeOf for the physics components and the settings asset and drops the results, as the
 * calls are made only to get the types registered.
 */
#include "engine/physics/PhysicsRegistration.h"

#include "engine/physics/Collider.h"
#include "engine/physics/HumanoidRagdoll.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsSettingsAsset.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void RegisterPhysicsTypes()
{
    TypeOf<Rigidbody>();
    TypeOf<Collider>();
    TypeOf<BoxCollider>();
    TypeOf<SphereCollider>();
    TypeOf<CapsuleCollider>();
    TypeOf<MeshCollider>();
    TypeOf<Joint>();
    TypeOf<HingeJoint>();
    TypeOf<FixedJoint>();
    TypeOf<ConeTwistJoint>();
    // Not a scene component like most here, but registered the same way.
    TypeOf<PhysicsSettingsAsset>();
    TypeOf<HumanoidRagdoll>();
}

} // namespace engine
