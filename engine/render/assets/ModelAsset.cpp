/*
 * Turns the contents of a model file into shared meshes, materials and a node list, and builds
 * scene objects from them. Assign fills the asset: materials first, then each mesh with the skin
 * chosen for it, then the nodes, which refer to meshes and parents by index. Instantiate walks
 * that list twice, first to create and parent the objects and then to add renderers, because
 * skinned renderers look up their bones by name in the finished tree. The same code builds a
 * material from the fields of a material asset and converts a mesh back to its file form.
 */
#include "engine/render/assets/ModelAsset.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/components/Renderer.h"

#include <algorithm>

ENGINE_REFLECT(engine::ModelAsset, "engine.ModelAsset") { t.Implements<engine::IMeshShapeSource>(); }

ENGINE_REFLECT(engine::MaterialAsset::FloatProperty, "engine.MaterialAsset.FloatProperty")
{
    ENGINE_FIELD(name);
    ENGINE_FIELD(value);
}

ENGINE_REFLECT(engine::MaterialAsset::ColorProperty, "engine.MaterialAsset.ColorProperty")
{
    ENGINE_FIELD(name);
    ENGINE_FIELD(color);
}

ENGINE_REFLECT(engine::MaterialAsset, "engine.MaterialAsset")
{
    ENGINE_FIELD(shader);
    ENGINE_FIELD(color);
    ENGINE_FIELD(renderQueue);
    ENGINE_FIELD(floats);
    ENGINE_FIELD(colors);
    // Registers Build to run after loading, so the material is made from the loaded values and not
    // from the field defaults.
    t.AfterLoad(&engine::MaterialAsset::Build);
}

namespace engine {

namespace {

std::shared_ptr<Material> MakeMaterial(const ModelFileMaterial& m)
{
    // A shader named in the file wins; the blend flag only picks between the two standard shaders
    // when no name is given.
    const std::string shader = !m.shader.empty() ? m.shader : (m.blend ? "Transparent/Standard" : "Standard");
    auto material = std::make_shared<Material>(Shader::Find(shader));
    material->SetName(m.name);
    material->SetColor(m.baseColor);
    for (const auto& [name, value] : m.floats)
        material->SetFloat(name, value);
    for (const auto& [name, value] : m.colors)
        material->SetColor(name, value);
    return material;
}

// The order of calls matters: the stream setters compare their counts with the vertices,
// SetTriangles checks its indices against them, and RecalculateNormals needs the triangles. A skin
// of -1 leaves the mesh unskinned.
std::shared_ptr<Mesh> MakeMesh(const ModelFileMesh& m, const ModelFile& file, int skin)
{
    auto mesh = std::make_shared<Mesh>(m.name);
    mesh->SetVertices(m.positions);
    // A missing stream is skipped, not passed on empty, which the setter would log as a wrong
    // count. The defaults from SetVertices then stand.
    if (!m.normals.empty())
        mesh->SetNormals(m.normals);
    if (!m.uv.empty())
        mesh->SetUV(m.uv);
    if (!m.colors.empty())
        mesh->SetColors(m.colors);
    // The count is fixed first so that sub-mesh numbers keep matching the file's material list
    // even if SetTriangles refuses a list; that sub-mesh just stays empty.
    mesh->SetSubMeshCount(static_cast<int>(m.subMeshes.size()));
    for (std::size_t s = 0; s < m.subMeshes.size(); ++s)
        mesh->SetTriangles(m.subMeshes[s].indices, static_cast<int>(s));
    if (m.normals.empty())
        mesh->RecalculateNormals();
    if (skin >= 0 && !m.joints.empty()) {
        std::vector<BoneWeight> weights(m.joints.size());
        for (std::size_t v = 0; v < m.joints.size(); ++v) {
            // The four strongest influences, normalised; a vertex without weight follows its first joint.
            const auto& j = m.joints[v];
            const auto& w = m.weights[v];
            const float sum = w[0] + w[1] + w[2] + w[3];
            // Weights 2, 1, 1, 0 sum to 4, so k is 0.25 and they become 0.5, 0.25, 0.25, 0. With a
            // sum of 0, k is 0 and weight0 is set to 1 below, which avoids dividing by zero.
            const float k = sum > 0.0f ? 1.0f / sum : 0.0f;
            BoneWeight& b = weights[v];
            b.boneIndex0 = j[0];
            b.boneIndex1 = j[1];
            b.boneIndex2 = j[2];
            b.boneIndex3 = j[3];
            b.weight0 = sum > 0.0f ? w[0] * k : 1.0f;
            b.weight1 = w[1] * k;
            b.weight2 = w[2] * k;
            b.weight3 = w[3] * k;
        }
        mesh->SetBoneWeights(std::move(weights));
        const ModelFileSkin& s = file.skins[static_cast<std::size_t>(skin)];
        mesh->SetBindPoses(s.inverseBindMatrices);
        std::vector<std::string> names;
        // A skin lists its joints as node indices. Names are gathered in that same order, so entry
        // i of the names belongs to joint i of the skin.
        for (int joint : s.joints)
            names.push_back(file.nodes[static_cast<std::size_t>(joint)].name);
        mesh->SetBoneNames(std::move(names));
    }
    mesh->RecalculateBounds();
    return mesh;
}

} // namespace

std::shared_ptr<ModelAsset> ModelAsset::FromFile(const ModelFile& file)
{
    auto model = std::make_shared<ModelAsset>();
    model->Assign(file);
    return model;
}

void ModelAsset::Assign(const ModelFile& file)
{
    ModelAsset* model = this;
    // The old contents go first, so assigning again replaces them inside the same object, and
    // whoever holds this asset sees the new contents.
    nodes_.clear();
    meshes_.clear();
    meshMaterials_.clear();
    materials_.clear();
    for (const ModelFileMaterial& m : file.materials)
        model->materials_.push_back(MakeMaterial(m));
    model->defaultMaterial_ = std::make_shared<Material>(Shader::Find("Standard"));
    model->defaultMaterial_->SetName("Default");
    // A mesh is skinned by the skin of the first node that draws it.
    std::vector<int> skinOf(file.meshes.size(), -1);
    for (const ModelFileNode& n : file.nodes)
        if (n.mesh >= 0 && skinOf[static_cast<std::size_t>(n.mesh)] < 0)
            skinOf[static_cast<std::size_t>(n.mesh)] = n.skin;
    for (std::size_t i = 0; i < file.meshes.size(); ++i) {
        model->meshes_.push_back(MakeMesh(file.meshes[i], file, skinOf[i]));
        std::vector<int> materials;
        for (const ModelFileSubMesh& sub : file.meshes[i].subMeshes)
            materials.push_back(sub.material);
        // One entry is added per mesh, even an empty one, because MaterialsOf uses the same index
        // for meshes_ and meshMaterials_.
        model->meshMaterials_.push_back(std::move(materials));
    }
    for (const ModelFileNode& n : file.nodes) {
        Node node{n.name, n.parent, n.position, n.rotation, n.scale, n.mesh, false};
        // Decided per node: one mesh can be skinned under one node and drawn rigid under another
        // that names no skin. A mesh that ended up without bone weights is drawn rigid everywhere.
        node.skinned = n.mesh >= 0 && n.skin >= 0 && !model->meshes_[static_cast<std::size_t>(n.mesh)]->BoneWeights().empty();
        model->nodes_.push_back(std::move(node));
    }
}

std::shared_ptr<ModelAsset> ModelAsset::Load(const std::filesystem::path& path, std::string& error)
{
    ModelFile file;
    if (!ReadModelFile(path, file, error))
        return nullptr;
    return FromFile(file);
}

std::shared_ptr<Mesh> ModelAsset::FindMesh(std::string_view name) const
{
    if (name.empty())
        return meshes_.empty() ? nullptr : meshes_.front();
    for (const auto& mesh : meshes_)
        if (mesh->Name() == name)
            return mesh;
    // Mesh names are tried before node names. Only the first node of that name is looked at, so if
    // it draws nothing the result is null.
    const int node = FindNode(name);
    if (node >= 0 && nodes_[static_cast<std::size_t>(node)].mesh >= 0)
        return meshes_[static_cast<std::size_t>(nodes_[static_cast<std::size_t>(node)].mesh)];
    return nullptr;
}

// Finds the mesh by address, not by name, so a copy of a mesh or one from another asset gives an
// empty list.
std::vector<std::shared_ptr<Material>> ModelAsset::MaterialsOf(const Mesh* mesh) const
{
    std::vector<std::shared_ptr<Material>> out;
    for (std::size_t i = 0; i < meshes_.size(); ++i) {
        if (meshes_[i].get() != mesh)
            continue;
        for (int index : meshMaterials_[i])
            out.push_back(index >= 0 && index < static_cast<int>(materials_.size())
                              ? materials_[static_cast<std::size_t>(index)]
                              : defaultMaterial_);
        break;
    }
    return out;
}

int ModelAsset::FindNode(std::string_view name) const
{
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].name == name)
            return static_cast<int>(i);
    return -1;
}

bool ModelAsset::MeshTriangles(std::string_view meshName, std::vector<Vector3>& positions,
                               std::vector<std::uint32_t>& indices) const
{
    positions.clear();
    indices.clear();
    const std::shared_ptr<Mesh> mesh = FindMesh(meshName);
    if (!mesh)
        return false;
    positions = mesh->Vertices();
    for (int i = 0; i < mesh->SubMeshCount(); ++i) {
        const std::span<const std::uint32_t> triangles = mesh->GetTriangles(i);
        // The indices are joined without an offset, since all sub-meshes index the one vertex list
        // copied above.
        indices.insert(indices.end(), triangles.begin(), triangles.end());
    }
    return true;
}

namespace {

SceneObject* Build(const ModelAsset& model, Engine& engine, Scene* scene, Transform* parent, std::string name)
{
    const auto& nodes = model.Nodes();
    const auto roots = std::count_if(nodes.begin(), nodes.end(), [](const ModelAsset::Node& n) { return n.parent < 0; });
    SceneObject* holder = nullptr;
    // No root or several roots need a holder to give one top object. With exactly one root, `name`
    // goes unused and the root keeps its name from the file.
    if (roots != 1) {
        holder = engine.CreateObject(std::move(name), scene);
        if (parent)
            holder->GetTransform()->SetParent(parent, false);
    }
    std::vector<SceneObject*> made(nodes.size(), nullptr);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const ModelAsset::Node& n = nodes[i];
        SceneObject* object = engine.CreateObject(n.name, scene);
        // Relies on parents coming before their children in the list: made[n.parent] is still null
        // for a node that has not been created yet.
        Transform* above = n.parent >= 0 ? made[static_cast<std::size_t>(n.parent)]->GetTransform()
                                         : (holder ? holder->GetTransform() : parent);
        if (above) {
            object->GetTransform()->SetParent(above, false);
            // As parents are finished first, a layer set on one node passes down through its whole
            // branch.
            object->SetLayer(above->GetSceneObject()->Layer());
        }
        object->GetTransform()->SetLocalPositionAndRotation(n.position, n.rotation);
        object->GetTransform()->SetLocalScale(n.scale);
        made[i] = object;
    }
    // Without a holder there is exactly one root, and as parents come first it must be node 0.
    SceneObject* top = holder ? holder : (nodes.empty() ? nullptr : made.front());
    // A second pass, because a skinned mesh node may come before its bones in the list, and
    // BindBonesByName can find them only once every object is in place.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const ModelAsset::Node& n = nodes[i];
        if (n.mesh < 0)
            continue;
        const std::shared_ptr<Mesh>& mesh = model.Meshes()[static_cast<std::size_t>(n.mesh)];
        if (n.skinned) {
            auto* skin = made[i]->AddComponent<SkinnedMeshRenderer>();
            skin->SetSharedMaterials(model.MaterialsOf(mesh.get()));
            skin->SetSharedMesh(mesh);
            skin->BindBonesByName(*top->GetTransform());
        } else {
            made[i]->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
            made[i]->AddComponent<MeshRenderer>()->SetSharedMaterials(model.MaterialsOf(mesh.get()));
        }
    }
    return top;
}

} // namespace

SceneObject* ModelAsset::Instantiate(SceneObject& parent, std::string name) const
{
    Engine* engine = parent.GetEngine();
    // The new objects go into the parent's scene and hang below it; a parent that belongs to no
    // engine gives null.
    return engine ? Build(*this, *engine, parent.GetScene(), parent.GetTransform(), std::move(name)) : nullptr;
}

SceneObject* ModelAsset::Instantiate(Engine& engine, Scene* scene, std::string name) const
{
    return Build(*this, engine, scene, nullptr, std::move(name));
}

const std::shared_ptr<Material>& MaterialAsset::Get()
{
    // Builds only while there is no material yet. Fields changed afterwards have no effect until
    // Build is called.
    if (!material_)
        Build();
    return material_;
}

void MaterialAsset::Build()
{
    auto material = std::make_shared<Material>(Shader::Find(shader.empty() ? "Standard" : shader));
    material->SetName(AssetPath().empty() ? "Material" : AssetPath());
    material->SetColor(color);
    material->SetRenderQueue(renderQueue);
    for (const FloatProperty& p : floats)
        material->SetFloat(p.name, p.value);
    for (const ColorProperty& p : colors)
        material->SetColor(p.name, p.color);
    // Build makes a new Material each time and does not alter the old one, so pointers taken from
    // Get before keep the earlier values.
    material_ = std::move(material);
}

// Joints and weights stay empty for an unskinned mesh, which MakeMesh reads back as no skin. Bind
// poses and bone names are not written, as they belong to the file's skins and nodes.
ModelFileMesh ToModelFileMesh(const Mesh& mesh, const std::vector<int>& subMeshMaterials)
{
    ModelFileMesh out;
    out.name = mesh.Name();
    out.positions = mesh.Vertices();
    out.normals = mesh.Normals();
    out.uv = mesh.UV();
    out.colors = mesh.Colors();
    for (const BoneWeight& w : mesh.BoneWeights()) {
        // The file form stores joints in 16 bits. Clamping keeps an index from wrapping around: -1
        // becomes 0 and 70000 becomes 65535.
        const auto index = [](int i) { return static_cast<std::uint16_t>(std::clamp(i, 0, 65535)); };
        out.joints.push_back({index(w.boneIndex0), index(w.boneIndex1), index(w.boneIndex2), index(w.boneIndex3)});
        out.weights.push_back({w.weight0, w.weight1, w.weight2, w.weight3});
    }
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        const auto indices = mesh.GetTriangles(s);
        ModelFileSubMesh sub;
        sub.indices.assign(indices.begin(), indices.end());
        // A material list shorter than the sub-mesh list is allowed; the rest get -1, which
        // MaterialsOf turns into the default material.
        sub.material = static_cast<std::size_t>(s) < subMeshMaterials.size() ? subMeshMaterials[static_cast<std::size_t>(s)] : -1;
        out.subMeshes.push_back(std::move(sub));
    }
    return out;
}

} // namespace engine
