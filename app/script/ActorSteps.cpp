// Probes of the player's actors in their world: the water under the player with the underwater look, and the
// balloons hanging on things.

#include "app/script/ScriptSteps.h"

#include "game/actors/abilities/Balloons.h"
#include "game/player/IPlayerManager.h"
#include "game/world/IWaterManager.h"
#include "game/world/WaterManager.h"

namespace Zumbra::Velk::App {

namespace {

const char* WaterName(Mission::Water::WaterInteractionType type)
{
    switch (type) {
    case Mission::Water::WaterInteractionType::Walking: return "Walking";
    case Mission::Water::WaterInteractionType::Swiming: return "Swiming";
    case Mission::Water::WaterInteractionType::Underwater: return "Underwater";
    default: return "None";
    }
}

const bool registered = [] {
    //   probe Water      the depth class at the player and whether the underwater look is on
    RegisterScriptProbe("Water", [](ScriptRun&, std::ostream& out) {
        auto* water = ScriptRun::Bean<Mission::Water::IWaterManager>();
        auto* player = ScriptRun::Bean<Mission::Player::IPlayerManager>();
        if (water == nullptr || player == nullptr) {
            out << "no water or no player";
            return;
        }
        out << WaterName(water->GetWaterInteractionType(player->GetPlayerPosition()));
        if (const auto* manager = dynamic_cast<Mission::Water::WaterManager*>(water)) {
            out << ", underwater look " << (manager->CurrentUnderwaterEffectStatus() ? "on" : "off");
        }
    });
    //   probe Balloons   how many balloons hang on things and what the tow rope holds
    RegisterScriptProbe("Balloons", [](ScriptRun&, std::ostream& out) {
        const auto* balloons = dynamic_cast<AerostatManager*>(ScriptRun::Bean<IAerostatManager>());
        if (balloons == nullptr) {
            out << "no balloons";
            return;
        }
        out << balloons->BallonCount() << " balloons; tow rope "
            << (balloons->BindedId() == -1 ? std::string("untied") : "tied to " + std::to_string(balloons->BindedId()));
    });
    return true;
}();

} // namespace

} // namespace Zumbra::Velk::App
