// Script steps of fights: turning the camera onto an NPC, so that the player's shots go where a player would
// aim them, and checking what the shots did.
//
//   aim <target> [seconds]   turns the game camera with the look channels until its shoot ray points at the
//                            target's chest, and keeps it there for the seconds (1 by default; the other channels,
//                            Shoot among them, stay as the script set them); the target is an NPC's id, a fraction
//                            ("Gangster": the nearest living NPC of that side) or "nearest" (the nearest living
//                            NPC). Ends early when the target dies. Prints "aimed at <id> <kind> for <s> s, dealt
//                            <hp>" and "<id> <kind> died after <s> s" on a death
//   watch <seconds>          plays the seconds and prints every change of an NPC's state (with its behaviour's
//                            state while smart) as it happens, "<s> s: <id> <kind> <fraction> <old> -> <new>",
//                            every death, "<s> s: <id> <kind> <fraction> died, hit by <id> <kind>, ..." (its
//                            attackers), NPCs that come ("comes <state>") and go ("<s> s: <id> is gone")
//   expect <fact> <least>    fails the run unless the fact is at least the number: DamageDealt (health the aimed
//                            NPCs lost while aimed at, summed over the script), Kills (aimed NPCs that died),
//                            Deaths (NPCs seen dying by watch steps) or PlayerHeight (the player's height now);
//                            prints "expect <fact> >= <least>: <value>"

#include "app/script/ScriptSteps.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/npc/IFractionManager.h"
#include "game/npc/core/NPCInfo.h"
#include "game/npc/core/NPCPresenters.h"
#include "game/npc/manager/NPCManager.h"
#include "game/player/ICameraManager.h"
#include "game/player/IInputManager.h"
#include "game/player/IPlayerManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iomanip>
#include <optional>
#include <unordered_map>

namespace Zumbra::Velk::App {

namespace {

using Mission::Fractions::FractionType;
using Mission::NPC::NPCContainer;
using Mission::NPC::NPCManager;
using Velk::Common::Input::InputType;

/// What the aim steps of the current run have seen; a new run (its clock starts again) starts it afresh.
struct FightTally {
    const ScriptRun* run = nullptr;
    double lastElapsed = 0.0;
    float damageDealt = 0.0f;
    int kills = 0;
    int deaths = 0;
};

FightTally& Tally(const ScriptRun& run)
{
    static FightTally tally;
    if (tally.run != &run || run.Elapsed() < tally.lastElapsed) {
        tally = FightTally{};
        tally.run = &run;
    }
    tally.lastElapsed = run.Elapsed();
    return tally;
}

NPCManager* Npcs() { return dynamic_cast<NPCManager*>(ScriptRun::Bean<Mission::NPC::INPCManager>()); }

const NPCContainer* FindNPC(const NPCManager& npcs, int id)
{
    for (const auto& container : npcs.Containers()) {
        if (container->Status->NPCID == id) {
            return container.get();
        }
    }
    return nullptr;
}

std::optional<engine::Vector3> BodyOf(const NPCContainer& container)
{
    const auto* presenter = container.Presenter.Get();
    if (presenter == nullptr) {
        return std::nullopt;
    }
    return presenter->GetTransform()->Position();
}

/// The living NPC the words name: its id, or the nearest of a side (any side for "nearest").
int ChooseTarget(const NPCManager& npcs, const std::string& what, const engine::Vector3& from)
{
    int id = 0;
    if (std::from_chars(what.data(), what.data() + what.size(), id).ec == std::errc() && FindNPC(npcs, id) != nullptr) {
        return id;
    }
    std::int64_t side = -1;
    const bool anySide = what == "nearest";
    if (!anySide && !EngineEnumInfoOf(engine::TypeTag<FractionType>{}).ValueOf(what, side)) {
        return -1;
    }
    int best = -1;
    float bestDistance = 0.0f;
    for (const auto& container : npcs.Containers()) {
        const Mission::NPC::NPCStatus& status = *container->Status;
        const auto at = BodyOf(*container);
        if (status.IsDead || !at || status.NPCInfo == nullptr ||
            (!anySide && static_cast<std::int64_t>(status.NPCInfo->Fraction()) != side)) {
            continue;
        }
        const float distance = engine::Vector3::Distance(*at, from);
        if (best < 0 || distance < bestDistance) {
            best = status.NPCID;
            bestDistance = distance;
        }
    }
    return best;
}

/// Look input for one frame that turns the shoot ray towards the point: yaw from the horizontal channel, pitch
/// from the vertical one. The camera turns 14 and 9 rad/s at full input (times the player's sensitivity); half
/// the error per frame closes it without overshooting.
void Steer(Mission::Camera::ICameraManager& camera, Velk::Common::Input::IInputManager& channels,
           const engine::Vector3& point, float frameDelta)
{
    const engine::CameraRay ray = camera.GetShootRay();
    const engine::Vector3 to = (point - ray.origin).Normalized();
    engine::Vector3 flatRay(ray.direction.x, 0.0f, ray.direction.z);
    engine::Vector3 flatTo(to.x, 0.0f, to.z);
    flatRay = flatRay.Normalized();
    flatTo = flatTo.Normalized();
    // Positive: the point is to the right.
    const float yaw = std::atan2(engine::Vector3::Cross(flatRay, flatTo).y, engine::Vector3::Dot(flatRay, flatTo));
    // Positive: the point is below the ray.
    const float pitch = std::asin(std::clamp(-to.y, -1.0f, 1.0f)) - std::asin(std::clamp(-ray.direction.y, -1.0f, 1.0f));
    const float dt = std::max(frameDelta, 1e-3f);
    channels.RaiseInputEvent(InputType::Horizontal, std::clamp(-0.5f * yaw / (14.0f * dt), -1.0f, 1.0f));
    channels.RaiseInputEvent(InputType::Vertical, std::clamp(0.5f * pitch / (9.0f * dt), -1.0f, 1.0f));
}

std::string ParseAim(const ScriptWords& w)
{
    float seconds = 0.0f;
    if (w.size() < 2 || w.size() > 3 ||
        (w.size() == 3 && (std::from_chars(w[2].data(), w[2].data() + w[2].size(), seconds).ec != std::errc() ||
                           !(seconds > 0.0f)))) {
        return "aim takes a target (an NPC id, a fraction or nearest) and seconds";
    }
    return {};
}

std::string RunAim(ScriptRun& run, const ScriptWords& w)
{
    NPCManager* npcs = Npcs();
    auto* camera = ScriptRun::Bean<Mission::Camera::ICameraManager>();
    auto* channels = ScriptRun::Bean<Velk::Common::Input::IInputManager>();
    auto* player = ScriptRun::Bean<Mission::Player::IPlayerManager>();
    if (npcs == nullptr || camera == nullptr || channels == nullptr || player == nullptr) {
        return "no NPCs, camera or player to aim with";
    }
    float seconds = 1.0f;
    if (w.size() == 3) {
        std::from_chars(w[2].data(), w[2].data() + w[2].size(), seconds);
    }
    const int id = ChooseTarget(*npcs, w[1], player->GetPlayerPosition());
    const NPCContainer* target = id >= 0 ? FindNPC(*npcs, id) : nullptr;
    if (target == nullptr) {
        return "no living NPC to aim at for '" + w[1] + "'";
    }
    FightTally& tally = Tally(run);
    const std::string kind = target->Status->NPCInfo != nullptr ? target->Status->NPCInfo->GetName() : std::string("?");
    const float startHP = target->Status->CurrentHP;
    float lastHP = startHP;
    bool died = false;
    const double start = run.Elapsed();
    double previous = start;
    float frameDelta = 1.0f / 30.0f;
    while (run.Elapsed() - start < seconds) {
        target = FindNPC(*npcs, id);
        const auto body = target != nullptr ? BodyOf(*target) : std::nullopt;
        if (!body) {
            break; // taken away: nothing more to aim at
        }
        lastHP = std::max(target->Status->CurrentHP, 0.0f);
        if (target->Status->IsDead) {
            died = true;
            break;
        }
        const engine::Vector3 offset = target->Status->NPCInfo != nullptr &&
                                               target->Status->NPCInfo->NPCShootOffset().SqrMagnitude() > 0.0f
                                           ? target->Status->NPCInfo->NPCShootOffset()
                                           : engine::Vector3(0.0f, 1.1f, 0.0f);
        Steer(*camera, *channels, *body + offset, frameDelta);
        run.Frame();
        frameDelta = static_cast<float>(run.Elapsed() - previous);
        previous = run.Elapsed();
    }
    channels->RaiseInputEvent(InputType::Horizontal, 0.0f);
    channels->RaiseInputEvent(InputType::Vertical, 0.0f);
    const float dealt = std::max(startHP - lastHP, 0.0f);
    tally.damageDealt += dealt;
    std::ostream& out = run.Out();
    out << std::fixed << std::setprecision(1) << "aimed at " << id << " " << kind << " for " << (run.Elapsed() - start)
        << " s, dealt " << dealt << "\n";
    if (died) {
        ++tally.kills;
        out << id << " " << kind << " died after " << (run.Elapsed() - start) << " s\n";
    }
    Tally(run);
    return {};
}

std::string KindOf(const NPCContainer& container)
{
    const auto* info = container.Status->NPCInfo;
    return info != nullptr ? info->GetName() + " " + engine::EnumText(info->Fraction()) : std::string("?");
}

std::string ParseWatch(const ScriptWords& w)
{
    float seconds = 0.0f;
    if (w.size() != 2 || std::from_chars(w[1].data(), w[1].data() + w[1].size(), seconds).ec != std::errc() ||
        !(seconds > 0.0f)) {
        return "watch takes seconds";
    }
    return {};
}

/// The NPC's state as watch prints it: the manager's state, and for a smart NPC its behaviour's state.
std::string StateText(const NPCContainer& container)
{
    std::string text = engine::EnumText(container.CurrentState);
    const auto* behaviour = container.BehaviourController.get();
    if (container.CurrentState == Mission::NPC::NPCState::Smart && behaviour != nullptr &&
        behaviour->CurrentState() != nullptr) {
        text += " " + behaviour->CurrentState()->name;
    }
    return text;
}

std::string RunWatch(ScriptRun& run, const ScriptWords& w)
{
    float seconds = 0.0f;
    std::from_chars(w[1].data(), w[1].data() + w[1].size(), seconds);
    struct Seen {
        std::string state;
        bool dead = false;
        bool present = false;
    };
    std::unordered_map<int, Seen> seen;
    const auto look = [&seen](const NPCManager* npcs, std::ostream* out, double at, FightTally& tally) {
        for (auto& [id, last] : seen) {
            last.present = false;
        }
        if (npcs == nullptr) {
            return;
        }
        const auto line = [out, at](const NPCContainer& container) -> std::ostream& {
            return *out << std::fixed << std::setprecision(1) << at << " s: " << container.Status->NPCID << " "
                        << KindOf(container);
        };
        for (const auto& container : npcs->Containers()) {
            const Mission::NPC::NPCStatus& status = *container->Status;
            const std::string state = StateText(*container);
            const auto found = seen.find(status.NPCID);
            if (found == seen.end()) {
                seen[status.NPCID] = {state, status.IsDead, true};
                if (out != nullptr) {
                    line(*container) << " comes " << state << "\n";
                }
                continue;
            }
            Seen& last = found->second;
            if (last.state != state && out != nullptr) {
                line(*container) << " " << last.state << " -> " << state << "\n";
            }
            if (!last.dead && status.IsDead) {
                ++tally.deaths;
                if (out != nullptr) {
                    line(*container) << " died, hit by";
                    const char* separator = " ";
                    for (const int attacker : container->attackers) {
                        const NPCContainer* by = FindNPC(*npcs, attacker);
                        *out << separator << attacker << " "
                             << (by != nullptr ? KindOf(*by) : std::string("(not an NPC)"));
                        separator = ", ";
                    }
                    *out << "\n";
                }
            }
            last = {state, status.IsDead, true};
        }
        for (auto it = seen.begin(); it != seen.end();) {
            if (!it->second.present) {
                if (out != nullptr) {
                    *out << std::fixed << std::setprecision(1) << at << " s: " << it->first << " is gone\n";
                }
                it = seen.erase(it);
            } else {
                ++it;
            }
        }
    };
    FightTally& tally = Tally(run);
    look(Npcs(), nullptr, run.Elapsed(), tally);
    const double start = run.Elapsed();
    while (run.Elapsed() - start < seconds) {
        run.Frame();
        look(Npcs(), &run.Out(), run.Elapsed(), Tally(run));
    }
    return {};
}

std::string ParseExpect(const ScriptWords& w)
{
    float least = 0.0f;
    if (w.size() != 3 || (w[1] != "DamageDealt" && w[1] != "Kills" && w[1] != "Deaths" && w[1] != "PlayerHeight") ||
        std::from_chars(w[2].data(), w[2].data() + w[2].size(), least).ec != std::errc()) {
        return "expect takes DamageDealt, Kills, Deaths or PlayerHeight and the least value";
    }
    return {};
}

std::string RunExpect(ScriptRun& run, const ScriptWords& w)
{
    float least = 0.0f;
    std::from_chars(w[2].data(), w[2].data() + w[2].size(), least);
    const FightTally& tally = Tally(run);
    float value = tally.damageDealt;
    if (w[1] == "Kills") {
        value = static_cast<float>(tally.kills);
    } else if (w[1] == "Deaths") {
        value = static_cast<float>(tally.deaths);
    } else if (w[1] == "PlayerHeight") {
        auto* player = ScriptRun::Bean<Mission::Player::IPlayerManager>();
        if (player == nullptr) {
            return "no player";
        }
        value = player->GetPlayerPosition().y;
    }
    run.Out() << std::fixed << std::setprecision(1) << "expect " << w[1] << " >= " << least << ": " << value << "\n";
    if (value < least) {
        return w[1] + " is " + std::to_string(value) + ", less than " + w[2];
    }
    return {};
}

const bool registered = [] {
    RegisterScriptCommand("aim", {.parse = ParseAim, .run = RunAim});
    RegisterScriptCommand("expect", {.parse = ParseExpect, .run = RunExpect});
    RegisterScriptCommand("watch", {.parse = ParseWatch, .run = RunWatch});
    return true;
}();

} // namespace

} // namespace Zumbra::Velk::App
