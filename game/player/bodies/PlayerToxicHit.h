#pragma once

// A zone that hurts the player more the longer the player stays: 1, 2, 3 ... every 5 seconds, the first
// hit about 1.5 s after entering; leaving and coming back starts again at 1.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collision.h"

namespace Zumbra::Velk::Mission::Player {
class IPlayerManager;
}

class PlayerToxicHit final : public engine::Component, public engine::ITriggerHandler {
    ENGINE_COMPONENT(PlayerToxicHit, engine::Component)

public:
    static constexpr float damage = 1.0f;
    static constexpr float damageDelay = 5.0f;

    PlayerToxicHit() = default;
    PlayerToxicHit(const PlayerToxicHit& other) : engine::Component(other) {}

    /// Found in the scene context on first need (tests set it).
    Zumbra::Velk::Mission::Player::IPlayerManager* playerManager = nullptr;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

    float CurrentDamageValue() const { return currentDamageValue; }

private:
    float lastHitTime = 0.0f;
    float currentDamageValue = damage;
};
