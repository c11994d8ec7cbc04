#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Visibility.h"
#include "engine/assets/AssetRef.h"
#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/frame/CameraMath.h"
#include "engine/render/frame/Frustum.h"
#include "engine/render/assets/Material.h"
#include "engine/render/assets/Mesh.h"
#include "engine/render/assets/ModelAsset.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Renderer;

/// One draw the render system will sort, merge and submit.
struct DrawCommand {
    GpuDrawItem item;
    int queue = 2000;        ///< material render queue; lower first
    float depth = 0.0f;      ///< distance along the camera's forward axis, for sorting
    const void* batchKey = nullptr; ///< draws with the same key, mesh and values may merge when contiguous
};

/// What a renderer sees while it adds its draws for one camera.
struct DrawContext {
    const CameraView& view;
    std::vector<DrawCommand>& out;
};

/// A slot in one of the render system's lists; copying a component never copies its slot.
struct RegistrySlot {
    int index = -1;
    RegistrySlot() = default;
    RegistrySlot(const RegistrySlot&) {}
    RegistrySlot& operator=(const RegistrySlot&) { return *this; }
};

enum class ShadowCastingMode : std::uint8_t { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

/// Anything drawn: materials, a per-renderer property block, world bounds, and the draws it adds per camera.
/// Registered with the render system while it is enabled and its object active. Content gives the materials as
/// material asset files ("materials"); a renderer without materials draws a model's own ones where it has a model.
class Renderer : public Component, public IVisibilitySource {
    ENGINE_TYPE(Renderer, Component)

public:
    ~Renderer() override;

    /// The first shared material; null when none.
    std::shared_ptr<Material> SharedMaterial() const;
    /// Replaces the first shared material (the list grows to one when empty).
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    /// The material files the materials came from (file field "materials"); empty when they were set in code.
    const std::vector<AssetRef<MaterialAsset>>& MaterialAssets() const { return materialAssets_; }
    /// Draws with the materials of these files, in order.
    void SetMaterialAssets(const std::vector<AssetRef<MaterialAsset>>& assets);
    /// This renderer's own copy of its first material, made on first call (named "<name> (Instance)"); null when
    /// there is no material.
    std::shared_ptr<Material> GetMaterial();

    /// Copies the renderer's property block into out (cleared when it has none).
    void GetPropertyBlock(MaterialPropertyBlock& out) const;
    /// Replaces the renderer's property block; an empty block removes it.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    bool HasPropertyBlock() const { return !block_.IsEmpty(); }

    /// World-space bounds of what it draws.
    virtual Bounds WorldBounds() const = 0;
    /// True when some camera drew it in the last rendered frame.
    bool IsVisible() const { return WasVisible(); }
    bool WasVisible() const override { return visibleFrame_ >= 0 && visibleFrame_ == CurrentRenderFrame(); }

    ShadowCastingMode ShadowCasting() const { return shadowCasting_; }
    void SetShadowCasting(ShadowCastingMode mode) { shadowCasting_ = mode; }
    bool ReceiveShadows() const { return receiveShadows_; }
    void SetReceiveShadows(bool receive) { receiveShadows_ = receive; }
    /// Order among transparent draws of the same queue; higher draws later.
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    /// Adds this renderer's draws for a camera (the render system calls it for visible renderers).
    virtual void CollectDraws(DrawContext& context) = 0;

    /// Marks the renderer drawn this frame (the render system calls it).
    void MarkVisible(std::int64_t renderFrame) { visibleFrame_ = renderFrame; }
    /// Frames the render system has rendered.
    static std::int64_t CurrentRenderFrame();

    /// Adds one draw of a mesh's sub-mesh with a material and this renderer's property block.
    void AddMeshDraw(DrawContext& context, const Mesh& mesh, int subMesh, const Material* material,
                     const Matrix4x4& model, const void* batchKey = nullptr) const;
    /// Adds one draw of an index range of a device mesh with a material and this renderer's property block.
    void AddDraw(DrawContext& context, GpuMeshId mesh, std::uint32_t firstIndex, std::uint32_t indexCount,
                 const Vector3& worldCentre, const Material* material, const Matrix4x4& model,
                 const void* batchKey = nullptr) const;

    /// Fills a draw's material values (colour, texture, offsets, paint, blending, queue) as a renderer with this
    /// property block (null: none) and sorting order draws them; mesh, range, matrix and depth are left.
    static void MakeMaterialDraw(DrawCommand& command, const Material* material, const PropertySheet* block,
                                 int sortingOrder);

    /// True when the bounds change only as the transform moves (or when the renderer says so through
    /// RenderRegistry::BoundsChanged): the culling then keeps the renderer in its grid instead of measuring it
    /// every frame.
    virtual bool BoundsFollowTransform() const { return false; }

    void OnEnable() override;
    void OnDisable() override;

    RegistrySlot registrySlot; ///< used by the render system's list
    RegistrySlot cullSlot;     ///< used by the render system's culling

protected:
    Renderer() = default;
    Renderer(const Renderer&) = default;
    /// The materials or the property block changed (statically batched renderers then draw on their own).
    virtual void DrawStateChanged() {}

private:
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<AssetRef<MaterialAsset>> materialAssets_;
    bool ownsMaterial_ = false;
    MaterialPropertyBlock block_;
    ShadowCastingMode shadowCasting_ = ShadowCastingMode::On;
    bool receiveShadows_ = true;
    int sortingOrder_ = 0;
    std::int64_t visibleFrame_ = -1;
};

/// Holds the mesh a MeshRenderer draws. Content names a mesh of a model file with "model" (a .glb) and "mesh" (a
/// mesh or node name of that file; empty for its first mesh), or a built-in primitive with "primitive" and "size"
/// (see PrimitiveMeshes::Named); code may assign any mesh instead.
class MeshFilter final : public Component {
    ENGINE_TYPE(MeshFilter, Component)

public:
    ENGINE_CLONEABLE(MeshFilter)
    const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
    /// Assigns a mesh made in code; the primitive name is cleared.
    void SetSharedMesh(std::shared_ptr<Mesh> mesh)
    {
        mesh_ = std::move(mesh);
        primitive_.clear();
        model_.Reset();
        modelMaterials_.clear();
        MeshChanged();
    }

    /// The model file the mesh comes from; empty when it came from code or a primitive.
    const AssetRef<ModelAsset>& Model() const { return model_; }
    /// Takes the mesh named MeshName() from the model (a missing mesh logs a warning and leaves no mesh).
    void SetModel(const AssetRef<ModelAsset>& model);
    const std::string& MeshName() const { return meshName_; }
    void SetMeshName(const std::string& name);
    /// The model's materials for the mesh, used by a renderer that has none of its own.
    const std::vector<std::shared_ptr<Material>>& ModelMaterials() const { return modelMaterials_; }

    /// The built-in primitive the mesh was made from; empty when the mesh came from code.
    const std::string& Primitive() const { return primitive_; }
    /// Makes the mesh a shared built-in primitive ("Box", "Plane", ...) of the current size; an empty name keeps the
    /// mesh, an unknown one logs a warning and leaves the filter without a mesh.
    void SetPrimitive(const std::string& name);
    /// The bounding size of the primitive.
    const Vector3& PrimitiveSize() const { return primitiveSize_; }
    /// Sets the primitive's bounding size and remakes the mesh when a primitive is named.
    void SetPrimitiveSize(const Vector3& size);

private:
    void RebuildPrimitive();
    void ResolveModelMesh();
    /// Tells the culling that the renderer on this object draws another mesh.
    void MeshChanged();

    std::shared_ptr<Mesh> mesh_;
    AssetRef<ModelAsset> model_;
    std::string meshName_;
    std::vector<std::shared_ptr<Material>> modelMaterials_;
    std::string primitive_;
    Vector3 primitiveSize_ = Vector3::One();
};

class StaticBatch;

/// One range of a static batch's combined mesh that a renderer draws, with the material slot it came from.
struct StaticBatchPart {
    std::shared_ptr<StaticBatch> batch;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    std::size_t materialSlot = 0;
    std::uint32_t member = 0; ///< index in the batch's members
};

/// Draws its object's MeshFilter mesh, one material per sub-mesh (the last material repeats).
class MeshRenderer final : public Renderer {
    ENGINE_TYPE(MeshRenderer, Renderer)

public:
    ENGINE_CLONEABLE(MeshRenderer)
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& other);
    ~MeshRenderer() override;

    /// The first material's colour; white without a material.
    Color MaterialColor() const;
    /// Draws with the shared lit material of that colour (SharedColorMaterial), replacing the materials.
    void SetMaterialColor(const Color& color);

    Bounds WorldBounds() const override;
    void CollectDraws(DrawContext& context) override;
    bool WasVisible() const override;
    /// Its bounds move with its transform (a batched renderer's never move).
    bool BoundsFollowTransform() const override { return true; }

    /// True once static batching took this renderer into a combined mesh.
    bool IsStaticBatched() const { return !batchParts_.empty(); }
    /// Joins static batches: from now on its batches cull and draw it (it leaves the render system's list).
    void SetStaticBatch(std::vector<StaticBatchPart> parts, const Bounds& worldBounds);
    /// Adds the draw of one of its batch parts as the renderer itself draws it (its own material or property block).
    void AddBatchPartDraw(DrawContext& context, std::uint32_t part) const;
    /// Hands its object's layer to its batches (the culling calls it when the layer changed).
    void RefreshBatchLayer();

    void OnEnable() override;
    void OnDisable() override;

protected:
    void DrawStateChanged() override;

private:
    const Mesh* FilterMesh() const;
    const std::vector<std::shared_ptr<Material>>& DrawMaterials() const;

    std::vector<StaticBatchPart> batchParts_;
    Bounds batchBounds_;
    // This object's filter, looked up again only once it is gone: drawing asks for it every frame.
    mutable Handle<MeshFilter> filter_;
    const MeshFilter* Filter() const;
};

/// A combined world-space mesh made by static batching, shared by the renderers it absorbed. Beside the mesh it keeps
/// what drawing takes: each member's range of the mesh with its renderer's bounds, layer and state, in chunks of
/// nearby members, so that a camera culls and draws the batch without touching the renderers, and each run of
/// consecutive visible members is one draw. A member whose renderer draws differently from the batch (another
/// material, a property block) or a batch whose material is not opaque is drawn renderer by renderer.
class StaticBatch {
public:
    /// Members per chunk: culled together by the box around them.
    static constexpr std::uint32_t kChunkSize = 32;

    StaticBatch() = default;
    ~StaticBatch();
    StaticBatch(const StaticBatch&) = delete;
    StaticBatch& operator=(const StaticBatch&) = delete;

    Mesh mesh{"Combined Mesh (root scene)"};
    /// The material the members were combined with.
    std::shared_ptr<Material> material;

    struct Member {
        MeshRenderer* renderer = nullptr; ///< null once the renderer is gone
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        std::uint32_t part = 0;           ///< index in the renderer's parts
        Vector3 centre;                   ///< the renderer's bounds as a sphere
        float radius = 0.0f;
        std::uint8_t layer = 0;
        bool live = false;                ///< its renderer is enabled and its object active
        bool ownDraw = false;             ///< drawn by its renderer (another material or a property block)
        bool firstPart = false;           ///< its renderer's first part: the one that counts the renderer as seen
    };
    /// In the mesh's order: member i's range ends where member i + 1's begins.
    const std::vector<Member>& Members() const { return members_; }
    int LiveCount() const { return live_; }

    /// Called by the combine and by the members' renderers.
    std::uint32_t AddMember(const Member& member);
    /// Works out the chunks once every member is in.
    void Finish();
    void SetLive(std::uint32_t member, bool live);
    void SetLayer(std::uint32_t member, int layer);
    void SetOwnDraw(std::uint32_t member, bool own);
    void Forget(std::uint32_t member);
    bool DrawnIn(std::uint32_t member, std::int64_t frame) const { return drawnFrames_[member] == frame; }

    /// Calls f(member index) for each live member on a layer of the mask inside the frustum, in mesh order.
    template <class F>
    void VisitVisible(const Frustum& frustum, std::uint32_t layerMask, F&& f) const;
    /// Adds the batch's draws for a camera and marks the visible members drawn in `frame`: one draw per run of
    /// consecutive visible members drawn by the batch; members that draw themselves go to `own` (renderer, part).
    /// Returns how many renderers were seen.
    int CollectDraws(const Frustum& frustum, std::uint32_t layerMask, std::int64_t frame, DrawContext& context,
                     std::vector<std::pair<MeshRenderer*, std::uint32_t>>& own);

    RegistrySlot cullSlot; ///< used by the render system's culling

private:
    struct Chunk {
        Vector3 min, max;
        std::uint32_t layers = 0; ///< the members' layers as a mask
        int live = 0;
    };
    void RefreshChunkLayers(std::size_t chunk);

    // What culling reads of each member every frame, apart from the records: bounds, layers and state bits in
    // arrays of their own, so that a view over thousands of members walks a few bytes of each.
    struct Sphere {
        Vector3 centre;
        float radius = 0.0f;
    };
    static constexpr std::uint8_t kLive = 1, kOwnDraw = 2, kFirstPart = 4;
    void SetFlag(std::uint32_t member, std::uint8_t flag, bool on);

    std::vector<Member> members_;
    std::vector<Sphere> spheres_;
    std::vector<std::uint8_t> layers_;
    std::vector<std::uint8_t> flags_;
    std::vector<std::int64_t> drawnFrames_;
    std::vector<Chunk> chunks_;
    int live_ = 0;
};

template <class F>
void StaticBatch::VisitVisible(const Frustum& frustum, std::uint32_t layerMask, F&& f) const
{
    for (std::size_t c = 0; c < chunks_.size(); ++c) {
        const Chunk& chunk = chunks_[c];
        if (chunk.live == 0)
            continue;
        std::uint32_t crossed = 0;
        if (frustum.TestBox(chunk.min, chunk.max, crossed) == Frustum::Overlap::Outside)
            continue;
        const bool allLayers = (chunk.layers & ~layerMask) == 0;
        const auto begin = static_cast<std::uint32_t>(c * kChunkSize);
        const auto end = std::min(begin + kChunkSize, static_cast<std::uint32_t>(members_.size()));
        // The members' spheres lie inside the chunk's box: only the planes the box crosses can leave one out.
        for (std::uint32_t i = begin; i < end; ++i) {
            if ((flags_[i] & kLive) == 0 || (!allLayers && (layerMask & (1u << layers_[i])) == 0))
                continue;
            if (crossed != 0 && !frustum.SeesSphere(spheres_[i].centre, spheres_[i].radius, crossed))
                continue;
            f(i);
        }
    }
}

/// Draws a mesh deformed by bones (transforms, usually of an animated skeleton); skinning runs on the CPU once per
/// rendered frame in which some camera sees the renderer, however many cameras draw it. Without bones it draws the
/// mesh as it is. A mesh that names its bones (meshes of model files do) binds by name: the bones are the
/// transforms of those names below the nearest ancestor (or the renderer's own object) that holds the root bone, so
/// a clothing template's mesh can be put on any body of the same rig, and a new mesh rebinds. Content gives
/// "model" (a .glb), "mesh" (a mesh or node name of it) and optionally "rootBone" (a bone name; the mesh's first
/// bone by default).
class SkinnedMeshRenderer final : public Renderer {
    ENGINE_TYPE(SkinnedMeshRenderer, Renderer)

public:
    ENGINE_CLONEABLE(SkinnedMeshRenderer)
    SkinnedMeshRenderer() = default;
    SkinnedMeshRenderer(const SkinnedMeshRenderer& other);

    const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
    /// Replaces the mesh (the model reference is dropped); a mesh naming other bones than the bound ones is bound
    /// again by name before it is next drawn.
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    /// The bones, one per bind pose of the mesh; empty handles for missing bones.
    const std::vector<Handle<Transform>>& Bones() const { return bones_; }
    /// Sets the bones by hand (the mesh's bone names are then not used until the mesh changes).
    void SetBones(std::vector<Handle<Transform>> bones);
    Transform* RootBone() const { return rootBone_.Get(); }
    void SetRootBone(Transform* bone) { rootBone_ = Handle<Transform>(bone); }
    /// Refit the bounds to the current pose each frame (otherwise the bind-pose bounds are used).
    bool UpdateWhenOffscreen() const { return updateWhenOffscreen_; }
    void SetUpdateWhenOffscreen(bool on) { updateWhenOffscreen_ = on; }

    /// The model file the mesh comes from; empty when it came from code.
    const AssetRef<ModelAsset>& Model() const { return model_; }
    /// Takes the mesh named MeshName() from the model and binds it by bone name.
    void SetModel(const AssetRef<ModelAsset>& model);
    const std::string& MeshName() const { return meshName_; }
    void SetMeshName(const std::string& name);
    /// The name of the bone the search for the skeleton starts from; empty takes the mesh's first bone.
    const std::string& RootBoneName() const { return rootBoneName_; }
    void SetRootBoneName(const std::string& name);
    /// Binds the mesh's bone names to the transforms of those names below (or at) root; returns how many names were
    /// not found (their vertices follow the renderer's object); a mesh without bone names binds nothing.
    int BindBonesByName(Transform& root);

    Bounds WorldBounds() const override;
    void CollectDraws(DrawContext& context) override;
    void RemapReferences(const ReferenceRemap& remap) override;

    /// Skins the mesh into out (world space; normals are left for the shader to normalise); false when there is no
    /// mesh or no bones.
    bool BakeMesh(Mesh& out) const;
    /// The mesh as last skinned for drawing (its version moves once per skinning).
    const Mesh& SkinnedMesh() const { return skinned_; }

    /// The render system skins the bodies its cameras see before they draw, spread over worker threads:
    /// BeginFrameSkinning (main thread: binds, reads the bones) returns true when vertices remain for
    /// FinishFrameSkinning (any thread). A renderer not prepared so skins itself when first drawn in the frame.
    bool BeginFrameSkinning(std::int64_t frame);
    void FinishFrameSkinning();

private:
    void BindIfNeeded();
    const std::vector<std::shared_ptr<Material>>& DrawMaterials() const;

    std::shared_ptr<Mesh> mesh_;
    AssetRef<ModelAsset> model_;
    std::string meshName_;
    std::string rootBoneName_;
    std::vector<std::shared_ptr<Material>> modelMaterials_;
    std::vector<Handle<Transform>> bones_;
    std::vector<std::string> boundNames_; ///< the bone names bones_ were bound by; empty when set by hand
    bool bindByName_ = false;
    Handle<Transform> rootBone_;
    bool updateWhenOffscreen_ = false;
    std::int64_t bakedFrame_ = -1;
    bool baked_ = false;
    /// A vertex's bones, checked against the bone count once per mesh.
    struct Influence {
        std::uint16_t bone[4];
        float weight[4];
        std::uint8_t count;
    };
    /// Columns of a bone's skinning matrix as four-float vectors (the fourth lane unused), so that skinning runs
    /// four lanes at a time on compilers' vector extensions.
    using Lanes = float __attribute__((vector_size(16)));
    struct Affine {
        Lanes c[4];
    };
    void PrepareInfluences() const;
    /// BakeMesh's two halves: bones and buffers (main thread), then the vertices.
    bool PrepareBake(Mesh& out) const;
    void SkinVertices(Mesh& out) const;

    mutable Mesh skinned_{"Skinned"};
    mutable std::weak_ptr<const Mesh> copiedFrom_; ///< the mesh skinned_ took its streams and triangles from
    mutable std::uint64_t copiedVersion_ = 0;
    mutable std::vector<Influence> influences_;
    mutable const Mesh* influencesMesh_ = nullptr;
    mutable std::uint64_t influencesVersion_ = 0;
    mutable std::size_t influencesBones_ = 0;
    mutable std::vector<Affine> scratchMatrices_;
};

/// The first transform named `name` at or below root, nearest levels first; null when none.
Transform* FindTransformBelow(Transform& root, std::string_view name);

/// Sets the layer of an object and every object below it.
void SetLayerRecursively(SceneObject& object, int layer);

/// Transforms local bounds into world bounds through a matrix.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& matrix);

/// Copies a Matrix4x4 into the device's form.
GpuMatrix ToGpu(const Matrix4x4& m);

} // namespace engine
