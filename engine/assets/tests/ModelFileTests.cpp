/*
 * Checks that a ModelFile survives being written as binary glTF and read back, and that the reader
 * refuses damaged input with a usable message. Sample builds one small model that touches nodes,
 * mesh, skin, materials and animation; the tests write it to a temporary folder, then compare it
 * field by field, search the raw bytes or break it first. The writer accepts a model with bad
 * indices, so the range checks under test are those of the reader.
 */
#include "engine/assets/ModelFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace engine;
namespace fs = std::filesystem;

namespace {

fs::path TempDir()
{
    // One folder per process, shared by the tests, which is why they use different file names.
    const fs::path dir = fs::temp_directory_path() / ("velk_modelfile_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

// Two nodes (a root and a child bone), one skinned two-triangle mesh in two sub-meshes, two materials and a clip.
ModelFile Sample()
{
    ModelFile f;
    // The values are name, parent, position, rotation, scale, mesh and skin, where -1 stands for
    // none. Parents refer to positions in this list, so Bone and Skin both hang under Root at 0.
    f.nodes.push_back({"Root", -1, {1, 2, 3}, Quaternion::Euler(0, 30, 0), {1, 1, 1}, -1, -1});
    f.nodes.push_back({"Bone", 0, {0.5f, 0, 0}, Quaternion::Euler(10, 20, 30), {1, 2, 1}, -1, -1});
    // The node that shows the mesh: it pairs mesh 0 with skin 0, which is what ties the joint
    // numbers below to a joint list.
    f.nodes.push_back({"Skin", 0, {}, Quaternion::Identity(), {1, 1, 1}, 0, 0});
    ModelFileMesh m;
    m.name = "Quad";
    m.positions = {{-1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-1, 1, 0}};
    m.normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    m.uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m.colors = {Color::Red(), Color::Green(), Color::Blue(), Color::White()};
    // Four joint slots per vertex, matched by the four weights. The last vertex is shared by
    // joints 0 and 1 at 0.25 and 0.75, so its weights still sum to 1.
    m.joints = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
    m.weights = {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {0.25f, 0.75f, 0, 0}};
    // One triangle each over the same four vertices, with material 0 and material 1, so a reader
    // that merged the sub-meshes would be noticed.
    m.subMeshes = {{{0, 2, 1}, 0}, {{0, 3, 2}, 1}};
    f.meshes.push_back(m);
    // The matrices run parallel to the joint list, one per joint; the second one's x of -0.5 is
    // checked after reading.
    f.skins.push_back({"Rig", {0, 1}, {Matrix4x4::Identity(), Matrix4x4::Translate({-0.5f, 0, 0})}});
    ModelFileMaterial paint;
    paint.name = "Paint";
    paint.shader = "Vehicle/Paint";
    paint.baseColor = Color(0.2f, 0.3f, 0.4f, 1);
    paint.floats = {{"_Progress", 0.25f}};
    paint.colors = {{"_ColorVar0", Color(1, 0.5f, 0, 1)}};
    f.materials.push_back(paint);
    ModelFileMaterial glass;
    glass.name = "Glass";
    glass.blend = true;
    glass.baseColor = Color(0.5f, 0.5f, 1, 0.5f);
    f.materials.push_back(glass);
    ModelFileAnimation clip;
    clip.name = "Wave";
    clip.loop = true;
    // Matches the last key of the move channel at 2 seconds; the turn channel already ends at 1.
    clip.length = 2.0f;
    ModelFileChannel turn;
    turn.node = 1;
    turn.path = ModelChannelPath::Rotation;
    turn.times = {0, 1};
    turn.rotations = {Quaternion::Identity(), Quaternion::Euler(0, 0, 45)};
    ModelFileChannel move;
    move.node = 0;
    move.path = ModelChannelPath::Translation;
    move.times = {0, 2};
    move.vectors = {{0, 0, 0}, {0, 0, 3}};
    clip.channels = {turn, move};
    // Time, function name, then the string, float and integer parameters.
    clip.events = {{0.5f, "Step", "left", 1.5f, 2}};
    f.animations.push_back(clip);
    return f;
}

void ExpectNear(const Vector3& a, const Vector3& b) { EXPECT_LT((a - b).Magnitude(), 1e-5f) << a.x << "," << a.y << "," << a.z; }
// q and -q are the same rotation, so the sign of the dot product is dropped and a value near 1
// means equal.
void ExpectNear(const Quaternion& a, const Quaternion& b) { EXPECT_GT(std::abs(Quaternion::Dot(a, b)), 1.0f - 1e-5f); }

} // namespace

TEST(ModelFile, WritesAndReadsBackEveryPartExactly)
{
    const fs::path file = TempDir() / "sample.glb";
    std::string error;
    const ModelFile written = Sample();
    ASSERT_TRUE(WriteModelFile(file, written, error)) << error;
    ModelFile read;
    ASSERT_TRUE(ReadModelFile(file, read, error)) << error;

    // Sizes are asserted before elements are indexed, because a short list would otherwise be read
    // past its end.
    ASSERT_EQ(read.nodes.size(), 3u);
    EXPECT_EQ(read.nodes[1].name, "Bone");
    EXPECT_EQ(read.nodes[1].parent, 0);
    ExpectNear(read.nodes[0].position, {1, 2, 3});
    ExpectNear(read.nodes[1].rotation, written.nodes[1].rotation);
    ExpectNear(read.nodes[1].scale, {1, 2, 1});
    EXPECT_EQ(read.nodes[2].mesh, 0);
    EXPECT_EQ(read.nodes[2].skin, 0);

    ASSERT_EQ(read.meshes.size(), 1u);
    const ModelFileMesh& m = read.meshes[0];
    ASSERT_EQ(m.positions.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        ExpectNear(m.positions[i], written.meshes[0].positions[i]);
        ExpectNear(m.normals[i], written.meshes[0].normals[i]);
        EXPECT_NEAR(m.uv[i].y, written.meshes[0].uv[i].y, 1e-6f);
        EXPECT_EQ(m.joints[i], written.meshes[0].joints[i]);
        // Exact comparison works here because 0.25 and 0.75 have exact float values.
        EXPECT_EQ(m.weights[i], written.meshes[0].weights[i]);
    }
    EXPECT_EQ(m.colors[1].g, 1.0f);
    ASSERT_EQ(m.subMeshes.size(), 2u);
    // The index order has to come back as written although the file stores mirrored positions; a
    // changed order would turn the triangle's face around.
    EXPECT_EQ(m.subMeshes[1].indices, (std::vector<std::uint32_t>{0, 3, 2}));
    EXPECT_EQ(m.subMeshes[1].material, 1);

    ASSERT_EQ(read.skins.size(), 1u);
    EXPECT_EQ(read.skins[0].joints, (std::vector<int>{0, 1}));
    EXPECT_NEAR(read.skins[0].inverseBindMatrices[1].GetPosition().x, -0.5f, 1e-6f);

    ASSERT_EQ(read.materials.size(), 2u);
    EXPECT_EQ(read.materials[0].shader, "Vehicle/Paint");
    EXPECT_NEAR(read.materials[0].baseColor.b, 0.4f, 1e-6f);
    ASSERT_EQ(read.materials[0].floats.size(), 1u);
    EXPECT_EQ(read.materials[0].floats[0].first, "_Progress");
    EXPECT_NEAR(read.materials[0].floats[0].second, 0.25f, 1e-6f);
    ASSERT_EQ(read.materials[0].colors.size(), 1u);
    EXPECT_NEAR(read.materials[0].colors[0].second.g, 0.5f, 1e-6f);
    EXPECT_TRUE(read.materials[1].blend);
    EXPECT_FALSE(read.materials[0].blend);

    ASSERT_EQ(read.animations.size(), 1u);
    const ModelFileAnimation& a = read.animations[0];
    EXPECT_EQ(a.name, "Wave");
    EXPECT_TRUE(a.loop);
    EXPECT_FLOAT_EQ(a.length, 2.0f);
    ASSERT_EQ(a.channels.size(), 2u);
    ExpectNear(a.channels[0].rotations[1], Quaternion::Euler(0, 0, 45));
    ExpectNear(a.channels[1].vectors[1], {0, 0, 3});
    ASSERT_EQ(a.events.size(), 1u);
    EXPECT_EQ(a.events[0].function, "Step");
    EXPECT_EQ(a.events[0].stringParameter, "left");
    EXPECT_EQ(a.events[0].intParameter, 2);
    // Lookups give the position in the list, so Skin is 2, and -1 for a name that is not there.
    EXPECT_EQ(read.FindNode("Skin"), 2);
    EXPECT_EQ(read.FindAnimation("Wave"), 0);
    EXPECT_EQ(read.FindAnimation("Run"), -1);
}

TEST(ModelFile, StoresTheFileInItsOwnRightHandedAxes)
{
    // A modelling tool sees +x where the engine has -x: the mirror keeps left and right as modelled.
    const fs::path file = TempDir() / "axes.glb";
    std::string error;
    ASSERT_TRUE(WriteModelFile(file, Sample(), error)) << error;
    ModelFile read;
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Root sits at (1, 2, 3) in the engine. The JSON part of a binary glTF is plain text, so the
    // mirrored x can be searched for directly; the match depends on the compact number format
    // without spaces.
    EXPECT_NE(bytes.find("\"translation\":[-1.0,2.0,3.0]"), std::string::npos);
}

TEST(ModelFile, RefusesBrokenFilesWithTheirReason)
{
    const fs::path dir = TempDir();
    std::string error;
    ASSERT_TRUE(WriteModelFile(dir / "good.glb", Sample(), error)) << error;
    std::ifstream in(dir / "good.glb", std::ios::binary);
    const std::vector<unsigned char> good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* message;
    };
    // The first half of a good file keeps a valid start, so the refusal has to come from the
    // missing rest. Its row has an empty message, which matches any reason.
    std::vector<unsigned char> truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    std::vector<unsigned char> text = {'{', '"', 'a', '"', ':', '1', '}'};
    const Case cases[] = {
        {"empty", {}, "not a binary glTF"},
        {"json text", text, "not a binary glTF"},
        {"truncated", truncated, ""},
    };
    for (const Case& c : cases) {
        ModelFile out;
        EXPECT_FALSE(ReadModelBytes(c.bytes, c.name, out, error)) << c.name;
        // rfind with position 0 can match only at the start, so this requires the message to begin
        // with the name passed in, such as "empty: ".
        EXPECT_EQ(error.rfind(std::string(c.name) + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    ModelFile out;
    EXPECT_FALSE(ReadModelFile(dir / "missing.glb", out, error));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos);
}

TEST(ModelFile, RefusesIndicesOutsideTheMeshAndMissingJoints)
{
    const fs::path dir = TempDir();
    std::string error;
    ModelFile bad = Sample();
    // The mesh has four vertices, so 0 to 3 are valid and 9 is not. Writing succeeds; reading must
    // fail.
    bad.meshes[0].subMeshes[0].indices = {0, 1, 9};
    ASSERT_TRUE(WriteModelFile(dir / "index.glb", bad, error)) << error;
    ModelFile out;
    EXPECT_FALSE(ReadModelFile(dir / "index.glb", out, error));
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;

    // Starts again from a whole model so that the joint is the only thing wrong with it.
    bad = Sample();
    // The skin lists two joints, so 5 refers to none of them.
    bad.meshes[0].joints[2] = {5, 0, 0, 0};
    ASSERT_TRUE(WriteModelFile(dir / "joint.glb", bad, error)) << error;
    EXPECT_FALSE(ReadModelFile(dir / "joint.glb", out, error));
    EXPECT_NE(error.find("joint"), std::string::npos) << error;
}
