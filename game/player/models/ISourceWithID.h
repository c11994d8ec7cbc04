#pragma once

// The trigger-side identity of an entity: which NPC, vehicle or prop a trigger collider belongs to.

#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"

namespace engine {
class Collider;
class Transform;
} // namespace engine

namespace Zumbra::Velk::Mission::Common {

/// Whose source it is.
enum class SourceOwnerType : int { NPC = 0, Vehicle = 1, PDO = 2 };
ENGINE_ENUM(SourceOwnerType, "Zumbra.Velk.Mission.Common.SourceOwnerType", {"NPC", SourceOwnerType::NPC},
            {"Vehicle", SourceOwnerType::Vehicle}, {"PDO", SourceOwnerType::PDO})

class ISourceWithID {
public:
    ENGINE_INTERFACE(ISourceWithID, "Zumbra.Velk.Mission.Common.ISourceWithID")
    virtual ~ISourceWithID() = default;
    /// The entity's runtime id.
    virtual int GetID() const = 0;
    virtual engine::Vector3 GetMainObjectPosition() const = 0;
    virtual engine::Transform* GetMainObjectTransform() const = 0;
    virtual SourceOwnerType GetSourceOwnerType() const = 0;
    /// The collider on the source's own object (looked up once).
    virtual engine::Collider* GetSourceCollider() = 0;
};

} // namespace Zumbra::Velk::Mission::Common
