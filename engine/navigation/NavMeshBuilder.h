#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/navigation/NavTypes.h"

namespace engine {

class NavMesh;

/// One piece of input geometry: a triangle soup in world space with the area its walkable faces get.
/// Faces walk when they wind clockwise seen from above (their normal points up); steeper faces, and every
/// face of the not-walkable area, only block.
struct NavBuildSource {
    std::vector<Vector3> vertices;
    std::vector<int> indices;    ///< three per triangle
    int area = kNavAreaWalkable;

    /// Appends an axis-aligned box (all six faces) to the soup.
    void AddBox(const Vector3& center, const Vector3& halfExtents);
    /// Appends a rotated box.
    void AddBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation);
    /// Appends a horizontal rectangle facing up, spanning min..max in x and z at height y.
    void AddQuad(float minX, float minZ, float maxX, float maxZ, float y);
};

/// How to voxelise the input. Zero voxel sizes derive from the agent radius.
struct NavMeshBuildSettings {
    NavAgentTypeSettings agentType;
    float voxelSize = 0.0f;      ///< horizontal cell, metres; 0 means a third of the agent radius
    float voxelHeight = 0.0f;    ///< vertical cell, metres; 0 means half the voxel size
    int tileSize = 128;          ///< cells per tile side (16..200; the tiles obstacles rebuild)
    float maxSimplificationError = 1.3f; ///< how far outlines may stray from the cells, in cells
};

/// Builds a tiled navigation mesh from triangle soups.
/// @return the mesh, or null when the input is empty or a build step fails (the reason goes to error)
std::unique_ptr<NavMesh> BuildNavMesh(const NavMeshBuildSettings& settings, std::span<const NavBuildSource> sources,
                                      std::string* error = nullptr);

} // namespace engine
