#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/IMeshShapeSource.h"
#include "engine/assets/ModelFile.h"
#include "engine/math/Color.h"
#include "engine/render/assets/Material.h"
#include "engine/render/assets/Mesh.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class Scene;
class SceneObject;
class Transform;

/// A model file (.glb) made ready to draw: its meshes (sub-meshes, bone weights, bind poses and the names of the
/// bones they bind to), its materials and its node tree. The asset database loads "*.glb" files as this type, so
/// renderers and code name models by content path; every user shares one copy.
class ModelAsset : public Asset, public IMeshShapeSource {
    ENGINE_TYPE(ModelAsset, engine::Asset)

public:
    struct Node {
        std::string name;
        int parent = -1; ///< parents come first
        Vector3 position;
        Quaternion rotation = Quaternion::Identity();
        Vector3 scale = Vector3::One();
        int mesh = -1;
        bool skinned = false;
    };

    /// Builds the asset from a file's contents (meshes get the file's names; skinned meshes the joint names of the
    /// skin of the first node that draws them).
    static std::shared_ptr<ModelAsset> FromFile(const ModelFile& file);
    /// Replaces the contents with those of a file.
    void Assign(const ModelFile& file);
    /// Reads a .glb; null with `error` set when it cannot be read.
    static std::shared_ptr<ModelAsset> Load(const std::filesystem::path& file, std::string& error);

    const std::vector<Node>& Nodes() const { return nodes_; }
    const std::vector<std::shared_ptr<Mesh>>& Meshes() const { return meshes_; }
    /// The mesh of that name, else the mesh drawn by the node of that name; an empty name gives the first mesh.
    /// Null when there is none.
    std::shared_ptr<Mesh> FindMesh(std::string_view name) const;
    /// The materials a mesh's sub-meshes draw with (one per sub-mesh; a plain white material where the file has none).
    std::vector<std::shared_ptr<Material>> MaterialsOf(const Mesh* mesh) const;
    const std::vector<std::shared_ptr<Material>>& Materials() const { return materials_; }
    /// Index of the first node of that name; -1 when none.
    int FindNode(std::string_view name) const;
    /// The triangles of FindMesh(meshName), for mesh colliders.
    bool MeshTriangles(std::string_view meshName, std::vector<Vector3>& positions,
                       std::vector<std::uint32_t>& indices) const override;

    /// Builds the node tree as scene objects: mesh nodes get a MeshFilter and MeshRenderer, skinned ones a
    /// SkinnedMeshRenderer bound to the tree's bones by name. A file with one root node gives that node's object; a
    /// file with several gets a holder object named `name` above them. Returns the top object, null without engine.
    SceneObject* Instantiate(SceneObject& parent, std::string name = "Model") const;
    SceneObject* Instantiate(Engine& engine, Scene* scene = nullptr, std::string name = "Model") const;

private:
    std::vector<Node> nodes_;
    std::vector<std::shared_ptr<Mesh>> meshes_;
    std::vector<std::vector<int>> meshMaterials_; ///< per mesh, material index per sub-mesh (-1: default)
    std::vector<std::shared_ptr<Material>> materials_;
    std::shared_ptr<Material> defaultMaterial_;
};

/// A material described in content ("$type": "engine.MaterialAsset"): a shader by name, its colour, a render
/// queue, and named floats and colours ("_ColorVar0", "_UVOffsetX", "_Progress", ...). The material is built on load
/// and shared by every renderer that names the file.
class MaterialAsset : public Asset {
    ENGINE_TYPE(MaterialAsset, engine::Asset)

public:
    struct FloatProperty {
        ENGINE_TYPE(FloatProperty, void)
    public:
        std::string name;
        float value = 0.0f;
    };
    struct ColorProperty {
        ENGINE_TYPE(ColorProperty, void)
    public:
        std::string name;
        Color color = Color::White();
    };

    std::string shader = "Standard";
    Color color = Color::White();
    int renderQueue = -1;
    std::vector<FloatProperty> floats;
    std::vector<ColorProperty> colors;

    /// The material of these values (built on first use after loading or after the fields changed by Build).
    const std::shared_ptr<Material>& Get();
    /// Rebuilds the material from the fields.
    void Build();

private:
    std::shared_ptr<Material> material_;
};

/// The file form of a mesh (streams, sub-meshes with the given material indices, bone weights as joints).
ModelFileMesh ToModelFileMesh(const Mesh& mesh, const std::vector<int>& subMeshMaterials = {});

} // namespace engine
