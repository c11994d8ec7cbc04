/*
 * Deals a growing series of hits while a collider with a PlayerModelHelper stays in the trigger:
 * entering resets the damage and sets the timer, and later stay calls deal the hits.
 */
#include "game/player/bodies/PlayerToxicHit.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "game/framework/container/Contexts.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/player/IPlayerManager.h"
#include "game/player/bodies/PlayerModelHelper.h"


ENGINE_REFLECT(PlayerToxicHit, "PlayerToxicHit") {}

namespace {

bool IsPlayerModel(const engine::Collider& collider)
{
    return collider.GetComponent<Zumbra::Velk::Mission::Player::PlayerModelHelper>() != nullptr;
}

} // namespace

void PlayerToxicHit::OnTriggerEnter(engine::Collider& other)
{
    if (!IsPlayerModel(other)) {
        return;
    }
    currentDamageValue = damage;
    // Despite its name, lastHitTime holds the earliest time of the next hit. The first wait is 5 /
    // 3.0 = 1.67 s at most and 5 / 3.5 = 1.43 s at least.
    lastHitTime = engine::Time::GameTime() + damageDelay / engine::GlobalRandom().Range(3.0f, 3.5f);
}

void PlayerToxicHit::OnTriggerStay(engine::Collider& other)
{
    if (!IsPlayerModel(other) || engine::Time::GameTime() < lastHitTime) {
        return;
    }
    // Moved on before the manager is looked up, so a failed lookup is retried after 5 seconds,
    // with the damage not yet raised.
    lastHitTime = engine::Time::GameTime() + damageDelay;
    if (playerManager == nullptr) {
        playerManager = Zumbra::Corvane::Core::FindOptionalBean<Zumbra::Velk::Mission::Player::IPlayerManager>(
            Zumbra::Corvane::Core::SceneContext::InstanceOrNull());
        if (playerManager == nullptr) {
            return;
        }
    }
    playerManager->Hit(playerManager->GetPlayerID(), -1, currentDamageValue,
                       Zumbra::Velk::Mission::UniversalDialing::DamageType::Simple, playerManager->GetPlayerPosition(),
                       engine::Vector3(0.0f, 0.0f, -1.0f));
    currentDamageValue += 1.0f;
}
