// Script steps of the player's life: a death, and the respawn at once instead of after the resurrect time.

#include "app/script/ScriptSteps.h"

#include "game/player/IPlayerManager.h"
#include "game/player/manager/PlayerManager.h"

#include <iomanip>

namespace Zumbra::Velk::App {

namespace {

std::string NoArguments(const ScriptWords& w)
{
    return w.size() == 1 ? std::string() : w.front() + " takes nothing";
}

[[maybe_unused]] const bool registered = [] {
    //   die       the player dies where he stands; prints "died at (x, y, z)"
    RegisterScriptCommand("die", {
        .parse = NoArguments,
        .run = [](ScriptRun& run, const ScriptWords&) -> std::string {
            auto* player = ScriptRun::Bean<Mission::Player::IPlayerManager>();
            if (player == nullptr) {
                return "no player";
            }
            if (!player->IsAlive()) {
                return "the player is dead already";
            }
            player->CallDie();
            run.Frame();
            run.Out() << "died at " << ScriptRun::Text(player->GetPlayerPosition()) << "\n";
            return {};
        },
    });
    //   respawn   a dead player comes back at the respawn point at once; prints "respawned at (x, y, z) with <hp> hp"
    RegisterScriptCommand("respawn", {
        .parse = NoArguments,
        .run = [](ScriptRun& run, const ScriptWords&) -> std::string {
            auto* player = dynamic_cast<Mission::Player::PlayerManager*>(
                ScriptRun::Bean<Mission::Player::IPlayerManager>());
            if (player == nullptr) {
                return "no player";
            }
            if (player->IsAlive()) {
                return "the player is alive";
            }
            player->Resurrect();
            run.Frame();
            run.Out() << "respawned at " << ScriptRun::Text(player->GetPlayerPosition()) << " with " << std::fixed
                      << std::setprecision(0) << player->GetPlayerHP() << " hp\n";
            return {};
        },
    });
    return true;
}();

} // namespace

} // namespace Zumbra::Velk::App
