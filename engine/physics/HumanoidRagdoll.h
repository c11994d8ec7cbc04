#pragma once

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class ConeTwistJoint;
class Rigidbody;
class SceneObject;
class Transform;

/// How a humanoid ragdoll is built.
struct HumanoidRagdollSettings {
    ENGINE_TYPE(HumanoidRagdollSettings, void);
    /// Mass of the whole body in kg, shared out over the bones by their usual weight.
    float totalMass = 70.0f;
    /// Drag of every bone's body (the air's, the joints' own friction and the scraping of limbs):
    /// a body knocked down at 20 m/s comes to rest within three seconds.
    float drag = 0.7f;
    float angularDrag = 3.0f;
    /// Newtons beyond which a joint breaks (a limb comes off); infinite never breaks.
    float jointBreakForce = std::numeric_limits<float>::infinity();
    /// Built animated: the bones follow their transforms (the animation) and push what they meet.
    bool startKinematic = false;
    /// Sweeps each bone along its motion (a body thrown very fast).
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
    /// Push-out speed limit of each bone (a ragdoll spawned inside something does not jump).
    float maxDepenetrationVelocity = 10.0f;
    /// Scales the limbs' thickness (the rig's bone lengths give the rest).
    float thickness = 1.0f;
    /// Whether bones that no joint ties touch each other. Off, an arm may pass through the body, and a body
    /// knocked down settles sooner and costs less; the bones touch other ragdolls and the world either way.
    bool selfCollision = false;
};

/// The bodies, colliders and joints of a humanoid model's bones, as one ragdoll. The bones are
/// found by the humanoid rig's names below the model ("Hips", "Chest", "Head", "LeftUpperArm",
/// ...): eleven bodies (hips, chest, head, the upper and lower arms and legs) tied by cone-twist
/// joints with lopsided limits (knees and elbows bend one way), hands and feet as parts of their
/// forearm's and shin's body. The ragdoll switches between animated (kinematic: the bodies follow
/// the bones' transforms) and physical (dynamic: the bodies move the bones) without a jump: a body
/// keeps its pose and goes on with the speed the animation gave it.
///
/// Authored in content as a component on the model root ("engine.HumanoidRagdoll" with its
/// settings): the parts are made when the model first becomes active, once; a copy of a built model
/// carries its parts along and builds nothing.
class HumanoidRagdoll : public Component {
public:
    ENGINE_TYPE(HumanoidRagdoll, Component)
    ENGINE_CLONEABLE(HumanoidRagdoll)
    HumanoidRagdoll() = default;
    explicit HumanoidRagdoll(const HumanoidRagdollSettings& settings_) : settings(settings_) {}
    HumanoidRagdoll(const HumanoidRagdoll& other);

    /// The bones with bodies, in this order.
    static constexpr int kBoneCount = 11;
    static const std::array<std::string_view, kBoneCount>& BoneNames();

    HumanoidRagdollSettings settings;

    /// Makes the bodies, colliders and joints on the bones that lack them; false with *error set
    /// ("no bone 'LeftLowerLeg' below 'Walker'") when the model misses a bone, in which case
    /// nothing is added.
    bool Build(std::string* error = nullptr);
    /// True once the bones carry their bodies.
    bool IsBuilt() const { return built_; }

    /// Animated (true) or physical (false). Going physical keeps each bone's pose and gives its body
    /// the speed the animation moved it with; going animated stops the bodies where they are.
    bool IsKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);

    /// The body of a bone by its rig name, or null.
    Rigidbody* BoneBody(std::string_view boneName) const;
    /// The bodies in BoneNames() order (null before Build).
    const std::array<Rigidbody*, kBoneCount>& Bodies() const { return bodies_; }
    /// The joints, one per body but the hips' (null before Build).
    const std::array<ConeTwistJoint*, kBoneCount>& Joints() const { return joints_; }

    /// Sets every bone's velocity (a push, a throw).
    void SetVelocity(const Vector3& velocity);
    /// The fastest bone's speed in m/s.
    float MaxSpeed() const;
    /// The widest gap between a joint's two anchors, in metres: how far the joints let go.
    float MaxJointGap() const;

    /// Builds (once) when the model first becomes active, in the state the settings ask for.
    void OnCreate() override;

private:
    bool FindBones(std::array<Transform*, kBoneCount>& bones, std::string* error) const;
    /// Takes the parts a copied model carries.
    bool Adopt(const std::array<Transform*, kBoneCount>& bones);
    /// Puts the bones in a collision group of their own, or in none with self-collision on.
    void GroupBones();

    std::array<Rigidbody*, kBoneCount> bodies_{};
    std::array<ConeTwistJoint*, kBoneCount> joints_{};
    bool built_ = false;
    bool kinematic_ = false;
};

/// Builds a ragdoll on a humanoid model (the component is added to modelRoot when missing); null
/// with *error set when a bone is missing.
HumanoidRagdoll* CreateHumanoidRagdoll(SceneObject& modelRoot, const HumanoidRagdollSettings& settings = {},
                                       std::string* error = nullptr);

}  // namespace engine
