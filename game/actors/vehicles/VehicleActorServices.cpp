/*
 * Gathers the service pointers that the vehicle actors work through and answers which vehicle
 * manager owns a car. Resolve looks up the slots that are still null in the given context and
 * leaves the ones already set alone, so it can run again or after a caller has put its own
 * services in. The list of vehicle managers is filled by the same call, and CarOwner and OwnerOf
 * search only that list, so both return nullptr until it has entries.
 */
#include "game/actors/vehicles/VehicleActorServices.h"

#include "game/actors/ICurrentActorProcessor.h"
#include "game/framework/container/BaseCorvaneContext.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/framework/pool/PoolManager.h"
#include "game/npc/INPCManager.h"
#include "game/npc/IPoliceManager.h"
#include "game/player/ICameraManager.h"
#include "game/player/IDontDieManager.h"
#include "game/player/IInputManager.h"
#include "game/player/IPlayerManager.h"
#include "game/quests/IQuestManager.h"
#include "game/services/meta/AchievementManager.h"
#include "game/services/meta/StatsManager.h"
#include "game/services/presentation/VFXManager.h"
#include "game/services/preferences/IPreferenceManager.h"
#include "game/services/sound/RadioController.h"
#include "game/services/sound/SoundManager.h"
#include "game/player/IInventoryManager.h"
#include "game/world/IGpsManager.h"
#include "game/vehicles/IDestroyedVehiclesManager.h"
#include "game/vehicles/ISpecialVehicleManager.h"
#include "game/vehicles/IVehicleActors.h"
#include "game/vehicles/IVehicleManager.h"
#include "game/world/IWaterManager.h"
#include "game/world/traffic/TrafficManager.h"

namespace Zumbra::Velk::Mission::Vehicle {

namespace {

template <class T>
void Fill(T*& slot, Corvane::Core::CorvaneContext* context)
{
    // A slot set beforehand wins over the context. A lookup that finds nothing leaves the slot
    // null, so a later Resolve tries it again.
    if (slot == nullptr) {
        slot = Corvane::Core::FindOptionalBean<T>(context);
    }
}

} // namespace

void VehicleActorServices::Resolve(Corvane::Core::CorvaneContext* context)
{
    // Without a context the slots keep what they hold; this is not treated as an error.
    if (context == nullptr) {
        return;
    }
    Fill(processor, context);
    Fill(defaultActor, context);
    Fill(ragdollActor, context);
    Fill(carActor, context);
    Fill(getOutActor, context);
    Fill(playerManager, context);
    Fill(dontDieManager, context);
    Fill(inputManager, context);
    Fill(poolManager, context);
    Fill(cameraManager, context);
    Fill(statsManager, context);
    Fill(soundManager, context);
    Fill(radioManager, context);
    Fill(preferenceManager, context);
    Fill(gpsManager, context);
    Fill(inventoryManager, context);
    Fill(vfxManager, context);
    Fill(achievementManager, context);
    Fill(questManager, context);
    Fill(waterManager, context);
    Fill(npcManager, context);
    Fill(policeManager, context);
    Fill(destroyedVehiclesManager, context);
    // The list is filled as a whole or not at all: one manager put in beforehand stops the lookup,
    // and the context's other managers are not added to it.
    if (vehicleManagers.empty()) {
        // Only the game's own context type can hand out several managers. Other contexts give at
        // most one, and a null result is not stored.
        if (auto* base = dynamic_cast<::Zumbra::BaseCorvaneContext*>(context)) {
            vehicleManagers = base->GetBeans<IVehicleManager>();
        } else if (IVehicleManager* one = Corvane::Core::FindOptionalBean<IVehicleManager>(context)) {
            vehicleManagers.push_back(one);
        }
    }
}

IVehicleManager* VehicleActorServices::CarOwner() const
{
    // Two passes let the traffic manager win wherever it stands in the list. With a special, a
    // plain and a traffic manager in that order the result is the traffic manager; without it the
    // plain one; with the special one alone nullptr.
    for (IVehicleManager* manager : vehicleManagers) {
        if (dynamic_cast<TrafficManager::ITrafficManager*>(manager) != nullptr) {
            return manager;
        }
    }
    for (IVehicleManager* manager : vehicleManagers) {
        if (dynamic_cast<ISpecialVehicleManager*>(manager) == nullptr) {
            return manager;
        }
    }
    return nullptr;
}

IVehicleManager* VehicleActorServices::OwnerOf(int vehicleId) const
{
    // The first manager that knows the id wins, so the list order decides if two managers hold the
    // same id.
    for (IVehicleManager* manager : vehicleManagers) {
        if (manager != nullptr && manager->IsContainsID(vehicleId)) {
            return manager;
        }
    }
    return nullptr;
}

} // namespace Zumbra::Velk::Mission::Vehicle
