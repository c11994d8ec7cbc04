#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"

namespace engine {

/// Moves its object back and forth along `direction`, `distance` units from where it started,
/// at `speed` units per second (sample content and the headless demo).
class SampleMover : public Component {
    ENGINE_COMPONENT(SampleMover, Component)

public:
    Vector3 direction = Vector3::Right();
    float speed = 1.0f;
    float distance = 2.0f;

    void OnStart() override;
    void OnUpdate() override;

private:
    Vector3 origin_ = Vector3::Zero();
    float travelled_ = 0.0f;
};

/// Turns its object about `axis` at `degreesPerSecond`.
class SampleSpinner : public Component {
    ENGINE_COMPONENT(SampleSpinner, Component)

public:
    Vector3 axis = Vector3::Up();
    float degreesPerSecond = 90.0f;

    void OnUpdate() override;
};

/// Keeps its object at `offset` from `target` after everything else has moved.
class SampleFollower : public Component {
    ENGINE_COMPONENT(SampleFollower, Component)

public:
    Handle<Transform> target;
    Vector3 offset = Vector3::Zero();

    void OnLateUpdate() override;
};

/// Registers the assets module's own types (the sample components, Asset, Prefab); the asset
/// database calls it, so content can name them even when no code refers to them.
void RegisterAssetTypes();

} // namespace engine
