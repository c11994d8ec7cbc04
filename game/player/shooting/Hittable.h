#pragma once

// The body part of a model collider, read by the shot damage (a head hit counts double). A collider
// without one counts as the body.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace Zumbra::Velk::Mission::PlayerShoot {

enum class BodyPartType : int { Body = 0, Head = 1 };
ENGINE_ENUM(BodyPartType, "Zumbra.Velk.Mission.PlayerShoot.BodyPartType", {"Body", BodyPartType::Body},
            {"Head", BodyPartType::Head})

class Hittable final : public engine::Component {
    ENGINE_COMPONENT(Hittable, engine::Component)

public:
    BodyPartType bodyPartType = BodyPartType::Body;

    BodyPartType GetBodyPartType() const { return bodyPartType; }
    void SetBodyPartType(BodyPartType type) { bodyPartType = type; }
};

} // namespace Zumbra::Velk::Mission::PlayerShoot
