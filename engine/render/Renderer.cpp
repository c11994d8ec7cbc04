/*
 * Turns meshes, materials and transforms into draw commands for one camera. The renderers enter a
 * registry while enabled; when a camera collects, each derived CollectDraws picks its mesh and
 * materials and passes them through AddMeshDraw or directly to AddDraw, which settles the colour,
 * texture, offsets and sorting values. Static batches and skinned meshes hold vertices already in
 * world space and are therefore drawn with an identity matrix, while other meshes use their
 * transform. WorldBounds makes the same distinction and must match what is drawn, or culling would
 * go wrong.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/RenderRegistry.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Copies the elements in their stored order, without transposing.
GpuMatrix ToGpu(const Matrix4x4& m)
{
    GpuMatrix g;
    std::copy(std::begin(m.m), std::end(m.m), std::begin(g.m));
    return g;
}

// The result encloses the turned box and may be larger than the mesh itself: extents of 1 turned
// 45 degrees about the y axis give about 0.707 + 0.707 = 1.414 along x and z.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& matrix)
{
    // Centre through the matrix; extents through the absolute values of its 3x3 part.
    const Vector3 c = matrix.MultiplyPoint3x4(local.center);
    const Vector3& e = local.extents;
    Vector3 ext;
    // The matrix is stored by columns, so element row of column c is at c * 4 + row.
    for (int row = 0; row < 3; ++row)
        ext[row] = std::fabs(matrix.m[0 * 4 + row]) * e.x + std::fabs(matrix.m[1 * 4 + row]) * e.y +
                   std::fabs(matrix.m[2 * 4 + row]) * e.z;
    Bounds b;
    b.center = c;
    b.extents = ext;
    return b;
}

void SetLayerRecursively(SceneObject& object, int layer)
{
    object.SetLayerRecursively(layer);
}

Renderer::~Renderer()
{
    // Covers a renderer destroyed while still enabled. After OnDisable this is a second removal of
    // the same renderer.
    RenderRegistry::Remove(this);
}

std::int64_t Renderer::CurrentRenderFrame()
{
    return RenderRegistry::RenderFrame();
}

void Renderer::OnEnable()
{
    RenderRegistry::Add(this);
}

void Renderer::OnDisable()
{
    RenderRegistry::Remove(this);
}

std::shared_ptr<Material> Renderer::SharedMaterial() const
{
    return materials_.empty() ? nullptr : materials_.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material)
{
    // Replaces the first slot alone; materials in further slots stay.
    if (materials_.empty())
        materials_.push_back(std::move(material));
    else
        materials_.front() = std::move(material);
    // The new material may be used by others, so the next GetMaterial has to copy it again.
    ownsMaterial_ = false;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials)
{
    materials_ = std::move(materials);
    ownsMaterial_ = false;
}

// Gives this renderer a private copy of its first material on the first call and returns that same
// copy afterwards, so changes to it do not show on other renderers. Reading through SharedMaterial
// makes no copy.
std::shared_ptr<Material> Renderer::GetMaterial()
{
    if (materials_.empty() || !materials_.front())
        return nullptr;
    if (!ownsMaterial_) {
        auto copy = std::make_shared<Material>(*materials_.front());
        copy->SetName(materials_.front()->Name() + " (Instance)");
        materials_.front() = std::move(copy);
        ownsMaterial_ = true;
    }
    return materials_.front();
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const
{
    out = block_;
}

// These values override the material's in AddDraw, without a private material being needed.
void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block)
{
    block_ = block;
}

void Renderer::AddMeshDraw(DrawContext& context, const Mesh& mesh, int subMesh, const Material* material,
                           const Matrix4x4& model, const void* batchKey) const
{
    // A sub-mesh without triangles adds no command. The sub-meshes of one mesh share its centre,
    // and so get the same sorting depth.
    const auto indices = mesh.GetTriangles(subMesh);
    if (indices.empty())
        return;
    const GpuMeshId id = mesh.GpuId(); // uploads first, which also lays out the sub-mesh offsets
    AddDraw(context, id, mesh.GpuFirstIndex(subMesh), static_cast<std::uint32_t>(indices.size()),
            model.MultiplyPoint3x4(mesh.GetBounds().center), material, model, batchKey);
}

// Every value starts from the material and may then be replaced by the property block. A property
// missing from the block must leave the material's value standing.
void Renderer::AddDraw(DrawContext& context, GpuMeshId mesh, std::uint32_t firstIndex, std::uint32_t indexCount,
                       const Vector3& worldCentre, const Material* material, const Matrix4x4& model,
                       const void* batchKey) const
{
    // Stands in for a null material and is built once for all renderers.
    static const Material fallback;
    const Material& m = material ? *material : fallback;
    const PropertySheet& block = block_.Sheet();
    static const int uvOffsetX = Shader::PropertyToId("_UVOffsetX");
    static const int uvOffsetY = Shader::PropertyToId("_UVOffsetY");

    DrawCommand cmd;
    GpuDrawItem& item = cmd.item;
    item.mesh = mesh;
    item.firstIndex = firstIndex;
    item.indexCount = indexCount;
    item.model = ToGpu(model);
    Color color = m.GetColor();
    block.TryGetColor(Material::ColorId(), color);
    item.r = color.r;
    item.g = color.g;
    item.b = color.b;
    item.a = color.a;
    std::shared_ptr<Texture> texture = m.MainTexture();
    block.TryGetTexture(Material::MainTexId(), texture);
    // Texture 0 means that the draw has none.
    item.texture = texture ? texture->GpuId() : 0;
    // The material's offset and its float property add up, but a block value replaces the sum:
    // 0.25 + 0.5 gives 0.75, and a block value of 0.1 makes it 0.1.
    float ox = m.MainTextureOffset().x + m.GetFloat(uvOffsetX);
    float oy = m.MainTextureOffset().y + m.GetFloat(uvOffsetY);
    block.TryGetFloat(uvOffsetX, ox);
    block.TryGetFloat(uvOffsetY, oy);
    item.uvOffsetX = ox;
    item.uvOffsetY = oy;
    item.lit = m.GetShader()->DrawsLit();
    item.blend = m.GetShader()->Settings().blend;
    // The sorting order shifts only blended draws: queue 3000 with order 2 becomes 3002, while an
    // opaque draw stays in its material's queue.
    cmd.queue = m.RenderQueue() + (item.blend == GpuBlend::Opaque ? 0 : sortingOrder_);
    // Distance along the viewing direction, not straight to the camera: a centre 5 ahead and 3 to
    // the side has depth 5. Behind the camera it is negative.
    cmd.depth = Vector3::Dot(worldCentre - context.view.position, context.view.rotation * Vector3::Forward());
    cmd.batchKey = batchKey;
    context.out.push_back(cmd);
}

// ---- MeshFilter ----

void MeshFilter::SetPrimitive(const std::string& name)
{
    // An empty name is ignored and leaves the current mesh in place.
    if (name.empty())
        return;
    primitive_ = name;
    RebuildPrimitive();
}

void MeshFilter::SetPrimitiveSize(const Vector3& size)
{
    primitiveSize_ = size;
    if (!primitive_.empty())
        RebuildPrimitive();
}

void MeshFilter::RebuildPrimitive()
{
    // An unknown name leaves the filter without a mesh, so a renderer using it draws nothing and
    // has bounds of zero size.
    mesh_ = PrimitiveMeshes::Named(primitive_, primitiveSize_);
    if (!mesh_)
        Log::Warning("MeshFilter: no primitive '" + primitive_ + "' of size " + std::to_string(primitiveSize_.x) +
                     " x " + std::to_string(primitiveSize_.y) + " x " + std::to_string(primitiveSize_.z));
}

// ---- MeshRenderer ----

MeshRenderer::MeshRenderer(const MeshRenderer& other) : Renderer(other)
{
    // A copy is a fresh renderer: it draws its own mesh, not the batch of the original.
}

Color MeshRenderer::MaterialColor() const
{
    const std::shared_ptr<Material> material = SharedMaterial();
    return material ? material->GetColor() : Color::White();
}

void MeshRenderer::SetMaterialColor(const Color& color)
{
    SetSharedMaterials({SharedColorMaterial(color)});
}

// The pointer is borrowed from the filter, so it is good only while the filter keeps that mesh.
const Mesh* MeshRenderer::FilterMesh() const
{
    const MeshFilter* filter = GetComponent<MeshFilter>();
    return filter ? filter->SharedMesh().get() : nullptr;
}

Bounds MeshRenderer::WorldBounds() const
{
    // The batch's bounds are already in world space and must not go through the transform again.
    if (!batchParts_.empty())
        return batchBounds_;
    const Mesh* mesh = FilterMesh();
    const Transform* t = GetTransform();
    // Without a mesh the bounds shrink to a point at the object's position, or at the origin when
    // there is no transform.
    if (!mesh || !t)
        return Bounds(t ? t->Position() : Vector3::Zero(), Vector3::Zero());
    return TransformBounds(mesh->GetBounds(), t->LocalToWorldMatrix());
}

// An empty list of parts takes the renderer out of the batch, and it draws its filter's mesh
// again.
void MeshRenderer::SetStaticBatch(std::vector<StaticBatchPart> parts, const Bounds& worldBounds)
{
    batchParts_ = std::move(parts);
    batchBounds_ = worldBounds;
}

void MeshRenderer::CollectDraws(DrawContext& context)
{
    const auto& materials = SharedMaterials();
    if (!batchParts_.empty()) {
        for (const StaticBatchPart& part : batchParts_) {
            // A slot past the end uses the last material: with two materials, slot 3 takes number
            // 1. With none at all the part is still drawn, using AddDraw's fallback.
            const Material* material =
                materials.empty() ? nullptr : materials[std::min(part.materialSlot, materials.size() - 1)].get();
            // The batch pointer serves as the key by which the render system joins neighbouring
            // ranges into one draw.
            AddDraw(context, part.batch->mesh.GpuId(), part.firstIndex, part.indexCount, batchBounds_.center, material,
                    Matrix4x4::Identity(), part.batch.get());
        }
        return;
    }
    const Mesh* mesh = FilterMesh();
    const Transform* t = GetTransform();
    if (!mesh || !t || materials.empty())
        return;
    const Matrix4x4& model = t->LocalToWorldMatrix();
    for (int s = 0; s < mesh->SubMeshCount(); ++s) {
        // Extra sub-meshes share the last material, so a mesh with three sub-meshes and one
        // material is drawn whole.
        const Material* material = materials[std::min(static_cast<std::size_t>(s), materials.size() - 1)].get();
        AddMeshDraw(context, *mesh, s, material, model);
    }
}

} // namespace engine

namespace engine {

// ---- SkinnedMeshRenderer ----

SkinnedMeshRenderer::SkinnedMeshRenderer(const SkinnedMeshRenderer& other)
    : Renderer(other), mesh_(other.mesh_), bones_(other.bones_), rootBone_(other.rootBone_),
      updateWhenOffscreen_(other.updateWhenOffscreen_)
{
}

// A copied renderer starts with the handles of the original; this exchanges them for the ones the
// remap gives, so that the copy can follow its own skeleton.
void SkinnedMeshRenderer::RemapReferences(const ReferenceRemap& remap)
{
    for (Handle<Transform>& bone : bones_)
        bone = bone.Remapped(remap);
    rootBone_ = rootBone_.Remapped(remap);
}

// Writes the mesh in its current pose, in world space. False means that it cannot be skinned,
// lacking vertices, bones, weights or bind poses, and CollectDraws then uses the unposed mesh. The
// scratch lists are members, so one renderer must not be baked by two threads at once.
bool SkinnedMeshRenderer::BakeMesh(Mesh& out) const
{
    if (!mesh_ || mesh_->VertexCount() == 0)
        return false;
    const auto& bindPoses = mesh_->BindPoses();
    const auto& weights = mesh_->BoneWeights();
    if (bones_.empty() || weights.empty() || bindPoses.empty())
        return false;
    scratchMatrices_.resize(bones_.size());
    const Transform* self = GetTransform();
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        const Transform* bone = bones_[i].Get();
        // A bone that no longer exists is replaced by the renderer's own transform, so its
        // vertices stay with the object.
        const Matrix4x4& boneMatrix = bone ? bone->LocalToWorldMatrix()
                                           : (self ? self->LocalToWorldMatrix() : Matrix4x4::Identity());
        // The bind pose takes a vertex from the mesh into the bone's space, and the bone's matrix
        // takes it on into the world.
        scratchMatrices_[i] = i < bindPoses.size() ? boneMatrix * bindPoses[i] : boneMatrix;
    }
    const auto& p = mesh_->Vertices();
    const auto& n = mesh_->Normals();
    scratchPositions_.resize(p.size());
    scratchNormals_.resize(p.size());
    const auto count = static_cast<int>(scratchMatrices_.size());
    const auto matrix = [&](int index) -> const Matrix4x4& {
        // An index outside the bones takes the nearest one: with two bones, 5 becomes 1 and -1
        // becomes 0.
        return scratchMatrices_[static_cast<std::size_t>(std::clamp(index, 0, count - 1))];
    };
    for (std::size_t v = 0; v < p.size(); ++v) {
        const BoneWeight& w = weights[v];
        // The first influence sets the start value and the others are added to it: weights 0.75
        // and 0.25 on x positions 2 and 6 give 1.5 + 1.5 = 3. The sums are not divided by the
        // total weight, so the weights must add up to 1.
        Vector3 pos = matrix(w.boneIndex0).MultiplyPoint3x4(p[v]) * w.weight0;
        Vector3 nor = matrix(w.boneIndex0).MultiplyVector(n[v]) * w.weight0;
        const int idx[3] = {w.boneIndex1, w.boneIndex2, w.boneIndex3};
        const float wt[3] = {w.weight1, w.weight2, w.weight3};
        for (int k = 0; k < 3; ++k)
            if (wt[k] > 0.0f) {
                pos += matrix(idx[k]).MultiplyPoint3x4(p[v]) * wt[k];
                nor += matrix(idx[k]).MultiplyVector(n[v]) * wt[k];
            }
        scratchPositions_[v] = pos;
        // Blending and scaled bones change a normal's length, so it is brought back to 1.
        scratchNormals_[v] = nor.Normalized();
    }
    if (out.VertexCount() != mesh_->VertexCount() || out.SubMeshCount() != mesh_->SubMeshCount() ||
        out.TriangleCount() != mesh_->TriangleCount()) {
        // The full copy brings the triangles and the other vertex data; while the counts match,
        // later bakes overwrite only positions and normals. The weights are dropped because the
        // copy is already posed.
        out = *mesh_;
        out.SetBoneWeights({});
    }
    return out.OverwritePositionsAndNormals(scratchPositions_, scratchNormals_);
}

Bounds SkinnedMeshRenderer::WorldBounds() const
{
    // Bounds of the last bake are in world space already. Before the first bake the unposed mesh's
    // bounds go through the transform instead.
    if (skinned_.VertexCount() > 0 && skinned_.VertexCount() == (mesh_ ? mesh_->VertexCount() : 0))
        return skinned_.GetBounds();
    const Transform* anchor = rootBone_ ? rootBone_.Get() : GetTransform();
    if (!mesh_ || !anchor)
        return Bounds(GetTransform() ? GetTransform()->Position() : Vector3::Zero(), Vector3::Zero());
    const Transform* self = GetTransform();
    return TransformBounds(mesh_->GetBounds(), self ? self->LocalToWorldMatrix() : anchor->LocalToWorldMatrix());
}

void SkinnedMeshRenderer::CollectDraws(DrawContext& context)
{
    const auto& materials = SharedMaterials();
    if (!mesh_ || materials.empty())
        return;
    const bool skinned = BakeMesh(skinned_);
    const Mesh& drawn = skinned ? skinned_ : *mesh_;
    // A baked mesh needs the identity matrix, since applying the transform as well would move it
    // twice.
    const Matrix4x4 model = skinned ? Matrix4x4::Identity()
                                    : (GetTransform() ? GetTransform()->LocalToWorldMatrix() : Matrix4x4::Identity());
    for (int s = 0; s < drawn.SubMeshCount(); ++s)
        AddMeshDraw(context, drawn, s, materials[std::min(static_cast<std::size_t>(s), materials.size() - 1)].get(),
                    model);
}

} // namespace engine
