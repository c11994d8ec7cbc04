#pragma once

// The services the player's vehicle actors call. Each actor finds them in its context when it is
// post-resolved; a service a scene does not have stays unset and its step is skipped (tests set the ones
// they watch).

#include "game/framework/container/Corvane.h"

#include <memory>
#include <vector>

namespace Zumbra::Velk::Common::Input {
class IInputManager;
}
namespace Zumbra::Velk::Common::Pool {
class IPoolManager;
}
namespace Zumbra::Velk::Global::Stats {
class IStatsManager;
}
namespace Zumbra::Velk::Global::Sound {
class ISoundManager;
class IRadioManager;
} // namespace Zumbra::Velk::Global::Sound
namespace Zumbra::Velk::Global::Preferences {
class IPreferenceManager;
}
namespace Zumbra::Velk::Mission::GPS {
class IGpsManager;
}
namespace Zumbra::Velk::Mission::Inventory {
class IInventoryManager;
}
namespace Zumbra::Velk::Global::VFX {
class IVFXManager;
}
namespace Zumbra::Velk::Global::Achievements {
class IAchievementManager;
}
namespace Zumbra::Velk::Mission::Camera {
class ICameraManager;
}
namespace Zumbra::Velk::Mission::Player {
class IPlayerManager;
class IDontDieManager;
} // namespace Zumbra::Velk::Mission::Player
namespace Zumbra::Velk::Mission::PlayerActors {
class ICurrentActorProcessor;
class IDefaultPlayerActor;
class IRagdollPlayerActor;
} // namespace Zumbra::Velk::Mission::PlayerActors
namespace Zumbra::Velk::Mission::Quests {
class IQuestManager;
}
namespace Zumbra::Velk::Mission::Water {
class IWaterManager;
}
namespace Zumbra::Velk::Mission::NPC {
class INPCManager;
}
namespace Zumbra::Velk::Mission::Police {
class IPoliceManager;
}

namespace Zumbra::Velk::Mission::Vehicle {

class IVehicleManager;
class IDestroyedVehiclesManager;
class IGoToCarPlayerActor;
class ICarPlayerActor;
class IGetOutFromCarPlayerActor;
class VehicleStatus;

struct VehicleActorServices {
    PlayerActors::ICurrentActorProcessor* processor = nullptr;
    PlayerActors::IDefaultPlayerActor* defaultActor = nullptr;
    PlayerActors::IRagdollPlayerActor* ragdollActor = nullptr;
    ICarPlayerActor* carActor = nullptr;
    IGetOutFromCarPlayerActor* getOutActor = nullptr;
    Player::IPlayerManager* playerManager = nullptr;
    Player::IDontDieManager* dontDieManager = nullptr;
    Velk::Common::Input::IInputManager* inputManager = nullptr;
    Velk::Common::Pool::IPoolManager* poolManager = nullptr;
    Camera::ICameraManager* cameraManager = nullptr;
    Global::Stats::IStatsManager* statsManager = nullptr;
    Global::Sound::ISoundManager* soundManager = nullptr;
    Global::Sound::IRadioManager* radioManager = nullptr;
    Global::Preferences::IPreferenceManager* preferenceManager = nullptr;
    GPS::IGpsManager* gpsManager = nullptr;
    Inventory::IInventoryManager* inventoryManager = nullptr;
    Global::VFX::IVFXManager* vfxManager = nullptr;
    Global::Achievements::IAchievementManager* achievementManager = nullptr;
    Quests::IQuestManager* questManager = nullptr;
    Water::IWaterManager* waterManager = nullptr;
    NPC::INPCManager* npcManager = nullptr;
    Police::IPoliceManager* policeManager = nullptr;
    IDestroyedVehiclesManager* destroyedVehiclesManager = nullptr;
    /// Every vehicle owner of the scene, in the context's order.
    std::vector<IVehicleManager*> vehicleManagers;

    /// Fills the unset services from the context.
    void Resolve(Corvane::Core::CorvaneContext* context);
    /// The ambient traffic: the owner every car the player leaves goes to. The owner that is the traffic
    /// manager, else the first owner that is not the special-vehicle manager; nullptr without owners.
    IVehicleManager* CarOwner() const;
    /// The owner that holds the id, or nullptr.
    IVehicleManager* OwnerOf(int vehicleId) const;
};

} // namespace Zumbra::Velk::Mission::Vehicle
