/*
 * Bounds-checked access to the contact array a collision points to: one contact by value, or as
 * many as fit into the caller's buffer.
 */
#include "engine/physics/Collision.h"

#include <algorithm>

namespace engine {

ContactPoint Collision::GetContact(int i) const {
    if (contacts == nullptr || i < 0 || i >= contactCount) {
        return ContactPoint{};
    }
    return contacts[i];
}

int Collision::GetContacts(std::span<ContactPoint> out) const {
    const int count = std::min(contactCount, static_cast<int>(out.size()));
    for (int i = 0; i < count; ++i) {
        out[i] = contacts[i];
    }
    return count;
}

}  // namespace engine
