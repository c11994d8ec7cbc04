#pragma once

// What humanoid bodies of the player and of NPCs share: the description of a humanoid model (bones,
// rigid bodies, colliders, hit zones, collision routers, weapon placeholder) with a pose snapshot, the
// pose copy between two models, the ragdoll force test, and the trigger-side identity of entities.

#include "engine/animation/HumanoidSkeleton.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/player/models/ISourceWithID.h"

#include <memory>
#include <vector>

namespace engine {
class Collider;
struct Collision;
class HumanoidAvatar;
class Rigidbody;
class SceneObject;
class Transform;
} // namespace engine

namespace Zumbra::Velk::Mission::UniversalDialing {
class CollisionEnterRouter;
}
namespace Zumbra::Velk::Mission::PlayerShoot {
class Hittable;
}

namespace Zumbra::Velk::Mission::Common {

/// One bone of a model.
struct BodyBone {
    ENGINE_TYPE(BodyBone, void)
    engine::HumanoidBone BoneType = engine::HumanoidBone::None;
    engine::Handle<engine::Transform> Transform;
};

/// A bone's saved local pose.
struct CacheBoneInfo {
    engine::HumanoidBone BoneType = engine::HumanoidBone::None;
    engine::Vector3 LocalPosition;
    engine::Quaternion LocalRotation = engine::Quaternion(0.0f, 0.0f, 0.0f, 0.0f);
    engine::Vector3 LocalScale;
};

/// Tuning of the ragdoll force test.
struct ForceCheckParametrs {
    float BigMassForceMultipler = 1.0f;
    float MinVelocityMagForBigMassMultipler = 0.0f;
};

/// The description of a humanoid model, on the model's root.
class ModelHelper : public engine::Component {
    ENGINE_COMPONENT(ModelHelper, engine::Component)

public:
    /// Seconds a saved pose counts as fresh.
    static constexpr float CacheLifeTime = 0.1f;

    ModelHelper();
    ModelHelper(const ModelHelper& other);

    std::vector<BodyBone> BodyBones;
    /// The model's ragdoll bodies (empty on models without a ragdoll).
    std::vector<engine::Handle<engine::Rigidbody>> Rigidbodies;
    /// The first is the main collider.
    std::vector<engine::Handle<engine::Collider>> Colliders;
    std::vector<engine::Handle<PlayerShoot::Hittable>> Hittables;
    std::vector<engine::Handle<UniversalDialing::CollisionEnterRouter>> CollisionEnterRouters;
    engine::Handle<engine::Transform> WeaponPlaceholder;

    /// The transform of the first bone of that type; nullptr when absent.
    engine::Transform* GetBoneTransform(engine::HumanoidBone bone) const;
    /// True while the saved pose is at most CacheLifeTime old.
    bool IsHaveActualCache() const;
    /// Saves every bone's local pose (owners call it just before handing the humanoid over).
    void SaveBonesCache();
    /// The first saved entry of that bone; a record of zeros when there is none.
    CacheBoneInfo GetCacheBoneInfo(engine::HumanoidBone bone) const;
    /// Finds the saved entry of that bone; false when there is none.
    bool FindCacheBoneInfo(engine::HumanoidBone bone, CacheBoneInfo& info) const;
    /// Always none (kept for the model's editor tools).
    std::shared_ptr<const engine::HumanoidAvatar> GetHumanoidAvatar(engine::SceneObject* object) const;

    /// Number of saved entries.
    std::size_t CacheSize() const { return bonesCache.size(); }

private:
    std::vector<CacheBoneInfo> bonesCache;
    float cacheSaveTime = -1000.0f;
};

/// Pose copies and the ragdoll force test.
class ModelUtils {
public:
    /// The target's root takes the source root's pose and local scale; its bones take the source's saved
    /// pose while it is fresh (bones the cache lacks keep their live pose), else the source bones' live pose.
    static void CopyModelTransforms(const ModelHelper& source, ModelHelper& target);
    /// True when the collision is hard enough to throw a humanoid into its ragdoll.
    static bool IsEnoughForceForRagdoll(const engine::Collision& collision, const engine::Vector3& sourceForward,
                                        const ForceCheckParametrs& parametrs);
    /// As above, also giving out the relative speed it judged.
    static bool IsEnoughForceForRagdoll(const engine::Collision& collision, const engine::Vector3& sourceForward,
                                        const ForceCheckParametrs& parametrs, float& relativeSpeed);
};

/// The trigger-side identity component of an NPC, vehicle or prop; subclasses live with their owners.
class BaseSource : public engine::Component, public ISourceWithID {
    ENGINE_TYPE(BaseSource, engine::Component)

public:
    BaseSource() = default;
    BaseSource(const BaseSource& other);

    engine::Handle<engine::Transform> RootTransform;

    /// Called by the owner when it places the entity.
    void Init(int newId, engine::Transform* newTransform);
    int GetID() const override { return id; }
    engine::Vector3 GetMainObjectPosition() const override;
    engine::Transform* GetMainObjectTransform() const override { return RootTransform.Get(); }
    engine::Collider* GetSourceCollider() override;
    virtual engine::Quaternion GetMainObjectRotation() const;

protected:
    int id = -1;
    engine::Handle<engine::Collider> sourceCollider;
    bool colliderLooked_ = false;
};

/// Marker of a model's weapon placeholder.
class WeaponPlaceholderPseudoTag final : public engine::Component {
    ENGINE_COMPONENT(WeaponPlaceholderPseudoTag, engine::Component)
};

/// Bodies that expose their rigid body (physical vehicles).
class IRigidBody {
public:
    ENGINE_INTERFACE(IRigidBody, "Zumbra.Velk.Mission.Common.IRigidBody")
    virtual ~IRigidBody() = default;
    virtual engine::Rigidbody* GetRigidBody() const = 0;
};

} // namespace Zumbra::Velk::Mission::Common

namespace Zumbra::Velk::Mission::Common::Utils {

/// Screen ratios for the banner sizing.
class ScreenUtils {
public:
    /// (screen width + screen height in pixels) / 3000.
    static float ScaleRatio();
    /// Screen dpi / 160; 1 when the dpi reads 0.
    static float DpxRatio();
    /// The same rules on given values (tests, other screens).
    static float ScaleRatio(int width, int height) { return static_cast<float>(width + height) / 3000.0f; }
    static float DpxRatio(float dpi) { return dpi == 0.0f ? 1.0f : dpi / 160.0f; }
};

} // namespace Zumbra::Velk::Mission::Common::Utils
