#pragma once

// Bullet's bounding-volume broadphase with ray tests that look no further than the closest hit found
// so far. Bullet walks every box along the whole ray even after a wall 2 m away was hit; in a street
// full of standing pedestrians that is most of a ray's cost. Internal to engine/physics.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace engine {

class QueryBroadphase final : public btDbvtBroadphase {
public:
    /// While one lives on a thread, that thread's ray tests read the closest hit so far (a fraction of
    /// the ray, 0 ends the test) from `fraction` and visit the nearest boxes first.
    class ClosestRayScope {
    public:
        explicit ClosestRayScope(const btScalar& fraction);
        ~ClosestRayScope();
        ClosestRayScope(const ClosestRayScope&) = delete;
        ClosestRayScope& operator=(const ClosestRayScope&) = delete;

    private:
        const btScalar* previous_;
    };

    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
};

}  // namespace engine
