// Probes of the city's reactions to the player: where the police's ghost cars drive.

#include "app/script/ScriptSteps.h"

#include "game/npc/police/PoliceManager.h"
#include "game/player/IPlayerManager.h"
#include "game/world/ISectorManager.h"

#include <iomanip>

namespace Zumbra::Velk::App {

namespace {

[[maybe_unused]] const bool registered = [] {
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
    return true;
}();

} // namespace

} // namespace Zumbra::Velk::App
