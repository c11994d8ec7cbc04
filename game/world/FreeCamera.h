#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"

namespace Zumbra::Velk::Mission::World {

/// Flies the camera of a location until the player exists: drag (mouse or finger) to look, W/A/S/D or the arrow
/// keys to move along the view, Q/E down and up, shift to go faster. On a touch screen a drag that starts in the
/// lower left corner is a stick instead: it moves the camera as far as it is pushed. Runs on unscaled time, so it
/// flies while the game is paused too. It gives way (its object goes inactive) once the mission's game camera
/// follows something.
class FreeCamera final : public engine::Component {
    ENGINE_COMPONENT(FreeCamera, engine::Component)

public:
    float moveSpeed = 25.0f;          ///< metres per second
    float fastMultiplier = 4.0f;      ///< while shift is held
    float lookDegreesPerPixel = 0.2f; ///< turn per pixel of drag
    float minPitch = -89.0f;          ///< degrees; positive looks down
    float maxPitch = 89.0f;
    float stickArea = 0.25f;          ///< share of the screen's width and height, from the lower left, that starts the stick; 0: none
    float stickRadius = 80.0f;        ///< pixels of push for full speed

    /// Heading in degrees about the world's up (0 looks along +z).
    float Yaw() const { return yaw_; }
    /// Tilt in degrees, positive looking down, kept within minPitch..maxPitch.
    float Pitch() const { return pitch_; }

    void OnStart() override;
    void OnUpdate() override;

private:
    /// True once the mission's camera manager follows a target.
    bool GameCameraFollows() const;

    /// Updates the stick from the touches; returns the push (x right, y forward), each -1..1.
    engine::Vector2 StickPush();

    engine::Handle<engine::Component> cameraManager_;
    float yaw_ = 0.0f;
    float pitch_ = 0.0f;
    int stickFinger_ = -1;
    engine::Vector2 stickOrigin_;
};

/// Makes sure the world types that content names (the free camera, the location's arrival stand-in, the static
/// batching root, and the engine colliders the generated city uses) are linked and registered.
void RegisterWorldTypes();
/// The same for the map, the GPS, the batching and stash and the mesh combiner (RegisterWorldTypes calls it).
void RegisterMapTypes();

} // namespace Zumbra::Velk::Mission::World
