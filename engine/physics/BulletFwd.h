#pragma once

// Bullet types named by public physics headers, so that game code does not include Bullet.
class btCollisionShape;
class btCollisionObject;
class btCompoundShape;
class btRigidBody;
class btTypedConstraint;
class btTriangleIndexVertexArray;

#ifdef BT_USE_DOUBLE_PRECISION
using btScalar = double;
#else
using btScalar = float;
#endif

namespace engine {
struct PhysicsProxy;
}
