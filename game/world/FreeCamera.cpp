/*
 * Steers a free-flying camera from touches and keys, and registers the world's component types.
 * OnStart takes the starting yaw and pitch from the transform and looks up the mission's camera
 * manager. Each OnUpdate first checks whether that manager follows a target, then reads the stick,
 * turns the view and moves along it. The stick and the look drag share the touch list, and
 * stickFinger_ records which finger belongs to the stick.
 */
#include "game/world/FreeCamera.h"
#include "game/world/MapPlacesHelper.h"
#include "game/world/LocationArrival.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/render/components/Camera.h"
#include "game/framework/container/Contexts.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/player/ICameraManager.h"
#include "game/world/StaticBatchRoot.h"
#include "game/world/WaterManager.h"
#include "game/world/roads/EngineRoadPoint.h"
#include "game/world/roads/RoadManager.h"
#include "game/world/sectors/SectorManager.h"
#include "game/world/signals/StreetIntersectionManager.h"
#include "game/world/traffic/TrafficCarSource.h"
#include "game/world/traffic/TrafficManager.h"


#include <algorithm>

ENGINE_REFLECT(Zumbra::Velk::Mission::World::FreeCamera, "Zumbra.Velk.Mission.World.FreeCamera")
{
    // Only the tuning values are reflected; the angles and the stick state are runtime values that
    // OnStart and the touches set.
    ENGINE_FIELD(moveSpeed);
    ENGINE_FIELD(fastMultiplier);
    ENGINE_FIELD(lookDegreesPerPixel);
    ENGINE_FIELD(minPitch);
    ENGINE_FIELD(maxPitch);
    ENGINE_FIELD(stickArea);
    ENGINE_FIELD(stickRadius);
}

namespace Zumbra::Velk::Mission::World {

namespace {

using engine::Input;
using engine::KeyCode;

float Axis(KeyCode positive, KeyCode positiveAlt, KeyCode negative, KeyCode negativeAlt)
{
    float v = 0.0f;
    // Two keys for the same direction count once, and opposite directions held together cancel to
    // 0.
    if (Input::GetKey(positive) || Input::GetKey(positiveAlt))
        v += 1.0f;
    if (Input::GetKey(negative) || Input::GetKey(negativeAlt))
        v -= 1.0f;
    return v;
}

/// Euler degrees (0..360) as a signed angle in -180..180.
float Signed(float degrees)
{
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}

} // namespace

void FreeCamera::OnStart()
{
    const engine::Vector3 euler = GetTransform()->EulerAngles();
    yaw_ = euler.y;
    // A camera tilted 10 degrees up reads as 350, which becomes -10 here; unconverted, the clamp
    // would throw it to maxPitch.
    pitch_ = std::clamp(Signed(euler.x), minPitch, maxPitch);
    // The mission's camera manager, looked up once; the free camera gives way once it follows something.
    auto* manager = Corvane::Core::FindOptionalBean<Camera::ICameraManager>(Corvane::Core::SceneContext::InstanceOrNull());
    cameraManager_ = engine::Handle<engine::Component>(dynamic_cast<engine::Component*>(manager));
}

engine::Vector2 FreeCamera::StickPush()
{
    engine::Vector2 push;
    bool held = false;
    for (int i = 0; i < Input::TouchCount(); ++i) {
        const engine::Touch touch = Input::GetTouch(i);
        const bool ends = touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled;
        // Only a touch that begins inside the corner claims the stick, and only while no finger
        // holds it. On a 1920 x 1080 screen with stickArea 0.25 that means x below 480 and y below
        // 270.
        if (stickFinger_ < 0 && touch.phase == engine::TouchPhase::Began &&
            touch.position.x < stickArea * static_cast<float>(engine::Screen::Width()) &&
            touch.position.y < stickArea * static_cast<float>(engine::Screen::Height())) {
            stickFinger_ = touch.fingerId;
            stickOrigin_ = touch.position;
        }
        if (touch.fingerId != stickFinger_)
            continue;
        // Leaving with held still false frees the stick in the same frame and returns a zero push.
        if (ends)
            break;
        held = true;
        // With a radius of 80, a 40 pixel drag gives 0.5 and a 160 pixel drag gives 2, cut to 1
        // below. The lower bound of 1 prevents a division by zero.
        push = (touch.position - stickOrigin_) / std::max(stickRadius, 1.0f);
        if (push.Magnitude() > 1.0f)
            push = push.Normalized();
    }
    // Also frees the stick when its finger is no longer in the touch list, so a new touch can
    // claim it.
    if (!held)
        stickFinger_ = -1;
    return push;
}

bool FreeCamera::GameCameraFollows() const
{
    // Without a manager the cast yields null, so the answer is false and the camera keeps flying.
    const auto* manager = dynamic_cast<const Camera::ICameraManager*>(cameraManager_.Get());
    return manager != nullptr && manager->GetFollowTarget() != nullptr;
}

void FreeCamera::OnUpdate()
{
    if (GameCameraFollows()) {
        GetSceneObject()->SetActive(false);
        return;
    }
    engine::Transform& t = *GetTransform();
    // Runs before the look loop, which relies on an up-to-date stickFinger_ to skip the stick's
    // finger.
    const engine::Vector2 stick = StickPush();
    // Drag to look: the first moving touch that is not the stick (the mouse is finger 0 while a button is held).
    for (int i = 0; i < Input::TouchCount(); ++i) {
        const engine::Touch touch = Input::GetTouch(i);
        if (touch.phase != engine::TouchPhase::Moved || touch.fingerId == stickFinger_)
            continue;
        // A 100 pixel drag turns 20 degrees at 0.2 per pixel. Pitch is subtracted because positive
        // pitch looks down, so dragging up looks up.
        yaw_ += touch.deltaPosition.x * lookDegreesPerPixel;
        pitch_ = std::clamp(pitch_ - touch.deltaPosition.y * lookDegreesPerPixel, minPitch, maxPitch);
        break;
    }
    // Set before the movement is worked out, so Forward and Right below already follow this
    // frame's look.
    t.SetRotation(engine::Quaternion::Euler(pitch_, yaw_, 0.0f));

    const float forward = Axis(KeyCode::W, KeyCode::UpArrow, KeyCode::S, KeyCode::DownArrow);
    const float right = Axis(KeyCode::D, KeyCode::RightArrow, KeyCode::A, KeyCode::LeftArrow);
    const float up = Axis(KeyCode::E, KeyCode::E, KeyCode::Q, KeyCode::Q);
    // Up is the world's axis, so E and Q move vertically however the view is tilted.
    engine::Vector3 move = t.Forward() * forward + t.Right() * right + engine::Vector3::Up() * up;
    // Keys go at full speed whatever their mix; the stick as far as it is pushed.
    if (move.Magnitude() > 1e-6f)
        move = move.Normalized();
    move += t.Forward() * stick.y + t.Right() * stick.x;
    if (move.Magnitude() < 1e-6f)
        return;
    // W plus a full forward stick adds up to 2 and is cut to 1, while a half push alone stays 0.5,
    // or 12.5 metres per second at the default speed.
    if (move.Magnitude() > 1.0f)
        move = move.Normalized();
    const bool fast = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    const float speed = moveSpeed * (fast ? fastMultiplier : 1.0f);
    t.SetPosition(t.Position() + move * (speed * engine::Time::UnscaledDeltaTime()));
}

void RegisterWorldTypes()
{
    engine::TypeOf<FreeCamera>();
    engine::TypeOf<StaticBatchRoot>();
    engine::TypeOf<LocationArrival>();
    engine::TypeOf<Velk::Common::Map::MapPlacesHelper>();
    engine::TypeOf<Water::WaterManager>();
    engine::TypeOf<Water::WaterHelper>();
    engine::TypeOf<Water::UnderwaterVisualEffect>();
    engine::TypeOf<SectorManager::SectorManager>();
    engine::TypeOf<RoadSystem::RoadMap>();
    engine::TypeOf<RoadSystem::RoadManager>();
    engine::TypeOf<RoadMapMaker::EngineRoadPoint>();
    engine::TypeOf<StreetSignals::StreetSignalLights>();
    engine::TypeOf<StreetSignals::StreetSignalLine>();
    engine::TypeOf<StreetSignals::StreetIntersection>();
    engine::TypeOf<StreetSignals::StreetIntersectionContainer>();
    engine::TypeOf<StreetSignals::StreetIntersectionManager>();
    engine::TypeOf<TrafficManager::TrafficManager>();
    engine::TypeOf<TrafficManager::TrafficCarSource>();
    engine::TypeOf<TrafficManager::TrafficCarBody>();
    RegisterMapTypes();
    // The city's colliders: nothing else in the game refers to these types yet.
    engine::TypeOf<engine::BoxCollider>();
    engine::TypeOf<engine::CapsuleCollider>();
}

} // namespace Zumbra::Velk::Mission::World
