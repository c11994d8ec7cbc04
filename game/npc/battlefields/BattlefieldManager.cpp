/*
 * Groups noise sources into spheres and reports each sphere to the entities found in it.
 * Registering a source places it in a touching battlefield or a new one, and recalculating a
 * battlefield can make it swallow its neighbours. The timer drops sources that were not refreshed,
 * then scans one battlefield with a physics query. Sources and battlefields are pooled and linked
 * by raw pointers both ways, so links must be cut before an object is reused. Removed battlefields
 * wait in a retired list until the running operation ends, which keeps their forwarding links
 * readable.
 */
#include "game/npc/battlefields/BattlefieldManager.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/framework/common/ZumbraUtils.h"
#include "game/framework/data/Dialing.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

ENGINE_REFLECT(Zumbra::Velk::Mission::Battlefield::BattlefieldManager,
               "Zumbra.Velk.Mission.Battlefield.BattlefieldManager")
{
    t.Implements<IBattlefieldManager, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(singleTypes);
    ENGINE_FIELD(overlapLayerMask);
    ENGINE_FIELD(isDebug);
    // Both injected services are checked for null where they are used: without the generator
    // battlefields carry ID -1, and without the dialer scans do nothing.
    ENGINE_INJECT(universalDialer);
    ENGINE_INJECT(runtimeGeneratorID);
}

namespace Zumbra::Velk::Mission::Battlefield {

namespace {

// Starting capacities that spare early reallocations, not limits: the lists grow past them.
constexpr std::size_t SourcesCapacity = 10;
constexpr std::size_t BattlefieldsCapacity = 4;

} // namespace

BattlefieldManager::BattlefieldManager() : slowUpdateProc([this] { SlowUpdate(); }, SlowUpdatePeriod)
{
    sources.reserve(SourcesCapacity);
    battlefields.reserve(BattlefieldsCapacity);
}

// Only the authored settings are copied. The lists hold pointers into the other manager's storage,
// and its timer calls back into that manager, so this one starts empty with its own timer.
BattlefieldManager::BattlefieldManager(const BattlefieldManager& other)
    : engine::Component(other), singleTypes(other.singleTypes), overlapLayerMask(other.overlapLayerMask),
      isDebug(other.isDebug), slowUpdateProc([this] { SlowUpdate(); }, SlowUpdatePeriod)
{
    sources.reserve(SourcesCapacity);
    battlefields.reserve(BattlefieldsCapacity);
}

BattlefieldManager::~BattlefieldManager() = default;

bool BattlefieldManager::Touch(const BfSphere& first, const BfSphere& second)
{
    // Spheres that just meet count as touching: radii 2 and 3 at distance 5 do.
    return engine::Vector3::Distance(first.Center, second.Center) <= first.Radius + second.Radius;
}

BfSphere BattlefieldManager::CombineSpheres(const BfSphere& first, const BfSphere& second)
{
    const engine::Vector3& c1 = first.Center;
    const engine::Vector3& c2 = second.Center;
    const float distance = engine::Vector3::Distance(c1, c2);
    // With coinciding centres there is no direction to normalise, and the larger radius already
    // encloses both.
    if (Zumbra::ExtensionMethods::Approximately(distance, 0.0f)) {
        return {c1, std::max(first.Radius, second.Radius)};
    }
    // Works on the line through both centres: each sphere has two end points on it, and the outer
    // one is chosen on each side. For centre 0 radius 2 and centre 5 radius 3, u points to -x, a
    // is -2 and b is 8, giving centre 3 and radius 5.
    const engine::Vector3 u = (c1 - c2).Normalized();
    const engine::Vector3 a1 = c1 + u * first.Radius;
    const engine::Vector3 a2 = c2 + u * second.Radius;
    // Distance from c1 tells which point lies further out only while the spheres touch or nest, so
    // callers must keep to that precondition. For a nested second sphere both picks come from the
    // first, which is returned unchanged.
    const engine::Vector3 a = engine::Vector3::Distance(a2, c1) > engine::Vector3::Distance(a1, c1) ? a2 : a1;
    const engine::Vector3 b1 = c1 - u * first.Radius;
    const engine::Vector3 b2 = c2 - u * second.Radius;
    const engine::Vector3 b = engine::Vector3::Distance(b2, c1) > engine::Vector3::Distance(b1, c1) ? b2 : b1;
    const engine::Vector3 center = (a + b) * 0.5f;
    return {center, engine::Vector3::Distance(center, a)};
}

Source* BattlefieldManager::NewSource()
{
    // The pool grows only when nothing is free. Each object has its own allocation, so pointers to
    // it stay valid when the store vector reallocates.
    if (freeSources.empty()) {
        sourceStore.push_back(std::make_unique<Source>());
        freeSources.push_back(sourceStore.back().get());
    }
    Source* source = freeSources.back();
    freeSources.pop_back();
    *source = Source{};
    // The source comes back with default values and no battlefield link; the caller fills it in
    // and lists it.
    return source;
}

Battlefield* BattlefieldManager::NewBattlefield()
{
    if (freeBattlefields.empty()) {
        battlefieldStore.push_back(std::make_unique<Battlefield>());
        freeBattlefields.push_back(battlefieldStore.back().get());
    }
    Battlefield* battlefield = freeBattlefields.back();
    freeBattlefields.pop_back();
    battlefield->MemberSources.clear();
    battlefield->SwallowedBy = nullptr;
    // A reused battlefield asks for a new ID, so it does not go on under the one it had before.
    battlefield->ID = runtimeGeneratorID != nullptr ? runtimeGeneratorID->GetUniqueID() : -1;
    return battlefield;
}

void BattlefieldManager::Recycle()
{
    // Clearing SwallowedBy ends the forwarding chain, so this may run only when no caller still
    // has to follow it.
    for (Battlefield* battlefield : retiredBattlefields) {
        battlefield->MemberSources.clear();
        battlefield->SwallowedBy = nullptr;
        freeBattlefields.push_back(battlefield);
    }
    retiredBattlefields.clear();
}

void BattlefieldManager::RegisterSource(int creatorID, BfSourceType sourceType, const engine::Vector3& point, float radius)
{
    Source* source = nullptr;
    // For the single types a repeat from the same creator moves the existing source. Other types
    // add a source per call, which then lives until it expires.
    if (std::find(singleTypes.begin(), singleTypes.end(), sourceType) != singleTypes.end()) {
        for (Source* candidate : sources) {
            if (candidate->SourceType == sourceType && candidate->CreatorID == creatorID) {
                source = candidate;
                break;
            }
        }
    }
    if (source == nullptr) {
        source = NewSource();
        source->CreatorID = creatorID;
        source->SourceType = sourceType;
        sources.push_back(source);
    }
    source->Center = point;
    source->Radius = radius;
    source->LastUpdateTime = engine::Time::GameTime();

    // The source already has its new centre and radius but still its old link; the search depends
    // on both to decide whether it stays.
    Battlefield* battlefield = FindBattlefield(*source);
    // A new source has a null link and the search does not return null, so this branch is reached
    // only by a refreshed source that stays where it was.
    if (battlefield == source->BattlefieldLink) {
        Recalculate(*battlefield);
    } else {
        // Leaving comes before joining, so the source is never a member of two battlefields at
        // once.
        if (source->BattlefieldLink != nullptr) {
            LeaveBattlefield(*source);
        }
        // The old battlefield may have swallowed the found one while it shrank.
        while (battlefield->SwallowedBy != nullptr) {
            battlefield = battlefield->SwallowedBy;
        }
        source->BattlefieldLink = battlefield;
        battlefield->MemberSources.push_back(source);
        Recalculate(*battlefield);
    }
    // Runs last, because the loop above reads SwallowedBy from retired battlefields.
    Recycle();
}

Battlefield* BattlefieldManager::FindBattlefield(Source& source)
{
    const BfSphere own{source.Center, source.Radius};
    for (Battlefield* battlefield : battlefields) {
        std::optional<BfSphere> sphere;
        if (battlefield == source.BattlefieldLink) {
            // The source's own share is left out, or it would hold itself in place. Take radius 5
            // sources at x 0 and 10, together centre 5 and radius 10. If the second moves to 18,
            // it reaches down to 13 and would still touch the old sphere's edge at 15; the
            // remaining source ends at 5, so it leaves.
            sphere = SphereWithout(*battlefield, source);
        } else {
            sphere = BfSphere{battlefield->Center, battlefield->Radius};
        }
        // The first touching battlefield in list order wins, even when the source's current one
        // comes later and touches too.
        if (sphere && Touch(*sphere, own)) {
            return battlefield;
        }
    }
    // It is listed with the source's sphere but no members yet. RegisterSource adds the source
    // before it returns, which restores the rule that listed battlefields have members.
    Battlefield* created = NewBattlefield();
    created->Center = source.Center;
    created->Radius = source.Radius;
    battlefields.push_back(created);
    return created;
}

std::optional<BfSphere> BattlefieldManager::SphereWithout(const Battlefield& battlefield, const Source& source) const
{
    // A lone source is compared with the battlefield's stored sphere, which still has the position
    // from before the move. With radius 20 before and after, a step of 30 touches it and can keep
    // the battlefield and its ID, while a step of 45 cannot.
    if (battlefield.MemberSources.size() == 1 && battlefield.MemberSources.front() == &source) {
        return BfSphere{battlefield.Center, battlefield.Radius};
    }
    // Stays empty when no other member exists, which the caller treats as not touching.
    std::optional<BfSphere> sphere;
    for (const Source* member : battlefield.MemberSources) {
        if (member == &source) {
            continue;
        }
        const BfSphere memberSphere{member->Center, member->Radius};
        sphere = sphere ? CombineSpheres(*sphere, memberSphere) : memberSphere;
    }
    return sphere;
}

void BattlefieldManager::Recalculate(Battlefield& battlefield)
{
    if (battlefield.MemberSources.empty()) {
        return;
    }
    BfSphere sphere{battlefield.MemberSources.front()->Center, battlefield.MemberSources.front()->Radius};
    for (std::size_t i = 1; i < battlefield.MemberSources.size(); ++i) {
        const Source* member = battlefield.MemberSources[i];
        sphere = CombineSpheres(sphere, {member->Center, member->Radius});
    }
    // Runs backwards, so erasing an entry does not shift those still to be visited. The sphere
    // grows with each merge, so a neighbour out of reach at first may be swallowed later in the
    // pass.
    for (std::size_t i = battlefields.size(); i-- > 0;) {
        Battlefield* other = battlefields[i];
        if (other == &battlefield || !Touch(sphere, {other->Center, other->Radius})) {
            continue;
        }
        sphere = CombineSpheres(sphere, {other->Center, other->Radius});
        // Members are relinked before the other list is cleared, since a source pointing at a
        // retired battlefield would later try to leave the wrong one.
        for (Source* member : other->MemberSources) {
            member->BattlefieldLink = &battlefield;
            battlefield.MemberSources.push_back(member);
        }
        other->MemberSources.clear();
        // Leaves a forwarding link for a caller that still holds the swallowed battlefield.
        other->SwallowedBy = &battlefield;
        battlefields.erase(battlefields.begin() + static_cast<std::ptrdiff_t>(i));
        retiredBattlefields.push_back(other);
    }
    battlefield.Center = sphere.Center;
    battlefield.Radius = sphere.Radius;
}

void BattlefieldManager::LeaveBattlefield(Source& source)
{
    Battlefield* battlefield = source.BattlefieldLink;
    source.BattlefieldLink = nullptr;
    if (battlefield == nullptr) {
        return;
    }
    auto& members = battlefield->MemberSources;
    // Only the membership ends here. The source stays in the manager's list, and the caller either
    // gives it another battlefield or frees it.
    members.erase(std::remove(members.begin(), members.end(), &source), members.end());
    if (members.empty()) {
        RemoveBattlefield(*battlefield);
    } else {
        Recalculate(*battlefield);
    }
}

void BattlefieldManager::RemoveBattlefield(Battlefield& battlefield)
{
    auto found = std::find(battlefields.begin(), battlefields.end(), &battlefield);
    // Retired only if it was still listed. A battlefield retired twice would enter the free list
    // twice and be handed out as two battlefields.
    if (found != battlefields.end()) {
        battlefields.erase(found);
        retiredBattlefields.push_back(&battlefield);
    }
}

void BattlefieldManager::GetBattlefieldMembers(int battlefieldID, std::vector<BattlefieldMemberInfo>& members)
{
    // The list holds this call's members only: a reused caller buffer never mixes in older records.
    members.clear();
    for (const Battlefield* battlefield : battlefields) {
        if (battlefield->ID != battlefieldID) {
            continue;
        }
        for (const Source* member : battlefield->MemberSources) {
            members.push_back({member->CreatorID, member->SourceType, member->Center, member->Radius});
        }
        return;
    }
    // An ID kept from an earlier report can end here, because its battlefield may have expired or
    // been swallowed since. The caller's list is already empty by then.
    throw std::out_of_range("Not found battlefield with id '" + std::to_string(battlefieldID) + "'.");
}

void BattlefieldManager::ResetAllBattlefields()
{
    // Links are dropped directly, without leaving one by one, since no battlefield survives that
    // would need a new sphere.
    for (Source* source : sources) {
        source->BattlefieldLink = nullptr;
        freeSources.push_back(source);
    }
    sources.clear();
    for (Battlefield* battlefield : battlefields) {
        retiredBattlefields.push_back(battlefield);
    }
    battlefields.clear();
    Recycle();
}

void BattlefieldManager::OnPhysicsStep()
{
    ProcessFixedUpdate(engine::Time::FixedDeltaTime());
}

void BattlefieldManager::ProcessFixedUpdate(float dt)
{
    slowUpdateProc.ProceedOnFixedUpdate(dt);
}

void BattlefieldManager::SlowUpdate()
{
    const float now = engine::Time::GameTime();
    // Expiry precedes the scan, so the scan sees no outdated source. A source exactly 1 second old
    // still stays, as the test is strict.
    for (std::size_t i = sources.size(); i-- > 0;) {
        Source* source = sources[i];
        if (now - source->LastUpdateTime > SourceLifeTime) {
            // Must happen before the source is freed, or a battlefield would keep a pointer to an
            // object that can be handed out again.
            LeaveBattlefield(*source);
            sources.erase(sources.begin() + static_cast<std::ptrdiff_t>(i));
            freeSources.push_back(source);
        }
    }
    Recycle();
    if (battlefields.empty()) {
        return;
    }
    // Takes the battlefields in turn. The remainder is taken at use because the list may have
    // shrunk: a stored 2 with one battlefield left gives 0. With four battlefields, each gets its
    // scan once a second.
    const int index = nextBattlefieldIndex % static_cast<int>(battlefields.size());
    nextBattlefieldIndex = index + 1;
    ProcessBattlefield(*battlefields[static_cast<std::size_t>(index)]);
}

void BattlefieldManager::ProcessBattlefield(const Battlefield& battlefield)
{
    engine::PhysicsWorld* physics = engine::PhysicsWorld::For(GetEngine());
    if (physics == nullptr || universalDialer == nullptr) {
        return;
    }
    // Copied first: a told owner may register noise and change the lists.
    const int battlefieldID = battlefield.ID;
    const engine::Vector3 center = battlefield.Center;
    const float radius = battlefield.Radius;
    // The buffer has room for 20 colliders, which caps one scan. Trigger colliders are ignored.
    const int found = physics->OverlapSphere(center, radius, colliderBuffer,
                                             {overlapLayerMask, engine::QueryTriggerInteraction::Ignore});
    for (int i = 0; i < found; ++i) {
        engine::Collider* collider = colliderBuffer[static_cast<std::size_t>(i)];
        if (collider == nullptr) {
            continue;
        }
        // The ID is sought on the root object, so a collider on a child part still leads to its
        // entity. An entity with several colliders is told once for each.
        engine::Transform* root = collider->GetTransform()->Root();
        auto* withId = root != nullptr ? root->GetSceneObject()->GetComponent<RuntimeID::IWithID>() : nullptr;
        if (withId == nullptr) {
            continue;
        }
        const int entityID = withId->ID();
        bool isMember = false;
        // Membership is read again by ID for each collider, because an earlier call may have
        // changed the lists. If the battlefield is gone by then, the answer is false.
        for (const Battlefield* listed : battlefields) {
            if (listed->ID != battlefieldID) {
                continue;
            }
            for (const Source* member : listed->MemberSources) {
                isMember = isMember || member->CreatorID == entityID;
            }
        }
        universalDialer->Dial<UniversalDialing::IBattlefieldReact>(entityID).IDInBattlefield(entityID, battlefieldID,
                                                                                              isMember, center, radius);
    }
}

} // namespace Zumbra::Velk::Mission::Battlefield
