/*
 * Chooses where the player returns after death, from the places of a location. Init resets the
 * circumstances and files the places, each recorded hit overwrites the circumstances, and the
 * lookup matches the two. Init has to come before the lookup, because until then there is neither
 * a filed place nor a default point.
 */
#include "game/player/manager/PlayerRespawnContext.h"

#include "engine/core/Transform.h"
#include "game/npc/IPoliceManager.h"
#include "game/world/MapPlacesHelper.h"

namespace Zumbra::Velk::Mission::Player {

using Velk::Common::Map::PlaceType;
using UniversalDialing::DamageType;

PlayerRespawnContext::PlayerRespawnContext(Police::IPoliceManager* policeManager) : policeManager(policeManager)
{
    points.reserve(4);
}

void PlayerRespawnContext::Init(const Velk::Common::Map::MapPlacesHelper& helper, engine::Transform* point)
{
    currentCircumstances = PlayerDeathType::None;
    defaultPoint = engine::Handle<engine::Transform>(point);
    placesHelper = &helper;
    // A second location under the same manager replaces the first one's places.
    points.clear();
    for (const Velk::Common::Map::MapPlace& place : helper.places) {
        engine::Transform* placePoint = place.PlacePoint.Get();
        // The default point is reached through the fallback and needs no entry, so another place
        // of the same type, if there is one, is preferred to it.
        if (placePoint == nullptr || placePoint == point) {
            continue;
        }
        switch (place.PlaceType) {
        case PlaceType::Hospital: points.push_back({PlayerDeathType::Usual, place.PlacePoint}); break;
        case PlaceType::Police: points.push_back({PlayerDeathType::Busted, place.PlacePoint}); break;
        case PlaceType::Port: points.push_back({PlayerDeathType::Drown, place.PlacePoint}); break;
        default: break;
        }
    }
}

void PlayerRespawnContext::RecordPlayerHit(int damageSourceID, DamageType damageType)
{
    currentCircumstances = damageType == DamageType::Water ? PlayerDeathType::Drown : PlayerDeathType::Usual;
    // The police check comes second so that it overrides the damage type: water damage from a
    // cop's id ends as Busted, not Drown.
    if (policeManager != nullptr && policeManager->IsIDCop(damageSourceID)) {
        currentCircumstances = PlayerDeathType::Busted;
    }
}

engine::Transform* PlayerRespawnContext::ActualRespawnPoint() const
{
    for (const PlayerRespawnInfo& info : points) {
        // The handle is resolved again because a place can vanish after Init; the next match then
        // takes over.
        if (info.Circumstances == currentCircumstances && info.RespawnPoint.Get() != nullptr) {
            return info.RespawnPoint.Get();
        }
    }
    return defaultPoint.Get();
}

} // namespace Zumbra::Velk::Mission::Player
