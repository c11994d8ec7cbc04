#include "engine/physics/QueryBroadphase.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <LinearMath/btAabbUtil2.h>

#include <vector>

namespace engine {

namespace {

thread_local const btScalar* tClosestFraction = nullptr;

struct RayEntry {
    const btDbvtNode* node;
    btScalar enter;  // where the ray enters the node's box, in metres
};

}  // namespace

QueryBroadphase::ClosestRayScope::ClosestRayScope(const btScalar& fraction) : previous_(tClosestFraction) {
    tClosestFraction = &fraction;
}

QueryBroadphase::ClosestRayScope::~ClosestRayScope() { tClosestFraction = previous_; }

void QueryBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                              const btVector3& aabbMin, const btVector3& aabbMax) {
    const btScalar* closest = tClosestFraction;
    if (closest == nullptr) {
        btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
        return;
    }
    // One stack per thread, grown once; queries may run on several threads.
    thread_local std::vector<RayEntry> stack;
    stack.clear();
    const btScalar length = rayCallback.m_lambda_max;
    // A little past the hit: a box touching the hit point may still hold an equal or closer one.
    const auto reach = [&] { return length * *closest + btScalar(1e-4); };

    const auto enter = [&](const btDbvtNode* node, btScalar limit, btScalar& at) {
        const btVector3 bounds[2] = {node->volume.Mins() - aabbMax, node->volume.Maxs() - aabbMin};
        at = 1;
        return btRayAabb2(rayFrom, rayCallback.m_rayDirectionInverse, rayCallback.m_signs, bounds, at, 0, limit);
    };
    // Nearer entries go on top, so that they are opened first.
    const auto pushPair = [&](const btDbvtNode* a, const btDbvtNode* b) {
        const btScalar limit = reach();
        btScalar atA = 0;
        btScalar atB = 0;
        const bool hitA = a != nullptr && enter(a, limit, atA);
        const bool hitB = b != nullptr && enter(b, limit, atB);
        if (hitA && hitB) {
            if (atA < atB) {
                stack.push_back({b, atB});
                stack.push_back({a, atA});
            } else {
                stack.push_back({a, atA});
                stack.push_back({b, atB});
            }
        } else if (hitA) {
            stack.push_back({a, atA});
        } else if (hitB) {
            stack.push_back({b, atB});
        }
    };

    pushPair(m_sets[0].m_root, m_sets[1].m_root);
    while (!stack.empty()) {
        const RayEntry entry = stack.back();
        stack.pop_back();
        if (*closest <= 0) {
            break;
        }
        if (entry.enter > reach()) {
            continue;  // a closer hit came in since the box was queued
        }
        if (entry.node->isleaf()) {
            rayCallback.process(static_cast<btBroadphaseProxy*>(entry.node->data));
        } else {
            pushPair(entry.node->childs[0], entry.node->childs[1]);
        }
    }
}

}  // namespace engine
