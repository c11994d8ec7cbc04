#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/IMeshShapeSource.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/BulletFwd.h"
#include "engine/physics/PhysicMaterial.h"

namespace engine {

class ICollisionHandler;
class ITriggerHandler;
class PhysicsWorld;
class Rigidbody;

/// A component that hears of a collider's contacts, with the handler interfaces it has (physics world internal).
/// The component is held by handle: a callback may destroy it at once, and the interfaces are used only while
/// the handle still finds it.
struct ColliderHandlerRef {
    ICollisionHandler* collision = nullptr;
    ITriggerHandler* trigger = nullptr;
    Handle<Component> component;
};

/// Kind of collider, for code that must tell them apart (mesh colliders answer ClosestPoint by
/// their bounds).
enum class ColliderType { Box, Sphere, Capsule, Mesh };

/// A collision shape on a scene object. It belongs to the nearest Rigidbody on its object or
/// above it (compound bodies) and is static geometry when there is none. Triggers report
/// overlaps and never push.
class Collider : public Component {
public:
    ENGINE_TYPE(Collider, Component)
    Collider();
    ~Collider() override;
    /// Copies centre, trigger flag and material (for Instantiate).
    Collider(const Collider& other);
    Collider& operator=(const Collider&) = delete;

    /// The kind of shape.
    virtual ColliderType Type() const = 0;

    /// True when the collider reports overlaps instead of colliding.
    bool IsTrigger() const { return isTrigger_; }
    /// Turns the collider into a trigger or back; takes effect for the next query and step.
    void SetIsTrigger(bool trigger);

    /// Centre of the shape in the object's local space.
    const Vector3& Center() const { return center_; }
    /// Moves the shape's centre; takes effect for the next query and step.
    void SetCenter(const Vector3& center);

    /// The body this collider moves with, or null for static geometry.
    Rigidbody* AttachedRigidbody() const;

    /// The shared material, or null when the collider uses PhysicMaterial::Default().
    const std::shared_ptr<PhysicMaterial>& Material() const { return material_; }
    /// Swaps the material; contacts made after the call use it.
    void SetMaterial(std::shared_ptr<PhysicMaterial> material);
    /// The material in effect (the default when none is set).
    const PhysicMaterial& EffectiveMaterial() const;

    /// World-space axis-aligned box around the shape; an empty box at the object when inactive.
    Bounds GetBounds() const;
    /// Closest point of the shape to p (p itself when inside); mesh colliders answer with the
    /// closest point of their bounds.
    virtual Vector3 ClosestPoint(const Vector3& p) const;

    /// World pose of the shape's centre (position includes the scaled centre offset).
    void ShapePose(Vector3& position, Quaternion& rotation) const;

    /// Identifier unique within the physics world, 0 while not registered.
    uint32_t PhysicsId() const { return id_; }

    /// Joins the world (an object activated inside a trigger then gets an enter).
    void OnEnable() override;
    /// Leaves the world; its touching pairs end without exit callbacks.
    void OnDisable() override;
    /// Leaves the world.
    void OnDestroy() override;

protected:
    /// Builds the Bullet shape for the given lossy scale (absolute values).
    virtual std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) = 0;
    /// Volume of the scaled shape, for mass distribution in compound bodies.
    virtual float Volume(const Vector3& scale) const = 0;
    /// Principal moments of inertia per unit mass about the shape centre, in its local axes.
    virtual Vector3 UnitInertia(const Vector3& scale) const = 0;
    /// Tells the world the shape must be rebuilt before the next query or step.
    void MarkShapeDirty();
    /// Makes the shape current with the size and the object's scale (through the world when
    /// Bullet is using it).
    void EnsureShape() const;

    Vector3 center_;
    bool isTrigger_ = false;
    std::shared_ptr<PhysicMaterial> material_;

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend struct PhysicsQueryAccess;

    /// Rebuilds the shape when dirty or out of date with the scale; returns the replaced shape so
    /// the caller can free it once Bullet no longer refers to it.
    std::unique_ptr<btCollisionShape> UpdateShape(bool& changed) const;
    /// True when the shape was built for another scale than the object's.
    bool ScaleChanged() const;

    PhysicsWorld* world_ = nullptr;
    int registryIndex_ = -1;
    uint32_t id_ = 0;
    mutable std::unique_ptr<btCollisionShape> shape_;
    mutable Vector3 shapeScale_;
    mutable bool shapeDirty_ = true;
    bool attachDirty_ = true;
    bool inDirtyList_ = false;
    // Standalone Bullet object (static geometry or trigger), null while inside a body compound.
    std::unique_ptr<btCollisionObject> object_;
    std::unique_ptr<PhysicsProxy> proxy_;
    Rigidbody* attached_ = nullptr;
    int childIndex_ = -1;
    // Pose relative to the body's centre-of-mass frame when it was last gathered.
    Vector3 childPosition_;
    Quaternion childRotation_;
    // The handlers on its object and on its body's object, in delivery order (the first few kept in place, so
    // that a collider's first contact allocates nothing), and a print of what they were read off: each object's
    // instance id, component count and components' instance ids (never reused). Kept across steps while the
    // print stays the same, checked in the world's delivery pass heardPass_ (0: never looked at), and only when
    // components came or went anywhere since handlersChanges_ (the engine's count of such changes; 0: not since
    // it was placed on a body).
    static constexpr uint32_t kHandlersInPlace = 4;
    mutable std::array<ColliderHandlerRef, kHandlersInPlace> handlersInPlace_{};
    mutable std::vector<ColliderHandlerRef> moreHandlers_;  // all of them, when there are more
    mutable uint32_t handlerCount_ = 0;
    mutable uint64_t handlersPrint_ = 0;
    mutable uint64_t handlersChanges_ = 0;
    std::span<const ColliderHandlerRef> Handlers() const {
        return handlerCount_ <= kHandlersInPlace
                   ? std::span<const ColliderHandlerRef>(handlersInPlace_.data(), handlerCount_)
                   : std::span<const ColliderHandlerRef>(moreHandlers_);
    }
    mutable uint32_t heardPass_ = 0;
    mutable bool heardCollision_ = false;
    mutable bool heardTrigger_ = false;
    // The rigidbodies on its object and above it, nearest first, read again only once a component came or went
    // or a transform changed parent anywhere: finding its body as it moves walked up the ancestors casting each
    // component every step. More than kBodiesInPlace: the walk is made each time.
    static constexpr uint32_t kBodiesInPlace = 3;
    mutable std::array<Rigidbody*, kBodiesInPlace> bodiesAbove_{};
    mutable uint32_t bodiesAboveCount_ = 0;
    mutable uint64_t bodiesComponentChanges_ = ~uint64_t{0};
    mutable uint64_t bodiesParentChanges_ = ~uint64_t{0};
};

/// An oriented box: Center and Size in local space, scaled by the object's scale.
class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    /// A box of the given full size around center.
    explicit BoxCollider(const Vector3& size, const Vector3& center = Vector3::Zero());
    ENGINE_TYPE(BoxCollider, Collider)
    ENGINE_CLONEABLE(BoxCollider)
    ColliderType Type() const override { return ColliderType::Box; }
    /// Full size in local space.
    const Vector3& Size() const { return size_; }
    /// Sets the full size (not half extents); takes effect for the next query and step.
    void SetSize(const Vector3& size);
    Vector3 ClosestPoint(const Vector3& p) const override;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) override;
    float Volume(const Vector3& scale) const override;
    Vector3 UnitInertia(const Vector3& scale) const override;

private:
    Vector3 size_ = Vector3::One();
};

/// A sphere: radius scaled by the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    SphereCollider() = default;
    /// A sphere of the given radius around center.
    explicit SphereCollider(float radius, const Vector3& center = Vector3::Zero());
    ENGINE_TYPE(SphereCollider, Collider)
    ENGINE_CLONEABLE(SphereCollider)
    ColliderType Type() const override { return ColliderType::Sphere; }
    /// Radius before scaling.
    float Radius() const { return radius_; }
    /// Sets the radius; takes effect for the next query and step.
    void SetRadius(float radius);
    Vector3 ClosestPoint(const Vector3& p) const override;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) override;
    float Volume(const Vector3& scale) const override;
    Vector3 UnitInertia(const Vector3& scale) const override;

private:
    float radius_ = 0.5f;
};

/// A capsule along one local axis (direction 0 = x, 1 = y, 2 = z); Height is the total length
/// including both caps and is never less than twice the radius.
class CapsuleCollider : public Collider {
public:
    CapsuleCollider() = default;
    /// A capsule of the given radius and total height along axis `direction`.
    CapsuleCollider(float radius, float height, int direction = 1, const Vector3& center = Vector3::Zero());
    ENGINE_TYPE(CapsuleCollider, Collider)
    ENGINE_CLONEABLE(CapsuleCollider)
    ColliderType Type() const override { return ColliderType::Capsule; }
    /// Radius, total height and axis before scaling.
    float Radius() const { return radius_; }
    float Height() const { return height_; }
    int Direction() const { return direction_; }
    /// Sets the radius; takes effect for the next query and step.
    void SetRadius(float radius);
    /// Sets the total height; takes effect for the next query and step.
    void SetHeight(float height);
    /// Sets the axis; values outside 0..2 are clamped.
    void SetDirection(int direction);
    Vector3 ClosestPoint(const Vector3& p) const override;
    /// World centres of the two cap spheres and the world radius.
    void WorldSegment(Vector3& a, Vector3& b, float& radius) const;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) override;
    float Volume(const Vector3& scale) const override;
    Vector3 UnitInertia(const Vector3& scale) const override;

private:
    void ScaledDims(const Vector3& scale, float& radius, float& halfSegment) const;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

/// Triangles for a mesh collider, in the object's local space.
struct PhysicsMesh {
    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;  ///< three per triangle
};

/// A triangle mesh, or its convex hull when Convex() is set. Only convex meshes give a body
/// mass; a concave mesh on a dynamic body is treated as static geometry of that body.
class MeshCollider : public Collider {
public:
    MeshCollider();
    /// A collider over shared triangles (their convex hull when convex).
    explicit MeshCollider(std::shared_ptr<const PhysicsMesh> mesh, bool convex = false);
    MeshCollider(const MeshCollider& other);
    ~MeshCollider() override;
    ENGINE_TYPE(MeshCollider, Collider)
    ENGINE_CLONEABLE(MeshCollider)
    ColliderType Type() const override { return ColliderType::Mesh; }
    /// The triangles; null when none were given.
    const std::shared_ptr<const PhysicsMesh>& Mesh() const { return mesh_; }
    /// Replaces the triangles; a null or empty mesh leaves the collider without a shape. Drops the model.
    void SetMesh(std::shared_ptr<const PhysicsMesh> mesh);
    /// The model whose mesh gives the triangles (content names it by path), or empty.
    const AssetRef<IMeshShapeSource>& Model() const { return model_; }
    /// Takes the triangles of the model's mesh named MeshName() (colliders naming the same mesh of
    /// the same model share them); a model without that mesh leaves the collider without a shape.
    void SetModel(const AssetRef<IMeshShapeSource>& model);
    /// The model's mesh to use; empty takes the first.
    const std::string& MeshName() const { return meshName_; }
    void SetMeshName(const std::string& name);
    /// Whether the hull of the vertices is used instead of the triangles.
    bool Convex() const { return convex_; }
    /// Switches between hull and triangles; takes effect for the next query and step.
    void SetConvex(bool convex);
    /// Closest point of the bounds (the mesh itself is not searched).
    Vector3 ClosestPoint(const Vector3& p) const override;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) override;
    float Volume(const Vector3& scale) const override;
    Vector3 UnitInertia(const Vector3& scale) const override;

private:
    void TakeModelMesh();

    std::shared_ptr<const PhysicsMesh> mesh_;
    AssetRef<IMeshShapeSource> model_;
    std::string meshName_;
    bool convex_ = false;
    // Scaled copies Bullet's triangle mesh points into.
    std::vector<btScalar> scaledVertices_;
    std::vector<int> triangleIndices_;
    std::unique_ptr<btTriangleIndexVertexArray> triangleArray_;
};

}  // namespace engine
