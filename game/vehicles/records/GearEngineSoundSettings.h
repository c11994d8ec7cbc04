#pragma once

// The engine sound of one gear of a car.

#include "engine/core/TypeRegistry.h"
#include "engine/math/AnimationCurve.h"

#include <string>

namespace Zumbra::Velk::Mission::Vehicle::Car {

/// Pitch range, how fast the pitch follows, the pitch by engine pitch input, and the sound id.
struct GearEngineSoundSettings {
    ENGINE_TYPE(GearEngineSoundSettings, void)
    float PitchMin = 0.0f;
    float PitchMax = 0.0f;
    float PitchChangeSpeed = 0.0f;
    engine::AnimationCurve PitchCurve;
    std::string Sound;
};

} // namespace Zumbra::Velk::Mission::Vehicle::Car
