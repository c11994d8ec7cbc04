#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector.h"
#include "engine/render/device/RenderDevice.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// Up to four bones that move a vertex, with weights summing to 1.
struct BoneWeight {
    int boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;
    float weight0 = 1.0f, weight1 = 0.0f, weight2 = 0.0f, weight3 = 0.0f;
};

class Mesh;

/// One mesh placed for CombineMeshes: which mesh, which sub-mesh, and where.
struct MeshCombineInstance {
    const Mesh* mesh = nullptr;
    int subMeshIndex = 0;
    Matrix4x4 transform = Matrix4x4::Identity();
};

/// Triangle geometry: vertex streams, one index list per sub-mesh (each drawn with its own material),
/// bone weights and bind poses for skinning, and bounds. Shared between renderers through std::shared_ptr.
class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : name_(std::move(name)) {}
    ~Mesh();
    Mesh(const Mesh& other);
    /// Copies the geometry; the device copy of this mesh is kept and refreshed on next use.
    Mesh& operator=(const Mesh& other);

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    /// Number of vertices.
    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    const std::vector<Vector3>& Vertices() const { return vertices_; }
    /// Replaces the positions; the other streams are resized to match (normals up, uv 0, colour white).
    void SetVertices(std::vector<Vector3> vertices);
    const std::vector<Vector3>& Normals() const { return normals_; }
    /// Replaces the normals; ignored (logged) when the count differs from the vertices.
    void SetNormals(std::vector<Vector3> normals);
    const std::vector<Vector2>& UV() const { return uv_; }
    /// Replaces the uvs; ignored (logged) when the count differs from the vertices.
    void SetUV(std::vector<Vector2> uv);
    const std::vector<Color>& Colors() const { return colors_; }
    /// Replaces the vertex colours; ignored (logged) when the count differs from the vertices.
    void SetColors(std::vector<Color> colors);

    /// Overwrites positions and normals in place (no allocation when the count is unchanged); false when either
    /// count differs from the vertex count.
    bool OverwritePositionsAndNormals(std::span<const Vector3> positions, std::span<const Vector3> normals);

    /// The position and normal streams, to be rewritten in place (skinning) without copying; counts must not
    /// change. FinishPositionsAndNormals must follow.
    std::span<Vector3> EditPositions() { return vertices_; }
    std::span<Vector3> EditNormals() { return normals_; }
    /// The device form of the vertices, kept by the mesh from now on (its uv and colours filled), for an editor
    /// that writes each vertex's position and normal into it beside EditPositions and EditNormals, so that the
    /// upload copies nothing more; FinishPositionsAndNormals(bounds, true) must follow.
    std::span<GpuVertex> EditDeviceVertices();
    /// Ends an edit: takes the bounds the editor measured and marks the positions and normals changed (the next
    /// upload replaces the device copy's vertices only). deviceVerticesWritten: the editor wrote them into
    /// EditDeviceVertices too.
    void FinishPositionsAndNormals(const Bounds& bounds, bool deviceVerticesWritten = false)
    {
        bounds_ = bounds;
        ++version_;
        stagedVersion_ = deviceVerticesWritten ? version_ : 0;
    }

    /// Overwrites the vertex colours in place; false when the count differs from the vertex count.
    bool OverwriteColors(std::span<const Color> colors);

    /// Number of sub-meshes (at least 1 once triangles were set).
    int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    /// Grows or shrinks the sub-mesh list; new ones are empty.
    void SetSubMeshCount(int count);
    /// Indices of a sub-mesh (three per triangle); empty for an index out of range.
    std::span<const std::uint32_t> GetTriangles(int subMesh = 0) const;
    /// All triangles of every sub-mesh together.
    int TriangleCount() const;
    /// Replaces a sub-mesh's indices (growing the sub-mesh list when needed); false (nothing changed) when an
    /// index is out of range or the count is not a multiple of 3.
    bool SetTriangles(std::vector<std::uint32_t> indices, int subMesh = 0);

    const std::vector<BoneWeight>& BoneWeights() const { return boneWeights_; }
    /// Replaces the bone weights (one per vertex, or empty for an unskinned mesh); false when the count differs.
    bool SetBoneWeights(std::vector<BoneWeight> weights);
    const std::vector<Matrix4x4>& BindPoses() const { return bindPoses_; }
    /// Replaces the bind poses (one inverse bind matrix per bone).
    void SetBindPoses(std::vector<Matrix4x4> bindPoses) { bindPoses_ = std::move(bindPoses); }
    /// Names of the bones the bind poses belong to (one per bind pose, or empty when the mesh was made for a bone
    /// list given in code); a skinned renderer binds its bones by these names.
    const std::vector<std::string>& BoneNames() const { return boneNames_; }
    void SetBoneNames(std::vector<std::string> names) { boneNames_ = std::move(names); }

    /// Local bounds of the vertices (as of the last RecalculateBounds or geometry change).
    const Bounds& GetBounds() const { return bounds_; }
    /// Recomputes the bounds from the vertices.
    void RecalculateBounds();
    /// Recomputes smooth normals from the triangles.
    void RecalculateNormals();
    /// Drops all geometry.
    void Clear();

    /// Replaces this mesh with the given instances, each transformed by its matrix. mergeSubMeshes puts all into
    /// one sub-mesh; otherwise each instance becomes one sub-mesh. Bone weights are kept when every input has them, with
    /// the first input's bind poses (skinned parts must share one skeleton).
    void CombineMeshes(std::span<const MeshCombineInstance> instances, bool mergeSubMeshes = true);

    /// Bumped by every change, so uploads happen only when needed.
    std::uint64_t Version() const { return version_; }

    /// The device copy, uploaded now if missing or stale; 0 when no device is installed or the mesh is empty.
    GpuMeshId GpuId() const;

    /// First index of a sub-mesh in the device copy's combined index list.
    std::uint32_t GpuFirstIndex(int subMesh) const;

private:
    /// Any change beside positions and normals: the next upload sends the whole mesh.
    void Touch()
    {
        ++version_;
        shapeVersion_ = version_;
    }
    void ReleaseGpu() const;
    /// Brings the kept device vertices up to this version (made when missing, uv and colours refilled when the
    /// shape changed).
    void RefreshStaged() const;

    std::string name_;
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<Color> colors_;
    std::vector<std::vector<std::uint32_t>> subMeshes_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<Matrix4x4> bindPoses_;
    std::vector<std::string> boneNames_;
    Bounds bounds_;
    std::uint64_t version_ = 1;

    std::uint64_t shapeVersion_ = 1; ///< the version of the last change beside positions and normals

    mutable GpuMeshId gpuId_ = 0;
    mutable std::uint32_t gpuEpoch_ = 0;
    mutable std::uint64_t gpuVersion_ = 0;
    mutable std::uint64_t gpuShapeVersion_ = 0;
    mutable std::vector<std::uint32_t> gpuFirstIndex_;
    // Meshes whose positions and normals change every frame (skinned ones) keep their device vertices, so that an
    // upload rewrites positions and normals only, or nothing when the editor wrote them.
    mutable std::vector<GpuVertex> staged_;
    mutable std::uint64_t stagedVersion_ = 0;      ///< the version staged_ holds; 0: none
    mutable std::uint64_t stagedShapeVersion_ = 0; ///< the shape its uv and colours were filled from
};

/// Fills a device vertex list from a mesh's streams (scratch is reused between calls).
void BuildGpuVertices(const Mesh& mesh, std::vector<GpuVertex>& out);

} // namespace engine
