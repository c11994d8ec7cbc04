/*
 * Finds a model's bones by humanoid type, carries a pose from one model to another and judges
 * whether a collision is strong enough for a ragdoll. A helper can record its bones' local poses
 * with a time stamp, and the pose copy reads that record while it is fresh and the source's live
 * bones otherwise. Only the source's cache matters there; the target contributes just its bone
 * list. Apart from this, BaseSource ties an id to a root transform, and the screen ratios pass the
 * current screen's values to overloads that take them as arguments.
 */
#include "game/player/models/ModelHelper.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/Camera.h"
#include "game/framework/data/Dialing.h"
#include "game/player/shooting/Hittable.h"

ENGINE_REFLECT(Zumbra::Velk::Mission::Common::BodyBone, "Zumbra.Velk.Mission.Common.BodyBone")
{
    ENGINE_FIELD(BoneType);
    ENGINE_FIELD(Transform);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Common::ModelHelper, "Zumbra.Velk.Mission.Common.ModelHelper")
{
    ENGINE_FIELD(BodyBones);
    ENGINE_FIELD(Rigidbodies);
    ENGINE_FIELD(Colliders);
    ENGINE_FIELD(Hittables);
    ENGINE_FIELD(CollisionEnterRouters);
    ENGINE_FIELD(WeaponPlaceholder);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Common::BaseSource, "Zumbra.Velk.Mission.Common.BaseSource")
{
    t.Implements<ISourceWithID>();
    ENGINE_FIELD(RootTransform);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Common::WeaponPlaceholderPseudoTag,
               "Zumbra.Velk.Mission.Common.WeaponPlaceholderPseudoTag")
{
}

namespace Zumbra::Velk::Mission::Common {

namespace {

constexpr float kBigMass = 1000.0f;
// A cosine: with a unit forward vector, 0.2 admits directions up to about 78 degrees away from it.
constexpr float kDirectionDot = 0.2f;
constexpr float kRagdollSpeed = 9.0f;

// Local values are relative to the parent bone, which lets a pose move between models that stand
// in different places.
void ApplyLocalPose(engine::Transform& bone, const engine::Vector3& position, const engine::Quaternion& rotation,
                    const engine::Vector3& scale)
{
    bone.SetLocalPositionAndRotation(position, rotation);
    bone.SetLocalScale(scale);
}

} // namespace

// ---- ModelHelper ----

ModelHelper::ModelHelper() { bonesCache.reserve(50); }

// The bone cache is left out on purpose of the list below: a copy starts with no recorded poses
// and has to save its own.
ModelHelper::ModelHelper(const ModelHelper& other)
    : engine::Component(other),
      BodyBones(other.BodyBones),
      Rigidbodies(other.Rigidbodies),
      Colliders(other.Colliders),
      Hittables(other.Hittables),
      CollisionEnterRouters(other.CollisionEnterRouters),
      WeaponPlaceholder(other.WeaponPlaceholder)
{
    bonesCache.reserve(50);
}

engine::Transform* ModelHelper::GetBoneTransform(engine::HumanoidBone bone) const
{
    for (const BodyBone& entry : BodyBones) {
        if (entry.BoneType == bone) {
            return entry.Transform.Get();
        }
    }
    return nullptr;
}

// Judges age alone, with the limit itself still counting as fresh; how many bones were saved plays
// no part.
bool ModelHelper::IsHaveActualCache() const { return engine::Time::GameTime() - cacheSaveTime <= CacheLifeTime; }

void ModelHelper::SaveBonesCache()
{
    bonesCache.clear();
    for (const BodyBone& entry : BodyBones) {
        const engine::Transform* bone = entry.Transform.Get();
        // A bone without a transform gets no record, so a later search reports it as missing
        // instead of finding a made-up pose.
        if (bone == nullptr) {
            continue;
        }
        bonesCache.push_back({entry.BoneType, bone->LocalPosition(), bone->LocalRotation(), bone->LocalScale()});
    }
    cacheSaveTime = engine::Time::GameTime();
}

// On a miss info stays as it was, so a caller that reuses one variable over several bones must go
// by the returned flag.
bool ModelHelper::FindCacheBoneInfo(engine::HumanoidBone bone, CacheBoneInfo& info) const
{
    for (const CacheBoneInfo& entry : bonesCache) {
        if (entry.BoneType == bone) {
            info = entry;
            return true;
        }
    }
    return false;
}

// A miss yields a default record that looks like any other result; use FindCacheBoneInfo where the
// difference matters.
CacheBoneInfo ModelHelper::GetCacheBoneInfo(engine::HumanoidBone bone) const
{
    CacheBoneInfo info;
    if (!FindCacheBoneInfo(bone, info)) {
        info = CacheBoneInfo{};
    }
    return info;
}

std::shared_ptr<const engine::HumanoidAvatar> ModelHelper::GetHumanoidAvatar(engine::SceneObject*) const
{
    return nullptr;
}

// ---- ModelUtils ----

void ModelUtils::CopyModelTransforms(const ModelHelper& source, ModelHelper& target)
{
    const engine::Transform* sourceRoot = source.GetTransform();
    engine::Transform* targetRoot = target.GetTransform();
    if (sourceRoot == nullptr || targetRoot == nullptr) {
        return;
    }
    // Position and rotation are copied in world space, so the target lands on the source's spot
    // even under another parent. The scale is local, so the final size still depends on the
    // target's own parent.
    targetRoot->SetPositionAndRotation(sourceRoot->Position(), sourceRoot->Rotation());
    targetRoot->SetLocalScale(sourceRoot->LocalScale());

    // A fresh record wins over the live bones: the target gets the pose held at the save, even if
    // the source's bones have moved since.
    if (source.IsHaveActualCache()) {
        // A bone that the fresh cache lacks keeps its live pose: an all-zero record would collapse it.
        CacheBoneInfo info;
        for (const BodyBone& entry : target.BodyBones) {
            engine::Transform* bone = entry.Transform.Get();
            if (bone != nullptr && source.FindCacheBoneInfo(entry.BoneType, info)) {
                ApplyLocalPose(*bone, info.LocalPosition, info.LocalRotation, info.LocalScale);
            }
        }
        return;
    }
    // Without a fresh record the live pose is matched by bone type, and a bone that only one of
    // the models has is skipped.
    for (const BodyBone& entry : source.BodyBones) {
        const engine::Transform* from = entry.Transform.Get();
        engine::Transform* to = target.GetBoneTransform(entry.BoneType);
        if (from != nullptr && to != nullptr) {
            ApplyLocalPose(*to, from->LocalPosition(), from->LocalRotation(), from->LocalScale());
        }
    }
}

bool ModelUtils::IsEnoughForceForRagdoll(const engine::Collision& collision, const engine::Vector3& sourceForward,
                                         const ForceCheckParametrs& parametrs)
{
    float relativeSpeed = 0.0f;
    return IsEnoughForceForRagdoll(collision, sourceForward, parametrs, relativeSpeed);
}

bool ModelUtils::IsEnoughForceForRagdoll(const engine::Collision& collision, const engine::Vector3& sourceForward,
                                         const ForceCheckParametrs& parametrs, float& relativeSpeed)
{
    const engine::Vector3 relative = collision.relativeVelocity;
    // Only the speed along the first contact's normal counts, so a glancing slide scores low. The
    // collision must carry at least one contact.
    relativeSpeed = engine::Vector3::Dot(relative, collision.GetContact(0).normal);
    // Motion along the source's forward counts double: a speed of 5 becomes 10 and passes the
    // limit of 9, while the same 5 from another direction does not.
    if (engine::Vector3::Dot(sourceForward, relative.Normalized()) > kDirectionDot) {
        relativeSpeed *= 2.0f;
    }
    const engine::Rigidbody* other = collision.rigidbody;
    // Mass and speed are both required, so a heavy body that barely moves earns no bonus. The
    // factor stacks on the doubling above.
    if (other != nullptr && other->Mass() >= kBigMass &&
        other->Velocity().Magnitude() > parametrs.MinVelocityMagForBigMassMultipler) {
        relativeSpeed *= parametrs.BigMassForceMultipler;
    }
    // Exactly 9 is not enough. The out parameter hands back the scaled value, not the raw impact
    // speed, and it is set even when the answer is false.
    return relativeSpeed > kRagdollSpeed;
}

// ---- BaseSource ----

BaseSource::BaseSource(const BaseSource& other) : engine::Component(other), RootTransform(other.RootTransform) {}

// The cached collider is left alone, since it belongs to this component's own object and not to
// the root given here.
void BaseSource::Init(int newId, engine::Transform* newTransform)
{
    id = newId;
    RootTransform = engine::Handle<engine::Transform>(newTransform);
}

engine::Vector3 BaseSource::GetMainObjectPosition() const
{
    const engine::Transform* root = RootTransform.Get();
    // With no root the result is the world origin, which a caller cannot tell from an entity
    // really standing there.
    return root != nullptr ? root->Position() : engine::Vector3::Zero();
}

engine::Quaternion BaseSource::GetMainObjectRotation() const
{
    const engine::Transform* root = RootTransform.Get();
    return root != nullptr ? root->Rotation() : engine::Quaternion::Identity();
}

engine::Collider* BaseSource::GetSourceCollider()
{
    // A flag marks the search as done, not a null test, so an object without a collider is
    // searched only once too. A collider added after the first call is therefore not picked up.
    if (!colliderLooked_) {
        sourceCollider = engine::Handle<engine::Collider>(GetComponent<engine::Collider>());
        colliderLooked_ = true;
    }
    return sourceCollider.Get();
}

} // namespace Zumbra::Velk::Mission::Common

namespace Zumbra::Velk::Mission::Common::Utils {

// Nothing is stored, so each call reads the screen's size anew.
float ScreenUtils::ScaleRatio() { return ScaleRatio(engine::Screen::Width(), engine::Screen::Height()); }

float ScreenUtils::DpxRatio() { return DpxRatio(engine::Screen::Dpi()); }

} // namespace Zumbra::Velk::Mission::Common::Utils
