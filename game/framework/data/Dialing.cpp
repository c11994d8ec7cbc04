/*
 * Hands out runtime ids and routes calls aimed at an id to the manager that owns it. A collision
 * passes through CollisionEnterFilter, which drops ignored and repeated contacts and then dials
 * the owner's manager. The dialer supports this with a list of managers per receiver kind, built
 * on first request. CollisionEnterRouter separately forwards engine callbacks to whichever
 * receiver is currently set.
 */
#include "game/framework/data/Dialing.h"

#include <algorithm>
#include <stdexcept>

ENGINE_REFLECT(Zumbra::Velk::Mission::RuntimeID::RuntimeGeneratorID, "Zumbra.Velk.Mission.RuntimeID.RuntimeGeneratorID")
{
    t.Implements<IRuntimeGeneratorID>();
    t.Mark(engine::TypeMark::Singleton);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::UniversalDialing::UniversalDialer,
               "Zumbra.Velk.Mission.UniversalDialing.UniversalDialer")
{
    t.Implements<IUniversalDialer>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_INJECT(managerList).Array();
}

ENGINE_REFLECT(Zumbra::Velk::Mission::UniversalDialing::CollisionEnterRouter,
               "Zumbra.Velk.Mission.UniversalDialing.CollisionEnterRouter")
{
}

namespace Zumbra::Velk::Mission::RuntimeID {

int RuntimeGeneratorID::GetUniqueID()
{
    // Restarts the counter after the limit: from 2147483646 it goes to -1, and the increment below
    // then yields 0.
    int expected = kMaxId;
    Id.compare_exchange_strong(expected, -1);
    const int value = Id.fetch_add(1) + 1;
    if (value < kMaxId) {
        return value;
    }
    // Reached when the counter stood at 2147483645; it now holds kMaxId, so the next call restarts
    // instead of throwing again.
    throw std::overflow_error("ATTENTION! Read max id value!");
}

} // namespace Zumbra::Velk::Mission::RuntimeID

namespace Zumbra::Velk::Mission::UniversalDialing {

CollisionEnterFilter::CollisionEnterFilter()
{
    lastContacts.reserve(10);
    ignoreColliders.reserve(10);
}

void CollisionEnterFilter::SetIgnoreColliders(std::span<engine::Collider* const> colliders)
{
    ignoreColliders.clear();
    for (engine::Collider* collider : colliders) {
        if (collider != nullptr && std::find(ignoreColliders.begin(), ignoreColliders.end(), collider) == ignoreColliders.end()) {
            ignoreColliders.push_back(collider);
        }
    }
}

void CollisionEnterFilter::Send(int id, int otherID, const engine::Collision& collision,
                                const IUniversalDialer& universalDialer, double physicsTime)
{
    // A later physics time means a new step, so the objects already reported are forgotten. The
    // initial lowest double makes the first call pass.
    if (physicsTime > lastFixedTime) {
        lastFixedTime = physicsTime;
        lastContacts.clear();
    }
    const engine::Transform* root = collision.root;
    const int copied = collision.GetContacts(contactPoints);
    for (int i = 0; i < copied; ++i) {
        if (std::find(ignoreColliders.begin(), ignoreColliders.end(), contactPoints[static_cast<std::size_t>(i)].thisCollider) !=
            ignoreColliders.end()) {
            // One ignored collider among the copied contacts drops the whole collision. The root
            // is not recorded, so another collision with it in this step can still be reported.
            return;
        }
    }
    // Compares roots, so several colliders of one object count as a single contact.
    if (std::find(lastContacts.begin(), lastContacts.end(), root) != lastContacts.end()) {
        return;
    }
    lastContacts.push_back(root);
    universalDialer.Dial<ICollisionEnterManager>(id).CollisionEnter(id, otherID, collision);
}

const std::vector<void*>& UniversalDialer::ManagersOfKind(std::type_index kind, void* (*cast)(IDialableManager*)) const
{
    // Any change in the list's address or size discards every cached kind, which also invalidates
    // references returned earlier.
    if (cachedListData_ != managerList.data() || cachedListSize_ != managerList.size()) {
        byKind_.clear();
        cachedListData_ = managerList.data();
        cachedListSize_ = managerList.size();
    }
    const auto found = byKind_.find(kind);
    if (found != byKind_.end()) {
        return found->second;
    }
    std::vector<void*>& ofKind = byKind_[kind];
    for (IDialableManager* manager : managerList) {
        // The cast must yield exactly the kind's pointer, because Dial turns the void pointer
        // straight back into that type and base addresses can differ.
        if (void* typed = cast(manager)) {
            ofKind.push_back(typed);
        }
    }
    return ofKind;
}

void CollisionEnterRouter::OnCollisionEnter(const engine::Collision& collision)
{
    // Reads the public pointer afresh for each collision; when it is null the collision is
    // dropped.
    onCollisionEnterReciever = CollisionEnterReciever;
    if (onCollisionEnterReciever != nullptr) {
        onCollisionEnterReciever->ReceiveCollisionEnter(collision);
    }
}

} // namespace Zumbra::Velk::Mission::UniversalDialing
