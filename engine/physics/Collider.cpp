/*
 * Turns box, sphere, capsule and mesh settings into Bullet shapes and answers bounds,
 * closest-point, volume and inertia questions about them. Setters store a value and mark the
 * collider dirty; the shape is rebuilt later by UpdateShape, which calls the subclass's BuildShape
 * with the absolute world scale. Scale is baked into the shape, while centre and rotation stay
 * outside it in ShapePose. Once a collider is registered and Bullet holds its shape, rebuilds go
 * through PhysicsWorld; otherwise EnsureShape rebuilds on the spot. Colliders that name the same
 * model mesh share one triangle set through a cache guarded by a mutex.
 */
#include "engine/physics/Collider.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/assets/AssetRef.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectionMath.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletGlue.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
// Floor for half extents and radii, applied after scaling, so that a zero size or a zero scale
// still gives Bullet a shape with some thickness.
constexpr float kMinDimension = 1e-4f;

// Drops the sign of mirrored axes: a scale of (-2, 1, 1) gives (2, 1, 1). The size formulas below
// count on non-negative factors. Without a transform the scale is one.
Vector3 AbsScale(const Transform* transform) {
    if (transform == nullptr) {
        return Vector3::One();
    }
    const Vector3 s = transform->LossyScale();
    return Vector3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z));
}

// The tolerance is absolute, so rounding noise in a small scale causes no rebuild. From 16 upwards
// neighbouring floats lie further apart than 1e-6, and the test amounts to equality.
bool SameScale(const Vector3& a, const Vector3& b) {
    return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f && std::fabs(a.z - b.z) < 1e-6f;
}

Vector3 ClampToBounds(const Bounds& bounds, const Vector3& p) {
    const Vector3 lo = bounds.Min();
    const Vector3 hi = bounds.Max();
    return Vector3(std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z));
}
}  // namespace

ENGINE_REFLECT(Collider, "engine.Collider") {
    t.Property("isTrigger", &Collider::IsTrigger, &Collider::SetIsTrigger);
    t.Property("center", &Collider::Center, &Collider::SetCenter);
    // A material file by path (shared by every collider naming it), or one written in place.
    t.Property(
        "material",
        [](const Collider& collider) {
            const std::shared_ptr<PhysicMaterial>& material = collider.Material();
            return AssetRef<PhysicMaterial>(material ? material->AssetPath() : std::string(), material);
        },
        [](Collider& collider, const AssetRef<PhysicMaterial>& material) { collider.SetMaterial(material.Shared()); });
}
ENGINE_REFLECT(BoxCollider, "engine.BoxCollider") { t.Property("size", &BoxCollider::Size, &BoxCollider::SetSize); }
ENGINE_REFLECT(SphereCollider, "engine.SphereCollider") {
    t.Property("radius", &SphereCollider::Radius, &SphereCollider::SetRadius);
}
ENGINE_REFLECT(CapsuleCollider, "engine.CapsuleCollider") {
    t.Property("radius", &CapsuleCollider::Radius, &CapsuleCollider::SetRadius);
    t.Property("height", &CapsuleCollider::Height, &CapsuleCollider::SetHeight);
    t.Property("direction", &CapsuleCollider::Direction, &CapsuleCollider::SetDirection);
}
ENGINE_REFLECT(MeshCollider, "engine.MeshCollider") {
    t.Property("convex", &MeshCollider::Convex, &MeshCollider::SetConvex);
    // SetMeshName only stores the name while no model is set, so name first and model second looks
    // the mesh up once. In the other order the first lookup would use the previous name.
    t.Property("meshName", &MeshCollider::MeshName, &MeshCollider::SetMeshName);
    t.Property("model", &MeshCollider::Model, &MeshCollider::SetModel);
}

// --- Collider

Collider::Collider() = default;

// World link, id, shape and attachment keep their defaults, so the copy starts unregistered with a
// dirty shape and joins a world through its own OnEnable.
Collider::Collider(const Collider& other)
    : Component(other), center_(other.center_), isTrigger_(other.isTrigger_), material_(other.material_) {}

// The subclass part is already gone here, so unregistering from this point must not reach
// BuildShape, Volume or UnitInertia, which are pure in Collider.
Collider::~Collider() {
    if (world_ != nullptr) {
        world_->UnregisterCollider(*this);
    }
}

// An engine without a physics world leaves world_ null; the collider then still answers shape
// questions by itself.
void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::For(GetEngine())) {
        world->RegisterCollider(*this);
    }
}

void Collider::OnDisable() {
    if (world_ != nullptr) {
        world_->UnregisterCollider(*this);
    }
}

void Collider::OnDestroy() { OnDisable(); }

// Unlike the other setters this passes true to MarkColliderDirty: a solid on a body is a child of
// the body's compound while a trigger has a Bullet object of its own, so more than the shape or
// pose changes.
void Collider::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) {
        return;
    }
    isTrigger_ = trigger;
    if (world_ != nullptr) {
        world_->MarkColliderDirty(*this, true);
    }
}

// The shape is built around its own origin and the centre enters only through ShapePose, so
// shapeDirty_ stays as it is and no rebuild is forced.
void Collider::SetCenter(const Vector3& center) {
    center_ = center;
    if (world_ != nullptr) {
        world_->MarkColliderDirty(*this, false);
    }
}

// attached_ is a cached answer, so pending changes are worked in first. This const call can
// therefore update the world.
Rigidbody* Collider::AttachedRigidbody() const {
    if (world_ != nullptr) {
        world_->Refresh();
    }
    return attached_;
}

void Collider::SetMaterial(std::shared_ptr<PhysicMaterial> material) {
    material_ = std::move(material);
    if (world_ != nullptr) {
        world_->OnMaterialChanged(*this);
    }
}

// The reference is into the material this collider shares; do not keep it across SetMaterial,
// which may release the last owner.
const PhysicMaterial& Collider::EffectiveMaterial() const {
    return material_ ? *material_ : PhysicMaterial::Default();
}

// Without a world the flag alone is enough, since UpdateShape tests it the next time the shape is
// wanted.
void Collider::MarkShapeDirty() {
    shapeDirty_ = true;
    if (world_ != nullptr) {
        world_->MarkColliderDirty(*this, false);
    }
}

bool Collider::ScaleChanged() const { return !SameScale(AbsScale(GetTransform()), shapeScale_); }

// A null result means either that nothing was rebuilt or that there was no earlier shape, so
// callers must read `changed` to tell. A collider whose BuildShape gives null, such as a mesh
// without triangles, tries again on each call.
std::unique_ptr<btCollisionShape> Collider::UpdateShape(bool& changed) const {
    const Vector3 scale = AbsScale(GetTransform());
    changed = false;
    if (!shapeDirty_ && shape_ && SameScale(scale, shapeScale_)) {
        return nullptr;
    }
    // The old shape is kept alive and handed back because Bullet may still point to it; the caller
    // frees it after swapping in the new one.
    std::unique_ptr<btCollisionShape> old = std::move(shape_);
    shape_ = const_cast<Collider*>(this)->BuildShape(scale);
    if (shape_) {
        // ColliderOfWrapper reads this pointer to get from a Bullet shape back to its collider, so
        // each new shape needs it.
        shape_->setUserPointer(const_cast<Collider*>(this));
    }
    shapeScale_ = scale;
    shapeDirty_ = false;
    changed = true;
    return old;
}

void Collider::EnsureShape() const {
    if (world_ != nullptr && shape_ && (object_ || attached_ != nullptr)) {
        // Bullet refers to the shape: only the world may swap it.
        if (shapeDirty_ || ScaleChanged()) {
            world_->MarkColliderDirty(*const_cast<Collider*>(this), false);
            world_->Refresh();
        }
        return;
    }
    bool changed = false;
    // Bullet does not hold the shape on this path, so the replaced one can be destroyed at once by
    // dropping the result.
    UpdateShape(changed);
}

void Collider::ShapePose(Vector3& position, Quaternion& rotation) const {
    const Transform* transform = GetTransform();
    if (transform == nullptr) {
        position = center_;
        rotation = Quaternion::Identity();
        return;
    }
    // TransformPoint applies the object's scale to the centre offset; the returned rotation
    // carries none, because the shape itself is already scaled.
    position = transform->TransformPoint(center_);
    rotation = transform->Rotation();
}

// With no shape the result is a zero-size box at the shape's centre. Bounds takes a centre and a
// full size: corners at -1 and 3 on an axis become centre 1 and size 4.
Bounds Collider::GetBounds() const {
    Vector3 position;
    Quaternion rotation;
    ShapePose(position, rotation);
    EnsureShape();
    if (!shape_) {
        return Bounds(position, Vector3::Zero());
    }
    btVector3 lo;
    btVector3 hi;
    shape_->getAabb(ToBt(position, rotation), lo, hi);
    return Bounds(FromBt((lo + hi) * 0.5f), FromBt(hi - lo));
}

// General answer for convex shapes; the four colliders below replace it with their own.
Vector3 Collider::ClosestPoint(const Vector3& p) const {
    // Convex shapes in general: distance from a point (a zero-radius sphere) by GJK.
    EnsureShape();
    if (!shape_ || !shape_->isConvex()) {
        return ClampToBounds(GetBounds(), p);
    }
    Vector3 position;
    Quaternion rotation;
    ShapePose(position, rotation);
    btSphereShape point(0.0f);
    btVoronoiSimplexSolver simplex;
    const auto* convex = static_cast<const btConvexShape*>(shape_.get());
    // The collider must be the second shape, because the point reported by the detector lies on
    // the second one. No penetration solver is passed, so a point inside yields no usable distance
    // and is returned unchanged below.
    btGjkPairDetector gjk(&point, convex, &simplex, nullptr);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = btTransform(btQuaternion::getIdentity(), ToBt(p));
    input.m_transformB = ToBt(position, rotation);
    btPointCollector output;
    gjk.getClosestPoints(input, output, nullptr);
    if (!output.m_hasResult || output.m_distance <= 0.0f) {
        return p;
    }
    return FromBt(output.m_pointInWorld);
}

// --- BoxCollider

BoxCollider::BoxCollider(const Vector3& size, const Vector3& center) : size_(size) { center_ = center; }

void BoxCollider::SetSize(const Vector3& size) {
    size_ = size;
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& scale) {
    // Bullet takes half extents, hence the 0.5. The floor keeps a flat box, say with size y = 0,
    // from losing all thickness.
    const btVector3 half(std::max(std::fabs(size_.x) * scale.x * 0.5f, kMinDimension),
                         std::max(std::fabs(size_.y) * scale.y * 0.5f, kMinDimension),
                         std::max(std::fabs(size_.z) * scale.z * 0.5f, kMinDimension));
    auto box = std::make_unique<btBoxShape>(half);
    // Keep the collision margin inside small boxes.
    box->setMargin(std::min(0.04f, half[half.minAxis()] * 0.2f));
    return box;
}

// Uses the plain size without the kMinDimension floor, so a box with one zero side has volume 0
// although its shape keeps a little thickness.
float BoxCollider::Volume(const Vector3& scale) const {
    return std::fabs(size_.x * scale.x * size_.y * scale.y * size_.z * scale.z);
}

// Solid box formula; squaring removes any negative sign. A 2 x 1 x 1 box gives (1 + 1) / 12 =
// 0.167 about x and (4 + 1) / 12 = 0.417 about y and z.
Vector3 BoxCollider::UnitInertia(const Vector3& scale) const {
    const float x = size_.x * scale.x;
    const float y = size_.y * scale.y;
    const float z = size_.z * scale.z;
    return Vector3(y * y + z * z, x * x + z * z, x * x + y * y) / 12.0f;
}

// Works from the settings and the transform, so no Bullet shape is needed. The local frame is only
// rotated and shifted, not scaled, which is why the half extents carry the scale: with half
// extents of 1, local (3, 0.5, 0) clamps to (1, 0.5, 0).
Vector3 BoxCollider::ClosestPoint(const Vector3& p) const {
    const Transform* transform = GetTransform();
    if (transform == nullptr) {
        return p;
    }
    const Vector3 scale = AbsScale(transform);
    Vector3 position;
    Quaternion rotation;
    ShapePose(position, rotation);
    const Vector3 half = Vector3::Scale(Vector3(std::fabs(size_.x), std::fabs(size_.y), std::fabs(size_.z)), scale) * 0.5f;
    Vector3 local = Quaternion::Inverse(rotation) * (p - position);
    local = Vector3(std::clamp(local.x, -half.x, half.x), std::clamp(local.y, -half.y, half.y),
                    std::clamp(local.z, -half.z, half.z));
    return position + rotation * local;
}

// --- SphereCollider

SphereCollider::SphereCollider(float radius, const Vector3& center) : radius_(radius) { center_ = center; }

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    MarkShapeDirty();
}

// A Bullet sphere cannot be stretched, so the largest axis decides: radius 0.5 under scale (1, 3,
// 2) becomes 1.5. Volume, UnitInertia and ClosestPoint use the same rule and must change with it.
std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& scale) {
    const float s = std::max({scale.x, scale.y, scale.z});
    return std::make_unique<btSphereShape>(std::max(std::fabs(radius_) * s, kMinDimension));
}

float SphereCollider::Volume(const Vector3& scale) const {
    const float r = std::fabs(radius_) * std::max({scale.x, scale.y, scale.z});
    return 4.0f / 3.0f * Mathf::kPI * r * r * r;
}

Vector3 SphereCollider::UnitInertia(const Vector3& scale) const {
    const float r = std::fabs(radius_) * std::max({scale.x, scale.y, scale.z});
    const float i = 0.4f * r * r;
    return Vector3(i, i, i);
}

Vector3 SphereCollider::ClosestPoint(const Vector3& p) const {
    Vector3 position;
    Quaternion rotation;
    ShapePose(position, rotation);
    const float r = std::fabs(radius_) * std::max({AbsScale(GetTransform()).x, AbsScale(GetTransform()).y,
                                                   AbsScale(GetTransform()).z});
    const Vector3 d = p - position;
    const float length = d.Magnitude();
    // The division is reached only when length exceeds r, which is at least 0, so a point at the
    // centre never divides by zero.
    return length <= r ? p : position + d * (r / length);
}

// --- CapsuleCollider

CapsuleCollider::CapsuleCollider(float radius, float height, int direction, const Vector3& center)
    : radius_(radius), height_(height), direction_(std::clamp(direction, 0, 2)) {
    center_ = center;
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    MarkShapeDirty();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    MarkShapeDirty();
}

void CapsuleCollider::SetDirection(int direction) {
    direction_ = std::clamp(direction, 0, 2);
    MarkShapeDirty();
}

// Shared by all capsule calculations so that they agree. Height follows the scale of the capsule's
// axis, radius the larger of the other two. Radius 0.5 and height 2 along y under scale (1, 2, 1)
// give radius 0.5 and half segment 2 - 0.5 = 1.5. A height below twice the radius gives half
// segment 0, a sphere.
void CapsuleCollider::ScaledDims(const Vector3& scale, float& radius, float& halfSegment) const {
    const float axisScale = scale[direction_];
    const float radialScale = std::max(scale[(direction_ + 1) % 3], scale[(direction_ + 2) % 3]);
    radius = std::max(std::fabs(radius_) * radialScale, kMinDimension);
    halfSegment = std::max(0.0f, std::fabs(height_) * axisScale * 0.5f - radius);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vector3& scale) {
    float radius = 0.0f;
    float halfSegment = 0.0f;
    ScaledDims(scale, radius, halfSegment);
    // Bullet's capsules take the distance between the cap centres, not the total height, and the
    // plain btCapsuleShape stands along y.
    switch (direction_) {
        case 0: return std::make_unique<btCapsuleShapeX>(radius, halfSegment * 2.0f);
        case 2: return std::make_unique<btCapsuleShapeZ>(radius, halfSegment * 2.0f);
        default: return std::make_unique<btCapsuleShape>(radius, halfSegment * 2.0f);
    }
}

float CapsuleCollider::Volume(const Vector3& scale) const {
    float r = 0.0f;
    float half = 0.0f;
    ScaledDims(scale, r, half);
    return Mathf::kPI * r * r * (2.0f * half) + 4.0f / 3.0f * Mathf::kPI * r * r * r;
}

// Splits unit mass between cylinder and caps by volume, then adds their moments. The caps' radial
// term moves each hemisphere out to its end of the cylinder. With h = 0 both results reduce to a
// sphere's 0.4 r². The radius floor in ScaledDims keeps the divisor above zero.
Vector3 CapsuleCollider::UnitInertia(const Vector3& scale) const {
    float r = 0.0f;
    float half = 0.0f;
    ScaledDims(scale, r, half);
    const float h = 2.0f * half;
    const float cylinder = Mathf::kPI * r * r * h;
    const float spheres = 4.0f / 3.0f * Mathf::kPI * r * r * r;
    const float mc = cylinder / (cylinder + spheres);
    const float ms = spheres / (cylinder + spheres);
    const float axial = mc * r * r * 0.5f + ms * 0.4f * r * r;
    const float radial = mc * (h * h / 12.0f + r * r / 4.0f) + ms * (0.4f * r * r + h * h / 4.0f + 3.0f * h * r / 8.0f);
    Vector3 inertia(radial, radial, radial);
    inertia[direction_] = axial;
    return inertia;
}

void CapsuleCollider::WorldSegment(Vector3& a, Vector3& b, float& radius) const {
    float half = 0.0f;
    ScaledDims(AbsScale(GetTransform()), radius, half);
    Vector3 position;
    Quaternion rotation;
    ShapePose(position, rotation);
    Vector3 axis;
    // Only one component is set, so this needs a default-constructed Vector3 to be zero.
    axis[direction_] = 1.0f;
    axis = rotation * axis;
    a = position - axis * half;
    b = position + axis * half;
}

// Finds the nearest point q on the segment, then steps out by the radius. For a segment from (0,
// -1, 0) to (0, 1, 0), radius 0.5 and p = (3, 0.5, 0): t = 3 / 4, q = (0, 0.5, 0), result (0.5,
// 0.5, 0). A zero-length segment uses t = 0.
Vector3 CapsuleCollider::ClosestPoint(const Vector3& p) const {
    Vector3 a;
    Vector3 b;
    float r = 0.0f;
    WorldSegment(a, b, r);
    const Vector3 ab = b - a;
    const float lengthSq = ab.SqrMagnitude();
    const float t = lengthSq > 0.0f ? std::clamp(Vector3::Dot(p - a, ab) / lengthSq, 0.0f, 1.0f) : 0.0f;
    const Vector3 q = a + ab * t;
    const Vector3 d = p - q;
    const float length = d.Magnitude();
    return length <= r ? p : q + d * (r / length);
}

// --- MeshCollider

MeshCollider::MeshCollider() = default;

MeshCollider::MeshCollider(std::shared_ptr<const PhysicsMesh> mesh, bool convex)
    : mesh_(std::move(mesh)), convex_(convex) {}

// The triangles are shared with the source, but the scaled arrays are not copied; the copy fills
// its own when its shape is first built.
MeshCollider::MeshCollider(const MeshCollider& other)
    : Collider(other), mesh_(other.mesh_), model_(other.model_), meshName_(other.meshName_), convex_(other.convex_) {}

// Defined here because the header only forward-declares btTriangleIndexVertexArray, and destroying
// the unique_ptr needs the full type.
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetMesh(std::shared_ptr<const PhysicsMesh> mesh) {
    mesh_ = std::move(mesh);
    // Dropping the model keeps a later SetMeshName from replacing these triangles with the
    // model's.
    model_.Reset();
    MarkShapeDirty();
}

void MeshCollider::SetModel(const AssetRef<IMeshShapeSource>& model) {
    model_ = model;
    TakeModelMesh();
}

void MeshCollider::SetMeshName(const std::string& name) {
    meshName_ = name;
    if (model_) {
        TakeModelMesh();
    }
}

// Looks up the triangles for the current model and name, reading them from the model only when no
// living collider already holds them.
void MeshCollider::TakeModelMesh() {
    // Props and vehicles of one model share its triangles.
    struct Cached {
        // Weak references keep the cache from holding models or triangles alive; entries that lost
        // either are erased on the next lookup.
        std::weak_ptr<IMeshShapeSource> source;
        std::string meshName;
        std::weak_ptr<const PhysicsMesh> mesh;
    };
    static std::mutex mutex;
    static std::vector<Cached> cache;
    // Cleared and marked dirty before any return, so an empty model or a missing mesh leaves no
    // shape rather than the previous one.
    mesh_.reset();
    MarkShapeDirty();
    if (!model_) {
        return;
    }
    // Held while the model delivers its triangles, so two threads cannot build the same entry
    // twice. MeshTriangles must not come back into this method, as the mutex is not recursive.
    const std::lock_guard<std::mutex> lock(mutex);
    std::erase_if(cache, [](const Cached& c) { return c.source.expired() || c.mesh.expired(); });
    for (const Cached& c : cache) {
        if (c.source.lock() == model_.Shared() && c.meshName == meshName_) {
            mesh_ = c.mesh.lock();
            return;
        }
    }
    auto mesh = std::make_shared<PhysicsMesh>();
    if (!model_->MeshTriangles(meshName_, mesh->vertices, mesh->indices) || mesh->indices.empty()) {
        Log::Warning("MeshCollider: " + model_.Path() + " has no mesh '" + meshName_ + "'");
        // A failure is not cached, so the next SetModel or SetMeshName asks the model again.
        return;
    }
    mesh_ = mesh;
    cache.push_back({model_.Shared(), meshName_, mesh_});
}

void MeshCollider::SetConvex(bool convex) {
    convex_ = convex;
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vector3& scale) {
    if (!mesh_ || mesh_->vertices.empty()) {
        return nullptr;
    }
    if (convex_) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const Vector3& v : mesh_->vertices) {
            // Passing false puts off the bounds update for each point; the single recalcLocalAabb
            // after the loop is then required, or the hull would keep outdated bounds.
            hull->addPoint(btVector3(v.x * scale.x, v.y * scale.y, v.z * scale.z), false);
        }
        hull->recalcLocalAabb();
        return hull;
    }
    // Whole triangles only: 7 indices make 2 triangles and the last index is ignored.
    const size_t triangleCount = mesh_->indices.size() / 3;
    if (triangleCount == 0) {
        return nullptr;
    }
    scaledVertices_.clear();
    scaledVertices_.reserve(mesh_->vertices.size() * 3);
    for (const Vector3& v : mesh_->vertices) {
        scaledVertices_.push_back(v.x * scale.x);
        scaledVertices_.push_back(v.y * scale.y);
        scaledVertices_.push_back(v.z * scale.z);
    }
    triangleIndices_.clear();
    triangleIndices_.reserve(triangleCount * 3);
    const uint32_t vertexCount = static_cast<uint32_t>(mesh_->vertices.size());
    for (size_t i = 0; i < triangleCount * 3; ++i) {
        const uint32_t index = mesh_->indices[i];
        // An index past the vertices is replaced by 0, so Bullet does not read beyond the vertex
        // array; the triangle may come out misshapen.
        triangleIndices_.push_back(static_cast<int>(index < vertexCount ? index : 0));
    }
    // Bullet keeps raw pointers to both vectors, so they are members and are passed only once
    // filled, since growth could move their storage. Strides are in bytes, and the vertices are
    // btScalar to match Bullet's precision.
    triangleArray_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(triangleCount), triangleIndices_.data(), 3 * static_cast<int>(sizeof(int)),
        static_cast<int>(mesh_->vertices.size()), scaledVertices_.data(), 3 * static_cast<int>(sizeof(btScalar)));
    // The shape in turn keeps a raw pointer to triangleArray_, which this collider owns. The flag
    // asks for a quantized, more compact tree.
    return std::make_unique<btBvhTriangleMeshShape>(triangleArray_.get(), true);
}

// Concave meshes count as 0. A convex one is measured by its bounding box, not its hull: a corner
// tetrahedron with unit edges along the axes counts as 1 rather than 1/6.
float MeshCollider::Volume(const Vector3& scale) const {
    if (!convex_ || !mesh_ || mesh_->vertices.empty()) {
        return 0.0f;
    }
    Vector3 lo = mesh_->vertices.front();
    Vector3 hi = lo;
    for (const Vector3& v : mesh_->vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    const Vector3 size = Vector3::Scale(hi - lo, scale);
    return size.x * size.y * size.z;
}

// Same box formula as BoxCollider, applied to the scaled extents of the vertices.
Vector3 MeshCollider::UnitInertia(const Vector3& scale) const {
    if (!mesh_ || mesh_->vertices.empty()) {
        return Vector3::Zero();
    }
    Vector3 lo = mesh_->vertices.front();
    Vector3 hi = lo;
    for (const Vector3& v : mesh_->vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    const Vector3 s = Vector3::Scale(hi - lo, scale);
    return Vector3(s.y * s.y + s.z * s.z, s.x * s.x + s.z * s.z, s.x * s.x + s.y * s.y) / 12.0f;
}

Vector3 MeshCollider::ClosestPoint(const Vector3& p) const { return ClampToBounds(GetBounds(), p); }

}  // namespace engine
