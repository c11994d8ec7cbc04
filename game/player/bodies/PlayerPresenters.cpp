/*
 * Ties a player model instance to a body object that outlives it and carries the animator. Setup
 * looks up the optional managers, puts the model under the body and routes its collisions here;
 * DeInit undoes the binding so that the body can take another model. In between, the presenter
 * dresses the model, holds the weapon, and passes IK, collision and trigger events on to the
 * managers. The model helper found in Setup is the shared state behind clothes, bones and
 * colliders, and it is null outside a binding. One subclass adds collision sensors, the other a
 * ragdoll's rigidbody and camera target.
 */
#include "game/player/bodies/PlayerPresenters.h"

#include "engine/assets/Prefab.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/Renderer.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/framework/data/Databases.h"
#include "game/framework/records/ShopItemInfo.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/player/ICameraManager.h"
#include "game/player/bodies/PlayerModelHelper.h"

#include <exception>
#include <stdexcept>

// No field is listed because ikReactable is wired at run time through SetIKReactable.
ENGINE_REFLECT(Zumbra::Velk::Mission::Player::IKReceiver, "Zumbra.Velk.Mission.Player.IKReceiver") {}

ENGINE_REFLECT(Zumbra::Velk::Mission::Player::HumanoidIKFollowTargets, "Zumbra.Velk.Mission.Player.HumanoidIKFollowTargets")
{
    ENGINE_FIELD(LeftHand);
    ENGINE_FIELD(RightHand);
    ENGINE_FIELD(LeftFoot);
    ENGINE_FIELD(RightFoot);
    ENGINE_FIELD(LeftKnee);
    ENGINE_FIELD(RightKnee);
    ENGINE_FIELD(LeftElbow);
    ENGINE_FIELD(RightElbow);
}

// Only the two authored references are reflected, the same two that the copy constructor takes
// over; the rest is filled by Setup and later calls.
ENGINE_REFLECT(Zumbra::Velk::Mission::Player::BasePlayerPresenter, "Zumbra.Velk.Mission.Player.BasePlayerPresenter")
{
    t.Implements<IPlayerPresenter>();
    ENGINE_FIELD(Animator);
    ENGINE_FIELD(PlayerIKReceiver);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Player::SimplePlayerPresenter, "Zumbra.Velk.Mission.Player.SimplePlayerPresenter") {}

ENGINE_REFLECT(Zumbra::Velk::Mission::Player::ComplexPlayerPresenter, "Zumbra.Velk.Mission.Player.ComplexPlayerPresenter")
{
    ENGINE_FIELD(playerRigidbody);
    ENGINE_FIELD(navMeshAgent);
    ENGINE_FIELD(collisionSensors);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Player::RagdollPlayerPresenter, "Zumbra.Velk.Mission.Player.RagdollPlayerPresenter")
{
    ENGINE_FIELD(cameraTarget);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Player::PlayerCollisionSensor, "Zumbra.Velk.Mission.Player.PlayerCollisionSensor")
{
    ENGINE_FIELD(playerPresenter);
    ENGINE_FIELD(sensorType);
}

namespace Zumbra::Velk::Mission::Player {

using Velk::Common::Clothes::ClothesInfo;
using Velk::Common::Clothes::ClothesSlot;
using Velk::Common::Clothes::ClothesType;

namespace {

/// The skinned renderer of a cloth's template (on its root or below it); nullptr when it has none.
engine::SkinnedMeshRenderer* TemplateRenderer(const ClothesInfo& cloth)
{
    const auto& prefab = cloth.RiggedModelTemplate();
    engine::SceneObject* root = prefab ? prefab->Root() : nullptr;
    return root != nullptr ? root->GetComponentInChildren<engine::SkinnedMeshRenderer>(true) : nullptr;
}

/// The first slot of the cloth shows the template's mesh; every further slot's renderer is hidden.
void ShowClothInSlots(PlayerModelHelper& helper, const ClothesInfo& cloth)
{
    // The flag falls with the first slot even if that slot has no renderer. For slots {A, B} where
    // A has none, B is still hidden and the mesh does not move on to it.
    bool first = true;
    for (ClothesSlot slot : cloth.occupiedSlots) {
        engine::SkinnedMeshRenderer* renderer = helper.GetRenderer(slot);
        if (first) {
            first = false;
            if (renderer != nullptr) {
                renderer->GetSceneObject()->SetActive(true);
                // Without a template renderer the slot is switched on but keeps the mesh and
                // materials it had.
                if (engine::SkinnedMeshRenderer* source = TemplateRenderer(cloth)) {
                    renderer->SetSharedMesh(source->SharedMesh());
                    renderer->SetSharedMaterials(source->SharedMaterials());
                }
            }
        } else if (renderer != nullptr) {
            // The first slot's mesh stands for the whole cloth, so whatever the other occupied
            // slots showed before, such as default clothes, must not show through it.
            renderer->GetSceneObject()->SetActive(false);
        }
    }
}

// Finds a spot on a model by its marker component T, so weapon models need no fixed object names;
// nullptr when the model carries no such marker.
template <class T>
engine::Transform* FindTagged(engine::SceneObject& model)
{
    T* tag = model.GetComponentInChildren<T>(true);
    return tag != nullptr ? tag->GetTransform() : nullptr;
}

} // namespace

// ---- IKReceiver ----

void IKReceiver::OnAnimatorIK(engine::Animator&, int layerIndex)
{
    if (ikReactable != nullptr) {
        ikReactable->ProcessPlayerAnimatorIK(layerIndex);
    }
}

// ---- BasePlayerPresenter ----

BasePlayerPresenter::BasePlayerPresenter() = default;

// The copy takes no binding: player id, model, colliders and managers are left out, so it needs
// its own Setup before use.
BasePlayerPresenter::BasePlayerPresenter(const BasePlayerPresenter& other)
    : engine::Component(other), Animator(other.Animator), PlayerIKReceiver(other.PlayerIKReceiver)
{
}

BasePlayerPresenter::~BasePlayerPresenter() = default;

// Binds the body to a model. A null model or one without a PlayerModelHelper is accepted: the body
// is still activated, but clothes, colliders and collision routing then have nothing to work on.
void BasePlayerPresenter::Setup(int id, Corvane::Core::CorvaneContext* context, engine::SceneObject* playerModelInstance,
                                std::shared_ptr<const engine::HumanoidAvatar> animatorAvatar)
{
    playerID = id;
    GetSceneObject()->SetActive(true);
    // A null context leaves the managers found by an earlier Setup in place. Each lookup may also
    // find nothing, which is why the methods below check their manager before use.
    if (context != nullptr) {
        CameraManager = Corvane::Core::FindOptionalBean<Camera::ICameraManager>(context);
        playerManager = Corvane::Core::FindOptionalBean<IPlayerManager>(context);
        universalDialer = Corvane::Core::FindOptionalBean<UniversalDialing::IUniversalDialer>(context);
        skinnedMeshCombiner = Corvane::Core::FindOptionalBean<MeshCombiner::ISkinnedMeshCombiner>(context);
    }
    // The default clothes are read once per presenter. The flag rises only when a database manager
    // was found, so a later Setup tries again after a miss.
    if (!defaultClothesLoaded) {
        if (auto* databases = Corvane::Core::FindOptionalBean<Velk::Common::Database::IDatabaseManager>(context)) {
            defaultClothes = databases->GetAllInfoByShopCategory<ClothesInfo>(Global::Shop::ShopCategory::DefaultCloth);
            defaultClothesLoaded = true;
        }
    }
    currentPlayerObject = engine::Handle<engine::SceneObject>(playerModelInstance);
    ModelHelper = playerModelInstance != nullptr ? playerModelInstance->GetComponent<PlayerModelHelper>() : nullptr;
    // Reset before the helper is read, so that a model without one does not leave the previous
    // model's colliders or weapon placeholder in use.
    allColliders.clear();
    mainCollider = {};
    currentWeaponPlaceholder = {};
    if (ModelHelper != nullptr) {
        currentWeaponPlaceholder = ModelHelper->WeaponPlaceholder;
        allColliders = ModelHelper->Colliders;
        if (!allColliders.empty()) {
            // The order of the helper's list matters: its first collider becomes the main one.
            mainCollider = allColliders.front();
        }
    }
    engine::Transform* body = GetTransform();
    body->SetParent(nullptr, true);
    if (playerModelInstance != nullptr) {
        engine::Transform* model = playerModelInstance->GetTransform();
        // The body moves to the model's pose before it becomes the parent. With the model at (10,
        // 0, 5) and the body elsewhere, parenting first would make the body's move drag the model
        // away from its place.
        body->SetPositionAndRotation(model->Position(), model->Rotation());
        model->SetParent(body, true);
    }
    if (engine::Animator* animator = Animator.Get()) {
        animator->SetAvatar(std::move(animatorAvatar));
    }
    if (ModelHelper != nullptr) {
        for (const auto& router : ModelHelper->CollisionEnterRouters) {
            if (router.Get() != nullptr) {
                // The router now points at this presenter, and DeInit has to take that pointer
                // back before the model goes on without it.
                router->CollisionEnterReciever = this;
            }
        }
    }
}

// Ends the binding in an order that matters: the model leaves the body before the body is switched
// off, and the routers are cleared while ModelHelper is still set. The managers and the default
// clothes stay for the next Setup.
void BasePlayerPresenter::DeInit()
{
    playerID = -1;
    if (engine::SceneObject* model = currentPlayerObject.Get()) {
        model->GetTransform()->SetParent(nullptr, true);
    }
    GetTransform()->SetParent(nullptr, true);
    GetSceneObject()->SetActive(false);
    if (engine::Animator* animator = Animator.Get()) {
        animator->SetAvatar(nullptr);
    }
    if (ModelHelper != nullptr) {
        for (const auto& router : ModelHelper->CollisionEnterRouters) {
            if (router.Get() != nullptr) {
                router->CollisionEnterReciever = nullptr;
            }
        }
    }
    currentPlayerObject = {};
    ModelHelper = nullptr;
}

// A null controller leaves the current one running instead of clearing it.
void BasePlayerPresenter::SetAnimatorController(const std::shared_ptr<engine::RuntimeAnimatorController>& newController)
{
    engine::Animator* animator = Animator.Get();
    if (animator == nullptr || newController == nullptr) {
        return;
    }
    // What is kept is the instance the animator hands back, not newController, so other users of
    // the shared controller are not tied to this player.
    animationControllerInstance = animator->SetRuntimeControllerCopy(*newController);
}

// Appends to the caller's list without clearing it, and leaves out handles that no longer yield a
// collider.
void BasePlayerPresenter::GetPlayerColliders(std::vector<engine::Collider*>& colliders) const
{
    for (const auto& collider : allColliders) {
        if (collider.Get() != nullptr) {
            colliders.push_back(collider.Get());
        }
    }
}

// Passing nullptr stops the forwarding, since OnAnimatorIK checks the pointer on each call.
void BasePlayerPresenter::SetIKReactable(IIKReactable* reactable)
{
    if (IKReceiver* receiver = PlayerIKReceiver.Get()) {
        receiver->ikReactable = reactable;
    }
}

void BasePlayerPresenter::ResetCameraFollowTarget(bool IsInterpolateCameraPosition)
{
    if (CameraManager == nullptr) {
        return;
    }
    CameraManager->SetFollowTarget(GetCameraTarget(), IsInterpolateCameraPosition);
    CameraManager->ResetMode();
}

// On false, position and rotation are left untouched, so the caller must check the result before
// reading them.
bool BasePlayerPresenter::GetBodyPartPosRot(engine::HumanoidBone bone, engine::Vector3& position,
                                            engine::Quaternion& rotation) const
{
    engine::Transform* transform = ModelHelper != nullptr ? ModelHelper->GetBoneTransform(bone) : nullptr;
    if (transform == nullptr) {
        return false;
    }
    position = transform->Position();
    rotation = transform->Rotation();
    return true;
}

// Without a model the muzzle's own position is returned, and without a muzzle the zero vector,
// which a caller cannot tell from a real point at the origin.
engine::Vector3 BasePlayerPresenter::GetProjectionMuzzlePoint() const
{
    engine::Transform* muzzle = currentWeaponMuzzle.Get();
    engine::SceneObject* model = currentPlayerObject.Get();
    if (muzzle == nullptr || model == nullptr) {
        return muzzle != nullptr ? muzzle->Position() : engine::Vector3::Zero();
    }
    engine::Vector3 local = model->GetTransform()->InverseTransformPoint(muzzle->Position());
    // Dropping local z pulls the point back into the model's own plane while keeping its side
    // offset and height. For an unrotated, unscaled model at the origin, a muzzle at (0.3, 1.4,
    // 0.8) becomes (0.3, 1.4, 0).
    local.z = 0.0f;
    return model->GetTransform()->TransformPoint(local);
}

// Takes over a weapon model as the current one, or forgets it on nullptr. The previous model is
// neither destroyed nor detached here; that stays with the caller.
void BasePlayerPresenter::SetWeaponModel(engine::SceneObject* model)
{
    weaponModel = engine::Handle<engine::SceneObject>(model);
    // Cleared before the null check, so that no muzzle or sleeve point of the old weapon remains
    // when the hand becomes empty or the new model lacks a marker.
    currentWeaponMuzzle = {};
    currentSleevesThrowPoint = {};
    if (model == nullptr) {
        return;
    }
    if (engine::Transform* placeholder = currentWeaponPlaceholder.Get()) {
        model->GetTransform()->SetParent(placeholder, false);
        // The placeholder alone decides how the weapon sits in the hand; any offset on the model's
        // root is overwritten.
        model->GetTransform()->SetLocalPositionAndRotation(engine::Vector3::Zero(), engine::Quaternion::Identity());
    }
    currentWeaponMuzzle = engine::Handle<engine::Transform>(FindTagged<Velk::Common::Weapon::WeaponMuzzlePseudoTag>(*model));
    currentSleevesThrowPoint =
        engine::Handle<engine::Transform>(FindTagged<Velk::Common::Weapon::WeaponSubShootVFXPseudoTag>(*model));
    // Carries the last chosen visibility over to the new model, so a weapon swapped while hidden
    // stays hidden.
    ShowWeapon(weaponVisible);
}

// The choice is remembered only when there is a model to apply it to; with no weapon the call
// changes nothing.
void BasePlayerPresenter::ShowWeapon(bool visible)
{
    engine::SceneObject* model = weaponModel.Get();
    if (model == nullptr) {
        return;
    }
    model->SetActive(visible);
    weaponVisible = visible;
}

// Puts the default clothes back in their slots and removes the accessories under every
// placeholder. It uses ModelHelper without a check, so callers must make sure there is one, as
// SetClothes does.
void BasePlayerPresenter::UndressToDefaults()
{
    for (const ClothesInfo* cloth : defaultClothes) {
        if (cloth != nullptr) {
            ShowClothInSlots(*ModelHelper, *cloth);
        }
    }
    engine::Engine* engine = GetEngine();
    for (engine::Transform* placeholder : ModelHelper->GetAllPlaceHolders()) {
        // The children are copied out before any is destroyed, because destroying one changes the
        // list being walked. The buffer is a member, so its storage is reused from one placeholder
        // and one change of clothes to the next.
        placeholderChildren_.assign(placeholder->Children().size(), nullptr);
        for (std::size_t i = 0; i < placeholder->Children().size(); ++i) {
            placeholderChildren_[i] = placeholder->Children()[i]->GetSceneObject();
        }
        for (engine::SceneObject* child : placeholderChildren_) {
            if (engine != nullptr) {
                engine->DestroyImmediate(child);
            }
        }
    }
}

// Needs a ModelHelper, like UndressToDefaults. Clothes put on later win where they share a slot
// with earlier ones.
void BasePlayerPresenter::EquipClothes(const ClothesInfo& cloth) { ShowClothInSlots(*ModelHelper, cloth); }

// Hangs a copy of the accessory on the placeholder of its first occupied slot; further slots are
// not looked at. A slot without a placeholder is passed over silently, while a missing model is
// logged.
void BasePlayerPresenter::EquipAccessory(const ClothesInfo* accessory)
{
    if (accessory == nullptr || accessory->clothesType != ClothesType::Accessory || accessory->occupiedSlots.empty()) {
        return;
    }
    engine::Transform* placeholder = ModelHelper->GetPlaceholder(accessory->occupiedSlots.front());
    if (placeholder == nullptr) {
        return;
    }
    const auto& prefab = accessory->RiggedModelTemplate();
    if (!prefab || prefab->Root() == nullptr) {
        engine::Log::Error("Accessory model does not exist.");
        return;
    }
    engine::SceneObject* copy = prefab->Instantiate(placeholder);
    if (copy == nullptr) {
        return;
    }
    // The copy's root is reset to the placeholder's pose and unit scale, so placement is authored
    // on the player model and not in the accessory's template.
    copy->GetTransform()->SetLocalPositionAndRotation(engine::Vector3::Zero(), engine::Quaternion::Identity());
    copy->GetTransform()->SetLocalScale(engine::Vector3::One());
}

// Replaces the whole outfit. Undressing first means nothing adds up from call to call, and slots
// the new list does not cover show the defaults. Null entries are skipped.
void BasePlayerPresenter::SetClothes(const std::vector<ClothesInfo*>& clothes)
{
    if (ModelHelper == nullptr) {
        return;
    }
    UndressToDefaults();
    for (const ClothesInfo* cloth : clothes) {
        if (cloth == nullptr) {
            continue;
        }
        if (cloth->clothesType == ClothesType::Clothes) {
            EquipClothes(*cloth);
        } else if (cloth->clothesType == ClothesType::Accessory) {
            EquipAccessory(cloth);
        }
    }
    if (skinnedMeshCombiner != nullptr) {
        skinnedMeshCombiner->CombineSkinMeshes(*this);
    } else {
        // With no combiner there is no merging to wait for, so the follow-up that tells the player
        // manager runs at once.
        OnMeshCombined();
    }
}

void BasePlayerPresenter::OnMeshCombined()
{
    if (playerManager != nullptr) {
        playerManager->PresenterRedress();
    }
}

void BasePlayerPresenter::ToggleHatAccessory(bool status)
{
    if (ModelHelper != nullptr) {
        ModelHelper->ToggleHatAccessory(status);
    }
}

void BasePlayerPresenter::ToggleBackpackAccessory(bool status)
{
    if (ModelHelper != nullptr) {
        ModelHelper->ToggleBackpackAcessory(status);
    }
}

void BasePlayerPresenter::ToggleActiveModel(bool status)
{
    if (ModelHelper != nullptr) {
        ModelHelper->ToggleActiveModel(status);
    }
}

// Reached through the routers that Setup pointed here. Without a dialer the collision is dropped.
void BasePlayerPresenter::ReceiveCollisionEnter(const engine::Collision& collision)
{
    if (universalDialer == nullptr) {
        return;
    }
    // The id stays -1 when the other side has no root or its root carries no id: a plain wall
    // gives -1, an object with id 7 gives 7.
    int otherID = -1;
    if (collision.root != nullptr) {
        if (auto* withId = collision.root->GetSceneObject()->GetComponent<RuntimeID::IWithID>()) {
            otherID = withId->ID();
        }
    }
    collisionEnterFilter.Send(playerID, otherID, collision, *universalDialer, engine::Time::FixedTime());
}

// Trigger events go to the player manager unfiltered; this presenter makes no choice about which
// colliders matter.
void BasePlayerPresenter::OnTriggerEnter(engine::Collider& other)
{
    if (playerManager != nullptr) {
        playerManager->PresenterEnterInTrigger(&other);
    }
}

void BasePlayerPresenter::OnTriggerExit(engine::Collider& other)
{
    if (playerManager != nullptr) {
        playerManager->PresenterExitFromTrigger(&other);
    }
}

// ---- ComplexPlayerPresenter ----

ComplexPlayerPresenter::ComplexPlayerPresenter(const ComplexPlayerPresenter& other)
    : BasePlayerPresenter(other),
      playerRigidbody(other.playerRigidbody),
      navMeshAgent(other.navMeshAgent),
      collisionSensors(other.collisionSensors)
{
}

// Creates one unblocked record per sensor type. The records outlive DeInit, so on a second Setup
// the list is already filled and the method returns at once.
void ComplexPlayerPresenter::BuildSensors()
{
    if (!sensorsInfos.empty()) {
        return;
    }
    for (const auto& entry : EngineEnumInfoOf(engine::TypeTag<CollisionSensorType>{}).Entries()) {
        sensorsInfos.push_back({static_cast<CollisionSensorType>(entry.value), false, {}});
    }
    // Sensors start switched off and report nothing until ToggleCollisionSensors(true) is called.
    ToggleCollisionSensors(false);
}

// Sensors and navigation agent are dealt with first because the base Setup activates the body and
// moves it to the model; by then both should be off.
void ComplexPlayerPresenter::Setup(int id, Corvane::Core::CorvaneContext* context,
                                   engine::SceneObject* playerModelInstance,
                                   std::shared_ptr<const engine::HumanoidAvatar> animatorAvatar)
{
    BuildSensors();
    if (engine::NavMeshAgent* agent = navMeshAgent.Get()) {
        agent->SetEnabled(false);
    }
    BasePlayerPresenter::Setup(id, context, playerModelInstance, std::move(animatorAvatar));
}

// Blocked marks are wiped so that the next player on this body does not start out blocked by the
// last one's surroundings.
void ComplexPlayerPresenter::DeInit()
{
    ResetSensors();
    ToggleCollisionSensors(false);
    if (engine::NavMeshAgent* agent = navMeshAgent.Get()) {
        agent->SetEnabled(false);
    }
    BasePlayerPresenter::DeInit();
}

// Throws when the type has no record, which is the case for every type until the first Setup has
// built the list. CollisionSensorBlocked and both IsSensorBlocked forms inherit this.
const SensorInfo& ComplexPlayerPresenter::GetSensorInfoByType(CollisionSensorType type) const
{
    for (const SensorInfo& info : sensorsInfos) {
        if (info.SensorType == type) {
            return info;
        }
    }
    throw std::runtime_error("Not found sensor for type '" + engine::EnumText(type) + "'");
}

void ComplexPlayerPresenter::CollisionSensorBlocked(CollisionSensorType type, engine::Collider* collider)
{
    // The cast only reuses the const search; this method is not const itself, so the record may be
    // written.
    SensorInfo& info = const_cast<SensorInfo&>(GetSensorInfoByType(type));
    info.IsBlocked = true;
    // With several colliders touching one sensor, the last one reported is the one kept.
    info.BlockedCollider = engine::Handle<engine::Collider>(collider);
}

bool ComplexPlayerPresenter::IsSensorBlocked(CollisionSensorType type) const { return GetSensorInfoByType(type).IsBlocked; }

// For a sensor that is not blocked, blocker comes back as nullptr, because the flag and the
// collider are set and cleared together.
bool ComplexPlayerPresenter::IsSensorBlocked(CollisionSensorType type, engine::Collider*& blocker) const
{
    const SensorInfo& info = GetSensorInfoByType(type);
    blocker = info.BlockedCollider.Get();
    return info.IsBlocked;
}

// Contacts only ever set the flag, and leaving a collider does not clear it. The owner has to
// reset before a new round of contacts to learn that a sensor has become free.
void ComplexPlayerPresenter::ResetSensors()
{
    for (SensorInfo& info : sensorsInfos) {
        info.IsBlocked = false;
        info.BlockedCollider = {};
    }
}

void ComplexPlayerPresenter::ToggleCollisionSensors(bool status)
{
    for (const auto& sensor : collisionSensors) {
        if (sensor.Get() != nullptr) {
            sensor->GetSceneObject()->SetActive(status);
        }
    }
}

void PlayerCollisionSensor::OnTriggerStay(engine::Collider& other)
{
    ComplexPlayerPresenter* presenter = playerPresenter.Get();
    // Triggers are not obstacles, and the player's own colliders must not block it. The child test
    // covers the model's colliders too, because Setup placed the model under the presenter.
    if (presenter == nullptr || other.IsTrigger() || other.GetTransform()->IsChildOf(presenter->GetTransform())) {
        return;
    }
    presenter->CollisionSensorBlocked(sensorType, &other);
}

// ---- RagdollPlayerPresenter ----

RagdollPlayerPresenter::RagdollPlayerPresenter(const RagdollPlayerPresenter& other)
    : BasePlayerPresenter(other), cameraTarget(other.cameraTarget)
{
}

// Returns the first body in the helper's list, so that order decides which part stands for the
// whole ragdoll.
engine::Rigidbody* RagdollPlayerPresenter::GetRigidbody() const
{
    if (ModelHelper == nullptr || ModelHelper->Rigidbodies.empty()) {
        return nullptr;
    }
    return ModelHelper->Rigidbodies.front().Get();
}

// Effects follow the hips, since a ragdoll's limbs and trunk can move away from the presenter's
// own transform, which serves only when there is no hips bone.
engine::Transform* RagdollPlayerPresenter::GetTransformForEffects() const
{
    engine::Transform* hips = ModelHelper != nullptr ? ModelHelper->GetBoneTransform(engine::HumanoidBone::Hips) : nullptr;
    return hips != nullptr ? hips : GetTransform();
}

// The caller's wish to interpolate is ignored: the camera takes the ragdoll's target without
// blending. It also selects a named mode where the base method resets the mode.
void RagdollPlayerPresenter::ResetCameraFollowTarget(bool)
{
    if (CameraManager == nullptr) {
        return;
    }
    CameraManager->SetFollowTarget(cameraTarget.Get(), false);
    CameraManager->SetMode(Camera::CameraBehaviourNames::ThirdPersonCameraName, "Ragdoll", false);
}

} // namespace Zumbra::Velk::Mission::Player
