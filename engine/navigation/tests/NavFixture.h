#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshBuilder.h"

namespace engine {

/// The small test world: a 20 x 20 m floor with a wall at x = 10 from z = 0 to z = 15, a jump-area strip
/// along its far edge, and a separate 6 m island beyond a 4 m gap at x = 24..30.
inline std::vector<NavBuildSource> FixtureSources() {
    std::vector<NavBuildSource> sources(2);
    sources[0].AddQuad(0, 0, 20, 17.5f, 0);
    sources[0].AddQuad(24, 0, 30, 20, 0);
    sources[0].AddBox({10, 1, 7.5f}, {0.5f, 1, 7.5f});
    sources[1].AddQuad(0, 17.5f, 20, 20, 0);
    sources[1].area = kNavAreaJump;
    return sources;
}

/// Builds the test world for the humanoid agent type with small tiles, so paths cross tiles.
inline std::unique_ptr<NavMesh> BuildFixtureMesh(std::string* error = nullptr) {
    NavMeshBuildSettings settings;
    settings.tileSize = 32;
    const std::vector<NavBuildSource> sources = FixtureSources();
    return BuildNavMesh(settings, sources, error);
}

} // namespace engine
