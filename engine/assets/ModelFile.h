#pragma once

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// The contents of a glTF 2.0 model file as the engine uses them: a node tree, meshes with sub-meshes, skins,
/// materials and animation clips. Everything is in the engine's space (left-handed, x right, y up, z forward);
/// reading and writing mirror the file's right-handed x axis, so a model made in a modelling tool stands as it
/// was modelled and a round trip is exact.
struct ModelFileNode {
    std::string name;
    int parent = -1; ///< index of the parent node; parents come before their children
    Vector3 position;
    Quaternion rotation = Quaternion::Identity();
    Vector3 scale = Vector3::One();
    int mesh = -1; ///< index into meshes
    int skin = -1; ///< index into skins (with a mesh)
};

/// One sub-mesh: triangles drawn with one material.
struct ModelFileSubMesh {
    std::vector<std::uint32_t> indices;
    int material = -1;
};

struct ModelFileMesh {
    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;                   ///< empty or one per position
    std::vector<Vector2> uv;                        ///< empty or one per position
    std::vector<Color> colors;                      ///< empty or one per position
    std::vector<std::array<std::uint16_t, 4>> joints; ///< empty or one per position (indices into the skin's joints)
    std::vector<std::array<float, 4>> weights;       ///< with joints
    std::vector<ModelFileSubMesh> subMeshes;
};

struct ModelFileSkin {
    std::string name;
    std::vector<int> joints;                   ///< node indices
    std::vector<Matrix4x4> inverseBindMatrices; ///< one per joint
};

/// A material: base colour, blending, and the engine's own shader name and custom properties (kept in the
/// material's "extras", so a modelling tool passes them through).
struct ModelFileMaterial {
    std::string name;
    Color baseColor = Color::White();
    bool blend = false;
    std::string shader; ///< empty: "Standard"
    std::vector<std::pair<std::string, float>> floats;
    std::vector<std::pair<std::string, Color>> colors;
};

enum class ModelChannelPath : std::uint8_t { Translation, Rotation, Scale };

/// Keys of one node property, linearly interpolated.
struct ModelFileChannel {
    int node = -1;
    ModelChannelPath path = ModelChannelPath::Rotation;
    std::vector<float> times;
    std::vector<Vector3> vectors;       ///< translation and scale keys
    std::vector<Quaternion> rotations;  ///< rotation keys
};

struct ModelFileEvent {
    float time = 0.0f;
    std::string function;
    std::string stringParameter;
    float floatParameter = 0.0f;
    int intParameter = 0;
};

/// A clip; its length is the last key time unless `length` is set. Loop flag, length and events live in the
/// animation's "extras".
struct ModelFileAnimation {
    std::string name;
    float length = 0.0f;
    bool loop = false;
    std::vector<ModelFileChannel> channels;
    std::vector<ModelFileEvent> events;
};

struct ModelFile {
    std::vector<ModelFileNode> nodes;
    std::vector<ModelFileMesh> meshes;
    std::vector<ModelFileSkin> skins;
    std::vector<ModelFileMaterial> materials;
    std::vector<ModelFileAnimation> animations;

    /// Index of the first node with that name; -1 when none.
    int FindNode(std::string_view name) const;
    /// Index of the first animation with that name; -1 when none.
    int FindAnimation(std::string_view name) const;
};

/// Reads a binary glTF (.glb) file; false with `error` set ("<file>: <fault>") when it cannot be read, is not
/// self-contained (external buffers and images are refused) or breaks the rules above.
bool ReadModelFile(const std::filesystem::path& file, ModelFile& out, std::string& error);
/// The same from the bytes of a .glb; `name` is used in messages.
bool ReadModelBytes(const std::vector<unsigned char>& bytes, std::string_view name, ModelFile& out, std::string& error);
/// Writes a binary glTF (.glb) file, creating its folder; false with `error` set on failure.
bool WriteModelFile(const std::filesystem::path& file, const ModelFile& model, std::string& error);

} // namespace engine
