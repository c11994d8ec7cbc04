#pragma once

// Stand-ins around the NPC parts: a context that hands out given beans, a dialer over given managers,
// and a receiver that records what the dialer hands it.

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/data/Dialing.h"

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <set>
#include <span>
#include <typeindex>
#include <utility>
#include <vector>

namespace npc_test {

namespace Mission = Zumbra::Velk::Mission;
namespace Dialing = Zumbra::Velk::Mission::UniversalDialing;

/// Sets the registered Inject field `name` of `object` (class T) to `bean`, as the container would.
template <class T, class B>
void SetInjected(T& object, std::string_view name, B* bean)
{
    const engine::FieldInfo* field = engine::TypeOf<T>().FindField(name);
    if (field == nullptr) {
        throw std::logic_error("no such field: " + std::string(name));
    }
    const engine::ObjectView view = engine::ObjectView::From(bean);
    void* owner = engine::TypeOf<T>().CastTo(&object, field->Owner());
    if (!field->SetInjected(owner, std::span<const engine::ObjectView>(&view, 1))) {
        throw std::logic_error("bean does not fit the field: " + std::string(name));
    }
}

/// A context that hands out the beans the test gives it.
class BeanContext final : public Zumbra::Corvane::Core::CorvaneContext {
public:
    Zumbra::Corvane::Core::IBean* GetBean(const engine::TypeInfo& type, Zumbra::Corvane::Core::IBean*) override
    {
        ++lookups;
        for (auto& [wanted, bean] : beans) {
            if (wanted == &type) {
                return bean;
            }
        }
        throw Zumbra::Corvane::Core::NoSuchBeanException("none");
    }
    bool IsTest() const override { return false; }
    template <class T>
    void Add(T* bean)
    {
        beans.emplace_back(&engine::TypeOf<T>(), bean);
    }
    std::vector<std::pair<const engine::TypeInfo*, Zumbra::Corvane::Core::IBean*>> beans;
    /// Beans asked for so far.
    int lookups = 0;
};

/// A dialer over the managers the test lists.
class FakeDialer final : public Dialing::IUniversalDialer {
public:
    std::span<Dialing::IDialableManager* const> Managers() const override { return managers; }
    const std::vector<void*>& ManagersOfKind(std::type_index kind, void* (*cast)(Dialing::IDialableManager*)) const override
    {
        std::vector<void*>& ofKind = byKind[kind];
        ofKind.clear();
        for (Dialing::IDialableManager* manager : managers) {
            if (void* typed = cast(manager)) {
                ofKind.push_back(typed);
            }
        }
        return ofKind;
    }
    std::vector<Dialing::IDialableManager*> managers;
    mutable std::map<std::type_index, std::vector<void*>> byKind;
};

/// Owns the ids it is given and records collisions and battlefield news.
class RecordingReceiver final : public Dialing::ICollisionEnterManager,
                                public Dialing::IBattlefieldReact,
                                public Dialing::IHitReceiverManager {
public:
    struct HitRecord {
        int owner;
        int other;
        float damage;
        Dialing::DamageType type;
    };
    void Hit(int ownerID, int otherID, float damage, Dialing::DamageType damageType, const engine::Vector3&,
             const engine::Vector3&) override
    {
        hits.push_back({ownerID, otherID, damage, damageType});
    }
    bool IsHitTargetLivelyAndNotDead(int targetID, const engine::Vector3&, const engine::Vector3&) override
    {
        return IsContainsID(targetID);
    }
    std::vector<HitRecord> hits;
    struct BattlefieldNews {
        int objID;
        int bfID;
        bool isMember;
        engine::Vector3 center;
        float radius;
    };
    bool IsContainsID(int id) const override { return ids.count(id) > 0; }
    void CollisionEnter(int ownerID, int otherID, const engine::Collision&) override
    {
        collisions.emplace_back(ownerID, otherID);
    }
    void IDInBattlefield(int objID, int bfID, bool idIsMemberBf, const engine::Vector3& bfCenter, float bfRadius) override
    {
        news.push_back({objID, bfID, idIsMemberBf, bfCenter, bfRadius});
    }
    std::set<int> ids;
    std::vector<std::pair<int, int>> collisions;
    std::vector<BattlefieldNews> news;
};

/// A scene object with an id, as entity roots carry.
class EntityID final : public engine::Component, public Mission::RuntimeID::IWithID {
public:
    ENGINE_TYPE_INLINE(EntityID, engine::Component, "Test.Npc.EntityID") {}
    int ID() const override { return id; }
    int id = -1;
};

} // namespace npc_test
