// Steps and probes of the player's actors in their world: the water under the player with the underwater look,
// the weapon in his hands, and the balloons hanging on things with the tow rope that ties one to him.
//
//   aimcar <parked|balloon> [seconds]   turns the game camera with the look channels until its shoot ray points
//                                       at a traffic car (the nearest parked one, or the one a balloon lifts) and
//                                       keeps it there for the seconds (1 by default); the Shoot channel stays as
//                                       the script set it. Prints "aimed at car <id> <name> at <position> for <s> s"
//   walktocar <parked|balloon> <metres> <seconds>
//                                       walks the player on foot towards that car until he is within the metres
//                                       of it (flat distance); fails when the seconds pass first. Prints "walked to
//                                       car <id> <name>, <m> m away, after <s> s"
//   expectlift <least>                  fails the run unless the object of every balloon has risen at least that
//                                       many metres over the height where it was hung; prints "expectlift >= ..."
//   waitrope <seconds>                  plays until the tow rope breaks or the seconds pass; prints "tow rope broke
//                                       after <s> s, strained <s> s, <m> m from the tie" or "tow rope still tied
//                                       after <s> s, strained <s> s, <m> m from the tie"

#include "app/script/ScriptSteps.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/actors/abilities/Balloons.h"
#include "game/actors/onfoot/DefaultPlayerActor.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/player/ICameraManager.h"
#include "game/player/IInputManager.h"
#include "game/player/IInventoryManager.h"
#include "game/player/IPlayerManager.h"
#include "game/world/IWaterManager.h"
#include "game/world/WaterManager.h"
#include "game/world/traffic/TrafficManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iomanip>
#include <optional>
#include <sstream>

namespace Zumbra::Velk::App {

namespace {

using Velk::Common::Input::InputType;

const char* WaterName(Mission::Water::WaterInteractionType type)
{
    switch (type) {
    case Mission::Water::WaterInteractionType::Walking: return "Walking";
    case Mission::Water::WaterInteractionType::Swiming: return "Swiming";
    case Mission::Water::WaterInteractionType::Underwater: return "Underwater";
    default: return "None";
    }
}

AerostatManager* Balloons() { return dynamic_cast<AerostatManager*>(ScriptRun::Bean<IAerostatManager>()); }

/// Where a balloon's object is tied on: its body's transform and the attach point in the world.
struct BalloonHold {
    engine::Transform* body = nullptr;
    engine::Vector3 attach;
};

std::optional<BalloonHold> HoldOf(const AerostatStatus& status)
{
    if (status.Mover == nullptr) {
        return std::nullopt;
    }
    engine::Transform* body = nullptr;
    engine::Vector3 local;
    status.Mover->GetAttachPoint(status.AttahcedObjectId, body, local);
    if (body == nullptr) {
        return std::nullopt;
    }
    return BalloonHold{body, body->TransformPoint(local)};
}

/// How far the object has risen over the height where it was hung (the balloon aims for that height plus the
/// kind's lift); while it is towed the aim follows the player instead.
float RisenOf(const AerostatStatus& status, const BalloonHold& hold)
{
    const float hungAt = status.Ballon->LiftHeight - status.Mover->GetBallonHeight();
    return hold.attach.y - hungAt;
}

float Flat(const engine::Vector3& a, const engine::Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

/// The horizontal distance from the player to the tied object's attach point; negative when nothing is tied.
float TieDistance(const AerostatManager& balloons)
{
    auto* player = ScriptRun::Bean<Mission::Player::IPlayerManager>();
    const AerostatStatus* status = balloons.BindedId() != -1 ? balloons.StatusOf(balloons.BindedId()) : nullptr;
    const auto hold = status != nullptr ? HoldOf(*status) : std::nullopt;
    if (player == nullptr || !hold) {
        return -1.0f;
    }
    return Flat(player->GetPlayerPosition(), hold->attach);
}

std::string BalloonsText(const AerostatManager& balloons)
{
    std::ostringstream out;
    out << std::fixed << std::setprecision(2) << balloons.BallonCount() << " balloons";
    for (const auto& [id, status] : balloons.Statuses()) {
        out << "; " << id << " on " << status.AttahcedObjectId;
        if (const auto hold = HoldOf(status); hold && status.Ballon != nullptr) {
            out << " at " << ScriptRun::Text(hold->body->Position()) << ", risen " << RisenOf(status, *hold) << " of "
                << status.Mover->GetBallonHeight() << " m";
        }
    }
    out << "; tow rope ";
    if (balloons.BindedId() == -1) {
        out << "untied";
    } else {
        out << "tied to " << balloons.BindedId() << ", " << TieDistance(balloons) << " m away, strained "
            << balloons.BindBreakTimer() << " s";
    }
    return out.str();
}

Mission::TrafficManager::TrafficManager* Traffic()
{
    return dynamic_cast<Mission::TrafficManager::TrafficManager*>(
        ScriptRun::Bean<Mission::TrafficManager::ITrafficManager>());
}

/// The traffic car the words name: the nearest parked one, or the one a balloon lifts; nullptr when none.
const Mission::TrafficManager::TrafficCar* ChooseCar(const Mission::TrafficManager::TrafficManager& traffic,
                                                     const std::string& what, const engine::Vector3& from)
{
    const Mission::TrafficManager::TrafficCar* best = nullptr;
    float bestDistance = 0.0f;
    for (const auto& car : traffic.ManagedCars()) {
        if (car.Presenter == nullptr || car.Status.IsDead) {
            continue;
        }
        const bool lifted = car.Status.AerostatController != nullptr;
        if (what == "balloon" ? !lifted : (!car.Parking || lifted || car.Info == nullptr ||
                                           car.Info->name.find("Police") != std::string::npos)) {
            continue;
        }
        const float distance = engine::Vector3::Distance(car.Presenter->GetTransform()->Position(), from);
        if (best == nullptr || distance < bestDistance) {
            best = &car;
            bestDistance = distance;
        }
    }
    return best;
}

/// The car of that id among the traffic's records now (they move when cars come and go), or nullptr.
const Mission::TrafficManager::TrafficCar* FindCar(const Mission::TrafficManager::TrafficManager& traffic, int id)
{
    const auto& cars = traffic.ManagedCars();
    const auto found = std::find_if(cars.begin(), cars.end(), [&](const auto& c) { return c.Status.VehicleID == id; });
    return found != cars.end() && found->Presenter != nullptr ? &*found : nullptr;
}

/// Look input for one frame that turns the shoot ray towards the point, closing half the error per frame (the
/// camera turns 14 and 9 rad/s at full input).
void Steer(Mission::Camera::ICameraManager& camera, Velk::Common::Input::IInputManager& channels,
           const engine::Vector3& point, float frameDelta)
{
    const engine::CameraRay ray = camera.GetShootRay();
    const engine::Vector3 to = (point - ray.origin).Normalized();
    const engine::Vector3 flatRay = engine::Vector3(ray.direction.x, 0.0f, ray.direction.z).Normalized();
    const engine::Vector3 flatTo = engine::Vector3(to.x, 0.0f, to.z).Normalized();
    const float yaw = std::atan2(engine::Vector3::Cross(flatRay, flatTo).y, engine::Vector3::Dot(flatRay, flatTo));
    const float pitch = std::asin(std::clamp(-to.y, -1.0f, 1.0f)) - std::asin(std::clamp(-ray.direction.y, -1.0f, 1.0f));
    const float dt = std::max(frameDelta, 1e-3f);
    channels.RaiseInputEvent(InputType::Horizontal, std::clamp(-0.5f * yaw / (14.0f * dt), -1.0f, 1.0f));
    channels.RaiseInputEvent(InputType::Vertical, std::clamp(0.5f * pitch / (9.0f * dt), -1.0f, 1.0f));
}

bool ReadSeconds(const std::string& word, float& seconds)
{
    return std::from_chars(word.data(), word.data() + word.size(), seconds).ec == std::errc() && seconds > 0.0f;
}

std::string ParseAimCar(const ScriptWords& w)
{
    float seconds = 0.0f;
    if (w.size() < 2 || w.size() > 3 || (w[1] != "parked" && w[1] != "balloon") ||
        (w.size() == 3 && !ReadSeconds(w[2], seconds))) {
        return "aimcar takes parked or balloon and seconds";
    }
    return {};
}

std::string RunAimCar(ScriptRun& run, const ScriptWords& w)
{
    auto* traffic = Traffic();
    auto* camera = ScriptRun::Bean<Mission::Camera::ICameraManager>();
    auto* channels = ScriptRun::Bean<Velk::Common::Input::IInputManager>();
    auto* player = ScriptRun::Bean<Mission::Player::IPlayerManager>();
    if (traffic == nullptr || camera == nullptr || channels == nullptr || player == nullptr) {
        return "no traffic, camera or player to aim with";
    }
    float seconds = 1.0f;
    if (w.size() == 3) {
        ReadSeconds(w[2], seconds);
    }
    const auto* car = ChooseCar(*traffic, w[1], player->GetPlayerPosition());
    if (car == nullptr) {
        return "no " + w[1] + " car to aim at";
    }
    const int id = car->Status.VehicleID;
    const std::string name = car->Info != nullptr ? car->Info->name : std::string("?");
    const double start = run.Elapsed();
    double previous = start;
    float frameDelta = 1.0f / 30.0f;
    engine::Vector3 at;
    while (run.Elapsed() - start < seconds) {
        // Found again each frame: the manager's records move when cars come and go.
        const auto* found = FindCar(*traffic, id);
        if (found == nullptr) {
            break;
        }
        at = found->Presenter->GetTransform()->Position();
        engine::Vector3 aim = at + engine::Vector3(0.0f, 0.7f, 0.0f);
        // A lifted car hangs tilted from its balloon: aim between the attach point and the body.
        const AerostatManager* balloons = Balloons();
        const AerostatStatus* status = balloons != nullptr ? balloons->StatusOf(id) : nullptr;
        if (const auto hold = status != nullptr ? HoldOf(*status) : std::nullopt) {
            aim = (hold->attach + aim) * 0.5f;
        }
        Steer(*camera, *channels, aim, frameDelta);
        run.Frame();
        frameDelta = static_cast<float>(run.Elapsed() - previous);
        previous = run.Elapsed();
    }
    channels->RaiseInputEvent(InputType::Horizontal, 0.0f);
    channels->RaiseInputEvent(InputType::Vertical, 0.0f);
    run.Out() << std::fixed << std::setprecision(1) << "aimed at car " << id << " " << name << " at "
              << ScriptRun::Text(at) << " for " << (run.Elapsed() - start) << " s\n";
    return {};
}

std::string ParseWalkToCar(const ScriptWords& w)
{
    float metres = 0.0f, seconds = 0.0f;
    if (w.size() != 4 || (w[1] != "parked" && w[1] != "balloon") || !ReadSeconds(w[2], metres) ||
        !ReadSeconds(w[3], seconds)) {
        return "walktocar takes parked or balloon, metres and seconds";
    }
    return {};
}

std::string RunWalkToCar(ScriptRun& run, const ScriptWords& w)
{
    auto* traffic = Traffic();
    auto* channels = ScriptRun::Bean<Velk::Common::Input::IInputManager>();
    auto* player = ScriptRun::Bean<Mission::Player::IPlayerManager>();
    auto* walker = dynamic_cast<Mission::PlayerActors::DefaultPlayerActor*>(
        ScriptRun::Bean<Mission::PlayerActors::IDefaultPlayerActor>());
    if (traffic == nullptr || channels == nullptr || player == nullptr || walker == nullptr) {
        return "no traffic or no player on foot to walk";
    }
    float metres = 0.0f, seconds = 0.0f;
    ReadSeconds(w[2], metres);
    ReadSeconds(w[3], seconds);
    const auto* chosen = ChooseCar(*traffic, w[1], player->GetPlayerPosition());
    if (chosen == nullptr) {
        return "no " + w[1] + " car to walk to";
    }
    const int id = chosen->Status.VehicleID;
    const std::string name = chosen->Info != nullptr ? chosen->Info->name : std::string("?");
    const double start = run.Elapsed();
    float distance = 1e9f;
    while (run.Elapsed() - start < seconds) {
        const auto* car = FindCar(*traffic, id);
        if (car == nullptr) {
            break;
        }
        engine::Vector3 to = car->Presenter->GetTransform()->Position() - player->GetPlayerPosition();
        to.y = 0.0f;
        distance = to.Magnitude();
        if (distance <= metres) {
            break;
        }
        // The move input is relative to the look direction on the ground.
        engine::Vector3 forward = walker->CameraLookDirection();
        forward.y = 0.0f;
        forward = forward.Normalized();
        const engine::Vector3 right = engine::Vector3::Cross(forward, engine::Vector3(0.0f, -1.0f, 0.0f));
        channels->RaiseInputEvent(InputType::VerticalMove, engine::Vector3::Dot(to.Normalized(), forward));
        channels->RaiseInputEvent(InputType::HorizontalMove, engine::Vector3::Dot(to.Normalized(), right));
        run.Frame();
    }
    channels->RaiseInputEvent(InputType::VerticalMove, 0.0f);
    channels->RaiseInputEvent(InputType::HorizontalMove, 0.0f);
    if (distance > metres) {
        return "did not come within " + w[2] + " m of car " + std::to_string(id) + " in " + w[3] + " s";
    }
    run.Out() << std::fixed << std::setprecision(1) << "walked to car " << id << " " << name << ", " << distance
              << " m away, after " << (run.Elapsed() - start) << " s\n";
    return {};
}

std::string ParseExpectLift(const ScriptWords& w)
{
    float least = 0.0f;
    if (w.size() != 2 || std::from_chars(w[1].data(), w[1].data() + w[1].size(), least).ec != std::errc()) {
        return "expectlift takes the least height in metres";
    }
    return {};
}

std::string RunExpectLift(ScriptRun& run, const ScriptWords& w)
{
    float least = 0.0f;
    std::from_chars(w[1].data(), w[1].data() + w[1].size(), least);
    const AerostatManager* balloons = Balloons();
    if (balloons == nullptr || balloons->BallonCount() == 0) {
        return "no balloon hangs on anything";
    }
    float lowest = 1e9f;
    for (const auto& [id, status] : balloons->Statuses()) {
        const auto hold = HoldOf(status);
        lowest = std::min(lowest, hold && status.Ballon != nullptr ? RisenOf(status, *hold) : -1e9f);
    }
    run.Out() << std::fixed << std::setprecision(2) << "expectlift >= " << least << ": " << lowest << "\n";
    if (lowest < least) {
        return "a balloon's object has risen " + std::to_string(lowest) + " m, less than " + w[1];
    }
    return {};
}

std::string ParseWaitRope(const ScriptWords& w)
{
    float seconds = 0.0f;
    if (w.size() != 2 || !ReadSeconds(w[1], seconds)) {
        return "waitrope takes seconds";
    }
    return {};
}

std::string RunWaitRope(ScriptRun& run, const ScriptWords& w)
{
    float seconds = 0.0f;
    ReadSeconds(w[1], seconds);
    AerostatManager* balloons = Balloons();
    if (balloons == nullptr || balloons->BindedId() == -1) {
        return "the tow rope holds nothing";
    }
    const double start = run.Elapsed();
    float strained = balloons->BindBreakTimer();
    float distance = TieDistance(*balloons);
    while (run.Elapsed() - start < seconds) {
        run.Frame();
        if (balloons->BindedId() == -1) {
            run.Out() << std::fixed << std::setprecision(2) << "tow rope broke after " << (run.Elapsed() - start)
                      << " s, strained " << strained << " s, " << distance << " m from the tie\n";
            return {};
        }
        strained = balloons->BindBreakTimer();
        distance = TieDistance(*balloons);
    }
    run.Out() << std::fixed << std::setprecision(2) << "tow rope still tied after " << (run.Elapsed() - start)
              << " s, strained " << strained << " s, " << distance << " m from the tie\n";
    return {};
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
    //   probe Balloons   every balloon with its object, where the object is and how far it has risen, and what
    //                    the tow rope holds
    RegisterScriptProbe("Balloons", [](ScriptRun&, std::ostream& out) {
        const AerostatManager* balloons = Balloons();
        out << (balloons != nullptr ? BalloonsText(*balloons) : std::string("no balloons"));
    });
    //   probe Weapon     the weapon in the player's hands with its loaded and carried rounds
    RegisterScriptProbe("Weapon", [](ScriptRun&, std::ostream& out) {
        auto* inventory = ScriptRun::Bean<Mission::Inventory::IInventoryManager>();
        const auto* weapon = inventory != nullptr ? inventory->GetCurrentWeaponInfo() : nullptr;
        if (weapon == nullptr) {
            out << "no weapon";
            return;
        }
        out << weapon->GetName() << ", " << inventory->GetLoadedAmmo() << " loaded, " << inventory->GetTotalAmmo()
            << " carried";
    });
    //   probe Focus      what the camera's focus ray names: the entity id (-1 for none) and the object it hit
    RegisterScriptProbe("Focus", [](ScriptRun&, std::ostream& out) {
        auto* camera = ScriptRun::Bean<Mission::Camera::ICameraManager>();
        if (camera == nullptr) {
            out << "no camera";
            return;
        }
        const Mission::Camera::CameraRayResult& focus = camera->GetCameraFocus();
        const engine::Collider* collider = focus.ObjectCollider.Get();
        out << focus.HittedId << " "
            << (collider != nullptr && collider->GetSceneObject() != nullptr ? collider->GetSceneObject()->Name()
                                                                             : std::string("nothing"));
        if (collider != nullptr) {
            out << " at " << ScriptRun::Text(focus.RaycastHit.point);
        }
    });
    RegisterScriptCommand("aimcar", {.parse = ParseAimCar, .run = RunAimCar});
    RegisterScriptCommand("walktocar", {.parse = ParseWalkToCar, .run = RunWalkToCar});
    RegisterScriptCommand("expectlift", {.parse = ParseExpectLift, .run = RunExpectLift});
    RegisterScriptCommand("waitrope", {.parse = ParseWaitRope, .run = RunWaitRope});
    return true;
}();

} // namespace

} // namespace Zumbra::Velk::App
