// Steps and probes of the city's reactions to the player: where the police's ghost cars drive, the player put
// beside a walking pedestrian to see how the street reacts, a prop broken by the player, and the pickups.

#include "app/script/ScriptSteps.h"

#include "game/actors/ICurrentActorProcessor.h"
#include "game/npc/core/NPCInfo.h"
#include "game/npc/core/NPCPresenters.h"
#include "game/npc/pedestrians/PedestrianManager.h"
#include "game/framework/data/Databases.h"
#include "game/npc/pickups/PickupManager.h"
#include "game/npc/pickups/PickupObjects.h"
#include "game/npc/police/PoliceManager.h"
#include "game/npc/props/PDOManager.h"
#include "game/npc/props/PseudoDynamicObjects.h"
#include "game/player/IPlayerManager.h"
#include "game/services/meta/StorageManager.h"
#include "game/world/ISectorManager.h"

#include <cstdlib>
#include <iomanip>

namespace Zumbra::Velk::App {

namespace {

/// What the player held at the run's first look at the pickups.
struct PickupsBaseline {
    double elapsed = -1.0;
    int money = 0;
    int rounds = 0;
};

/// The walking pedestrian nearest to the point, or null.
const Mission::Pedestrians::PedestrianContainer* NearestWalker(const Mission::Pedestrians::PedestrianManager& manager,
                                                               const engine::Vector3& point)
{
    const Mission::Pedestrians::PedestrianContainer* nearest = nullptr;
    float best = 0.0f;
    for (const Mission::Pedestrians::PedestrianContainer* pedestrian : manager.Pedestrians()) {
        if (pedestrian->IsGuard || pedestrian->Presenter == nullptr) {
            continue;
        }
        const float distance = engine::Vector3::Distance(pedestrian->Presenter->GetTransform()->Position(), point);
        if (nearest == nullptr || distance < best) {
            nearest = pedestrian;
            best = distance;
        }
    }
    return nearest;
}

[[maybe_unused]] const bool registered = [] {
    //   nearwalker <metres>  puts the player that far behind the nearest walking pedestrian, on its path; prints
    //                        "beside walker <id> <kind> at (x, y, z)"
    RegisterScriptCommand("nearwalker", {
        .parse = [](const ScriptWords& w) -> std::string {
            return w.size() == 2 && std::strtof(w[1].c_str(), nullptr) > 0.0f ? "" : "nearwalker takes a distance";
        },
        .run = [](ScriptRun& run, const ScriptWords& w) -> std::string {
            auto* pedestrians = dynamic_cast<Mission::Pedestrians::PedestrianManager*>(
                ScriptRun::Bean<Mission::Pedestrians::IPedestrianManager>());
            auto* processor = ScriptRun::Bean<Mission::PlayerActors::ICurrentActorProcessor>();
            if (pedestrians == nullptr || processor == nullptr) {
                return "no pedestrians or no player";
            }
            const auto* walker = NearestWalker(*pedestrians, processor->GetPlayerPosition());
            if (walker == nullptr) {
                return "no pedestrian walks";
            }
            const engine::Transform* body = walker->Presenter->GetTransform();
            const engine::Vector3 to = body->Position() - body->Forward() * std::strtof(w[1].c_str(), nullptr) +
                                       engine::Vector3::Up() * 0.5f;
            if (!processor->TeleportPlayer(to, body->Rotation(), true)) {
                return "the player could not be moved";
            }
            const int id = walker->Status.NPCID;
            const std::string kind = walker->Status.NPCInfo != nullptr ? walker->Status.NPCInfo->npcName : "?";
            run.Frame();
            run.Out() << "beside walker " << id << " " << kind << " at " << ScriptRun::Text(processor->GetPlayerPosition())
                      << "\n";
            return {};
        },
    });

    //   probe PoliceGhosts   each ghost car: its sector, whether that is active, its position, its next road node
    //                        and its distance to the player
    RegisterScriptProbe("PoliceGhosts", [](ScriptRun&, std::ostream& out) {
        auto* police = dynamic_cast<Mission::Police::PoliceManager*>(ScriptRun::Bean<Mission::Police::IPoliceManager>());
        if (police == nullptr) {
            out << "no police";
            return;
        }
        auto* sectors = ScriptRun::Bean<Common::SectorManager::ISectorManager>();
        auto* player = ScriptRun::Bean<Mission::Player::IPlayerManager>();
        const engine::Vector3 at = player != nullptr ? player->GetPlayerPosition() : engine::Vector3::Zero();
        out << police->GhostCars().size() << " ghost cars";
        for (const Mission::Police::GhostPoliceCar& ghost : police->GhostCars()) {
            out << "; #" << ghost.ID;
            if (sectors != nullptr) {
                out << " in sector " << sectors->GetSector(ghost.Pos)
                    << (sectors->IsInActiveSector(ghost.Pos) ? " (active)" : "");
            }
            out << " at " << ScriptRun::Text(ghost.Pos) << " to node " << ghost.NextRoadPoint << ", " << std::fixed
                << std::setprecision(0) << engine::Vector3::Distance(ghost.Pos, at) << " m from the player";
        }
    });
    //   breakprop <name> <damage>   the player's bullet hits the prop of that name for the damage, as a shot would;
    //                               prints "hit <name> (<id>) for <damage>"
    RegisterScriptCommand("breakprop", {
        .parse = [](const ScriptWords& w) -> std::string {
            return w.size() == 3 && std::strtof(w[2].c_str(), nullptr) > 0.0f ? "" : "breakprop takes a prop and damage";
        },
        .run = [](ScriptRun& run, const ScriptWords& w) -> std::string {
            engine::SceneObject* object = run.FindObject(w[1]);
            auto* prop = object != nullptr ? object->GetComponent<Mission::PDO::PseudoDynamicObject>() : nullptr;
            auto* props = dynamic_cast<Mission::PDO::PDOManager*>(ScriptRun::Bean<Mission::PDO::IPDOManager>());
            auto* player = ScriptRun::Bean<Mission::Player::IPlayerManager>();
            if (prop == nullptr || props == nullptr || player == nullptr) {
                return "no prop named '" + w[1] + "', or no props or player";
            }
            const engine::Vector3 at = prop->GetTransform()->Position();
            const engine::Vector3 direction = (at - player->GetPlayerPosition()).Normalized();
            const float damage = std::strtof(w[2].c_str(), nullptr);
            props->Hit(prop->ID(), player->GetPlayerID(), damage, Mission::UniversalDialing::DamageType::Simple, at,
                       direction);
            run.Frame();
            run.Out() << "hit " << w[1] << " (" << prop->ID() << ") for " << damage << "\n";
            return {};
        },
    });
    //   probe Pickups   how many pickups lie in the world and how many are collected, the nearest uncollected one
    //                   and the money and 9 mm rounds the player gained since the run's first look
    RegisterScriptProbe("Pickups", [](ScriptRun& run, std::ostream& out) {
        auto* pickups = dynamic_cast<Mission::Pickups::PickupManager*>(ScriptRun::Bean<Mission::Pickups::IPickupManager>());
        if (pickups == nullptr) {
            out << "no pickups";
            return;
        }
        auto* player = ScriptRun::Bean<Mission::Player::IPlayerManager>();
        const engine::Vector3 at = player != nullptr ? player->GetPlayerPosition() : engine::Vector3::Zero();
        int collected = 0;
        const Mission::Pickups::PickupContainer* nearest = nullptr;
        float best = 0.0f;
        for (const Mission::Pickups::PickupContainer& pickup : pickups->Pickups()) {
            if (pickup.IsPickuped) {
                ++collected;
            } else if (pickup.PickupObjectInstance != nullptr) {
                const float distance =
                    engine::Vector3::Distance(pickup.PickupObjectInstance->GetTransform()->Position(), at);
                if (nearest == nullptr || distance < best) {
                    nearest = &pickup;
                    best = distance;
                }
            }
        }
        out << pickups->Pickups().size() << " pickups, " << collected << " collected";
        if (nearest != nullptr && nearest->info != nullptr) {
            out << ", nearest " << nearest->info->pickupName << " " << std::fixed << std::setprecision(1) << best
                << " m away";
        }
        if (auto* storage = ScriptRun::Bean<Global::Storage::IStorageManager>()) {
            // Counted from the run's first look, since the saved game carries what earlier runs collected.
            static PickupsBaseline baseline;
            if (baseline.elapsed < 0.0 || run.Elapsed() < baseline.elapsed) {
                baseline.money = storage->Money();
                baseline.rounds = storage->GetItemCount("Ammo/9mm");
            }
            baseline.elapsed = run.Elapsed();
            out << "; money +" << storage->Money() - baseline.money << ", 9 mm rounds +"
                << storage->GetItemCount("Ammo/9mm") - baseline.rounds << " since the first look";
        }
    });
    return true;
}();

} // namespace

} // namespace Zumbra::Velk::App
