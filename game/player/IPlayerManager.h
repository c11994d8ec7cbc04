#pragma once

// The player manager as every other subsystem sees it: the player's id, health, armour, stamina and
// bodies, and the receiver of every interaction dialled at the player's id. The player subsystem
// implements it (PlayerManager); the defaults answer "nothing done", so fakes override only what
// they need.

#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/events/EventFamilies.h"

#include <cstdint>
#include <optional>
#include <typeindex>
#include <typeinfo>

namespace engine {
class Collider;
}

namespace Zumbra::Velk::Mission::Player {

class IPlayerPresenter;

/// The kind of model a body wears; the numbers are the ones content stores.
enum class PlayerModelType : int { None = 0, Simple = 10, Ragdoll = 20 };
ENGINE_ENUM(PlayerModelType, "Zumbra.Velk.Mission.Player.PlayerModelType", {"None", PlayerModelType::None},
            {"Simple", PlayerModelType::Simple}, {"Ragdoll", PlayerModelType::Ragdoll})

/// The actions that cost stamina.
enum class StaminaActionType : int { Sprint = 0, Jump = 10, Swimming = 20, FastSwimming = 30, Kick = 40, Rope = 50 };
ENGINE_ENUM(StaminaActionType, "Zumbra.Velk.Mission.Player.StaminaActionType", {"Sprint", StaminaActionType::Sprint},
            {"Jump", StaminaActionType::Jump}, {"Swimming", StaminaActionType::Swimming},
            {"FastSwimming", StaminaActionType::FastSwimming}, {"Kick", StaminaActionType::Kick},
            {"Rope", StaminaActionType::Rope})

/// What the player's last hits say about where the player comes back.
enum class PlayerDeathType : int { None = 0, Usual = 8, Drown = 16, Busted = 32 };
ENGINE_ENUM(PlayerDeathType, "Zumbra.Velk.Mission.Player.PlayerDeathType", {"None", PlayerDeathType::None},
            {"Usual", PlayerDeathType::Usual}, {"Drown", PlayerDeathType::Drown}, {"Busted", PlayerDeathType::Busted})

using PlayerEvents = Velk::Common::EventController::IEventController<Velk::Common::EventController::PlayerEvent,
                                                               Velk::Common::EventController::PlayerEventParametrs>;

class IPlayerManager : public virtual Corvane::Core::IBean,
                       public PlayerEvents,
                       public virtual UniversalDialing::IHitReceiverManager,
                       public virtual UniversalDialing::ICollisionEnterManager,
                       public virtual UniversalDialing::IExplodableManager,
                       public virtual UniversalDialing::IMeleeHitReceiverManager,
                       public virtual UniversalDialing::IJumperReactableManager {
public:
    ENGINE_INTERFACE(IPlayerManager, "Zumbra.Velk.Mission.Player.IPlayerManager", Corvane::Core::IBean, PlayerEvents,
                     UniversalDialing::IHitReceiverManager, UniversalDialing::ICollisionEnterManager,
                     UniversalDialing::IExplodableManager, UniversalDialing::IMeleeHitReceiverManager,
                     UniversalDialing::IJumperReactableManager)

    /// Makes the body of exact class T current and returns it; throws "Not found presenter with type {0}."
    /// when there is no such body.
    template <class T>
    T* ChangePlayerPresenter()
    {
        return dynamic_cast<T*>(ChangePlayerPresenterOf(typeid(T)));
    }
    /// ChangePlayerPresenter by the body's exact class.
    virtual IPlayerPresenter* ChangePlayerPresenterOf(std::type_index presenterClass)
    {
        (void)presenterClass;
        return nullptr;
    }
    /// The current body; nullptr before set-up.
    virtual IPlayerPresenter* GetCurrentPlayerPresenter() const { return nullptr; }
    /// The player's position and velocity as the current actor reports them (a vehicle's while driving).
    virtual engine::Vector3 GetPlayerPosition() const { return engine::Vector3::Zero(); }
    virtual engine::Vector3 GetPlayerVelocity() const { return engine::Vector3::Zero(); }
    /// Adds health.
    virtual void HealPlayer(float amount) { (void)amount; }
    /// True when the player is not exhausted and the stamina covers the action's cost.
    virtual bool IsEnoughStaminaForAction(StaminaActionType type) const
    {
        (void)type;
        return false;
    }
    /// Pays the action's stamina cost.
    virtual void ConfirmStaminaAction(StaminaActionType type) { (void)type; }
    virtual float GetPlayerHP() const { return 0.0f; }
    virtual float GetPlayerMaxHP() const { return 0.0f; }
    virtual float GetPlayerArmor() const { return 0.0f; }
    virtual float GetPlayerMaxArmor() const { return 0.0f; }
    virtual float GetPlayerStamina() const { return 0.0f; }
    /// Adds armour (clamped to the capacity).
    virtual void AddArmor(float amount) { (void)amount; }
    /// False while dead.
    virtual bool IsAlive() const { return true; }
    /// Kills the player at once (god mode and the stay-alive offer do not apply).
    virtual void CallDie() {}
    /// The current body entered or left a trigger.
    virtual void PresenterEnterInTrigger(engine::Collider* collider) { (void)collider; }
    virtual void PresenterExitFromTrigger(engine::Collider* collider) { (void)collider; }
    /// The current body's meshes were combined after a dressing.
    virtual void PresenterRedress() {}
    /// The player's runtime entity id.
    virtual int GetPlayerID() const { return -1; }
    /// True when the id is the vehicle the player is in.
    virtual bool IsCarIDPlayer(int id) const
    {
        (void)id;
        return false;
    }
    /// Passed to the current actor's vehicle when it has one.
    virtual void SetCarRemovableInactiveSector(int idCar, bool removableInactiveSector)
    {
        (void)idCar;
        (void)removableInactiveSector;
    }
    /// True while the player drives.
    virtual bool IsPlayerCarDrive() const { return false; }
    /// Moves the player (on foot or in its vehicle); no rotation keeps the current one. True when moved.
    virtual bool TeleportPlayer(const engine::Vector3& position, const std::optional<engine::Quaternion>& rotation,
                                bool isForceTeleport)
    {
        (void)position;
        (void)rotation;
        (void)isForceTeleport;
        return false;
    }
    /// While frozen, changes of the health add 0.
    virtual void FreezeHp(bool isFreeze) { (void)isFreeze; }
    /// While frozen, changes of the stamina add 0.
    virtual void FreezeStamina(bool isFreeze) { (void)isFreeze; }
    /// The layers that count as walkable ground.
    virtual std::uint32_t GetGroundedLayerMask() const { return 0; }
    /// Plays the level-up effect on the body.
    virtual void ApplyGodModeEffect() {}

    // ---- the event family and the dialled receivers (defaults ignore everything)
    void AddListenerOf(std::type_index eventClass,
                       const Velk::Common::EventController::Listener<Velk::Common::EventController::PlayerEventParametrs>& listener,
                       Velk::Common::EventController::EventContextType context) override
    {
        (void)eventClass;
        (void)listener;
        (void)context;
    }
    void RemoveListenerOf(std::type_index eventClass,
                          const Velk::Common::EventController::Listener<Velk::Common::EventController::PlayerEventParametrs>& listener,
                          Velk::Common::EventController::EventContextType context) override
    {
        (void)eventClass;
        (void)listener;
        (void)context;
    }
    bool IsContainsID(int id) const override
    {
        (void)id;
        return false;
    }
    void Hit(int ownerID, int otherID, float damage, UniversalDialing::DamageType damageType,
             const engine::Vector3& hitPos, const engine::Vector3& hitDir) override
    {
        (void)ownerID;
        (void)otherID;
        (void)damage;
        (void)damageType;
        (void)hitPos;
        (void)hitDir;
    }
    bool IsHitTargetLivelyAndNotDead(int targetID, const engine::Vector3& hitPos, const engine::Vector3& hitDir) override
    {
        (void)targetID;
        (void)hitPos;
        (void)hitDir;
        return true;
    }
    void CollisionEnter(int ownerID, int otherID, const engine::Collision& collision) override
    {
        (void)ownerID;
        (void)otherID;
        (void)collision;
    }
    void Explode(int id, int initiatorID, const engine::Vector3& closestPoint, const engine::Vector3& explosionDirection,
                 float damage, UniversalDialing::DamageType damageType, float force,
                 engine::ForceMode applyForceMode) override
    {
        (void)id;
        (void)initiatorID;
        (void)closestPoint;
        (void)explosionDirection;
        (void)damage;
        (void)damageType;
        (void)force;
        (void)applyForceMode;
    }
    void HitMelee(int ownerID, int otherID, float damage, const engine::Vector3& hitPosition,
                  const engine::Vector3& hitDirection, UniversalDialing::DamageType damageType) override
    {
        (void)ownerID;
        (void)otherID;
        (void)damage;
        (void)hitPosition;
        (void)hitDirection;
        (void)damageType;
    }
    void ApplyJumperForce(int id, const engine::Vector3& force) override
    {
        (void)id;
        (void)force;
    }
};

} // namespace Zumbra::Velk::Mission::Player
