/*
 * Holds triangle geometry in main memory and mirrors it to the render device on demand. The
 * position list sets the length that the normal, uv and colour streams share, so vertices are set
 * before the other streams and before triangles. Edits send nothing themselves; they raise
 * version_, and shapeVersion_ too when more than positions and normals may differ. GpuId compares
 * both with the values of the last upload, then sends nothing, the vertices alone or the whole
 * mesh. The device id counts only in the epoch it was made in and is given back when the mesh is
 * destroyed.
 */
#include "engine/render/assets/Mesh.h"

#include "engine/core/Log.h"
#include "engine/render/device/GpuResource.h"

#include <algorithm>

namespace engine {

Mesh::~Mesh()
{
    ReleaseGpu();
}

// The device id, its epoch and the staged vertices start at their defaults, because a copied id
// would be destroyed by both destructors. The copy gets a device mesh of its own at its first
// GpuId call.
Mesh::Mesh(const Mesh& other)
    : name_(other.name_), vertices_(other.vertices_), normals_(other.normals_), uv_(other.uv_),
      colors_(other.colors_), subMeshes_(other.subMeshes_), boneWeights_(other.boneWeights_),
      bindPoses_(other.bindPoses_), boneNames_(other.boneNames_), bounds_(other.bounds_)
{
}

Mesh& Mesh::operator=(const Mesh& other)
{
    if (this == &other)
        return *this;
    name_ = other.name_;
    vertices_ = other.vertices_;
    normals_ = other.normals_;
    uv_ = other.uv_;
    colors_ = other.colors_;
    subMeshes_ = other.subMeshes_;
    boneWeights_ = other.boneWeights_;
    bindPoses_ = other.bindPoses_;
    boneNames_ = other.boneNames_;
    bounds_ = other.bounds_;
    // version_ is not copied, since gpuVersion_ is compared with this mesh's own count; raising it
    // is what marks the kept device copy as stale.
    Touch();
    return *this;
}

void Mesh::SetVertices(std::vector<Vector3> vertices)
{
    vertices_ = std::move(vertices);
    const std::size_t n = vertices_.size();
    // resize fills only the added entries: going from 3 to 5 vertices keeps the first 3 normals,
    // uvs and colours and appends 2 defaults of each.
    normals_.resize(n, Vector3::Up());
    uv_.resize(n, Vector2::Zero());
    colors_.resize(n, Color::White());
    // An empty list means unskinned and must stay empty. In a skinned mesh the added vertices get
    // the BoneWeight defaults, full weight on bone 0.
    if (!boneWeights_.empty())
        boneWeights_.resize(n);
    RecalculateBounds();
    Touch();
}

void Mesh::SetNormals(std::vector<Vector3> normals)
{
    if (normals.size() != vertices_.size()) {
        Log::Error("Mesh '" + name_ + "': normal count differs from the vertex count");
        return;
    }
    normals_ = std::move(normals);
    Touch();
}

void Mesh::SetUV(std::vector<Vector2> uv)
{
    if (uv.size() != vertices_.size()) {
        Log::Error("Mesh '" + name_ + "': uv count differs from the vertex count");
        return;
    }
    uv_ = std::move(uv);
    Touch();
}

void Mesh::SetColors(std::vector<Color> colors)
{
    if (colors.size() != vertices_.size()) {
        Log::Error("Mesh '" + name_ + "': colour count differs from the vertex count");
        return;
    }
    colors_ = std::move(colors);
    Touch();
}

bool Mesh::OverwritePositionsAndNormals(std::span<const Vector3> positions, std::span<const Vector3> normals)
{
    // Both counts are checked before the first copy, so a refused call leaves both streams as they
    // were.
    if (positions.size() != vertices_.size() || normals.size() != vertices_.size())
        return false;
    std::copy(positions.begin(), positions.end(), vertices_.begin());
    std::copy(normals.begin(), normals.end(), normals_.begin());
    RecalculateBounds();
    ++version_; // positions and normals only: the next upload replaces the device vertices alone
    return true;
}

bool Mesh::OverwriteColors(std::span<const Color> colors)
{
    if (colors.size() != vertices_.size())
        return false;
    std::copy(colors.begin(), colors.end(), colors_.begin());
    Touch();
    return true;
}

void Mesh::SetSubMeshCount(int count)
{
    subMeshes_.resize(static_cast<std::size_t>(std::max(count, 0)));
    Touch();
}

std::span<const std::uint32_t> Mesh::GetTriangles(int subMesh) const
{
    if (subMesh < 0 || subMesh >= SubMeshCount())
        return {};
    return subMeshes_[static_cast<std::size_t>(subMesh)];
}

int Mesh::TriangleCount() const
{
    std::size_t n = 0;
    for (const auto& s : subMeshes_)
        n += s.size() / 3;
    return static_cast<int>(n);
}

bool Mesh::SetTriangles(std::vector<std::uint32_t> indices, int subMesh)
{
    if (subMesh < 0 || indices.size() % 3 != 0)
        return false;
    const auto count = static_cast<std::uint32_t>(vertices_.size());
    // Indices are checked against the vertices present now, so SetVertices has to come first: with
    // 4 vertices, 3 passes and 4 is refused. The check also runs before the list grows, so a
    // failure changes nothing.
    if (std::any_of(indices.begin(), indices.end(), [count](std::uint32_t i) { return i >= count; })) {
        Log::Error("Mesh '" + name_ + "': triangle index out of range");
        return false;
    }
    // Skipped sub-meshes are created empty: setting sub-mesh 2 on a mesh without any gives three,
    // with 0 and 1 empty.
    if (subMesh >= SubMeshCount())
        subMeshes_.resize(static_cast<std::size_t>(subMesh) + 1);
    subMeshes_[static_cast<std::size_t>(subMesh)] = std::move(indices);
    Touch();
    return true;
}

bool Mesh::SetBoneWeights(std::vector<BoneWeight> weights)
{
    if (!weights.empty() && weights.size() != vertices_.size())
        return false;
    boneWeights_ = std::move(weights);
    Touch();
    return true;
}

void Mesh::RecalculateBounds()
{
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting from the first vertex rather than from zero keeps the origin out of the box: x
    // values 5 to 7 give 5 to 7, not 0 to 7.
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const Vector3& v : vertices_) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals()
{
    std::vector<Vector3> sums(vertices_.size(), Vector3::Zero());
    for (const auto& s : subMeshes_)
        for (std::size_t i = 0; i + 2 < s.size(); i += 3) {
            const Vector3& a = vertices_[s[i]];
            const Vector3& b = vertices_[s[i + 1]];
            const Vector3& c = vertices_[s[i + 2]];
            // Clockwise front faces in a left-handed space: (b - a) x (c - a) points out of the front.
            const Vector3 n = Vector3::Cross(b - a, c - a);
            // n is not normalised here. Its length is twice the triangle's area, so at a shared
            // vertex a triangle of area 2 counts twice as much as one of area 1.
            sums[s[i]] += n;
            sums[s[i + 1]] += n;
            sums[s[i + 2]] += n;
        }
    for (Vector3& n : sums) {
        const Vector3 unit = n.Normalized();
        // A vertex used by no triangle, or whose faces cancel out, has no direction of its own and
        // gets up, the same default as in SetVertices.
        n = unit == Vector3::Zero() ? Vector3::Up() : unit;
    }
    normals_ = std::move(sums);
    Touch();
}

void Mesh::Clear()
{
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    subMeshes_.clear();
    boneWeights_.clear();
    bindPoses_.clear();
    boneNames_.clear();
    bounds_ = Bounds();
    Touch();
}

void Mesh::CombineMeshes(std::span<const MeshCombineInstance> instances, bool mergeSubMeshes)
{
    // The result is gathered in locals and moved in at the end, so an instance may name this very
    // mesh as its source.
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<BoneWeight> weights;
    std::vector<std::vector<std::uint32_t>> subMeshes(mergeSubMeshes ? 1 : 0);
    // Weights are kept only if every instance has them, because the list must hold one per vertex
    // or be empty. A single null or unskinned mesh, or an empty instance list, turns this off.
    bool allSkinned = !instances.empty();
    for (const MeshCombineInstance& inst : instances)
        if (!inst.mesh || inst.mesh->boneWeights_.empty())
            allSkinned = false;

    for (const MeshCombineInstance& inst : instances) {
        if (!inst.mesh)
            continue;
        const Mesh& m = *inst.mesh;
        // All vertices of a part are appended, whichever sub-mesh is drawn, so its indices need
        // only this offset: after a first part of 4 vertices, index 0 of the second becomes 4.
        const auto base = static_cast<std::uint32_t>(vertices.size());
        for (std::size_t i = 0; i < m.vertices_.size(); ++i) {
            vertices.push_back(inst.transform.MultiplyPoint3x4(m.vertices_[i]));
            normals.push_back(inst.transform.MultiplyVector(m.normals_[i]).Normalized());
            uv.push_back(m.uv_[i]);
            colors.push_back(m.colors_[i]);
            if (allSkinned)
                weights.push_back(m.boneWeights_[i]);
        }
        // Null instances were skipped above and add no sub-mesh, so of three instances with the
        // second null, the third becomes sub-mesh 1.
        if (!mergeSubMeshes)
            subMeshes.emplace_back();
        auto& target = subMeshes.back();
        for (std::uint32_t index : m.GetTriangles(inst.subMeshIndex))
            target.push_back(base + index);
    }
    vertices_ = std::move(vertices);
    normals_ = std::move(normals);
    uv_ = std::move(uv);
    colors_ = std::move(colors);
    boneWeights_ = std::move(weights);
    // Skinned parts of one skeleton share its bind poses; the first part's stand for all.
    std::vector<Matrix4x4> bindPoses;
    std::vector<std::string> boneNames;
    if (allSkinned) {
        bindPoses = instances.front().mesh->bindPoses_;
        boneNames = instances.front().mesh->boneNames_;
    }
    bindPoses_ = std::move(bindPoses);
    boneNames_ = std::move(boneNames);
    subMeshes_ = std::move(subMeshes);
    RecalculateBounds();
    Touch();
}

// Reads all four streams by the position index, so they must be equally long, as the setters keep
// them.
void BuildGpuVertices(const Mesh& mesh, std::vector<GpuVertex>& out)
{
    const auto& p = mesh.Vertices();
    const auto& n = mesh.Normals();
    const auto& t = mesh.UV();
    const auto& c = mesh.Colors();
    out.resize(p.size());
    for (std::size_t i = 0; i < p.size(); ++i)
        out[i] = {p[i].x, p[i].y, p[i].z, n[i].x, n[i].y, n[i].z, t[i].x, t[i].y, c[i].r, c[i].g, c[i].b, c[i].a};
}

std::span<GpuVertex> Mesh::EditDeviceVertices()
{
    RefreshStaged();
    return staged_;
}

void Mesh::RefreshStaged() const
{
    if (stagedVersion_ == version_ && staged_.size() == vertices_.size())
        return;
    // A new shape or count needs uv and colours too, so everything is rebuilt. Otherwise the loop
    // below rewrites positions and normals and leaves the rest of each vertex in place.
    if (stagedShapeVersion_ != shapeVersion_ || staged_.size() != vertices_.size()) {
        BuildGpuVertices(*this, staged_);
        stagedShapeVersion_ = shapeVersion_;
    } else {
        for (std::size_t i = 0; i < vertices_.size(); ++i) {
            GpuVertex& g = staged_[i];
            g.px = vertices_[i].x;
            g.py = vertices_[i].y;
            g.pz = vertices_[i].z;
            g.nx = normals_[i].x;
            g.ny = normals_[i].y;
            g.nz = normals_[i].z;
        }
    }
    stagedVersion_ = version_;
}

GpuMeshId Mesh::GpuId() const
{
    IRenderDevice* device = GpuContext::Device();
    if (!device || vertices_.empty())
        return 0;
    // An id from another epoch counts as not uploaded. Example: a full upload at version 5, shape
    // 5, then OverwritePositionsAndNormals gives version 6, shape 5; the shape still matches, so
    // only vertices are sent.
    const bool uploaded = gpuEpoch_ == GpuContext::Epoch() && gpuId_ != 0;
    if (uploaded && gpuVersion_ == version_)
        return gpuId_;
    // Only positions and normals moved since the upload (skinning, particles, lines): the kept device vertices
    // go up alone, the index lists stay on the device.
    if (uploaded && gpuShapeVersion_ == shapeVersion_) {
        RefreshStaged();
        if (device->UpdateMeshVertices(gpuId_, staged_)) {
            gpuVersion_ = version_;
            return gpuId_;
        }
    }
    // Other meshes build their device vertices in a staging buffer kept per thread, so that a steady frame
    // allocates nothing (meshes are uploaded on the render thread only).
    static thread_local std::vector<GpuVertex> scratch;
    static thread_local std::vector<std::uint32_t> indices;
    // True once staged_ has been filled, by EditDeviceVertices or by an earlier vertices-only
    // upload; such a mesh goes on using its own buffer instead of the shared one.
    const bool keeps = !staged_.empty() || stagedVersion_ != 0;
    std::vector<GpuVertex>* vertices = &scratch;
    if (keeps) {
        RefreshStaged();
        vertices = &staged_;
    } else {
        BuildGpuVertices(*this, scratch);
    }
    indices.clear();
    gpuFirstIndex_.clear();
    for (const auto& s : subMeshes_) {
        // Sub-meshes are joined into one index list and found again by their start: lists of 6 and
        // 3 indices start at 0 and 6.
        gpuFirstIndex_.push_back(static_cast<std::uint32_t>(indices.size()));
        indices.insert(indices.end(), s.begin(), s.end());
    }
    gpuShapeVersion_ = shapeVersion_;
    if (uploaded && device->UpdateMesh(gpuId_, *vertices, indices)) {
        gpuVersion_ = version_;
        return gpuId_;
    }
    // Reached when there is no usable device copy or the device refused the update. If 0 comes
    // back, the next call tries again, since an id of 0 never counts as uploaded.
    gpuId_ = device->CreateMesh(*vertices, indices);
    gpuEpoch_ = GpuContext::Epoch();
    gpuVersion_ = version_;
    return gpuId_;
}

std::uint32_t Mesh::GpuFirstIndex(int subMesh) const
{
    if (subMesh < 0 || static_cast<std::size_t>(subMesh) >= gpuFirstIndex_.size())
        return 0;
    return gpuFirstIndex_[static_cast<std::size_t>(subMesh)];
}

void Mesh::ReleaseGpu() const
{
    // An id made in another epoch is only forgotten, not passed to the present device.
    if (gpuId_ != 0 && gpuEpoch_ == GpuContext::Epoch() && GpuContext::Device())
        GpuContext::Device()->DestroyMesh(gpuId_);
    gpuId_ = 0;
}

} // namespace engine
