/*
 * Moves scene objects by frame time or by another object's position, and publishes each
 * component's tunable fields by name so that content can set them. SampleMover takes its start
 * position once in OnStart, and its updates work from that, so the motion does not drift.
 */
#include "engine/assets/SampleComponents.h"

#include "engine/assets/Asset.h"
#include "engine/assets/LayerTableAsset.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"

ENGINE_REFLECT(engine::SampleMover, "engine.SampleMover")
{
    ENGINE_FIELD(direction);
    ENGINE_FIELD(speed);
    ENGINE_FIELD(distance);
}

ENGINE_REFLECT(engine::SampleSpinner, "engine.SampleSpinner")
{
    ENGINE_FIELD(axis);
    ENGINE_FIELD(degreesPerSecond);
}

ENGINE_REFLECT(engine::SampleFollower, "engine.SampleFollower")
{
    ENGINE_FIELD(target);
    ENGINE_FIELD(offset);
}

namespace engine {

void SampleMover::OnStart()
{
    origin_ = GetTransform()->LocalPosition();
}

void SampleMover::OnUpdate()
{
    travelled_ += speed * GetEngine()->Clock().DeltaTime();
    // PingPong folds the growing total back into 0..distance: with distance 2, a total of 3 gives
    // 1. A distance of zero or less holds the object at its origin.
    const float along = distance > 0.0f ? Mathf::PingPong(travelled_, distance) : 0.0f;
    GetTransform()->SetLocalPosition(origin_ + direction.Normalized() * along);
}

void SampleSpinner::OnUpdate()
{
    GetTransform()->Rotate(axis, degreesPerSecond * GetEngine()->Clock().DeltaTime());
}

void SampleFollower::OnLateUpdate()
{
    // With no live target the object stays where it is.
    if (Transform* t = target.Get()) GetTransform()->SetPosition(t->Position() + offset);
}

void RegisterAssetTypes()
{
    (void)TypeOf<Asset>();
    (void)TypeOf<Prefab>();
    (void)TypeOf<LayerTableAsset>();
    (void)TypeOf<SampleMover>();
    (void)TypeOf<SampleSpinner>();
    (void)TypeOf<SampleFollower>();
}

} // namespace engine
