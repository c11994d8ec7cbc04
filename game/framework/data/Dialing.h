#pragma once

// Runtime entity ids and the universal dialer: interactions aimed at an object go by its id to the
// manager that owns the id; nobody owning it gives an inert receiver.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/framework/container/Corvane.h"

#include <array>
#include <atomic>
#include <limits>
#include <span>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {
class Collider;
class Transform;
} // namespace engine

namespace Zumbra::Velk::Common {

enum class EntityType : int { NPC = 0, Vehicle = 1, PDO = 2 };

/// The kind of entity its implementer manages (kick and rope settings are chosen by it).
class IEntityProcessor {
public:
    ENGINE_INTERFACE(IEntityProcessor, "Zumbra.Velk.Common.IEntityProcessor")
    virtual ~IEntityProcessor() = default;
    virtual EntityType GetTargetType() const = 0;
};

} // namespace Zumbra::Velk::Common

namespace Zumbra::Velk::Mission::RuntimeID {

/// Hands out ids.
class IGeneratorID {
public:
    ENGINE_INTERFACE(IGeneratorID, "Zumbra.Velk.Mission.RuntimeID.IGeneratorID")
    virtual ~IGeneratorID() = default;
    /// The next id (1 upwards); throws std::overflow_error "ATTENTION! Read max id value!" once at the wrap.
    virtual int GetUniqueID() = 0;
};

/// The bean under which the generator is injected.
class IRuntimeGeneratorID : public IGeneratorID, public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IRuntimeGeneratorID, "Zumbra.Velk.Mission.RuntimeID.IRuntimeGeneratorID", IGeneratorID,
                     Corvane::Core::IBean)
};

class RuntimeGeneratorID final : public engine::Component, public IRuntimeGeneratorID {
    ENGINE_COMPONENT(RuntimeGeneratorID, engine::Component)

public:
    static constexpr int kMaxId = 2147483646;
    RuntimeGeneratorID() = default;
    RuntimeGeneratorID(const RuntimeGeneratorID& other) : engine::Component(other) {}

    int GetUniqueID() override;
    /// The last id handed out (tests set it to reach the wrap).
    int LastId() const { return Id.load(); }
    void SetLastId(int id) { Id.store(id); }

private:
    std::atomic<int> Id{0};
};

/// An object that carries an id.
class IWithID {
public:
    virtual ~IWithID() = default;
    virtual int ID() const = 0;
};

/// Whether the implementer owns an id.
class ICheckID {
public:
    ENGINE_INTERFACE(ICheckID, "Zumbra.Velk.Mission.RuntimeID.ICheckID")
    virtual ~ICheckID() = default;
    virtual bool IsContainsID(int id) const = 0;
};

/// Marker of the managers that keep vehicles (a bean); it adds no operation.
class ICheckDistance : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(ICheckDistance, "Zumbra.Velk.Mission.RuntimeID.ICheckDistance", Corvane::Core::IBean)
};

/// An id with a position.
struct IDPosition {
    int ID = -1;
    engine::Vector3 pos;
};

} // namespace Zumbra::Velk::Mission::RuntimeID

namespace Zumbra::Velk::Mission::UniversalDialing {

using RuntimeID::ICheckID;

enum class DamageType : int {
    Simple = 0,
    Blunt = 100,
    Slice = 200,
    Fire = 300,
    Water = 400,
    Collision = 500,
    Energy = 600,
    Bullet = 700,
    Fall = 800
};
// Files may name a damage type or give its number.
ENGINE_ENUM(DamageType, "Zumbra.Velk.Mission.UniversalDialing.DamageType", {"Simple", DamageType::Simple},
            {"Blunt", DamageType::Blunt}, {"Slice", DamageType::Slice}, {"Fire", DamageType::Fire},
            {"Water", DamageType::Water}, {"Collision", DamageType::Collision}, {"Energy", DamageType::Energy},
            {"Bullet", DamageType::Bullet}, {"Fall", DamageType::Fall})

/// Every manager the dialer can reach.
class IDialableManager : public virtual Corvane::Core::IBean, public virtual ICheckID {
public:
    ENGINE_INTERFACE(IDialableManager, "Zumbra.Velk.Mission.UniversalDialing.IDialableManager", Corvane::Core::IBean,
                     ICheckID)
};

class IHitReceiverManager : public virtual IDialableManager {
public:
    ENGINE_INTERFACE(IHitReceiverManager, "Zumbra.Velk.Mission.UniversalDialing.IHitReceiverManager", IDialableManager)
    virtual void Hit(int ownerID, int otherID, float damage, DamageType damageType, const engine::Vector3& hitPos,
                     const engine::Vector3& hitDir) = 0;
    virtual bool IsHitTargetLivelyAndNotDead(int targetID, const engine::Vector3& hitPos, const engine::Vector3& hitDir) = 0;
};

class IMeleeHitReceiverManager : public virtual IDialableManager {
public:
    ENGINE_INTERFACE(IMeleeHitReceiverManager, "Zumbra.Velk.Mission.UniversalDialing.IMeleeHitReceiverManager",
                     IDialableManager)
    virtual void HitMelee(int ownerID, int otherID, float damage, const engine::Vector3& hitPosition,
                          const engine::Vector3& hitDirection, DamageType damageType) = 0;
};

class ICollisionEnterManager : public virtual IDialableManager {
public:
    ENGINE_INTERFACE(ICollisionEnterManager, "Zumbra.Velk.Mission.UniversalDialing.ICollisionEnterManager",
                     IDialableManager)
    virtual void CollisionEnter(int ownerID, int otherID, const engine::Collision& collision) = 0;
};

class IAerostatAttacherManager : public virtual IDialableManager {
public:
    ENGINE_INTERFACE(IAerostatAttacherManager, "Zumbra.Velk.Mission.UniversalDialing.IAerostatAttacherManager",
                     IDialableManager)
    virtual void AttachAerostat(int targetID, const engine::Vector3& worldAttachPoint) = 0;
};

class IDynamicObjectHolder : public virtual IDialableManager {
public:
    ENGINE_INTERFACE(IDynamicObjectHolder, "Zumbra.Velk.Mission.UniversalDialing.IDynamicObjectHolder", IDialableManager)
    virtual void ClearAreaFromObject(int idObject, const engine::Vector3& worldPos, float radius) = 0;
};

class ITriggerEnterManager : public virtual IDialableManager {
public:
    ENGINE_INTERFACE(ITriggerEnterManager, "Zumbra.Velk.Mission.UniversalDialing.ITriggerEnterManager", IDialableManager)
};

class IExplodableManager : public virtual IDialableManager {
public:
    ENGINE_INTERFACE(IExplodableManager, "Zumbra.Velk.Mission.UniversalDialing.IExplodableManager", IDialableManager)
    virtual void Explode(int id, int initiatorID, const engine::Vector3& closestPoint,
                         const engine::Vector3& explosionDirection, float damage, DamageType damageType, float force,
                         engine::ForceMode applyForceMode) = 0;
};

class IBattlefieldReact : public virtual IDialableManager {
public:
    ENGINE_INTERFACE(IBattlefieldReact, "Zumbra.Velk.Mission.UniversalDialing.IBattlefieldReact", IDialableManager)
    virtual void IDInBattlefield(int objID, int bfID, bool idIsMemberBf, const engine::Vector3& bfCenter,
                                 float bfRadius) = 0;
};

class IKickableManager : public virtual IDialableManager, public virtual Velk::Common::IEntityProcessor {
public:
    ENGINE_INTERFACE(IKickableManager, "Zumbra.Velk.Mission.UniversalDialing.IKickableManager", IDialableManager,
                     Velk::Common::IEntityProcessor)
    virtual void Kick(int id, float damage, float force, const engine::Vector3& kickPos, const engine::Vector3& kickDir) = 0;
};

class IRopeDraggableManager : public virtual IDialableManager, public virtual Velk::Common::IEntityProcessor {
public:
    ENGINE_INTERFACE(IRopeDraggableManager, "Zumbra.Velk.Mission.UniversalDialing.IRopeDraggableManager",
                     IDialableManager, Velk::Common::IEntityProcessor)
    /// Pulls the object; attachTransform receives where the rope holds it (nullptr for none).
    virtual void Drag(int id, const engine::Vector3& direction, float force, engine::Transform*& attachTransform) = 0;
};

class IJumperReactableManager : public virtual IDialableManager {
public:
    ENGINE_INTERFACE(IJumperReactableManager, "Zumbra.Velk.Mission.UniversalDialing.IJumperReactableManager",
                     IDialableManager)
    virtual void ApplyJumperForce(int id, const engine::Vector3& force) = 0;
};

/// The inert receiver handed out when nobody owns an id: every operation does nothing.
class DialerNullWrapper final : public ICollisionEnterManager,
                                public ITriggerEnterManager,
                                public IHitReceiverManager,
                                public IExplodableManager,
                                public IAerostatAttacherManager,
                                public IMeleeHitReceiverManager,
                                public IBattlefieldReact,
                                public IKickableManager,
                                public IRopeDraggableManager,
                                public IDynamicObjectHolder,
                                public IJumperReactableManager {
public:
    void CollisionEnter(int, int, const engine::Collision&) override {}
    bool IsContainsID(int) const override { return false; }
    void Hit(int, int, float, DamageType, const engine::Vector3&, const engine::Vector3&) override {}
    bool IsHitTargetLivelyAndNotDead(int, const engine::Vector3&, const engine::Vector3&) override { return false; }
    void Explode(int, int, const engine::Vector3&, const engine::Vector3&, float, DamageType, float,
                 engine::ForceMode) override
    {
    }
    void AttachAerostat(int, const engine::Vector3&) override {}
    void HitMelee(int, int, float, const engine::Vector3&, const engine::Vector3&, DamageType) override {}
    void IDInBattlefield(int, int, bool, const engine::Vector3&, float) override {}
    void Kick(int, float, float, const engine::Vector3&, const engine::Vector3&) override {}
    Velk::Common::EntityType GetTargetType() const override { return Velk::Common::EntityType::Vehicle; }
    void Drag(int, const engine::Vector3&, float, engine::Transform*& attachTransform) override
    {
        attachTransform = nullptr;
    }
    void ClearAreaFromObject(int, const engine::Vector3&, float) override {}
    void ApplyJumperForce(int, const engine::Vector3&) override {}

    /// The one shared instance.
    static DialerNullWrapper& Instance()
    {
        static DialerNullWrapper wrapper;
        return wrapper;
    }
};

/// Finds the manager of a receiver kind that owns an id.
class IUniversalDialer : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IUniversalDialer, "Zumbra.Velk.Mission.UniversalDialing.IUniversalDialer", Corvane::Core::IBean)

    /// The dialable managers in injection order.
    virtual std::span<IDialableManager* const> Managers() const = 0;

    /// The managers that are of one receiver kind, in injection order (each as the kind's pointer).
    virtual const std::vector<void*>& ManagersOfKind(std::type_index kind, void* (*cast)(IDialableManager*)) const = 0;

    /// The first manager of kind T that owns the id, else the inert receiver (never nullptr).
    template <class T>
    T& Dial(int checkId) const
    {
        static_assert(std::is_base_of_v<T, DialerNullWrapper>, "T must be a receiver kind");
        const std::vector<void*>& ofKind = ManagersOfKind(
            typeid(T), [](IDialableManager* manager) -> void* { return dynamic_cast<T*>(manager); });
        for (void* candidate : ofKind) {
            T* typed = static_cast<T*>(candidate);
            if (typed->IsContainsID(checkId)) {
                return *typed;
            }
        }
        return DialerNullWrapper::Instance();
    }
};

class UniversalDialer final : public engine::Component, public IUniversalDialer {
    ENGINE_COMPONENT(UniversalDialer, engine::Component)

public:
    std::span<IDialableManager* const> Managers() const override { return managerList; }
    const std::vector<void*>& ManagersOfKind(std::type_index kind, void* (*cast)(IDialableManager*)) const override;

private:
    std::vector<IDialableManager*> managerList;
    // Per receiver kind, the managers of that kind; rebuilt when the injected list changes.
    mutable std::unordered_map<std::type_index, std::vector<void*>> byKind_;
    mutable const void* cachedListData_ = nullptr;
    mutable std::size_t cachedListSize_ = 0;
};

/// Turns one owner's physics contacts into dialled collision calls: each other object at most once
/// per physics step, nothing for contacts of the owner's ignored colliders.
class CollisionEnterFilter {
public:
    CollisionEnterFilter();
    /// Replaces the ignore list (empty entries and duplicates skipped).
    void SetIgnoreColliders(std::span<engine::Collider* const> colliders);
    /// Reports the collision of the owner `id` with `otherID` through the dialer, unless filtered.
    /// `physicsTime` is the engine's current physics time (fixed clock).
    void Send(int id, int otherID, const engine::Collision& collision, const IUniversalDialer& universalDialer,
              double physicsTime);

private:
    std::vector<const engine::Transform*> lastContacts;
    std::vector<engine::Collider*> ignoreColliders;
    double lastFixedTime = -std::numeric_limits<double>::max();
    std::array<engine::ContactPoint, 3> contactPoints;
};

/// The receiver of a body's collisions (a body calls it from its own callback).
class ICollisionEnter {
public:
    virtual ~ICollisionEnter() = default;
    virtual void ReceiveCollisionEnter(const engine::Collision& collision) = 0;
};

/// On a body part: forwards the engine's collision-enter callback to the stored receiver.
class CollisionEnterRouter final : public engine::Component, public engine::ICollisionHandler {
    ENGINE_COMPONENT(CollisionEnterRouter, engine::Component)

public:
    /// Set by presenters when they set up their bodies, cleared when they release them.
    ICollisionEnter* CollisionEnterReciever = nullptr;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    ICollisionEnter* onCollisionEnterReciever = nullptr;
};

/// The last damage an owner took.
struct LastHit {
    float Damage = 0.0f;
    float Time = -std::numeric_limits<float>::max();
    engine::Vector3 HitPosition;
    engine::Vector3 HitDirection;
    Velk::Mission::UniversalDialing::DamageType DamageType = Velk::Mission::UniversalDialing::DamageType::Simple;

    void SetHit(float damage, float time, const engine::Vector3& hitPosition, const engine::Vector3& hitDirection,
                Velk::Mission::UniversalDialing::DamageType damageType)
    {
        Damage = damage;
        Time = time;
        HitPosition = hitPosition;
        HitDirection = hitDirection;
        DamageType = damageType;
    }
};

} // namespace Zumbra::Velk::Mission::UniversalDialing
