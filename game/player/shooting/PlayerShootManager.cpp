/*
 * Turns the player's fire input into shots, either instant rays or pooled projectiles, and passes
 * the damage, effects, sounds and alarms on to the other managers. Weapon and model events fill
 * the weapon slots; each physics step then latches the input per slot, waits out the weapon's
 * delays, and sends a due shot down the ray path or the projectile path. Slot 0 is shared: it
 * points at the hand weapon or at a vehicle weapon. Projectiles stay in a list from launch until
 * their collision is reported back here. PostResolved has to run before the first step, since it
 * takes the current weapon and subscribes to the input.
 */
#include "game/player/shooting/PlayerShootManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/pool/PoolManager.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/npc/IBattlefieldManager.h"
#include "game/npc/IExplosionManager.h"
#include "game/npc/IPoliceManager.h"
#include "game/player/ICameraManager.h"
#include "game/player/IInputManager.h"
#include "game/player/IInventoryManager.h"
#include "game/player/IPlayerManager.h"
#include "game/player/IPlayerPresenter.h"
#include "game/player/bodies/PlayerModelHelper.h"
#include "game/player/inventory/ResultingWeapons.h"
#include "game/services/sound/SoundManager.h"
#include "game/ui/IMissionUIControllers.h"
#include "game/world/IWaterManager.h"

#include <algorithm>

ENGINE_REFLECT(PlayerShootManager, "PlayerShootManager")
{
    using namespace Zumbra;
    t.Implements<Velk::Mission::PlayerShoot::IPlayerShootManager, Velk::Mission::PlayerShoot::IShootParametrs,
                 Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    // These are the three beans that PostResolved calls without a null check.
    t.Mark<Velk::Common::Input::IInputManager, Velk::Mission::Inventory::IInventoryManager,
           Velk::Mission::Player::IPlayerManager>(engine::TypeMark::PostResolveDependency);
    // This mask filters both the crosshair ray and the bullet rays, so the aim point and the hit
    // are searched on the same layers.
    ENGINE_FIELD(shootLayerMask);
    ENGINE_FIELD(dustHitEffectType);
    ENGINE_INJECT(inputManager);
    ENGINE_INJECT(inventoryManager);
    ENGINE_INJECT(vfxManager);
    ENGINE_INJECT(soundManager);
    ENGINE_INJECT(actorProcessor);
    ENGINE_INJECT(context);
    ENGINE_INJECT(playerManager);
    ENGINE_INJECT(universalDialer);
    ENGINE_INJECT(policeManager);
    ENGINE_INJECT(poolManager);
    ENGINE_INJECT(defaultUIController);
    ENGINE_INJECT(battlefieldManager);
    ENGINE_INJECT(waterManager);
}

namespace {

namespace EC = Zumbra::Velk::Common::EventController;
namespace Dialing = Zumbra::Velk::Mission::UniversalDialing;
using Zumbra::Velk::Common::Input::InputAction;
using Zumbra::Velk::Common::Input::InputType;
using Zumbra::Velk::Common::Weapon::WeaponType;
using Zumbra::Velk::Global::VFX::ParentedVFXParameters;
using Zumbra::Velk::Mission::Battlefield::BfSourceType;
using Zumbra::Velk::Mission::Police::Criminal;
using Zumbra::Velk::Mission::Water::WaterInteractionType;

// The parented-effect set-up without building a new type string, so that a shot allocates nothing.
void SetParented(ParentedVFXParameters& parameters, const std::string& type, engine::Transform* parent)
{
    // Without a parent the parameters keep their earlier type and parent, so a caller that must
    // not replay an old effect needs its own flag, as hasSubShoot is.
    if (parent == nullptr) {
        return;
    }
    // Callers may pass the parameters' own EffectType as the type; the strings are then equal and
    // nothing is assigned.
    if (parameters.EffectType != type) {
        parameters.EffectType = type;
    }
    const engine::SceneObject* object = parent->GetSceneObject();
    parameters.InstanceIdentificator = object != nullptr ? object->InstanceId() : parent->InstanceId();
    parameters.Parent = parent;
}

// Both an empty type and the literal "None" mean that a weapon has no such effect.
bool HasEffect(const std::string& type) { return !type.empty() && type != "None"; }

} // namespace

PlayerShootManager::PlayerShootManager()
    : eventController(std::make_unique<EC::EventController<EC::PlayerShootEvent, EC::PlayerShootEventParametrs>>())
{
    // Room for 32 bullets per muzzle and 16 projectiles in flight; more still work, but the vector
    // then reallocates during a shot.
    resultsCache.reserve(32);
    projectiles.reserve(16);
    handWeapon.Muzzles.reserve(4);
}

// Copies the two reflected settings only. The copy gets its own event controller, so listeners of
// the source don't hear it, and it starts with no slots, projectiles or subscriptions from the
// source.
PlayerShootManager::PlayerShootManager(const PlayerShootManager& other)
    : engine::Component(other),
      shootLayerMask(other.shootLayerMask),
      dustHitEffectType(other.dustHitEffectType),
      eventController(std::make_unique<EC::EventController<EC::PlayerShootEvent, EC::PlayerShootEventParametrs>>())
{
    resultsCache.reserve(32);
    projectiles.reserve(16);
    handWeapon.Muzzles.reserve(4);
}

PlayerShootManager::~PlayerShootManager() = default;

void PlayerShootManager::AddListenerOf(std::type_index eventClass, const EC::Listener<EC::PlayerShootEventParametrs>& listener,
                                       EC::EventContextType context)
{
    eventController->AddListenerOf(eventClass, listener, context);
}

void PlayerShootManager::RemoveListenerOf(std::type_index eventClass,
                                          const EC::Listener<EC::PlayerShootEventParametrs>& listener,
                                          EC::EventContextType context)
{
    eventController->RemoveListenerOf(eventClass, listener, context);
}

// ---- set-up and slots

void PlayerShootManager::PostResolved()
{
    // The camera and the explosions may come later than the player's parts: looked up, not required.
    if (cameraManager == nullptr) {
        cameraManager = Zumbra::Corvane::Core::FindOptionalBean<Zumbra::Velk::Mission::Camera::ICameraManager>(context);
    }
    if (explosionManager == nullptr) {
        explosionManager =
            Zumbra::Corvane::Core::FindOptionalBean<Zumbra::Velk::Mission::Explosions::IExplosionManager>(context);
    }
    // Must come before TakeBodyMuzzle below: for a range weapon it clears the hand's muzzle list,
    // which would throw away a muzzle taken earlier.
    OnChangeWeapon(inventoryManager->GetCurrentWeapon());
    // The flag keeps a repeated PostResolved from subscribing twice, which would handle every
    // event and input more than once.
    if (!subscribed_) {
        inventoryManager->AddListener<EC::ChangeCurrentWeaponEvent>(
            EC::Listener<EC::InventoryEventParametrs>::Bind(this, &PlayerShootManager::OnChangeCurrentWeapon),
            EC::EventContextType::Scene);
        playerManager->AddListener<EC::PlayerChangeWeaponModelEvent>(
            EC::Listener<EC::PlayerEventParametrs>::Bind(this, &PlayerShootManager::OnChangeWeaponModel),
            EC::EventContextType::Scene);
        inputManager->SubscribeToInputEvent(InputType::Shoot, InputAction::Bind(this, &PlayerShootManager::OnShootInput),
                                            false);
        inputManager->SubscribeToInputEvent(InputType::Fire2, InputAction::Bind(this, &PlayerShootManager::OnFire2Input),
                                            false);
        subscribed_ = true;
    }
    // The weapon in the hand at the start fires at once, from the body's muzzle.
    TakeBodyMuzzle();
}

// Gives the hand weapon a muzzle from the player's body, but only when its list is empty. Whoever
// wants a fresh muzzle clears the list first. If there is no body yet the list stays empty, and
// the shot methods try again before each hand shot.
void PlayerShootManager::TakeBodyMuzzle()
{
    if (!handWeapon.Muzzles.empty() || playerManager == nullptr) {
        return;
    }
    Zumbra::Velk::Mission::Player::IPlayerPresenter* body = playerManager->GetCurrentPlayerPresenter();
    engine::Transform* muzzle = body != nullptr ? body->GetMuzzleTransform() : nullptr;
    if (muzzle == nullptr && body != nullptr && body->GetModelHelper() != nullptr) {
        // A weapon without a model of its own fires from the hand's weapon placeholder.
        muzzle = body->GetModelHelper()->WeaponPlaceholder.Get();
    }
    if (muzzle != nullptr) {
        handWeapon.Muzzles.emplace_back(muzzle);
        SetParented(handWeapon.MuzzleFireVFXParameter, handWeapon.MuzzleFireVFXParameter.EffectType, muzzle);
    }
}

// Prepares a slot for a new range weapon; any other weapon leaves the slot untouched, so callers
// check the type themselves. The muzzle list is always replaced, and null muzzles passed by the
// caller are dropped.
void PlayerShootManager::FillFields(IWeapon* weapon, WeaponStuff& slot, const std::vector<engine::Transform*>* muzzles)
{
    auto* range = dynamic_cast<IRangeWeapon*>(weapon);
    if (range == nullptr) {
        return;
    }
    slot.Muzzles.clear();
    if (muzzles != nullptr) {
        for (engine::Transform* muzzle : *muzzles) {
            if (muzzle != nullptr) {
                slot.Muzzles.emplace_back(muzzle);
            }
        }
    }
    slot.RangeWeaponConfig = range;
    // A negative time means "not fired yet": ProceedShoot then skips the attack delay, so a newly
    // filled slot can fire at once.
    slot.LastShootTime = -1.0f;
    slot.TracerParameter.EffectType = range->TracerType();
    slot.MuzzleFireVFXParameter.EffectType = range->MuzzleFireType();
}

// Only slot 0 follows the inventory. A weapon that isn't a range weapon empties the slot but
// leaves handWeapon's fields as they were; a range weapon arrives without muzzles, which come from
// the model event or from TakeBodyMuzzle at the next shot.
void PlayerShootManager::OnChangeWeapon(IWeapon* weapon)
{
    if (dynamic_cast<IRangeWeapon*>(weapon) != nullptr) {
        weaponSlots[0] = &handWeapon;
        FillFields(weapon, handWeapon, nullptr);
    } else {
        weaponSlots[0] = nullptr;
    }
}

void PlayerShootManager::OnChangeCurrentWeapon(const EC::InventoryEventParametrs& parameters)
{
    OnChangeWeapon(parameters.WeaponParametrs.NewCurrentWeapon);
}

// The new model's muzzle replaces the old list as a whole; a model without one falls back to the
// body's muzzle, which needs the list cleared first.
void PlayerShootManager::OnChangeWeaponModel(const EC::PlayerEventParametrs& parameters)
{
    handWeapon.Muzzles.clear();
    if (engine::Transform* muzzle = parameters.MuzzleParametrs.NewMuzzle) {
        handWeapon.Muzzles.emplace_back(muzzle);
        SetParented(handWeapon.MuzzleFireVFXParameter, handWeapon.MuzzleFireVFXParameter.EffectType, muzzle);
    } else {
        TakeBodyMuzzle();
    }
}

// Puts a weapon with its own muzzles into a slot. Slot 0 may be taken too, which hides the hand
// weapon until UnequipAllVehicleSlotWeapon restores it. A slot number outside the array is
// ignored, and a weapon that isn't a range weapon empties the slot.
void PlayerShootManager::EquipSlotWeapon(IWeapon* newSlotWeapon, const std::vector<engine::Transform*>& muzzles,
                                         int slotNumber)
{
    if (slotNumber < 0 || slotNumber >= static_cast<int>(weaponSlots.size())) {
        return;
    }
    const auto index = static_cast<std::size_t>(slotNumber);
    if (dynamic_cast<IRangeWeapon*>(newSlotWeapon) == nullptr) {
        weaponSlots[index] = nullptr;
        return;
    }
    auto slot = std::make_unique<WeaponStuff>();
    FillFields(newSlotWeapon, *slot, &muzzles);
    // weaponSlots only points, while vehicleSlots owns. The pointer stays valid after the move
    // because the heap object doesn't change place, and it is switched before the move destroys
    // the slot's former weapon.
    weaponSlots[index] = slot.get();
    vehicleSlots[index] = std::move(slot);
}

// Returns to the hand weapon and drops the clamp and the unaimed mode of a vehicle. The plain
// pointers are cleared before their owners are reset, so no slot is left pointing at a destroyed
// weapon.
void PlayerShootManager::UnequipAllVehicleSlotWeapon()
{
    shouldClampDir = false;
    isAimed = true;
    weaponSlots = {};
    for (auto& slot : vehicleSlots) {
        slot.reset();
    }
    OnChangeWeapon(inventoryManager->GetCurrentWeapon());
    // OnChangeWeapon clears the list only for a range weapon, so it is cleared here in every case;
    // otherwise TakeBodyMuzzle would find it filled and keep the old muzzle.
    handWeapon.Muzzles.clear();
    TakeBodyMuzzle();
}

// Limits the aim around the muzzle until UnequipAllVehicleSlotWeapon lifts the clamp. PerformShot
// applies it; PerformMuzzleDirectionShot doesn't, as it already follows the muzzle.
void PlayerShootManager::SetBoundAngels(float xMaxAngle_, float yMaxAngle_)
{
    xMaxAngle = xMaxAngle_;
    yMaxAngle = yMaxAngle_;
    shouldClampDir = true;
}

// Tells whether slot 0 has a pending request, not whether a bullet left in this step: ProceedShoot
// clears the flag after a shot, and a held input sets it again in the next step.
bool PlayerShootManager::IsShooting() const { return weaponSlots[0] != nullptr && weaponSlots[0]->NeedShoot; }

// ---- the fire loop

void PlayerShootManager::OnPhysicsStep()
{
    // Shots come first, so a projectile launched in this step is also moved in it.
    UpdateShooting();
    UpdateProjectiles();
}

void PlayerShootManager::UpdateShooting()
{
    // Leaving here freezes every slot: pending requests and delay timers keep their values until
    // shooting is available again.
    if (!inventoryManager->IsAvailableToShoot()) {
        return;
    }
    const float step = engine::Time::DeltaTime();
    for (std::size_t i = 0; i < weaponSlots.size(); ++i) {
        WeaponStuff* s = weaponSlots[i];
        if (s == nullptr) {
            continue;
        }
        // A request is latched, so a short tap outlives the release of the input and can still
        // fire once the throw-up delay has passed.
        s->NeedShoot = shootInputs[i] || s->NeedShoot;
        if (!s->NeedShoot) {
            s->ThrowUpDelayTimer = 0.0f;
            continue;
        }
        s->ThrowUpDelayTimer += step;
        const float delay = s->RangeWeaponConfig != nullptr ? s->RangeWeaponConfig->ThrowUpDelay() : 0.0f;
        // With a delay of 0.5 nothing happens until the timer reaches 0.5. From then on a held
        // input fires, while a released one fires only as long as the timer is at most 0.5 times
        // PercentForCancelShoot; later the request is dropped. With no delay that limit is 0, so a
        // request that is still waiting after release is dropped in the next step.
        if (s->ThrowUpDelayTimer >= delay) {
            if (shootInputs[i] || s->ThrowUpDelayTimer <= delay * PercentForCancelShoot) {
                ProceedShoot(*s);
            } else {
                s->NeedShoot = false;
            }
        }
    }
}

// The result is never negative. An unfired slot counts from -1, so at game time 12 it yields 13.
float PlayerShootManager::TimeSinceLastShot(const WeaponStuff& s) const
{
    return std::max(engine::Time::GameTime() - s.LastShootTime, 0.0f);
}

// Runs the checks that may hold a shot back, then fires. An early return leaves NeedShoot set, so
// the request is tried again in the next step; past the checks it is cleared, and a held input has
// to renew it, which gives repeated fire.
void PlayerShootManager::ProceedShoot(WeaponStuff& s)
{
    IRangeWeapon* config = s.RangeWeaponConfig;
    // Availability is asked again for each slot, because a slot that fired earlier in the same
    // step has already called DecreaseAmmo.
    if (config == nullptr || !inventoryManager->IsAvailableToShoot()) {
        return;
    }
    if (s.LastShootTime >= 0.0f && TimeSinceLastShot(s) < shootUtils.GetAttackDelay(*config)) {
        return;
    }
    if (!playerManager->IsAlive() || !actorProcessor->CurrentActorCanShoot()) {
        return;
    }
    // Without a water manager the check is skipped and the weapon fires anywhere.
    if (!config->CanShootUnderwater() && waterManager != nullptr) {
        const WaterInteractionType water = waterManager->GetWaterInteractionType(playerManager->GetPlayerPosition());
        if (water == WaterInteractionType::Swiming || water == WaterInteractionType::Underwater) {
            return;
        }
    }
    // A weapon of another type fires nothing here, yet its request is still cleared below.
    if (config->WeaponType() == WeaponType::Projectile) {
        ShootProjectile(s);
    } else if (config->WeaponType() == WeaponType::Range) {
        SimpleShoot(s);
    }
    s.NeedShoot = false;
}

// ---- rays

bool PlayerShootManager::CastShot(const engine::Vector3& origin, const engine::Vector3& direction,
                                  ShotResult& result) const
{
    // On a miss the result is left as the caller filled it, which is why callers first set
    // HitPosition to the far end of the ray.
    const engine::PhysicsWorld* world = engine::PhysicsWorld::For(GetEngine());
    if (world == nullptr) {
        return false;
    }
    engine::QueryFilter filter;
    filter.layerMask = shootLayerMask;
    engine::RaycastHit hit;
    if (!world->Raycast(engine::PhysicsRay{origin, direction}, MaxRayLength, &hit, filter) || hit.collider == nullptr) {
        return false;
    }
    const engine::SceneObject* object = hit.collider->GetSceneObject();
    // The body part is read from the struck collider's own object, while the id is looked up
    // through the root, so the head and body colliders of one model can share an id. A collider
    // without an id, such as plain scenery, gives -1 and counts as an empty hit.
    result.ShootedHittable = object != nullptr ? object->GetComponent<Hittable>() : nullptr;
    const auto* withId =
        object != nullptr ? object->GetComponentInRoot<Zumbra::Velk::Mission::RuntimeID::IWithID>() : nullptr;
    result.ShootedHittableID = withId != nullptr ? withId->ID() : -1;
    result.RayLength = hit.distance;
    result.HitPosition = hit.point;
    return true;
}

// Aims from the muzzle at the point under the crosshair, so that bullets leave the weapon but land
// where the camera looks. Without a camera the aim point lies straight ahead of the muzzle. The
// firing methods must reset crosshair.valid before each shot, or the aim of the previous one is
// reused.
PlayerShootManager::ShotResult PlayerShootManager::PerformShot(const WeaponStuff& s, const engine::Transform& muzzle)
{
    const engine::Vector3 muzzlePosition = muzzle.Position();
    engine::Vector3 aimPoint = muzzlePosition + muzzle.Forward() * MaxRayLength;
    if (cameraManager != nullptr) {
        // The crosshair ray is the same for every bullet of a shot: it is cast once per shot.
        if (!crosshair.valid) {
            crosshair.ray = cameraManager->GetShootRay();
            crosshair.hit = false;
            if (const engine::PhysicsWorld* world = engine::PhysicsWorld::For(GetEngine())) {
                engine::QueryFilter filter;
                filter.layerMask = shootLayerMask;
                engine::RaycastHit hit;
                if (world->Raycast(engine::PhysicsRay{crosshair.ray.origin, crosshair.ray.direction}, MaxRayLength,
                                   &hit, filter)) {
                    crosshair.hit = true;
                    crosshair.point = hit.point;
                }
            }
            crosshair.valid = true;
        }
        const engine::CameraRay& ray = crosshair.ray;
        aimPoint = ray.GetPoint(MaxRayLength);
        // A hit nearer to the camera than the muzzle (a wall between camera and player) is no aim point.
        if (crosshair.hit && engine::Vector3::Distance(crosshair.point, ray.origin) >=
                                 engine::Vector3::Distance(muzzlePosition, ray.origin)) {
            aimPoint = crosshair.point;
        }
    }
    engine::Vector3 d = (aimPoint - muzzlePosition).Normalized();
    if (shouldClampDir) {
        d = shootUtils.GetClampDirection(muzzle, d, xMaxAngle, yMaxAngle);
    }
    // Scatter is added after the clamp, so a bullet may pass the bounds by its scatter.
    // LastShootTime changes only after the last muzzle, so all bullets of one shot get their
    // scatter from the same elapsed time.
    const float scatter = shootUtils.GetScatterValue(*s.RangeWeaponConfig, TimeSinceLastShot(s));
    d = d + shootUtils.GetScatterVector(scatter, d);

    ShotResult result;
    // Stands for a miss; CastShot overwrites it when something is struck.
    result.HitPosition = muzzlePosition + d * MaxRayLength;
    result.ShootDirection = d;
    CastShot(muzzlePosition, d, result);
    return result;
}

// Fires along the muzzle and ignores the camera; ShootProjectile uses it while isAimed is off.
// Unlike PerformShot it reports a zero ShootDirection on a miss, so only HitPosition tells where
// such a shot went.
PlayerShootManager::ShotResult PlayerShootManager::PerformMuzzleDirectionShot(const WeaponStuff& s,
                                                                              const engine::Transform& muzzle)
{
    const engine::Vector3 forward = muzzle.Forward();
    const float scatter = shootUtils.GetScatterValue(*s.RangeWeaponConfig, TimeSinceLastShot(s));
    const engine::Vector3 d = forward + shootUtils.GetScatterVector(scatter, forward);
    const engine::Vector3 muzzlePosition = muzzle.Position();

    ShotResult result;
    result.HitPosition = muzzlePosition + d * MaxRayLength;
    result.ShootDirection = engine::Vector3::Zero();
    if (CastShot(muzzlePosition, d, result)) {
        result.ShootDirection = d;
    }
    return result;
}

// Decides once per shot whether the extra effect plays. hasSubShoot is reset first because the
// parameters still hold the point and type of an earlier shot.
void PlayerShootManager::PrepareSubShoot(const WeaponStuff& s)
{
    hasSubShoot = false;
    Zumbra::Velk::Mission::Player::IPlayerPresenter* body =
        playerManager != nullptr ? playerManager->GetCurrentPlayerPresenter() : nullptr;
    engine::Transform* point = body != nullptr ? body->GetSubShootVFXPoint() : nullptr;
    if (point == nullptr || !HasEffect(s.RangeWeaponConfig->SubShootVFXType())) {
        return;
    }
    SetParented(subShootVFXParameters, s.RangeWeaponConfig->SubShootVFXType(), point);
    hasSubShoot = true;
}

void PlayerShootManager::RaiseShoot(const engine::Vector3& hitPosition)
{
    EC::PlayerShootEventParametrs parameters;
    parameters.HitPosition = hitPosition;
    eventController->RaiseEvent<EC::PlayerShootEvent>(parameters);
}

// ---- hitscan shots

void PlayerShootManager::SimpleShoot(WeaponStuff& s)
{
    // The body may have appeared after the weapon was set, so a hand weapon without a muzzle looks
    // for one now.
    if (&s == &handWeapon) {
        TakeBodyMuzzle();
    }
    IRangeWeapon& config = *s.RangeWeaponConfig;
    PrepareSubShoot(s);
    // Forces one new crosshair cast for this shot, shared by all its muzzles and bullets.
    crosshair.valid = false;
    const int playerID = playerManager->GetPlayerID();
    engine::Vector3 lastHitPosition = engine::Vector3::Zero();
    bool fired = false;

    for (const engine::Handle<engine::Transform>& muzzleHandle : s.Muzzles) {
        engine::Transform* muzzle = muzzleHandle.Get();
        // The handle no longer resolves once its transform is gone; such a muzzle is skipped
        // without using ammo.
        if (muzzle == nullptr) {
            continue;
        }
        fired = true;
        const engine::Vector3 p = muzzle->Position();
        resultsCache.clear();
        bool hitMark = false;
        // All bullets of a muzzle are cast before the first damage is dealt, so a target that dies
        // from the first pellet can't let the later ones through.
        for (int bullet = 0; bullet < config.BulletsCount(); ++bullet) {
            resultsCache.push_back(PerformShot(s, *muzzle));
        }
        for (const ShotResult& r : resultsCache) {
            const float damage = shootUtils.CalculateDamage(config, r.ShootedHittable, r.RayLength);
            // Covers both a ray that struck nothing and one that struck a collider without an id.
            // Neither has a receiver to dial; they are reported to the police manager and get the
            // dust effect instead.
            const bool emptyHit = r.ShootedHittableID == -1;
            if (emptyHit) {
                policeManager->PlayerCreateCriminal(Criminal::RangeHitEmpty, -1, playerManager->GetPlayerPosition());
            } else {
                auto& receiver = universalDialer->Dial<Dialing::IHitReceiverManager>(r.ShootedHittableID);
                // Asked before Hit, since the damage may kill the target and the answer would then
                // change. One living target is enough for the whole muzzle, so later bullets don't
                // ask again.
                if (!hitMark) {
                    hitMark = receiver.IsHitTargetLivelyAndNotDead(r.ShootedHittableID, r.HitPosition, r.ShootDirection);
                }
                receiver.Hit(r.ShootedHittableID, playerID, damage, config.DmgType(), r.HitPosition, r.ShootDirection);
            }
            // The effect faces back from the hit towards the muzzle.
            hitParameters.Set(r.HitPosition, p - r.HitPosition);
            const engine::Vector3 toHit = r.HitPosition - p;
            s.TracerParameter.Set(p, toHit.Normalized(), toHit.Magnitude());
            vfxManager->EmitEffect(s.TracerParameter);
            lastHitPosition = r.HitPosition;
            if (emptyHit) {
                if (hitParameters.EffectType != dustHitEffectType) {
                    hitParameters.EffectType = dustHitEffectType;
                }
                vfxManager->PlayEffect(hitParameters);
            }
            SetParented(s.MuzzleFireVFXParameter, config.MuzzleFireType(), muzzle);
            vfxManager->PlayEffect(s.MuzzleFireVFXParameter);
        }
        // One mark and one sound per muzzle, however many of its bullets struck.
        if (hitMark) {
            if (defaultUIController != nullptr) {
                defaultUIController->ActivateHitMark();
            }
            soundManager->Play(HitMarkSound, 1.0f);
        }
        soundManager->Play(config.ShootSound(), p, 1.0f);
        // Listeners get one event per muzzle, carrying the position of its last bullet.
        RaiseShoot(lastHitPosition);
        // Called per muzzle, not per bullet: two muzzles with eight bullets each make two calls
        // for sixteen bullets.
        inventoryManager->DecreaseAmmo();
    }
    // With no live muzzle nothing was shot, so neither the attack delay starts nor a battlefield
    // source is registered.
    if (!fired) {
        return;
    }
    if (hasSubShoot) {
        vfxManager->EmitEffect(subShootVFXParameters);
    }
    s.LastShootTime = engine::Time::GameTime();
    // Two separate sources: one around the last hit with a fixed radius, and one around the player
    // with the weapon's own alarm range. A weapon with an alarm range of 0 registers only the
    // first.
    battlefieldManager->RegisterSource(playerID, BfSourceType::PlayerShootHit, lastHitPosition, PlayerShootHitBfRadius);
    if (!engine::Mathf::Approximately(config.AlarmRange(), 0.0f)) {
        battlefieldManager->RegisterSource(playerID, BfSourceType::PlayerShoot, playerManager->GetPlayerPosition(),
                                           config.AlarmRange());
    }
}

// ---- projectiles

void PlayerShootManager::ShootProjectile(WeaponStuff& s)
{
    const auto* launcher = dynamic_cast<const Zumbra::Velk::Mission::Inventory::ProjectileResultingWeapon*>(
        s.RangeWeaponConfig);
    // Without a template there is nothing to launch, so the method leaves before any muzzle, sound
    // or ammo is touched.
    if (launcher == nullptr || !launcher->ProjectileTemplate() || launcher->ProjectileTemplate()->Root() == nullptr) {
        return;
    }
    if (&s == &handWeapon) {
        TakeBodyMuzzle();
    }
    IRangeWeapon& config = *s.RangeWeaponConfig;
    PrepareSubShoot(s);
    crosshair.valid = false;
    const int playerID = playerManager->GetPlayerID();
    engine::SceneObject& projectileTemplate = *launcher->ProjectileTemplate()->Root();

    for (const engine::Handle<engine::Transform>& muzzleHandle : s.Muzzles) {
        engine::Transform* muzzle = muzzleHandle.Get();
        if (muzzle == nullptr) {
            continue;
        }
        // The ray only supplies the target point and the id for a forced collision; damage is left
        // to the projectile's own collision.
        const ShotResult r = isAimed ? PerformShot(s, *muzzle) : PerformMuzzleDirectionShot(s, *muzzle);
        const engine::Vector3 m = muzzle->Position();
        engine::SceneObject& object = poolManager->GetFromPool(projectileTemplate);
        auto* projectile = object.GetComponent<Projectile>();
        if (projectile == nullptr) {
            engine::Log::Error("The projectile template '" + projectileTemplate.Name() + "' has no Projectile.");
            // Taken from the pool but unusable, so it is handed back before leaving.
            poolManager->ReturnToPool(&object);
            return;
        }
        projectile->SetPosition(m);
        projectile->SetRotation(engine::Quaternion::LookRotation((r.HitPosition - m).Normalized(), engine::Vector3::Up()));
        // The hit in the muzzle's own frame, where a negative z means behind it: a z of -0.5
        // triggers the forced collision below, a z of 4 lets the projectile fly.
        const engine::Vector3 local = muzzle->InverseTransformPoint(r.HitPosition);
        projectile->Launch(this, playerID, config.Damage(), config.DmgType(), playerManager->GetPlayerVelocity(), -1.0f);
        // Listed before the forced collision, because OnProjectileCollisionEnter ignores a
        // projectile that isn't in the list.
        projectiles.push_back(projectile);
        policeManager->PlayerCreateCriminal(Criminal::RangeHitEmpty, -1, playerManager->GetPlayerPosition());
        soundManager->Play(config.ShootSound(), muzzle, 1.0f);
        SetParented(s.MuzzleFireVFXParameter, config.MuzzleFireType(), muzzle);
        vfxManager->PlayEffect(s.MuzzleFireVFXParameter);
        if (hasSubShoot) {
            vfxManager->PlayEffect(subShootVFXParameters);
        }
        RaiseShoot(r.HitPosition);
        inventoryManager->DecreaseAmmo();
        if (local.z < 0.0f) {
            // The aim point lies behind the muzzle: the projectile would start inside its target.
            projectile->ForceOnCollisionEnter(r.ShootedHittableID, r.HitPosition, r.HitPosition - m);
        }
    }
    s.LastShootTime = engine::Time::GameTime();
    if (!engine::Mathf::Approximately(config.AlarmRange(), 0.0f)) {
        battlefieldManager->RegisterSource(playerID, BfSourceType::PlayerShoot, playerManager->GetPlayerPosition(),
                                           config.AlarmRange());
    }
}

void PlayerShootManager::UpdateProjectiles()
{
    // Goes by index and reads the size on each pass, because a collision reported during the move
    // erases from this list and would invalidate an iterator.
    for (std::size_t i = 0; i < projectiles.size(); ++i) {
        projectiles[i]->ProceedOnFixedUpdate();
    }
}

void PlayerShootManager::OnProjectileCollisionEnter(
    const Zumbra::Velk::Common::Weapon::ProjectileCollisionEnterResult& result)
{
    Projectile* projectile = result.projectile;
    const auto found = std::find(projectiles.begin(), projectiles.end(), projectile);
    // A projectile leaves the list with its first collision, so a second report for the same
    // flight ends here and can't deal damage or explode twice.
    if (found == projectiles.end()) {
        return;
    }
    const int ownerID = projectile->OwnerID();
    // The direct hit needs both a target id and an owner. Without them, as on bare ground, only
    // the explosion below remains.
    if (result.ShootedHittableID != -1 && ownerID != -1) {
        // This type attaches an aerostat to the target in place of impact damage.
        if (projectile->GetExplosionType() == Zumbra::Velk::Mission::Explosions::ExplosionType::Aerostat) {
            universalDialer->Dial<Dialing::IAerostatAttacherManager>(result.ShootedHittableID)
                .AttachAerostat(result.ShootedHittableID, result.HitPosition);
        } else {
            universalDialer->Dial<Dialing::IHitReceiverManager>(result.ShootedHittableID)
                .Hit(result.ShootedHittableID, ownerID, projectile->ImpactDamage(), projectile->GetDamageType(),
                     result.HitPosition, result.ShootDirection);
        }
    }
    // The type, like the owner id above, is read before the return to the pool; afterwards the
    // object may be reset or reused. The position is copied for the same reason.
    const auto explosionType = projectile->GetExplosionType();
    const engine::Vector3 hitPosition = result.HitPosition;
    poolManager->ReturnToPool(projectile);
    projectiles.erase(found);
    if (explosionManager != nullptr) {
        explosionManager->InitExplosion(ownerID, explosionType, hitPosition, {});
    }
}

// ---- the crosshair

void PlayerShootManager::OnUpdate()
{
    // The crosshair follows slot 0 only and uses the same scatter formula as the shots, so its
    // width matches the spread of a bullet fired now. An empty slot shows 0.
    const WeaponStuff* slot = weaponSlots[0];
    const float scatter = slot != nullptr && slot->RangeWeaponConfig != nullptr
                              ? shootUtils.GetScatterValue(*slot->RangeWeaponConfig, TimeSinceLastShot(*slot))
                              : 0.0f;
    // The interface is touched only when the value changes, not in every frame.
    if (scatter != lastScatterValue) {
        if (defaultUIController != nullptr) {
            defaultUIController->SetCrosshairScatter(scatter * CrosshairScatterMultiplier);
        }
        lastScatterValue = scatter;
    }
}
