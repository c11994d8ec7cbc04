/*
 * Exercises a navigation mesh from building through queries, obstacles, saving and loading, and
 * ends with baking from JSON. The query, obstacle and file tests share one mesh made for the whole
 * suite, so a test that puts an obstacle into it takes it out again before it ends. The file tests
 * work on the bytes that Save returns: Locate finds the offsets, Patch or WithFirstLayerEdited
 * changes them, and Load or a later tile rebuild has to give the expected answer. The builder and
 * bake tests make their own input and do not touch the shared mesh.
 */
#include <DetourNavMesh.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "engine/math/Quaternion.h"
#include "engine/navigation/NavBake.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavTileCache.h"
#include "engine/navigation/tests/NavFixture.h"

namespace engine {
namespace {

// Holds the mesh in a static member because the build is done once per suite rather than once per
// test. The tests see each other's changes to it, so they must restore what they alter or work on
// a loaded copy.
class NavMeshFixtureTest : public ::testing::Test {
protected:
    // release() takes the mesh out of its smart pointer, so the raw pointer owns it from here on
    // and the teardown has to delete it.
    static void SetUpTestSuite() { mesh_ = BuildFixtureMesh().release(); }
    static void TearDownTestSuite() {
        delete mesh_;
        mesh_ = nullptr;
    }
    static NavMesh* mesh_;
};
NavMesh* NavMeshFixtureTest::mesh_ = nullptr;

TEST_F(NavMeshFixtureTest, BuildsTilesAndPolygons) {
    // ASSERT rather than EXPECT: the lines below dereference the mesh, so a failed build has to
    // stop the test here.
    ASSERT_NE(mesh_, nullptr);
    EXPECT_GT(mesh_->TileCount(), 1);
    EXPECT_GT(mesh_->PolygonCount(), 0);
    EXPECT_EQ(mesh_->AgentType().agentTypeID, kNavAgentTypeHumanoid);
}

// Runs one query with varying probe, reach and area mask. The two gap cases share their probe at x
// 22 and differ only in reach: 3 m finds the mesh and 1 m does not, which places the nearest edge
// between those distances.
TEST_F(NavMeshFixtureTest, SamplePosition) {
    struct Case {
        const char* name;
        Vector3 probe;
        float maxDistance;
        int areaMask;
        bool found;
    };
    // The mask cases depend on where the jump strip lies, along z 18.5. From (5, 0, 5) it is some
    // 13 m away, far beyond the reach of 2, so a jump-only mask finds nothing there, while a probe
    // on the strip succeeds with a reach of 0.6.
    const Case cases[] = {
        {"above the floor", {5, 1.5f, 5}, 2.0f, kNavAllAreas, true},
        {"below the floor", {5, -0.8f, 5}, 1.0f, kNavAllAreas, true},
        {"far above", {5, 30.0f, 5}, 10.0f, kNavAllAreas, false},
        {"in the gap, near enough", {22.0f, 0, 5}, 3.0f, kNavAllAreas, true},
        {"in the gap, too far", {22.0f, 0, 5}, 1.0f, kNavAllAreas, false},
        {"outside the world", {-50, 0, -50}, 10.0f, kNavAllAreas, false},
        {"walkable area excluded", {5, 0, 5}, 2.0f, 1 << kNavAreaJump, false},
        {"jump strip included", {2, 0, 18.5f}, 0.6f, 1 << kNavAreaJump, true},
        {"non-positive distance", {5, 0, 5}, 0.0f, kNavAllAreas, false},
    };
    for (const Case& c : cases) {
        NavMeshHit hit;
        // Starts from the opposite of the expected answer, so a query that returns without writing
        // the flag fails the check below.
        hit.hit = !c.found;
        EXPECT_EQ(mesh_->SamplePosition(c.probe, c.maxDistance, NavQueryFilter{c.areaMask}, hit), c.found) << c.name;
        EXPECT_EQ(hit.hit, c.found) << c.name;
        // The other fields are read only after a success. The height may differ from the floor at
        // y 0 by up to 0.3, and the mask of the polygon found must share a bit with the mask asked
        // for.
        if (c.found) {
            EXPECT_LE(hit.distance, c.maxDistance) << c.name;
            EXPECT_NEAR(hit.position.y, 0.0f, 0.3f) << c.name;
            EXPECT_NE(hit.mask & c.areaMask, 0) << c.name;
        }
    }
}

// The bounds follow from the wall: going from (5, 5) round its end at (10, 15) takes about 11.2 m,
// and the same again down to (15, 5), so about 22.4 m against the limit of 20.
TEST_F(NavMeshFixtureTest, PathGoesAroundTheWall) {
    NavMeshPath path;
    ASSERT_TRUE(mesh_->CalculatePath({5, 0, 5}, {15, 0, 5}, NavQueryFilter{}, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
    // Start, one turn and end are the least that a path round the wall can have. The assertion
    // also protects front() and back() below from an empty list.
    ASSERT_GE(path.Corners().size(), 3u);
    EXPECT_NEAR(path.Corners().front().x, 5.0f, 0.2f);
    EXPECT_NEAR(path.Corners().back().x, 15.0f, 0.2f);
    // The wall spans z 0..15 at x 10, so some corner lies past its end.
    bool passesEnd = false;
    for (const Vector3& corner : path.Corners()) passesEnd |= corner.z > 15.0f;
    EXPECT_TRUE(passesEnd);
    EXPECT_GT(path.Length(), 20.0f);  // straight would be 10
}

// The target at x 27 is on the mesh but across the gap. The call still returns true, because both
// ends map onto the mesh; only the status tells that the path stops short.
TEST_F(NavMeshFixtureTest, UnreachableTargetGivesPartialPath) {
    NavMeshPath path;
    ASSERT_TRUE(mesh_->CalculatePath({5, 0, 5}, {27, 0, 5}, NavQueryFilter{}, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathPartial);
    ASSERT_FALSE(path.Corners().empty());
    // The last corner has to lie at the near edge of the gap, between x 18 and 20.5: as close to
    // the target as the floor allows, and not across it.
    EXPECT_LT(path.Corners().back().x, 20.5f);
    EXPECT_GT(path.Corners().back().x, 18.0f);
}

TEST_F(NavMeshFixtureTest, OffMeshEndsGiveInvalidPath) {
    NavMeshPath path;
    // Puts in a stale corner first, so the check for an empty list shows that a failed calculation
    // clears what the path held before.
    path.MutableCorners().push_back({1, 2, 3});
    // Here the end lies 40 m above the floor; the last call of the test has the start outside the
    // world instead. Either one is enough for the calculation to return false.
    EXPECT_FALSE(mesh_->CalculatePath({5, 0, 5}, {5, 40, 5}, NavQueryFilter{}, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(path.Corners().empty());
    EXPECT_FALSE(mesh_->CalculatePath({-40, 0, 5}, {5, 0, 5}, NavQueryFilter{}, path));
}

TEST_F(NavMeshFixtureTest, AreaMaskLimitsPathEnds) {
    // Both ends deep in the jump strip: with only the walkable area allowed they do not map onto the mesh.
    NavMeshPath path;
    EXPECT_FALSE(mesh_->CalculatePath({2, 0, 19.0f}, {8, 0, 19.0f}, NavQueryFilter{1 << kNavAreaWalkable}, path));
    // The same two ends with the default filter, which proves that the refusal above came from the
    // mask and not from the positions.
    EXPECT_TRUE(mesh_->CalculatePath({2, 0, 19.0f}, {8, 0, 19.0f}, NavQueryFilter{}, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
}

TEST_F(NavMeshFixtureTest, ObstaclesCutTheMeshUntilRemoved) {
    // Kept for the end of the test, where the path after both removals has to match this one in
    // length.
    NavMeshPath before;
    ASSERT_TRUE(mesh_->CalculatePath({5, 0, 5}, {15, 0, 5}, NavQueryFilter{}, before));
    NavMeshHit hit;
    // Proves that the probe is on the mesh before anything is cut. Without this, the failing
    // sample further down would prove nothing about the obstacles.
    ASSERT_TRUE(mesh_->SamplePosition({10, 0, 17.5f}, 0.5f, NavQueryFilter{}, hit));
    // Two boxes across the passage past the wall's end; the way stays shut until both are gone.
    const std::uint32_t first = mesh_->AddObstacle({10, 0.5f, 17.5f}, {0.5f, 1, 3});
    // The sizes are half extents: 3 around z 17.5 covers z 14.5 to 20.5, which overlaps the end of
    // the wall at z 15 and leaves no way between. The second box is thinner in x but equally long,
    // so it closes the passage by itself.
    const std::uint32_t second = mesh_->AddObstacle({10, 0.5f, 17.5f}, {0.3f, 1, 3});
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_FALSE(mesh_->SamplePosition({10, 0, 17.5f}, 0.5f, NavQueryFilter{}, hit));
    NavMeshPath during;
    // The return value is left alone here, since a partial path counts as a success too; the
    // status is what tells whether the passage is shut.
    mesh_->CalculatePath({5, 0, 5}, {15, 0, 5}, NavQueryFilter{}, during);
    EXPECT_EQ(during.Status(), NavMeshPathStatus::PathPartial);
    EXPECT_TRUE(mesh_->RemoveObstacle(first));
    // An id is good for one removal. The second attempt returns false and must leave the other box
    // in place, as the still partial path below shows.
    EXPECT_FALSE(mesh_->RemoveObstacle(first));
    mesh_->CalculatePath({5, 0, 5}, {15, 0, 5}, NavQueryFilter{}, during);
    EXPECT_EQ(during.Status(), NavMeshPathStatus::PathPartial);
    EXPECT_TRUE(mesh_->RemoveObstacle(second));
    NavMeshPath after;
    ASSERT_TRUE(mesh_->CalculatePath({5, 0, 5}, {15, 0, 5}, NavQueryFilter{}, after));
    EXPECT_EQ(after.Status(), NavMeshPathStatus::PathComplete);
    // Compares lengths within 0.1 and not corner by corner, so it asks for an equivalent path, not
    // for identical polygons after the tiles were rebuilt.
    EXPECT_NEAR(after.Length(), before.Length(), 0.1f);
}

// Both probes lie 3 m from the center. The turned one moves about 2.12 m in x and in z and so
// stays within the half length of 4. The other is about 2.12 m off the slab's axis, which is clear
// of the cut even with the agent's radius added.
TEST_F(NavMeshFixtureTest, ObstacleTurnsWithItsYaw) {
    // A thin 8 m slab turned 45 degrees: its far end lies along the turned axis, not along z.
    NavMeshHit hit;
    const Vector3 center{5, 0.5f, 8};
    const Vector3 alongTurnedAxis = center + Quaternion::Euler(0, 45, 0) * Vector3{0, 0, 3.0f};
    const Vector3 alongZ = center + Vector3{0, 0, 3.0f};
    const std::uint32_t slab = mesh_->AddObstacle(center, {0.1f, 1, 4}, 45.0f);
    // The probes are put at y 0 because the center is 0.5 above the floor, which is more than the
    // reach of 0.2.
    EXPECT_FALSE(mesh_->SamplePosition({alongTurnedAxis.x, 0, alongTurnedAxis.z}, 0.2f, NavQueryFilter{}, hit));
    EXPECT_TRUE(mesh_->SamplePosition({alongZ.x, 0, alongZ.z}, 0.2f, NavQueryFilter{}, hit));
    // The mesh is shared with the other tests, so the slab must not outlive this one.
    mesh_->RemoveObstacle(slab);
}

// Takes a mesh through memory and then through a file. The copy is compared by counts, agent name
// and one path, then used for obstacles, so the shared mesh stays as it was.
TEST_F(NavMeshFixtureTest, SaveAndLoadRoundTrip) {
    const std::vector<std::uint8_t> bytes = mesh_->Save();
    ASSERT_FALSE(bytes.empty());
    std::string error;
    const auto loaded = NavMesh::Load(bytes, &error);
    ASSERT_NE(loaded, nullptr) << error;
    EXPECT_EQ(loaded->TileCount(), mesh_->TileCount());
    EXPECT_EQ(loaded->PolygonCount(), mesh_->PolygonCount());
    EXPECT_EQ(loaded->AgentType().name, mesh_->AgentType().name);
    NavMeshPath a;
    NavMeshPath b;
    ASSERT_TRUE(mesh_->CalculatePath({5, 0, 5}, {15, 0, 5}, NavQueryFilter{}, a));
    ASSERT_TRUE(loaded->CalculatePath({5, 0, 5}, {15, 0, 5}, NavQueryFilter{}, b));
    ASSERT_EQ(a.Corners().size(), b.Corners().size());
    // Exact equality is right here: the tiles are copied byte for byte, so the same query on both
    // meshes must give the same corners without a tolerance.
    for (std::size_t i = 0; i < a.Corners().size(); ++i) EXPECT_EQ(a.Corners()[i], b.Corners()[i]);

    // The loaded tiles were copied in, not rebuilt; the layers are still there to cut obstacles from.
    NavMeshHit hit;
    const std::uint32_t obstacle = loaded->AddObstacle({10, 0.5f, 17.5f}, {0.5f, 1, 3});
    ASSERT_NE(obstacle, 0u);
    EXPECT_FALSE(loaded->SamplePosition({10, 0, 17.5f}, 0.5f, NavQueryFilter{}, hit));
    // While an obstacle stands, the tiles are cut and Save answers with an empty buffer. Callers
    // have to remove their obstacles first, as the lines below do before saving again.
    EXPECT_TRUE(loaded->Save().empty()) << "an obstacle's cut is not part of the file";
    EXPECT_TRUE(loaded->RemoveObstacle(obstacle));
    EXPECT_TRUE(loaded->SamplePosition({10, 0, 17.5f}, 0.5f, NavQueryFilter{}, hit));
    // After the removal Save works again, and the polygon count equals that of the mesh that was
    // not cut, so no trace of the obstacle reaches the new file.
    const auto again = NavMesh::Load(loaded->Save(), &error);
    ASSERT_NE(again, nullptr) << error;
    EXPECT_EQ(again->PolygonCount(), mesh_->PolygonCount()) << "the rebuilt tiles are saved whole";

    // The process id in the folder's name keeps test runs that go on at the same time from using
    // the same files.
    const auto folder = std::filesystem::temp_directory_path() / ("nav_roundtrip_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "Scene.Humanoid.navmesh";
    ASSERT_TRUE(mesh_->SaveToFile(file));
    ASSERT_TRUE(mesh_->SaveToFile(file)) << "replaces the file";
    EXPECT_NE(NavMesh::LoadFromFile(file, &error), nullptr) << error;
    int files = 0;
    // Counts the directory entries after two saves. A result of 1 means that the second save took
    // the place of the first and left nothing beside it.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++files;
    EXPECT_EQ(files, 1) << "no temporary is left beside the file";
    std::filesystem::remove_all(folder);
}

// Where the parts of a saved mesh lie, to damage one field at a time.
struct SavedLayout {
    // The members are byte offsets from the start of the saved buffer. They hold only for the
    // buffer they were taken from, since the name and the layers vary in size.
    std::size_t cacheParams = 0;
    std::size_t meshParams = 0;
    std::size_t layerCount = 0;
    std::size_t firstLayer = 0; // the first layer's bytes (after its size)
    std::size_t tileCount = 0;
    std::size_t firstTile = 0;  // the first Detour tile's bytes
};

// Walks the saved format from the front. The agent name's length is at byte 28 and the name begins
// at 32, so a name of 8 bytes puts the cache parameters at 40. The two Detour parameter blocks,
// the counted layers and the counted tiles follow. It checks no bounds and must be given an
// undamaged buffer.
SavedLayout Locate(const std::vector<std::uint8_t>& bytes) {
    // Copies the bytes instead of casting the pointer, because a name of odd length leaves the
    // fields behind it unaligned.
    auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, sizeof v);
        return v;
    };
    SavedLayout at;
    const std::size_t nameLength = u32(28);
    at.cacheParams = 32 + nameLength;
    at.meshParams = at.cacheParams + sizeof(dtTileCacheParams);
    at.layerCount = at.meshParams + sizeof(dtNavMeshParams);
    at.firstLayer = at.layerCount + 8;
    std::size_t next = at.layerCount + 4;
    // Each layer is a 4-byte size followed by that many bytes. With two layers of 100 and 60
    // bytes, next moves on by 104 and then by 64 and ends at the tile count.
    for (std::uint32_t i = 0; i < u32(at.layerCount); ++i) next += 4 + u32(next);
    at.tileCount = next;
    at.firstTile = next + 8;
    return at;
}

// Overwrites as many bytes as T has, so the caller's type must be that of the field: 'X' changes
// one byte, std::uint32_t{2} four. The buffer must already reach that far, as it is not grown.
template <class T> void Patch(std::vector<std::uint8_t>& bytes, std::size_t at, const T& value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Damages a fresh copy in one place per case and expects no mesh and an error text, both from
// memory and from a file. The tile offsets needed for the polygon cases are computed from the
// first tile's own header.
TEST_F(NavMeshFixtureTest, LoadRefusesDamagedFilesAndNamesThem) {
    const std::vector<std::uint8_t> bytes = mesh_->Save();
    const SavedLayout at = Locate(bytes);
    dtMeshHeader tile{};
    std::memcpy(&tile, bytes.data() + at.firstTile, sizeof tile);
    // Guards the offsets: if the saved format changes and Locate does not follow, the magic number
    // is not found here and the test stops, instead of damaging some other field.
    ASSERT_EQ(tile.magic, DT_NAVMESH_MAGIC) << "the layout above matches the file";
    // Detour starts the sections of a tile on multiples of four, and (n + 3) & ~3 rounds up to
    // that: 10 becomes 12, and 12 stays 12.
    const std::size_t vertsAt = at.firstTile + ((sizeof(dtMeshHeader) + 3) & ~std::size_t{3});
    const std::size_t polysAt = vertsAt + ((sizeof(float) * 3 * static_cast<std::size_t>(tile.vertCount) + 3) & ~std::size_t{3});
    // Adds up the sections in Detour's order: polygons, links, detail meshes and detail vertices
    // come before the detail triangles. The sizes of these structs are multiples of four already,
    // so no rounding is needed.
    const std::size_t detailTrisAt = polysAt + sizeof(dtPoly) * static_cast<std::size_t>(tile.polyCount) +
                                     sizeof(dtLink) * static_cast<std::size_t>(tile.maxLinkCount) +
                                     sizeof(dtPolyDetail) * static_cast<std::size_t>(tile.detailMeshCount) +
                                     sizeof(float) * 3 * static_cast<std::size_t>(tile.detailVertCount);
    using Damage = std::function<void(std::vector<std::uint8_t>&)>;
    struct Case {
        const char* name;
        Damage damage;
    };
    // Captures the offset and the value by copy, as the function returned is called later, in the
    // loop. The type of the value passes through to Patch and sets how many bytes change.
    const auto field = [](std::size_t offset, auto value) -> Damage {
        return [offset, value](std::vector<std::uint8_t>& b) { Patch(b, offset, value); };
    };
    // Some values rest on how Detour packs a polygon. A neighbour is stored as its index plus one,
    // so polyCount + 5 means index polyCount + 4, past the last polygon. The area has the low six
    // bits of its byte and the type the top two, so 40 sets area 40 and keeps the type at ground.
    // A polygon has at most six vertices, which nine exceeds.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"wrong magic", field(0, 'X')},
        {"an older version", field(4, std::uint32_t{2})},
        {"header only", [](auto& b) { b.resize(40); }},
        {"cut inside a tile", [](auto& b) { b.resize(b.size() / 2); }},
        {"last byte missing", [](auto& b) { b.pop_back(); }},
        {"a byte after the last tile", [](auto& b) { b.push_back(0); }},
        {"a mesh of a billion tiles", field(at.meshParams + offsetof(dtNavMeshParams, maxTiles), 1 << 30)},
        {"a billion polygons a tile", field(at.meshParams + offsetof(dtNavMeshParams, maxPolys), 1 << 30)},
        {"more layers than tiles", field(at.cacheParams + offsetof(dtTileCacheParams, maxTiles), 0x7fffffff)},
        {"a cell size of NaN", field(at.cacheParams + offsetof(dtTileCacheParams, cs), std::nanf(""))},
        {"tiles wider than their cells", field(at.meshParams + offsetof(dtNavMeshParams, tileWidth), 1.0e4f)},
        {"more layers than the file holds", field(at.layerCount, std::uint32_t{0xffffffff})},
        {"more tiles than the file holds", field(at.tileCount, std::uint32_t{0x10000})},
        {"a layer beyond the world", field(at.firstLayer + offsetof(dtTileCacheLayerHeader, bmin), 1.0e30f)},
        {"a layer that is not one", field(at.firstLayer + offsetof(dtTileCacheLayerHeader, magic), 0)},
        {"a layer's used cells beyond its grid", field(at.firstLayer + offsetof(dtTileCacheLayerHeader, maxx), std::uint8_t{255})},
        {"a layer of an odd size", [at](auto& b) {
             // One byte more in the first layer: its runs no longer pair up.
             std::int32_t size = 0;
             // A layer's size stands in the four bytes before its data. It is raised together with
             // the data, so that the layers and tiles behind it are still found and only the odd
             // size is wrong.
             std::memcpy(&size, b.data() + at.firstLayer - 4, sizeof size);
             ++size;
             std::memcpy(b.data() + at.firstLayer - 4, &size, sizeof size);
             // size is already the new one, so size - 1 is the old end: with 100 bytes before, the
             // extra byte goes in at offset 100 of the layer, behind its last run.
             b.insert(b.begin() + static_cast<std::ptrdiff_t>(at.firstLayer) + size - 1, std::uint8_t{1});
         }},
        {"a tile's counts beyond its size", field(at.firstTile + offsetof(dtMeshHeader, vertCount), tile.vertCount + 1)},
        {"a tile with no link room", field(at.firstTile + offsetof(dtMeshHeader, maxLinkCount), 0)},
        {"a tile without its layer", field(at.firstTile + offsetof(dtMeshHeader, x), 1000)},
        {"a polygon's vertex beyond the tile", field(polysAt + offsetof(dtPoly, verts), std::uint16_t{0xfffe})},
        {"a polygon's neighbour beyond the tile",
         field(polysAt + offsetof(dtPoly, neis), static_cast<std::uint16_t>(tile.polyCount + 5))},
        {"a polygon's area beyond the areas", field(polysAt + offsetof(dtPoly, areaAndtype), std::uint8_t{40})},
        {"a polygon of nine corners", field(polysAt + offsetof(dtPoly, vertCount), std::uint8_t{9})},
        {"a detail triangle beyond its polygon", field(detailTrisAt, std::uint8_t{250})},
    };
    const auto folder = std::filesystem::temp_directory_path() / ("nav_damaged_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (const Case& c : cases) {
        // Starts from the whole buffer again for each case, so damages do not add up and a refusal
        // belongs to the case that is named.
        std::vector<std::uint8_t> damaged = bytes;
        c.damage(damaged);
        std::string error;
        EXPECT_EQ(NavMesh::Load(damaged, &error), nullptr) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        const auto file = folder / "Damaged.Humanoid.navmesh";
        // The stream is a temporary and closes at the end of this statement, so the bytes are in
        // the file before it is loaded. Opening truncates the file, so a short case keeps nothing
        // of a longer one before it.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(damaged.data()),
                                                    static_cast<std::streamsize>(damaged.size()));
        EXPECT_EQ(NavMesh::LoadFromFile(file, &error), nullptr) << c.name;
        // The load from memory knows no file name; the load from a file has to put it into its
        // message, so that the damaged file can be found.
        EXPECT_NE(error.find("Damaged.Humanoid.navmesh"), std::string::npos) << c.name << ": " << error;
    }
    std::filesystem::remove_all(folder);
    std::string error;
    EXPECT_EQ(NavMesh::LoadFromFile("/nonexistent/dir/x.navmesh", &error), nullptr);
    EXPECT_NE(error.find("x.navmesh"), std::string::npos);

    // Repeats the older version for its wording: the message has to give the version that was
    // found and tell the reader to bake again.
    std::vector<std::uint8_t> older = bytes;
    Patch(older, 4, std::uint32_t{2});
    EXPECT_EQ(NavMesh::Load(older, &error), nullptr);
    EXPECT_NE(error.find("version 2"), std::string::npos) << error;
    EXPECT_NE(error.find("bake it again"), std::string::npos) << error;
}

// The saved mesh with its first layer's header and grid (heights, areas, edge codes) changed by edit and packed
// again, so that the layer passes the load's checks and only its decoded grid is wrong.
using LayerEdit = std::function<void(dtTileCacheLayerHeader&, std::vector<unsigned char>&)>;
// Takes the first layer apart, lets edit change the header and the decoded grid, and puts a new
// buffer together: the bytes before the layer's size, the new size, header and runs, then the rest
// unchanged. An edit may also resize the grid, as one case does.
std::vector<std::uint8_t> WithFirstLayerEdited(const std::vector<std::uint8_t>& bytes, const LayerEdit& edit) {
    const SavedLayout at = Locate(bytes);
    std::int32_t size = 0;
    std::memcpy(&size, bytes.data() + at.firstLayer - 4, sizeof size);
    dtTileCacheLayerHeader header{};
    std::memcpy(&header, bytes.data() + at.firstLayer, sizeof header);
    const std::size_t headerSize = (sizeof(dtTileCacheLayerHeader) + 3) & ~std::size_t{3};
    // Three bytes per cell, stored as three planes. With 100 cells, cell 7 has its height at 7,
    // its area at 107 and its edge codes at 207.
    std::vector<unsigned char> grid(static_cast<std::size_t>(header.width) * header.height * 3);
    NavRunLengthCompressor codec;
    int decoded = 0;
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and this
    // function returns a buffer.
    EXPECT_TRUE(dtStatusSucceed(codec.decompress(bytes.data() + at.firstLayer + headerSize,
                                                 size - static_cast<int>(headerSize), grid.data(),
                                                 static_cast<int>(grid.size()), &decoded)));
    EXPECT_EQ(static_cast<std::size_t>(decoded), grid.size());
    edit(header, grid);
    // Twice the grid is room for the worst case, where no two neighbouring bytes are equal and
    // each one costs a count and a value.
    std::vector<unsigned char> runs(grid.size() * 2);
    int packed = 0;
    EXPECT_TRUE(dtStatusSucceed(codec.compress(grid.data(), static_cast<int>(grid.size()), runs.data(),
                                               static_cast<int>(runs.size()), &packed)));
    // Stops 4 bytes before the layer, since the old size field must go too; the new one takes its
    // place.
    std::vector<std::uint8_t> out(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at.firstLayer) - 4);
    const std::int32_t newSize = static_cast<std::int32_t>(headerSize) + packed;
    const auto* sizeBytes = reinterpret_cast<const std::uint8_t*>(&newSize);
    out.insert(out.end(), sizeBytes, sizeBytes + sizeof newSize);
    // Zeroed up to the rounded size, so that padding behind the header has a fixed value.
    std::vector<std::uint8_t> headerBytes(headerSize, 0);
    std::memcpy(headerBytes.data(), &header, sizeof header);
    out.insert(out.end(), headerBytes.begin(), headerBytes.end());
    out.insert(out.end(), runs.begin(), runs.begin() + packed);
    // Resumes after the old layer, so it needs the old size and not newSize, which may differ once
    // the grid was packed again.
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at.firstLayer) + size, bytes.end());
    return out;
}

// Loading does not decode the layers, so a wrong grid goes unnoticed until an obstacle makes its
// tile be rebuilt. The rebuild must then be refused with a reason and the tile's place, leave the
// tile as it was loaded, and not hinder obstacles in other tiles.
TEST_F(NavMeshFixtureTest, ADamagedLayerLoadsAndIsRefusedWhenAnObstacleRebuildsItsTile) {
    const std::vector<std::uint8_t> bytes = mesh_->Save();
    const SavedLayout at = Locate(bytes);
    dtTileCacheParams cache{};
    std::memcpy(&cache, bytes.data() + at.cacheParams, sizeof cache);
    dtTileCacheLayerHeader layer{};
    // The range of used cells includes its last one, hence the + 1 below: minx 2 and maxx 9 cover
    // the cell edges 2 to 10, with the middle 6 cells from bmin. The header's y counts along the
    // world's z.
    std::memcpy(&layer, bytes.data() + at.firstLayer, sizeof layer);
    // The middle of the cells the first layer uses, on the floor.
    const Vector3 middle{layer.bmin[0] + (layer.minx + layer.maxx + 1) * 0.5f * cache.cs, 0.0f,
                         layer.bmin[2] + (layer.miny + layer.maxy + 1) * 0.5f * cache.cs};
    const std::size_t cells = static_cast<std::size_t>(layer.width) * layer.height;
    // The first walkable cell with a connection, and the direction of that connection.
    const auto connected = [cells](const std::vector<unsigned char>& grid, int& dir) {
        // In the edge codes the low four bits are connections and the high four are portals, one
        // bit per direction. dir is the caller's variable, so at the return it still holds the
        // direction that matched.
        for (std::size_t cell = 0; cell < cells; ++cell) {
            for (dir = 0; dir < 4; ++dir) {
                if (grid[cells + cell] != 0 && (grid[cells * 2 + cell] & (1 << dir)) != 0) return cell;
            }
        }
        ADD_FAILURE() << "the layer has no connected cell";
        return std::size_t{0};
    };
    const int width = layer.width;

    struct Case {
        const char* name;
        LayerEdit edit;
        const char* refusal; // empty: the layer is sound and the obstacle cuts its tile
    };
    // The first case changes nothing and is the control: it shows that unpacking and packing again
    // is harmless, so the refusals in the other cases come from their edits.
    const Case cases[] = {
        {"a sound layer", [](auto&, auto&) {}, ""},
        {"runs short of the grid", [](auto&, auto& grid) { grid.pop_back(); }, "does not decode to its grid"},
        {"a grid wider than its runs", [](auto& header, auto&) { header.width = 255; }, "does not decode to its grid"},
        {"an area beyond the areas",
         [&](auto&, auto& grid) {
             int dir = 0;
             // Writes into the area plane of a cell that is walkable and connected, so the value
             // itself is the only thing wrong with it.
             grid[cells + connected(grid, dir)] = 200;
         },
         "area out of range"},
        {"edges on a cell outside the layer",
         [cells](auto&, auto& grid) {
             for (std::size_t cell = 0; cell < cells; ++cell) {
                 // Area 0 marks a cell as outside the layer. Such a cell may have no edges, so a
                 // single connection bit is enough for the refusal.
                 if (grid[cells + cell] == 0) {
                     grid[cells * 2 + cell] = 0x1;
                     return;
                 }
             }
             ADD_FAILURE() << "the layer has no cell outside it";
         },
         "edges out of the layer"},
        {"an edge both a connection and a portal",
         [&](auto&, auto& grid) {
             int dir = 0;
             const std::size_t cell = connected(grid, dir);
             // Sets the portal bit of the direction that is already connected: for direction 2 the
             // connection is 0x04 and the portal 0x40, which exclude each other.
             grid[cells * 2 + cell] |= static_cast<unsigned char>((1 << dir) << 4);
         },
         "both a connection and a portal"},
        {"a connection without its way back",
         [&](auto&, auto& grid) {
             // Steps in x and z for directions 0 to 3. Opposite directions are two apart, which
             // the line that clears the way back uses.
             static constexpr int kStep[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
             int dir = 0;
             const std::size_t cell = connected(grid, dir);
             // One step in z is a whole row, so direction 1 leads to cell + width. A step of -1
             // wraps in the unsigned sum and still gives the right index.
             const std::size_t next = cell + kStep[dir][0] + static_cast<std::size_t>(kStep[dir][1] * width);
             // Clears the bit that points back from the neighbour: for direction 3 this is (3 + 2)
             // & 3 = 1. The first cell keeps its own bit, so the connection is one-sided.
             grid[cells * 2 + next] &= static_cast<unsigned char>(~(1 << ((dir + 2) & 3)));
         },
         "connection without its way back"},
        {"a connection out of the grid",
         [cells](auto&, auto& grid) {
             grid[cells] = 1;         // the corner cell walkable...
             grid[cells * 2] = 0x1;   // ...and connected towards -x, off the grid
         },
         "connection out of the grid"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto loaded = NavMesh::Load(WithFirstLayerEdited(bytes, c.edit), &error);
        // Loading has to succeed in the damaged cases as well; if it failed, the rebuild would not
        // be tested at all.
        ASSERT_NE(loaded, nullptr) << c.name << ": " << error;
        NavMeshHit hit;
        // The tile comes from its saved polygons and can be sampled before an obstacle asks for
        // the layer. This also proves that middle is on the mesh, which the checks after the
        // obstacle rely on.
        ASSERT_TRUE(loaded->SamplePosition(middle, 0.2f, NavQueryFilter{}, hit)) << c.name;
        NavMeshPath path;
        EXPECT_TRUE(loaded->CalculatePath({5, 0, 5}, {15, 0, 5}, NavQueryFilter{}, path)) << c.name;

        const std::uint32_t obstacle = loaded->AddObstacle(middle + Vector3{0, 0.5f, 0}, {0.3f, 1, 0.3f});
        ASSERT_NE(obstacle, 0u) << c.name;
        // AddObstacle gives a valid id even if the rebuild was refused, so RebuildError is the way
        // to learn of it. The text is copied here, before the next obstacle is added.
        const std::string refusal = loaded->RebuildError();
        if (*c.refusal == '\0') {
            EXPECT_TRUE(refusal.empty()) << c.name << ": " << refusal;
            EXPECT_FALSE(loaded->SamplePosition(middle, 0.2f, NavQueryFilter{}, hit)) << c.name << ": not cut";
        } else {
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.name << ": " << refusal;
            // The message has to name the tile by its grid coordinates, as in "tile 3,1", so that
            // the damaged one can be found.
            const std::string tile = "tile " + std::to_string(layer.tx) + "," + std::to_string(layer.ty);
            EXPECT_NE(refusal.find(tile), std::string::npos) << c.name << ": " << refusal;
            EXPECT_TRUE(loaded->SamplePosition(middle, 0.2f, NavQueryFilter{}, hit)) << c.name << ": keeps its form";
        }
        // Obstacles elsewhere still cut their tiles, and both go again.
        const std::uint32_t elsewhere = loaded->AddObstacle({10, 0.5f, 17.5f}, {0.5f, 1, 3});
        EXPECT_FALSE(loaded->SamplePosition({10, 0, 17.5f}, 0.5f, NavQueryFilter{}, hit)) << c.name;
        EXPECT_TRUE(loaded->RemoveObstacle(elsewhere)) << c.name;
        // An obstacle whose cut was refused is still registered, so its removal has to succeed
        // too.
        EXPECT_TRUE(loaded->RemoveObstacle(obstacle)) << c.name;
        EXPECT_TRUE(loaded->SamplePosition(middle, 0.2f, NavQueryFilter{}, hit)) << c.name;
        EXPECT_TRUE(loaded->SamplePosition({10, 0, 17.5f}, 0.5f, NavQueryFilter{}, hit)) << c.name;
    }
}

// The bad sources are copies of one good floor with a single change, so the refusal can be put
// down to that change. BuildNavMesh must return null and fill in the error.
TEST(NavMeshBuilderTest, RejectsBadInput) {
    struct Case {
        const char* name;
        NavBuildSource source;
        NavMeshBuildSettings settings;
    };
    NavBuildSource floor;
    floor.AddQuad(0, 0, 10, 10, 0);
    NavBuildSource badIndex = floor;
    // One quad has far fewer than 100 vertices, so 99 points past the end of the list.
    badIndex.indices[2] = 99;
    NavBuildSource badCount = floor;
    // One index less leaves a count that three does not divide, so the last triangle is
    // incomplete.
    badCount.indices.pop_back();
    NavBuildSource badArea = floor;
    // Areas count from 0, which makes kNavMaxAreas the first value out of range.
    badArea.area = kNavMaxAreas;
    NavBuildSource notWalkable = floor;
    notWalkable.area = kNavAreaNotWalkable;
    NavMeshBuildSettings zeroRadius;
    zeroRadius.agentType.agentRadius = 0.0f;
    const Case cases[] = {
        {"no triangles", NavBuildSource{}, {}},
        {"index out of range", badIndex, {}},
        {"index count", badCount, {}},
        {"area out of range", badArea, {}},
        {"nothing walkable", notWalkable, {}},
        {"zero radius", floor, zeroRadius},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(BuildNavMesh(c.settings, std::span(&c.source, 1), &error), nullptr) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(NavMeshBuilderTest, CarMeshKeepsFurtherFromWalls) {
    NavBuildSource floor;
    floor.AddQuad(0, 0, 20, 20, 0);
    NavMeshBuildSettings car;
    car.agentType = NavAgentTypeSettings::Car();
    std::string error;
    const auto mesh = BuildNavMesh(car, std::span(&floor, 1), &error);
    ASSERT_NE(mesh, nullptr) << error;
    EXPECT_EQ(mesh->AgentType().agentTypeID, kNavAgentTypeCar);
    NavMeshHit hit;
    // Probes the very edge of the floor at x 0. The mesh begins about 1.2 m inside, so the reach
    // of 3 finds it, and the bound of 1.0 leaves some room for the size of the cells.
    ASSERT_TRUE(mesh->SamplePosition({0, 0, 10}, 3.0f, NavQueryFilter{}, hit));
    EXPECT_GT(hit.position.x, 1.0f);  // eroded by the car's radius of 1.2 m
}

} // namespace
} // namespace engine

namespace engine {
namespace {

// Bakes one flat 20 by 20 m quad for two agent types and checks the file names and the content of
// the second file.
TEST(NavBakeTest, BakesEveryAgentTypeBesideTheScene) {
    const auto dir = std::filesystem::temp_directory_path() / (std::string("velk_navbake_test") + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The two triangles 0,1,2 and 0,2,3 share the diagonal from the first to the third vertex and
    // together cover the square.
    const nlohmann::json soup = nlohmann::json::parse(R"({"sources": [
        {"area": 0, "vertices": [[0,0,0],[0,0,20],[20,0,20],[20,0,0]], "indices": [0,1,2,0,2,3]}]})");
    std::vector<NavBuildSource> sources;
    std::string error;
    ASSERT_TRUE(ReadNavSoupJson(soup, sources, error)) << error;
    const NavAgentTypeSettings agents[] = {NavAgentTypeSettings::Humanoid(), NavAgentTypeSettings::Car()};
    // The files come back in the order of agents. Their names take the scene's name without
    // ".scene.json" and add the agent's name, so Town.scene.json and Car give Town.Car.navmesh.
    const auto written = BakeNavMeshes(sources, agents, dir / "Town.scene.json", error);
    ASSERT_EQ(written.size(), 2u) << error;
    EXPECT_EQ(written[0].filename(), "Town.Humanoid.navmesh");
    EXPECT_EQ(written[1].filename(), "Town.Car.navmesh");
    const auto car = NavMesh::LoadFromFile(written[1], &error);
    ASSERT_NE(car, nullptr) << error;
    EXPECT_EQ(car->AgentType().agentTypeID, kNavAgentTypeCar);
    std::filesystem::remove_all(dir);
}

// The errors have to contain the JSON path of the bad value, index included, so that someone with
// a large input file can find the entry.
TEST(NavBakeTest, RejectsMalformedInput) {
    struct Case {
        const char* name;
        const char* json;
        const char* expected;
    };
    const Case soups[] = {
        {"no sources", R"({})", "sources"},
        {"short vertex", R"({"sources": [{"vertices": [[0,0]], "indices": []}]})", "sources[0].vertices[0]"},
        {"text index", R"({"sources": [{"vertices": [], "indices": ["a"]}]})", "sources[0].indices[0]"},
    };
    for (const Case& c : soups) {
        std::vector<NavBuildSource> sources;
        std::string error;
        EXPECT_FALSE(ReadNavSoupJson(nlohmann::json::parse(c.json), sources, error)) << c.name;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    }
    // An agent's name becomes part of the baked file's name, so one with path separators would
    // lead out of the scene's folder and is refused while reading.
    const Case agents[] = {
        {"unknown field", R"({"agentTypes": [{"radius": 1}]})", "agentTypes[0].radius"},
        {"path in the name", R"({"agentTypes": [{"name": "../../etc/x"}]})", "agentTypes[0].name"},
    };
    for (const Case& c : agents) {
        std::vector<NavAgentTypeSettings> out;
        std::string error;
        EXPECT_FALSE(ReadNavAgentTypesJson(nlohmann::json::parse(c.json), out, error)) << c.name;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    }
    std::vector<NavAgentTypeSettings> out;
    std::string error;
    ASSERT_TRUE(ReadNavAgentTypesJson(nlohmann::json::parse(R"({"agentTypes": [{"name": "Bike", "agentTypeID": 7}]})"),
                                      out, error));
    EXPECT_EQ(out[0].agentTypeID, 7);
    // A field that the JSON leaves out keeps the default of NavAgentTypeSettings; only the name
    // and the id were given here.
    EXPECT_FLOAT_EQ(out[0].agentRadius, NavAgentTypeSettings{}.agentRadius);
}

} // namespace
} // namespace engine
