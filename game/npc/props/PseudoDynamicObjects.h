#pragma once

// Props of the streets (bins, barrels, benches, crates): static scenery with a collider until something disturbs
// them, then a physical body that can roll away. Hittable props have hit points and vanish when destroyed,
// explosive ones blow up, lootable ones open and throw out loot. The prop manager owns them by id and sector.

#include "engine/assets/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collision.h"
#include "game/framework/common/ZumbraUtils.h"
#include "game/framework/data/Dialing.h"
#include "game/npc/ExplosionType.h"
#include "game/player/models/ModelHelper.h"
#include "game/services/presentation/VFXManager.h"
#include "game/world/IPseudoDynamicObjects.h"

#include <memory>
#include <string>
#include <vector>

class AerostatController;

namespace engine {
class Animator;
class Collider;
class Mesh;
class MeshRenderer;
class Rigidbody;
class Transform;
} // namespace engine
namespace Zumbra::Velk::Global::Sound {
class ISoundManager;
}
namespace Zumbra::Velk::Mission::Explosions {
class IExplosionManager;
}
namespace Zumbra::Velk::Common::Pool {
class IPoolManager;
}
namespace Zumbra::Velk::Mission::Pickups {
class IPickupManager;
class LootInfo;
} // namespace Zumbra::Velk::Mission::Pickups

namespace Zumbra::Velk::Mission::PDO {

enum class PDOType : int { Simple = 0, Hittable = 1, Explosive = 2, Lootable = 3 };

/// What a hit of one damage type plays on a hittable prop.
struct PDOHitEffect {
    ENGINE_TYPE(PDOHitEffect, void)
    UniversalDialing::DamageType DamageType = UniversalDialing::DamageType::Simple;
    std::string HitEffect = "None";
    std::string SoundEffect = "None";
};

/// What plays when a prop turns physical.
struct PDOEffect {
    ENGINE_TYPE(PDOEffect, void)
    std::string OnTurnDynamicVFXType = "None";
    std::string OnTurnDynamicSound = "None";
    engine::Handle<engine::Transform> OnTurnDynamicVFXPlace;
};

/// The trigger-side identity of a prop.
class PDOSource final : public Common::BaseSource {
    ENGINE_COMPONENT(PDOSource, Common::BaseSource)
public:
    Common::SourceOwnerType GetSourceOwnerType() const override { return Common::SourceOwnerType::PDO; }
};

class PseudoDynamicObject;

/// The prop manager as its props see it.
class IPDOReceiver {
public:
    virtual ~IPDOReceiver() = default;
    virtual void OnTogglePDO(PseudoDynamicObject& pdo, bool status) = 0;
    virtual void OnPDOBecomeDynamic(PseudoDynamicObject& pdo) = 0;
};

/// The services a prop keeps from its set-up.
struct PDOServices {
    Explosions::IExplosionManager* ExplosionManager = nullptr;
    Global::VFX::IVFXManager* VFXManager = nullptr;
    Global::Sound::ISoundManager* SoundManager = nullptr;
    Pickups::IPickupManager* PickupManager = nullptr;
    UniversalDialing::IUniversalDialer* Dialer = nullptr;
    IPDOReceiver* Receiver = nullptr;
    Velk::Common::Pool::IPoolManager* PoolManagerInstance = nullptr;
    /// The pooled renderer a prop draws with while it moves; none: its own renderer moves with it.
    engine::Handle<engine::MeshRenderer> SubRendererTemplate;
};

class PseudoDynamicObject : public engine::Component,
                            public RuntimeID::IWithID,
                            public engine::ICollisionHandler {
    ENGINE_COMPONENT(PseudoDynamicObject, engine::Component)

public:
    static constexpr float drag = 0.2f;
    static constexpr float angularDrag = 0.1f;

    /// The smallest collision impulse that disturbs the prop.
    float StayImpulse = 100.0f;
    /// The mass of its body once physical.
    int bodyMass = 100;
    std::vector<PDOEffect> onTurnDynamicEffects;
    /// The prop's own renderer (its own one when not set).
    engine::Handle<engine::MeshRenderer> meshRenderer;
    engine::Handle<PDOSource> source;
    /// The balloon lifting it (owned by the prop manager), or none.
    ::AerostatController* AerostatController = nullptr;

    int ID() const override { return id; }
    virtual PDOType GetPDOType() const { return PDOType::Simple; }
    /// Takes the services and a fresh id, remembers the pose, leaves the parent; no body.
    virtual void SetUpPDO(const PDOServices& services, int newId);
    /// Shows (and tells the receiver) or hides and resets.
    virtual void TogglePDO(bool status);
    /// Back to the remembered pose, static and whole.
    virtual void ResetPDO();

    bool AlreadyDynamic() const { return alreadyDynamic; }
    /// The physical body while dynamic.
    engine::Rigidbody* RigidbodyInstance() const { return rigidbodyInstance.Get(); }
    int BodyMass() const { return bodyMass; }
    /// Becomes physical, once until reset.
    void SetUpRigidBody();
    /// The pooled renderer drawing it while it moves, once it first moved; none without a template.
    engine::MeshRenderer* TemplateInstance() const { return templateInstance.Get(); }

    void OnCollisionEnter(const engine::Collision& collision) override { CollisionWithStatic(collision); }
    void OnCollisionStay(const engine::Collision& collision) override { CollisionWithStatic(collision); }

protected:
    PDOServices services;
    int id = -1;

private:
    void CollisionWithStatic(const engine::Collision& collision);
    void TakeMovingRenderer();

    bool alreadyDynamic = false;
    engine::Handle<engine::MeshRenderer> subObjectTemplate;
    engine::Handle<engine::MeshRenderer> templateInstance;
    std::shared_ptr<engine::Mesh> baseMesh;
    engine::Vector3 initialPosition;
    engine::Quaternion initialRotation = engine::Quaternion::Identity();
    engine::Handle<engine::Rigidbody> rigidbodyInstance;
    UniversalDialing::CollisionEnterFilter collisionEnterFilter;
};

class HittablePseudoDynamicObject : public PseudoDynamicObject {
    ENGINE_COMPONENT(HittablePseudoDynamicObject, PseudoDynamicObject)

public:
    float maxHP = 100.0f;
    /// A hit makes it physical.
    bool dynamicOnHit = true;
    std::vector<PDOHitEffect> hitEffects;

    PDOType GetPDOType() const override { return PDOType::Hittable; }
    void SetUpPDO(const PDOServices& services, int newId) override;
    void ResetPDO() override;
    /// Takes a hit: its effect, the damage, and the destruction when the hit points run out.
    void HitPDO(float damage, UniversalDialing::DamageType damageType, int attackerID, const engine::Vector3& position,
                const engine::Vector3& direction);

    int LastHitID() const { return lastHitID; }
    float CurrentHP() const { return currentHP; }
    bool IsDestroyed() const { return isDestoyed; }

protected:
    virtual void OnPDODestroy();
    int lastHitID = -1;

private:
    float currentHP = 0.0f;
    bool isDestoyed = false;
};

/// A barrel: explodes when destroyed, at once or after its delay.
class ExplosivePseudoDynamicObject final : public HittablePseudoDynamicObject {
    ENGINE_COMPONENT(ExplosivePseudoDynamicObject, HittablePseudoDynamicObject)

public:
    Explosions::ExplosionType explosionType = Explosions::ExplosionType::RedBarrel;
    /// In the prop's own space.
    engine::Vector3 explosionCenterOffset;
    float explosionDelay = 0.0f;
    std::string onDelayEffect = "None";
    std::string onDelaySound = "None";

    PDOType GetPDOType() const override { return PDOType::Explosive; }
    void ResetPDO() override;
    void OnUpdate() override;
    /// The countdown's start (game time), -1 while none runs.
    float StartExplosionTime() const { return startExplosionTime; }

protected:
    void OnPDODestroy() override;

private:
    void Explode();
    void StopCountdown();

    float startExplosionTime = -1.0f;
    int delaySoundID = -1;
    Global::VFX::ParentedVFXParameters delayEffectRequest;
};

/// A crate: broken open, it throws out loot, again once its cooldown has passed and its sector came back.
class LootablePseudoDynamicObject final : public HittablePseudoDynamicObject {
    ENGINE_COMPONENT(LootablePseudoDynamicObject, HittablePseudoDynamicObject)

public:
    static constexpr float TimePartForResetRotation = 0.5f;

    engine::Handle<engine::Collider> mainCollider;
    std::string lootableSound = "None";
    std::string lootableEffect = "None";
    std::string dropLootSound = "None";
    std::string dropLootEffect = "None";
    engine::Handle<engine::Animator> animator;
    bool resetRotationOnOpen = false;
    float lootableCooldown = 60.0f;
    float openDelay = 0.0f;
    engine::Vector3 dropLootPointOffset;
    RangedFloat pickupForceMultipler{2.0f, 4.0f};
    engine::AssetRef<Pickups::LootInfo> lootInfo;

    PDOType GetPDOType() const override { return PDOType::Lootable; }
    void TogglePDO(bool status) override;
    void ResetPDO() override;
    void OnUpdate() override;
    bool IsLootable() const { return isLootable; }

protected:
    void OnPDODestroy() override;

private:
    void DropLoot();
    void StopLifeEffects();

    float lastOpenedTime = -1.0f;
    int lifeSoundID = -1;
    float openStartTime = -1.0f;
    bool isLootable = false;
    engine::Quaternion startRotation = engine::Quaternion::Identity();
    Global::VFX::ParentedVFXParameters lifeEffectRequest;
};

/// The location's props.
class PDOHelper final : public engine::Component, public IPseudoDynamicObjects {
    ENGINE_COMPONENT(PDOHelper, engine::Component)
public:
    std::vector<engine::Handle<PseudoDynamicObject>> PseudoDynObjects;
    void GetPseudoDynObjects(std::vector<engine::SceneObject*>& out) const override;
};

} // namespace Zumbra::Velk::Mission::PDO
