#pragma once

#include "engine/core/Handle.h"
#include "game/framework/data/Dialing.h"
#include "game/player/IPlayerManager.h"

#include <vector>

namespace engine {
class Transform;
}
namespace Zumbra::Velk::Common::Map {
class MapPlacesHelper;
}
namespace Zumbra::Velk::Mission::Police {
class IPoliceManager;
}

namespace Zumbra::Velk::Mission::Player {

/// A respawn place and the circumstances that lead there.
struct PlayerRespawnInfo {
    PlayerDeathType Circumstances = PlayerDeathType::None;
    engine::Handle<engine::Transform> RespawnPoint;
};

/// Where the player comes back: the hospital after a usual death, the police after being busted, the
/// port after drowning, the location's spawn place when the location has none of those.
class PlayerRespawnContext {
public:
    explicit PlayerRespawnContext(Police::IPoliceManager* policeManager);

    /// Forgets the circumstances and files the location's hospital, police and port places that are not
    /// the default point.
    void Init(const Velk::Common::Map::MapPlacesHelper& placesHelper, engine::Transform* defaultPoint);
    /// The last hit decides the circumstances: water drowns, a police id busts, anything else is usual.
    void RecordPlayerHit(int damageSourceID, UniversalDialing::DamageType damageType);
    /// The first place filed for the current circumstances; the default point when there is none.
    engine::Transform* ActualRespawnPoint() const;
    PlayerDeathType CurrentCircumstances() const { return currentCircumstances; }

private:
    engine::Handle<engine::Transform> defaultPoint;
    Police::IPoliceManager* policeManager = nullptr;
    const Velk::Common::Map::MapPlacesHelper* placesHelper = nullptr;
    PlayerDeathType currentCircumstances = PlayerDeathType::None;
    std::vector<PlayerRespawnInfo> points;
};

} // namespace Zumbra::Velk::Mission::Player
