/*
 * Puts an NPC's model on a presenter body and takes it off again, with variants for a smart, a
 * ragdoll and a transported NPC. Setup adopts the model, binds the animator and routes the model's
 * collisions to the presenter; DeInit undoes this and gives the held weapon back to the pool. The
 * variants run the base Setup first, since their own steps read what it stores, while their DeInit
 * order depends on whether they still need the model helper. Collisions leave through a filter to
 * the dialer, and sensor overlaps through the smart presenter to the NPC manager.
 */
#include "game/npc/core/NPCPresenters.h"

#include "engine/animation/HumanoidAvatar.h"
#include "engine/assets/Prefab.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/framework/pool/PoolManager.h"
#include "game/npc/INPCManager.h"

#include <exception>

// Only references wired on the body are listed. The model, its helper, the id and the weapon in
// hand are runtime state that Setup and PlaceWeaponInHand fill.
ENGINE_REFLECT(Zumbra::Velk::Mission::NPC::BaseNPCPresenter, "Zumbra.Velk.Mission.NPC.BaseNPCPresenter")
{
    ENGINE_FIELD(MuzzlePoint);
    ENGINE_FIELD(Source);
    ENGINE_FIELD(animator);
}
ENGINE_REFLECT(Zumbra::Velk::Mission::NPC::DummyNPCPresenter, "Zumbra.Velk.Mission.NPC.DummyNPCPresenter")
{
    ENGINE_FIELD(sensorForward);
}
ENGINE_REFLECT(Zumbra::Velk::Mission::NPC::SmartNPCPresenter, "Zumbra.Velk.Mission.NPC.SmartNPCPresenter")
{
    ENGINE_FIELD(npcRigidbody);
    ENGINE_FIELD(collisionSensors);
}
ENGINE_REFLECT(Zumbra::Velk::Mission::NPC::RagdollNPCPresenter, "Zumbra.Velk.Mission.NPC.RagdollNPCPresenter") {}
ENGINE_REFLECT(Zumbra::Velk::Mission::NPC::TransportNPCPresenter, "Zumbra.Velk.Mission.NPC.TransportNPCPresenter") {}
ENGINE_REFLECT(Zumbra::Velk::Mission::NPC::SmartNPCCollisionSensor, "Zumbra.Velk.Mission.NPC.SmartNPCCollisionSensor")
{
    ENGINE_FIELD(sensorType);
    ENGINE_FIELD(presenterReciever);
}

namespace Zumbra::Velk::Mission::NPC {

namespace {

/// A bean of the context, or nullptr when there is none.
template <class T>
T* FindBean(Corvane::Core::CorvaneContext* context)
{
    if (context == nullptr) {
        return nullptr;
    }
    // GetBean reports a missing bean by throwing; turning that into nullptr lets a body work
    // without some services, so users of the result must check it.
    try {
        return context->GetBean<T>();
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace

// ---- BaseNPCPresenter ----

BaseNPCPresenter::BaseNPCPresenter(const BaseNPCPresenter& other)
    : engine::Component(other), MuzzlePoint(other.MuzzlePoint), Source(other.Source), animator(other.animator)
{
}

void BaseNPCPresenter::Setup(Corvane::Core::CorvaneContext* context, engine::SceneObject* npcModel,
                             std::shared_ptr<const engine::HumanoidAvatar> modelAvatar, int npcId)
{
    // A body set up again with the model it already wears (a pedestrian body kept whole for its next walker)
    // keeps its animator bound: binding the skeleton again is the costly part of a spawn.
    const bool sameBody = npcModel != nullptr && ModelInstance.Get() == npcModel && animator.Get() != nullptr &&
                          animator->Avatar() == modelAvatar;
    // Must come after the sameBody test, which compares the new model with the one stored here.
    // DeInit clears this handle, so a body counts as the same only when Setup runs again without a
    // DeInit between.
    ModelInstance = engine::Handle<engine::SceneObject>(npcModel);
    if (NPCSource* source = Source.Get()) {
        // Starts the source on the presenter's own transform; the ragdoll variant moves it to the
        // hips afterwards.
        source->Init(npcId, GetTransform());
    }
    modelHelper = engine::Handle<Common::ModelHelper>(npcModel != nullptr ? npcModel->GetComponent<Common::ModelHelper>()
                                                                           : nullptr);
    universalDialer = FindBean<UniversalDialing::IUniversalDialer>(context);
    poolManager = FindBean<Velk::Common::Pool::IPoolManager>(context);
    id = npcId;

    mainCollider = {};
    if (npcModel != nullptr) {
        engine::Transform* model = npcModel->GetTransform();
        // The presenter moves to the model before adopting it, and the model keeps its world pose
        // while being parented. A model standing at (5, 0, 3) brings the presenter to (5, 0, 3)
        // and stays where it is, instead of jumping to the presenter's old place.
        GetTransform()->SetPositionAndRotation(model->Position(), model->Rotation());
        model->SetParent(GetTransform(), true);
        mainCollider = engine::Handle<engine::Collider>(npcModel->GetComponent<engine::Collider>());
    }
    if (engine::Animator* body = animator.Get()) {
        body->SetUpdateMode(engine::AnimatorUpdateMode::Normal);
        body->SetApplyRootMotion(false);
        if (!sameBody) {
            // The old avatar is dropped first, so the new one is bound from a clean state and not
            // over the previous skeleton.
            body->SetAvatar(nullptr);
            body->SetAvatar(std::move(modelAvatar));
        }
    }
    weaponPlaceholder = {};
    if (Common::ModelHelper* helper = modelHelper.Get()) {
        weaponPlaceholder = helper->WeaponPlaceholder;
        for (const auto& router : helper->CollisionEnterRouters) {
            if (router.Get() != nullptr) {
                // The routers sit on the model, so its collisions reach ReceiveCollisionEnter only
                // through this link.
                router->CollisionEnterReciever = this;
            }
        }
    }
}

void BaseNPCPresenter::DeInit()
{
    // Runs while modelHelper is still set, because the routers are found through it; the handles
    // to the model are cleared last.
    if (engine::Animator* body = animator.Get()) {
        body->SetAvatar(nullptr);
    }
    mainCollider = {};
    if (Common::ModelHelper* helper = modelHelper.Get()) {
        for (const auto& router : helper->CollisionEnterRouters) {
            // Unhooks only routers that still point here, so a presenter that has since taken over
            // the model keeps its collisions.
            if (router.Get() != nullptr && router->CollisionEnterReciever == this) {
                router->CollisionEnterReciever = nullptr;
            }
        }
    }
    id = -1;
    ReturnWeaponInHand();
    ModelInstance = {};
    modelHelper = {};
    weaponPlaceholder = {};
}

void BaseNPCPresenter::ReturnWeaponInHand()
{
    // The reference goes with the model: a pooled presenter must never hand the same model back twice.
    engine::SceneObject* weapon = currentWeaponInHand.Get();
    currentWeaponInHand = {};
    if (weapon != nullptr && poolManager != nullptr) {
        poolManager->ReturnToPool(weapon);
    }
}

void BaseNPCPresenter::PlaceWeaponInHand(const NPCWeaponConfig& weaponConfig)
{
    // The old weapon goes back before the checks, so a config without a weapon or a model leaves
    // the hand empty.
    ReturnWeaponInHand();
    if (weaponConfig.Weapon == nullptr || poolManager == nullptr) {
        return;
    }
    const auto& prefab = weaponConfig.Weapon->GameplayModelTemplate();
    engine::SceneObject* weaponTemplate = prefab ? prefab->Root() : nullptr;
    if (weaponTemplate == nullptr) {
        return;
    }
    engine::SceneObject& weapon = poolManager->GetFromPool(*weaponTemplate);
    currentWeaponInHand = engine::Handle<engine::SceneObject>(&weapon);
    // Parented without keeping the world pose, then placed by the config's offsets, which are
    // relative to the hand's placeholder.
    weapon.GetTransform()->SetParent(weaponPlaceholder.Get(), false);
    weapon.GetTransform()->SetLocalPositionAndRotation(weaponConfig.PositionOffset, weaponConfig.RotationOffset);
    if (weaponConfig.Type() != Velk::Common::Weapon::WeaponType::Melee) {
        auto* tag = weapon.GetComponentInChildren<Velk::Common::Weapon::WeaponMuzzlePseudoTag>(true);
        MuzzlePoint = engine::Handle<engine::Transform>(tag != nullptr ? tag->GetTransform() : nullptr);
    }
}

// Where the NPC really is: the transform its source follows, or the presenter's own when there is
// none. For a ragdoll that is the hips, which can move away from the presenter as the body falls.
engine::Vector3 BaseNPCPresenter::GetSourcePosition() const
{
    const NPCSource* source = Source.Get();
    const engine::Transform* root = source != nullptr ? source->GetMainObjectTransform() : nullptr;
    return root != nullptr ? root->Position() : GetTransform()->Position();
}

engine::Quaternion BaseNPCPresenter::GetSourceRotation() const
{
    const NPCSource* source = Source.Get();
    const engine::Transform* root = source != nullptr ? source->GetMainObjectTransform() : nullptr;
    return root != nullptr ? root->Rotation() : GetTransform()->Rotation();
}

void BaseNPCPresenter::ReceiveCollisionEnter(const engine::Collision& collision)
{
    // Stays -1 when the other side has no root or its root carries no id, such as plain scenery;
    // the collision is still sent on.
    int otherID = -1;
    if (collision.root != nullptr) {
        if (auto* withId = collision.root->GetSceneObject()->GetComponent<RuntimeID::IWithID>()) {
            otherID = withId->ID();
        }
    }
    if (universalDialer != nullptr) {
        collisionEnterFilter.Send(id, otherID, collision, *universalDialer, engine::Time::FixedTime());
    }
}

// ---- SmartNPCPresenter ----

void SmartNPCPresenter::Setup(Corvane::Core::CorvaneContext* context, engine::SceneObject* npcModel,
                              std::shared_ptr<const engine::HumanoidAvatar> modelAvatar, int npcId)
{
    BaseNPCPresenter::Setup(context, npcModel, std::move(modelAvatar), npcId);
    npcManager = FindBean<INPCManager>(context);
    for (const auto& sensor : collisionSensors) {
        if (sensor.Get() != nullptr) {
            sensor->GetSceneObject()->SetActive(true);
        }
    }
}

void SmartNPCPresenter::DeInit()
{
    BaseNPCPresenter::DeInit();
    for (const auto& sensor : collisionSensors) {
        if (sensor.Get() != nullptr) {
            sensor->GetSceneObject()->SetActive(false);
        }
    }
}

// Passes itself along so that the manager can tell which body's sensor was hit.
void SmartNPCPresenter::SensorBlocked(CollisionSensorType sensorType)
{
    if (npcManager != nullptr) {
        npcManager->PresenterSensorBlocked(this, sensorType);
    }
}

// Keeps only the muzzle's height in the model's frame and puts the point on the model's centre
// line, 0.2 ahead. A muzzle at local (0.3, 1.4, 0.6) gives local (0, 1.4, 0.2), turned back into
// world space, so sideways and forward swings of the weapon don't move it. Without a muzzle the
// height is 0.
engine::Vector3 SmartNPCPresenter::GetMuzzleProjection() const
{
    const engine::SceneObject* model = ModelInstance.Get();
    const engine::Transform* frame = model != nullptr ? model->GetTransform() : GetTransform();
    const engine::Transform* muzzle = MuzzlePoint.Get();
    const float height = muzzle != nullptr ? frame->InverseTransformPoint(muzzle->Position()).y : 0.0f;
    return frame->TransformPoint(engine::Vector3(0.0f, height, 0.2f));
}

// ---- RagdollNPCPresenter ----

void RagdollNPCPresenter::Setup(Corvane::Core::CorvaneContext* context, engine::SceneObject* npcModel,
                                std::shared_ptr<const engine::HumanoidAvatar> modelAvatar, int npcId)
{
    BaseNPCPresenter::Setup(context, npcModel, std::move(modelAvatar), npcId);
    NPCSource* source = Source.Get();
    Common::ModelHelper* helper = modelHelper.Get();
    engine::Transform* hips = helper != nullptr ? helper->GetBoneTransform(engine::HumanoidBone::Hips) : nullptr;
    // With no source or no hips bone, the source stays on the presenter's transform, as the base
    // Setup left it.
    if (source != nullptr && hips != nullptr) {
        source->GetTransform()->SetParent(hips, false);
        source->GetTransform()->SetLocalPositionAndRotation(engine::Vector3::Zero(), engine::Quaternion::Identity());
        source->SetTransform(hips);
    }
}

void RagdollNPCPresenter::DeInit()
{
    // The source returns to the presenter before the base DeInit lets go of the model; otherwise
    // it would remain a child of the model's hips and leave with it.
    if (NPCSource* source = Source.Get()) {
        source->GetTransform()->SetParent(GetTransform(), false);
        source->GetTransform()->SetLocalPositionAndRotation(engine::Vector3::Zero(), engine::Quaternion::Identity());
        source->SetTransform(GetTransform());
    }
    BaseNPCPresenter::DeInit();
}

// ---- TransportNPCPresenter ----

void TransportNPCPresenter::Setup(Corvane::Core::CorvaneContext* context, engine::SceneObject* npcModel,
                                  std::shared_ptr<const engine::HumanoidAvatar> modelAvatar, int npcId)
{
    BaseNPCPresenter::Setup(context, npcModel, std::move(modelAvatar), npcId);
    // Needs the helper stored by the base Setup. The model's colliders stay off for as long as
    // this presenter holds it.
    ToggleColliders(false);
    // Zero means not computed yet, so the name is hashed once and kept across later setups.
    if (dieAnimationHash == 0) {
        dieAnimationHash = engine::Animator::StringToHash(DieAnimationEventName);
    }
}

void TransportNPCPresenter::DeInit()
{
    // Must precede the base DeInit, which clears modelHelper: after it ToggleColliders would find
    // no colliders, and the model would be released with them disabled.
    ToggleColliders(true);
    BaseNPCPresenter::DeInit();
}

void TransportNPCPresenter::ToggleColliders(bool enabled)
{
    if (Common::ModelHelper* helper = modelHelper.Get()) {
        for (const auto& collider : helper->Colliders) {
            if (collider.Get() != nullptr) {
                collider->SetEnabled(enabled);
            }
        }
    }
}

void TransportNPCPresenter::ApplyDieTriggerOnAnimator()
{
    if (engine::Animator* body = animator.Get()) {
        // Hashes the name on the spot when Setup has not cached it yet.
        body->SetTrigger(dieAnimationHash != 0 ? dieAnimationHash : engine::Animator::StringToHash(DieAnimationEventName));
    }
}

void TransportNPCPresenter::SetDeadStateInstant()
{
    if (engine::Animator* body = animator.Get()) {
        // A zero blend time switches straight to the dead pose, without playing the fall that the
        // trigger starts.
        body->CrossFade(DeadStateName, 0.0f);
    }
}

// ---- SmartNPCCollisionSensor ----

void SmartNPCCollisionSensor::OnTriggerStay(engine::Collider& other)
{
    // Reports again on every physics step while something solid overlaps, so a block is a repeated
    // signal and no message marks its end. Trigger volumes don't count as obstacles.
    SmartNPCPresenter* presenter = presenterReciever.Get();
    if (presenter == nullptr || other.IsTrigger()) {
        return;
    }
    // The model is parented under the presenter, so without this test the NPC's own colliders
    // would block its sensors.
    if (other.GetTransform()->IsChildOf(presenter->GetTransform())) {
        return;
    }
    presenter->SensorBlocked(sensorType);
}

} // namespace Zumbra::Velk::Mission::NPC
