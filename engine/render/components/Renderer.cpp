/*
 * Turns renderers, their meshes and their materials into draw commands. Each kind of renderer
 * collects its draws through AddMeshDraw or AddDraw, and MakeMaterialDraw fills in the material
 * part, with the property block laid over it. A mesh renderer is either listed in the render
 * registry or drawn through its static batches, and changes of material or block run through
 * DrawStateChanged so that the batches learn of them. A skinned renderer binds bones by name when
 * needed, prepares matrices and influences, then writes posed world-space vertices once per frame
 * for all cameras.
 */
#include "engine/render/components/Renderer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/assets/PrimitiveMeshes.h"
#include "engine/render/RenderRegistry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

GpuMatrix ToGpu(const Matrix4x4& m)
{
    GpuMatrix g;
    std::copy(std::begin(m.m), std::end(m.m), std::begin(g.m));
    return g;
}

Bounds TransformBounds(const Bounds& local, const Matrix4x4& matrix)
{
    // Centre through the matrix; extents through the absolute values of its 3x3 part.
    const Vector3 c = matrix.MultiplyPoint3x4(local.center);
    const Vector3& e = local.extents;
    Vector3 ext;
    // Columns start at m[0], m[4] and m[8]. A quarter turn about y takes extents (1, 2, 3) to (3,
    // 2, 1); without the absolute values a rotation could make an extent negative.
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
    // Only the first slot changes; materials in further slots stay.
    if (materials_.empty())
        materials_.push_back(std::move(material));
    else
        materials_.front() = std::move(material);
    materialAssets_.clear();
    // The new material belongs to others too, so the next GetMaterial has to copy it before
    // handing it out for changes.
    ownsMaterial_ = false;
    DrawStateChanged();
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials)
{
    materials_ = std::move(materials);
    materialAssets_.clear();
    ownsMaterial_ = false;
    DrawStateChanged();
}

void Renderer::SetMaterialAssets(const std::vector<AssetRef<MaterialAsset>>& assets)
{
    std::vector<std::shared_ptr<Material>> materials;
    // An empty reference still takes its slot as null, so that later materials keep their sub-mesh
    // numbers.
    for (const AssetRef<MaterialAsset>& asset : assets)
        materials.push_back(asset ? asset->Get() : nullptr);
    SetSharedMaterials(std::move(materials));
    // Stored last, because SetSharedMaterials clears the asset list.
    materialAssets_ = assets;
}

// Gives this renderer a material of its own: the first call replaces the first slot with a copy,
// later calls return that copy until the materials are set again. Others that share the original
// don't see changes made to it.
std::shared_ptr<Material> Renderer::GetMaterial()
{
    if (materials_.empty() || !materials_.front())
        return nullptr;
    if (!ownsMaterial_) {
        auto copy = std::make_shared<Material>(*materials_.front());
        copy->SetName(materials_.front()->Name() + " (Instance)");
        materials_.front() = std::move(copy);
        ownsMaterial_ = true;
        // The slot now holds another material object, so a static batch can no longer draw this
        // renderer with its own.
        DrawStateChanged();
    }
    return materials_.front();
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const
{
    out = block_;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block)
{
    block_ = block;
    DrawStateChanged();
}

void Renderer::AddMeshDraw(DrawContext& context, const Mesh& mesh, int subMesh, const Material* material,
                           const Matrix4x4& model, const void* batchKey) const
{
    const auto indices = mesh.GetTriangles(subMesh);
    if (indices.empty())
        return;
    const GpuMeshId id = mesh.GpuId(); // uploads first, which also lays out the sub-mesh offsets
    AddDraw(context, id, mesh.GpuFirstIndex(subMesh), static_cast<std::uint32_t>(indices.size()),
            model.MultiplyPoint3x4(mesh.GetBounds().center), material, model, batchKey);
}

// Fills the material part of a command in layers: first the material's value, then the property
// block's where it has one. This relies on the TryGet calls leaving the variable alone when the
// property is absent. A null material or sheet is replaced by an empty default.
void Renderer::MakeMaterialDraw(DrawCommand& cmd, const Material* material, const PropertySheet* sheet,
                                int sortingOrder)
{
    static const Material fallback;
    static const PropertySheet none;
    const Material& m = material ? *material : fallback;
    const PropertySheet& block = sheet != nullptr ? *sheet : none;
    static const int uvOffsetX = Shader::PropertyToId("_UVOffsetX");
    static const int uvOffsetY = Shader::PropertyToId("_UVOffsetY");
    static const int progressId = Shader::PropertyToId("_Progress");
    static const int colorVar0 = Shader::PropertyToId("_ColorVar0");
    static const int colorVar1 = Shader::PropertyToId("_ColorVar1");

    GpuDrawItem& item = cmd.item;
    Color color = m.GetColor();
    block.TryGetColor(Material::ColorId(), color);
    item.r = color.r;
    item.g = color.g;
    item.b = color.b;
    item.a = color.a;
    std::shared_ptr<Texture> texture = m.MainTexture();
    block.TryGetTexture(Material::MainTexId(), texture);
    item.texture = texture ? texture->GpuId() : 0;
    // The material's two offsets add up, but a block's value replaces the sum: 0.25 and 0.5 give
    // 0.75, and a block holding 0.1 gives 0.1.
    float ox = m.MainTextureOffset().x + m.GetFloat(uvOffsetX);
    float oy = m.MainTextureOffset().y + m.GetFloat(uvOffsetY);
    block.TryGetFloat(uvOffsetX, ox);
    block.TryGetFloat(uvOffsetY, oy);
    item.uvOffsetX = ox;
    item.uvOffsetY = oy;
    // The share of a strip drawn along u (ropes, fill bars): 1 draws all of it.
    float progress = 1.0f;
    m.Sheet().TryGetFloat(progressId, progress);
    block.TryGetFloat(progressId, progress);
    item.progress = progress;
    // Paint: the vertex colour's red and green weigh the two paint colours, its blue the material's own colour.
    const Shader& shader = *m.GetShader();
    item.paint = shader.HasProperty(colorVar0);
    if (item.paint) {
        Color c0 = Color::White(), c1 = Color::White(); // unpainted parts stay as modelled
        m.Sheet().TryGetColor(colorVar0, c0);
        m.Sheet().TryGetColor(colorVar1, c1);
        block.TryGetColor(colorVar0, c0);
        block.TryGetColor(colorVar1, c1);
        item.paint0 = {c0.r, c0.g, c0.b, c0.a};
        item.paint1 = {c1.r, c1.g, c1.b, c1.a};
    }
    item.lit = shader.DrawsLit();
    item.blend = shader.Settings().blend;
    int queue = m.RenderQueue();
    // An opaque material faded below full alpha (near the camera) draws blended, after the opaque scene.
    if (item.blend == GpuBlend::Opaque && color.a < 1.0f) {
        item.blend = GpuBlend::Alpha;
        // Raises a lower queue to 3000 and leaves a higher one, such as 3100, where it is.
        queue = std::max(queue, 3000);
    }
    // The sorting order counts for blended draws only: queue 3000 with order 5 becomes 3005, while
    // an opaque draw keeps its queue. It is tested after the fade above, so a faded opaque
    // material takes part.
    cmd.queue = queue + (item.blend == GpuBlend::Opaque ? 0 : sortingOrder);
}

void Renderer::AddDraw(DrawContext& context, GpuMeshId mesh, std::uint32_t firstIndex, std::uint32_t indexCount,
                       const Vector3& worldCentre, const Material* material, const Matrix4x4& model,
                       const void* batchKey) const
{
    DrawCommand cmd;
    MakeMaterialDraw(cmd, material, &block_.Sheet(), sortingOrder_);
    GpuDrawItem& item = cmd.item;
    item.mesh = mesh;
    item.firstIndex = firstIndex;
    item.indexCount = indexCount;
    item.model = ToGpu(model);
    // Distance along the view's forward axis, not the straight distance to the eye; it is negative
    // behind the camera.
    cmd.depth = Vector3::Dot(worldCentre - context.view.position, context.view.rotation * Vector3::Forward());
    cmd.batchKey = batchKey;
    context.out.push_back(cmd);
}

// ---- MeshFilter ----

void MeshFilter::SetPrimitive(const std::string& name)
{
    if (name.empty())
        return;
    primitive_ = name;
    RebuildPrimitive();
}

void MeshFilter::SetPrimitiveSize(const Vector3& size)
{
    primitiveSize_ = size;
    // Without a primitive the size is only remembered, and SetPrimitive uses it later.
    if (!primitive_.empty())
        RebuildPrimitive();
}

void MeshFilter::SetModel(const AssetRef<ModelAsset>& model)
{
    model_ = model;
    // A filter has one source for its mesh: setting a model forgets the primitive, and building a
    // primitive drops the model.
    primitive_.clear();
    ResolveModelMesh();
}

void MeshFilter::SetMeshName(const std::string& name)
{
    meshName_ = name;
    // The name is kept even without a model, so name and model may be set in either order.
    if (model_)
        ResolveModelMesh();
}

void MeshFilter::ResolveModelMesh()
{
    // Cleared before the search, so a name that isn't found leaves no mesh instead of the former
    // one.
    modelMaterials_.clear();
    mesh_.reset();
    if (model_) {
        mesh_ = model_->FindMesh(meshName_);
        if (mesh_)
            modelMaterials_ = model_->MaterialsOf(mesh_.get());
        else
            Log::Warning("MeshFilter: " + model_.Path() + " has no mesh '" + meshName_ + "'");
    }
    MeshChanged();
}

void MeshFilter::MeshChanged()
{
    // The renderer's world bounds come from this mesh, so the registry must hear that they may
    // have changed.
    if (MeshRenderer* renderer = GetComponent<MeshRenderer>())
        RenderRegistry::BoundsChanged(renderer);
}

void MeshFilter::RebuildPrimitive()
{
    model_.Reset();
    modelMaterials_.clear();
    mesh_ = PrimitiveMeshes::Named(primitive_, primitiveSize_);
    if (!mesh_)
        Log::Warning("MeshFilter: no primitive '" + primitive_ + "' of size " + std::to_string(primitiveSize_.x) +
                     " x " + std::to_string(primitiveSize_.y) + " x " + std::to_string(primitiveSize_.z));
    MeshChanged();
}

// ---- MeshRenderer ----

MeshRenderer::MeshRenderer(const MeshRenderer& other) : Renderer(other)
{
    // A copy is a fresh renderer: it draws its own mesh, not the batch of the original.
}

MeshRenderer::~MeshRenderer()
{
    // The batches can outlive this renderer through their shared pointers, so each must drop its
    // member here.
    for (const StaticBatchPart& part : batchParts_)
        part.batch->Forget(part.member);
}

void MeshRenderer::OnEnable()
{
    // A batched renderer is switched in its batches and never enters the registry's list, or it
    // would be drawn twice.
    if (batchParts_.empty()) {
        Renderer::OnEnable();
        return;
    }
    for (const StaticBatchPart& part : batchParts_)
        part.batch->SetLive(part.member, true);
}

void MeshRenderer::OnDisable()
{
    if (batchParts_.empty()) {
        Renderer::OnDisable();
        return;
    }
    for (const StaticBatchPart& part : batchParts_)
        part.batch->SetLive(part.member, false);
}

bool MeshRenderer::WasVisible() const
{
    if (Renderer::WasVisible())
        return true;
    const std::int64_t frame = CurrentRenderFrame();
    for (const StaticBatchPart& part : batchParts_)
        if (part.batch->DrawnIn(part.member, frame))
            return true;
    return false;
}

const MeshFilter* MeshRenderer::Filter() const
{
    // Only a filter that was found is remembered. While there is none, each call searches again,
    // so a filter added later is picked up.
    if (const MeshFilter* cached = filter_.Get())
        return cached;
    MeshFilter* found = GetComponent<MeshFilter>();
    filter_ = Handle<MeshFilter>(found);
    return found;
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::DrawMaterials() const
{
    const MeshFilter* filter = Filter();
    // The model's materials stand in only while the own list is empty; a list holding just a null
    // entry already counts as set.
    return SharedMaterials().empty() && filter ? filter->ModelMaterials() : SharedMaterials();
}

void MeshRenderer::DrawStateChanged()
{
    if (batchParts_.empty())
        return;
    // A part draws with its batch while the renderer would draw it exactly so: the batch's material, no block.
    const auto& materials = DrawMaterials();
    for (const StaticBatchPart& part : batchParts_) {
        // A slot past the end takes the last material: slot 3 of a list of 2 reads index 1.
        // AddBatchPartDraw must choose the same way, or the comparison would judge another
        // material than the one drawn.
        const Material* material =
            materials.empty() ? nullptr : materials[std::min(part.materialSlot, materials.size() - 1)].get();
        part.batch->SetOwnDraw(part.member, HasPropertyBlock() || material != part.batch->material.get());
    }
}

void MeshRenderer::RefreshBatchLayer()
{
    const SceneObject* object = GetSceneObject();
    for (const StaticBatchPart& part : batchParts_)
        part.batch->SetLayer(part.member, object != nullptr ? object->Layer() : 0);
}

void MeshRenderer::AddBatchPartDraw(DrawContext& context, std::uint32_t index) const
{
    if (index >= batchParts_.size())
        return;
    const StaticBatchPart& part = batchParts_[index];
    const auto& materials = DrawMaterials();
    const Material* material =
        materials.empty() ? nullptr : materials[std::min(part.materialSlot, materials.size() - 1)].get();
    // The batch mesh holds world-space vertices, hence the identity matrix. The depth is taken
    // from the centre of the whole renderer, so its parts sort alike.
    AddDraw(context, part.batch->mesh.GpuId(), part.firstIndex, part.indexCount, batchBounds_.center, material,
            Matrix4x4::Identity(), part.batch.get());
}

Color MeshRenderer::MaterialColor() const
{
    const std::shared_ptr<Material> material = SharedMaterial();
    return material ? material->GetColor() : Color::White();
}

void MeshRenderer::SetMaterialColor(const Color& color)
{
    // Replaces the whole list, so a renderer with several materials ends up with this one for all
    // its sub-meshes.
    SetSharedMaterials({SharedColorMaterial(color)});
}

const Mesh* MeshRenderer::FilterMesh() const
{
    const MeshFilter* filter = Filter();
    return filter ? filter->SharedMesh().get() : nullptr;
}

Bounds MeshRenderer::WorldBounds() const
{
    if (!batchParts_.empty())
        return batchBounds_;
    const Mesh* mesh = FilterMesh();
    const Transform* t = GetTransform();
    // Without a mesh the bounds are a point at the object's position.
    if (!mesh || !t)
        return Bounds(t ? t->Position() : Vector3::Zero(), Vector3::Zero());
    return TransformBounds(mesh->GetBounds(), t->LocalToWorldMatrix());
}

void MeshRenderer::SetStaticBatch(std::vector<StaticBatchPart> parts, const Bounds& worldBounds)
{
    // A live renderer leaves the render system's list: from now on its batches cull and draw it.
    const bool live = registrySlot.index >= 0;
    // Must leave the list before the parts are set: from then on OnDisable talks to the batches
    // and no longer to the registry.
    if (live)
        RenderRegistry::Remove(this);
    batchParts_ = std::move(parts);
    batchBounds_ = worldBounds;
    // Comes after the parts are stored, since it does nothing while there are none, and before
    // they go live, so the batches know which members draw themselves.
    DrawStateChanged();
    if (live)
        for (const StaticBatchPart& part : batchParts_)
            part.batch->SetLive(part.member, true);
}

void MeshRenderer::CollectDraws(DrawContext& context)
{
    if (!batchParts_.empty()) {
        for (std::uint32_t part = 0; part < batchParts_.size(); ++part)
            AddBatchPartDraw(context, part);
        return;
    }
    const auto& materials = DrawMaterials();
    const Mesh* mesh = FilterMesh();
    const Transform* t = GetTransform();
    if (!mesh || !t || materials.empty())
        return;
    const Matrix4x4& model = t->LocalToWorldMatrix();
    for (int s = 0; s < mesh->SubMeshCount(); ++s) {
        // Sub-meshes beyond the list share the last material: three sub-meshes with two materials
        // use 0, 1 and 1.
        const Material* material = materials[std::min(static_cast<std::size_t>(s), materials.size() - 1)].get();
        AddMeshDraw(context, *mesh, s, material, model);
    }
}

} // namespace engine

namespace engine {

// ---- SkinnedMeshRenderer ----

namespace {

// The transform of that name exactly depth levels below t, the first in level order; deeper is set when some
// transform lies further down.
Transform* FindAtDepth(Transform& t, std::string_view name, int depth, bool& deeper)
{
    // Names are compared only at the asked depth. Children found there are not searched; they only
    // tell the caller that another level is worth a pass.
    if (depth == 0) {
        if (!t.Children().empty())
            deeper = true;
        return t.GetSceneObject() && t.GetSceneObject()->Name() == name ? &t : nullptr;
    }
    for (Transform* child : t.Children())
        if (Transform* found = FindAtDepth(*child, name, depth - 1, deeper))
            return found;
    return nullptr;
}

} // namespace

Transform* FindTransformBelow(Transform& root, std::string_view name)
{
    // Nearest levels first, so a bone is found at its shallowest level. Level by level without a queue: pooled
    // bodies bind their bones again at every take, and that must not allocate.
    for (int depth = 0;; ++depth) {
        // Reset for each pass. A name missing below a root with two further levels is sought at
        // depths 0, 1 and 2, and the last pass leaves this false, which ends the loop.
        bool deeper = false;
        if (Transform* found = FindAtDepth(root, name, depth, deeper))
            return found;
        if (!deeper)
            return nullptr;
    }
}

// Copies what describes the body but not the posed mesh, influences or matrices, which the copy
// prepares for itself. The bone handles still name the original's bones until RemapReferences
// exchanges them.
SkinnedMeshRenderer::SkinnedMeshRenderer(const SkinnedMeshRenderer& other)
    : Renderer(other), mesh_(other.mesh_), model_(other.model_), meshName_(other.meshName_),
      rootBoneName_(other.rootBoneName_), modelMaterials_(other.modelMaterials_), bones_(other.bones_),
      boundNames_(other.boundNames_), bindByName_(other.bindByName_), rootBone_(other.rootBone_),
      updateWhenOffscreen_(other.updateWhenOffscreen_)
{
}

void SkinnedMeshRenderer::RemapReferences(const ReferenceRemap& remap)
{
    for (Handle<Transform>& bone : bones_)
        bone = bone.Remapped(remap);
    rootBone_ = rootBone_.Remapped(remap);
}

void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> mesh)
{
    mesh_ = std::move(mesh);
    model_.Reset();
    modelMaterials_.clear();
    // Marks the bones for binding by name; the search itself waits for BindIfNeeded at the next
    // skinning.
    bindByName_ = mesh_ && !mesh_->BoneNames().empty();
}

void SkinnedMeshRenderer::SetBones(std::vector<Handle<Transform>> bones)
{
    bones_ = std::move(bones);
    boundNames_.clear();
    // Bones given by hand stay: BindIfNeeded returns at once until a mesh or root bone name is set
    // again.
    bindByName_ = false;
}

void SkinnedMeshRenderer::SetModel(const AssetRef<ModelAsset>& model)
{
    SetSharedMesh(model ? model->FindMesh(meshName_) : nullptr);
    // Set after SetSharedMesh, which resets the model and its materials.
    model_ = model;
    if (model && !mesh_)
        Log::Warning("SkinnedMeshRenderer: " + model.Path() + " has no mesh '" + meshName_ + "'");
    if (model && mesh_)
        modelMaterials_ = model->MaterialsOf(mesh_.get());
}

void SkinnedMeshRenderer::SetMeshName(const std::string& name)
{
    meshName_ = name;
    // Passes a copy, because SetSharedMesh resets model_ while SetModel still reads its argument;
    // a reference to the member itself would turn empty halfway.
    if (model_)
        SetModel(AssetRef<ModelAsset>(model_));
}

void SkinnedMeshRenderer::SetRootBoneName(const std::string& name)
{
    rootBoneName_ = name;
    bindByName_ = mesh_ && !mesh_->BoneNames().empty();
    // No longer equal to the mesh's names, which forces a new search from the new root bone.
    boundNames_.clear();
}

int SkinnedMeshRenderer::BindBonesByName(Transform& root)
{
    if (!mesh_ || mesh_->BoneNames().empty())
        return 0;
    const auto& names = mesh_->BoneNames();
    // One handle per name, in the mesh's order, because the vertex weights refer to bones by that
    // number. A bone that isn't found leaves an empty handle and does not shift the others.
    bones_.assign(names.size(), Handle<Transform>());
    int missing = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        Transform* bone = FindTransformBelow(root, names[i]);
        if (bone)
            bones_[i] = Handle<Transform>(bone);
        else
            ++missing;
    }
    Transform* rootBone = FindTransformBelow(root, rootBoneName_.empty() ? names.front() : rootBoneName_);
    rootBone_ = Handle<Transform>(rootBone);
    boundNames_ = names;
    bindByName_ = true;
    if (missing > 0)
        Log::Warning("SkinnedMeshRenderer '" + (GetSceneObject() ? GetSceneObject()->Name() : std::string()) + "': " +
                     std::to_string(missing) + " of " + std::to_string(names.size()) + " bones not found below '" +
                     (root.GetSceneObject() ? root.GetSceneObject()->Name() : std::string()) + "'");
    return missing;
}

void SkinnedMeshRenderer::BindIfNeeded()
{
    if (!bindByName_ || !mesh_ || mesh_->BoneNames().empty())
        return;
    // The binding holds while the names match and the first bone still exists. An empty bone list
    // with matching names records a failed search, so it isn't repeated each frame.
    if (boundNames_ == mesh_->BoneNames() && (bones_.empty() || bones_.front()))
        return;
    // The skeleton is below the nearest ancestor (or this object) that holds the root bone.
    const std::string& rootName = rootBoneName_.empty() ? mesh_->BoneNames().front() : rootBoneName_;
    // Starts at this object and climbs, so with several bodies under one parent the nearest
    // skeleton wins.
    for (Transform* t = GetTransform(); t; t = t->Parent())
        if (FindTransformBelow(*t, rootName)) {
            BindBonesByName(*t);
            return;
        }
    boundNames_ = mesh_->BoneNames(); // nothing to bind to: drawn unskinned until the mesh changes
    bones_.clear();
}

const std::vector<std::shared_ptr<Material>>& SkinnedMeshRenderer::DrawMaterials() const
{
    return SharedMaterials().empty() ? modelMaterials_ : SharedMaterials();
}

// Packs each vertex's weights so that the used ones come first, and keeps the result while mesh,
// version, bone count and vertex weight count stay the same. The bone list must not be empty, as
// the clamp needs at least one index; PrepareBake checks this first.
void SkinnedMeshRenderer::PrepareInfluences() const
{
    const auto& weights = mesh_->BoneWeights();
    const std::size_t bones = bones_.size();
    if (influencesMesh_ == mesh_.get() && influencesVersion_ == mesh_->Version() && influencesBones_ == bones &&
        influences_.size() == weights.size())
        return;
    influencesMesh_ = mesh_.get();
    influencesVersion_ = mesh_->Version();
    influencesBones_ = bones;
    influences_.resize(weights.size());
    const auto clampBone = [bones](int index) {
        // An index past the bones is drawn to the last one, so 70 of 50 bones becomes 49 and never
        // reads beyond the matrices.
        return static_cast<std::uint16_t>(std::clamp(index, 0, static_cast<int>(bones) - 1));
    };
    for (std::size_t v = 0; v < weights.size(); ++v) {
        const BoneWeight& w = weights[v];
        Influence& in = influences_[v];
        const int index[4] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
        const float weight[4] = {w.weight0, w.weight1, w.weight2, w.weight3};
        in.count = 0;
        // Weights 0.7, 0, 0.3, 0 are stored as 0.7, 0.3 with a count of 2. The first slot is kept
        // even at weight 0, so each vertex has at least one bone.
        for (int k = 0; k < 4; ++k)
            if (k == 0 || weight[k] > 0.0f) {
                in.bone[in.count] = clampBone(index[k]);
                in.weight[in.count] = weight[k];
                ++in.count;
            }
        for (int k = in.count; k < 4; ++k) {
            in.bone[k] = 0;
            in.weight[k] = 0.0f;
        }
    }
}

// Writes the pose into a caller's mesh, in world space, using the bones as they are bound now; it
// neither binds them nor touches the frame's own posed mesh.
bool SkinnedMeshRenderer::BakeMesh(Mesh& out) const
{
    if (!PrepareBake(out))
        return false;
    SkinVertices(out);
    return true;
}

// First half of the frame's skinning: binds bones and reads their transforms. Only after true may
// FinishFrameSkinning follow, which needs no transform any more. False means there is nothing to
// finish, either because this frame was already begun or because the body can't be skinned.
bool SkinnedMeshRenderer::BeginFrameSkinning(std::int64_t frame)
{
    if (bakedFrame_ == frame || !mesh_ || DrawMaterials().empty())
        return false;
    BindIfNeeded();
    // Noted before the outcome is known, so a failed attempt isn't repeated for the next camera of
    // the same frame.
    bakedFrame_ = frame;
    baked_ = PrepareBake(skinned_);
    return baked_;
}

void SkinnedMeshRenderer::FinishFrameSkinning()
{
    SkinVertices(skinned_);
}

bool SkinnedMeshRenderer::PrepareBake(Mesh& out) const
{
    if (!mesh_ || mesh_->VertexCount() == 0)
        return false;
    const auto& bindPoses = mesh_->BindPoses();
    if (bones_.empty() || mesh_->BoneWeights().empty() || bindPoses.empty())
        return false;
    PrepareInfluences();
    scratchMatrices_.resize(bones_.size());
    const Transform* self = GetTransform();
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        const Transform* bone = bones_[i].Get();
        // A bone that is missing moves with the renderer's own object, so its vertices stay near
        // the body.
        const Matrix4x4& boneMatrix = bone ? bone->LocalToWorldMatrix()
                                           : (self ? self->LocalToWorldMatrix() : Matrix4x4::Identity());
        const float* b = boneMatrix.m;
        const Lanes b0{b[0], b[1], b[2], 0.0f}, b1{b[4], b[5], b[6], 0.0f}, b2{b[8], b[9], b[10], 0.0f},
            b3{b[12], b[13], b[14], 0.0f};
        Affine& a = scratchMatrices_[i];
        // A bone without a bind pose uses its world matrix alone.
        if (i >= bindPoses.size()) {
            a.c[0] = b0;
            a.c[1] = b1;
            a.c[2] = b2;
            a.c[3] = b3;
            continue;
        }
        // The bone's matrix times its bind pose, a column at a time (the rows past the third are not needed).
        const float* p = bindPoses[i].m;
        // Column 3 has 1 as its last element in an affine bind pose, which brings in the bone's
        // translation b3; the other columns have 0 there.
        for (int col = 0; col < 4; ++col)
            a.c[col] = b0 * p[col * 4] + b1 * p[col * 4 + 1] + b2 * p[col * 4 + 2] + b3 * p[col * 4 + 3];
    }
    // The drawn copy takes the mesh's streams and triangles again whenever the mesh is another or changed, even with
    // the same counts (another template's clothes); a caller's mesh whenever its counts differ.
    const bool own = &out == &skinned_;
    // Neither pointer ordering before the other means that both share one owner. Comparing owners
    // instead of addresses keeps a new mesh at a reused address from passing as the old one.
    const bool sameSource = !copiedFrom_.owner_before(mesh_) && !mesh_.owner_before(copiedFrom_) &&
                            copiedVersion_ == mesh_->Version();
    if ((own && !sameSource) || out.VertexCount() != mesh_->VertexCount() ||
        out.SubMeshCount() != mesh_->SubMeshCount() || out.TriangleCount() != mesh_->TriangleCount()) {
        out = *mesh_;
        // The copy holds finished positions, so it doesn't carry the weights along.
        out.SetBoneWeights({});
        if (own) {
            copiedFrom_ = mesh_;
            copiedVersion_ = mesh_->Version();
        }
    }
    return true;
}

// Needs a successful PrepareBake with the same mesh just before: that sized the output and filled
// the matrices and influences read here. Blends the matrices first and transforms once, instead of
// transforming the vertex once per bone.
void SkinnedMeshRenderer::SkinVertices(Mesh& out) const
{
    const auto& p = mesh_->Vertices();
    const auto& n = mesh_->Normals();
    const std::span<Vector3> positions = out.EditPositions();
    const std::span<Vector3> normals = out.EditNormals();
    // Written into the device form as well, so that the upload on the render thread copies nothing more.
    const std::span<GpuVertex> device = out.EditDeviceVertices();
    const Affine* matrices = scratchMatrices_.data();
    const Influence* influences = influences_.data();
    // Starts inverted, the minimum at the largest float and the maximum at its negative, so the
    // first vertex sets both.
    Lanes lo = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), 0};
    Lanes hi = -lo;
    const std::size_t count = p.size();
    for (std::size_t v = 0; v < count; ++v) {
        const Influence& in = influences[v];
        // One matrix for the vertex: the bone's, or the weighted sum of its bones'.
        const Affine& first = matrices[in.bone[0]];
        Lanes c0 = first.c[0], c1 = first.c[1], c2 = first.c[2], c3 = first.c[3];
        // With a single bone its matrix is used unscaled, whatever the weight says. With weights
        // 0.7 and 0.3 the columns become 0.7 of the first matrix plus 0.3 of the second.
        if (in.count > 1) {
            const float w0 = in.weight[0];
            c0 *= w0;
            c1 *= w0;
            c2 *= w0;
            c3 *= w0;
            for (int k = 1; k < in.count; ++k) {
                const Affine& mk = matrices[in.bone[k]];
                const float wk = in.weight[k];
                c0 += mk.c[0] * wk;
                c1 += mk.c[1] * wk;
                c2 += mk.c[2] * wk;
                c3 += mk.c[3] * wk;
            }
        }
        const Vector3& a = p[v];
        const Vector3& b = n[v];
        const Lanes q = c0 * a.x + c1 * a.y + c2 * a.z + c3;
        // A normal is a direction, so the translation column c3 is left out.
        const Lanes r = c0 * b.x + c1 * b.y + c2 * b.z;
        positions[v] = Vector3(q[0], q[1], q[2]);
        normals[v] = Vector3(r[0], r[1], r[2]);
        GpuVertex& g = device[v];
        g.px = q[0];
        g.py = q[1];
        g.pz = q[2];
        g.nx = r[0];
        g.ny = r[1];
        g.nz = r[2];
        // The comparison works lane by lane, so x, y and z each keep their own minimum.
        lo = q < lo ? q : lo;
        hi = q > hi ? q : hi;
    }
    out.FinishPositionsAndNormals(Bounds::FromMinMax(Vector3(lo[0], lo[1], lo[2]), Vector3(hi[0], hi[1], hi[2])), true);
}

Bounds SkinnedMeshRenderer::WorldBounds() const
{
    const std::int64_t frame = CurrentRenderFrame();
    // Fresh skinned bounds are exact; older ones may have been left behind by a body that moved unseen.
    if (baked_ && bakedFrame_ >= frame - 1 && skinned_.VertexCount() > 0)
        return skinned_.GetBounds();
    const Transform* self = GetTransform();
    if (!mesh_ || !self)
        return Bounds(self ? self->Position() : Vector3::Zero(), Vector3::Zero());
    // Otherwise the bind-pose bounds carried by the first bone, which moves with the body.
    const Transform* first = bones_.empty() ? nullptr : bones_.front().Get();
    // The same product as for skinning with bone 0, so the box follows the skeleton even when the
    // renderer's own object stays behind.
    if (first && !mesh_->BindPoses().empty())
        return TransformBounds(mesh_->GetBounds(), first->LocalToWorldMatrix() * mesh_->BindPoses().front());
    return TransformBounds(mesh_->GetBounds(), self->LocalToWorldMatrix());
}

void SkinnedMeshRenderer::CollectDraws(DrawContext& context)
{
    const auto& materials = DrawMaterials();
    if (!mesh_ || materials.empty())
        return;
    // One skinning per rendered frame, shared by every camera that draws the body.
    const std::int64_t frame = CurrentRenderFrame();
    // A second camera in the same frame gets false here and draws the mesh that is already posed.
    if (BeginFrameSkinning(frame))
        FinishFrameSkinning();
    const Mesh& drawn = baked_ ? skinned_ : *mesh_;
    // Posed vertices are in world space already; the object's matrix would move them a second
    // time. The unskinned mesh still needs it.
    const Matrix4x4 model = baked_ ? Matrix4x4::Identity()
                                   : (GetTransform() ? GetTransform()->LocalToWorldMatrix() : Matrix4x4::Identity());
    for (int s = 0; s < drawn.SubMeshCount(); ++s)
        AddMeshDraw(context, drawn, s, materials[std::min(static_cast<std::size_t>(s), materials.size() - 1)].get(),
                    model);
}

} // namespace engine
