#pragma once

#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

/// An asset that holds meshes a collider can take its shape from (a model file): the modules that
/// load models implement it, so that a mesh collider names a model by path without depending on them.
class IMeshShapeSource {
public:
    ENGINE_INTERFACE(IMeshShapeSource, "engine.IMeshShapeSource")
    virtual ~IMeshShapeSource() = default;

    /// The positions and the triangles (three indices each, every sub-mesh) of the mesh of that name, in the space
    /// the mesh is drawn in; an empty name gives the first mesh. False, with the lists left empty, when there is none.
    virtual bool MeshTriangles(std::string_view meshName, std::vector<Vector3>& positions,
                               std::vector<std::uint32_t>& indices) const = 0;
};

} // namespace engine
