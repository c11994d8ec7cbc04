// Script steps of the ambient traffic.

#include "app/script/ScriptSteps.h"
#include "engine/physics/Collision.h"
#include "game/player/IPlayerManager.h"
#include "game/vehicles/records/VehicleInfo.h"
#include "game/world/traffic/TrafficManager.h"

#include <cstdlib>
#include <limits>

namespace Zumbra::Velk::App {

namespace {

using Mission::TrafficManager::TrafficCar;
using Mission::TrafficManager::TrafficManager;

/// The moving traffic car nearest to the player with a crew aboard whose entry throws crews out; null when none.
const TrafficCar* NearestCarThatThrowsItsCrewOut(const TrafficManager& traffic, const engine::Vector3& from)
{
    const TrafficCar* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const TrafficCar& car : traffic.ManagedCars()) {
        const Mission::Vehicle::CarInfo* entry = car.Info != nullptr ? car.Info->VehicleInfo : nullptr;
        if (car.Parking || car.Presenter == nullptr || car.Status.CrewCount <= 0 || entry == nullptr ||
            entry->dropRagdollImpulseThreshold <= 0.0f) {
            continue;
        }
        const float distance = engine::Vector3::Distance(car.Presenter->GetTransform()->Position(), from);
        if (distance < best) {
            best = distance;
            nearest = &car;
        }
    }
    return nearest;
}

const bool registered = [] {
    //   shovecar <impulse> <seconds>   waits up to the seconds for a moving traffic car with a crew whose entry throws
    //                                  crews out, then bumps it with the impulse (N s) as a collision would; prints
    //                                  "shoved car <id> (<entry>) with <n> aboard by <impulse>"
    RegisterScriptCommand("shovecar", {
        .parse = [](const ScriptWords& w) -> std::string {
            return w.size() == 3 && std::strtof(w[1].c_str(), nullptr) > 0.0f && std::strtof(w[2].c_str(), nullptr) > 0.0f
                       ? ""
                       : "shovecar takes an impulse and a number of seconds";
        },
        .run = [](ScriptRun& run, const ScriptWords& w) -> std::string {
            auto* traffic = dynamic_cast<TrafficManager*>(ScriptRun::Bean<Mission::TrafficManager::ITrafficManager>());
            auto* player = ScriptRun::Bean<Mission::Player::IPlayerManager>();
            if (traffic == nullptr || player == nullptr) {
                return "no traffic or no player";
            }
            const float impulse = std::strtof(w[1].c_str(), nullptr);
            const double until = run.Elapsed() + std::strtod(w[2].c_str(), nullptr);
            const TrafficCar* car = nullptr;
            while ((car = NearestCarThatThrowsItsCrewOut(*traffic, player->GetPlayerPosition())) == nullptr) {
                if (run.Elapsed() >= until) {
                    return "no moving traffic car whose crew can be thrown out within " + w[2] + " s";
                }
                run.Frame();
            }
            const int id = car->Status.VehicleID;
            const int aboard = car->Status.CrewCount;
            const std::string name = car->Info->name;
            engine::Collision bump;
            bump.impulse = engine::Vector3(0.0f, 0.0f, impulse);
            traffic->CollisionEnter(id, -1, bump);
            run.Frame();
            run.Out() << "shoved car " << id << " (" << name << ") with " << aboard << " aboard by " << impulse << "\n";
            return {};
        },
    });
    return true;
}();

} // namespace

} // namespace Zumbra::Velk::App
