// Script steps of the helicopter and the plane: standing beside a parked aircraft, flying to a height,
// landing, and a probe of the flight.
//
//   teleportnear <object> <right> <forward>   the player to that offset in the object's frame, on the ground
//   climb <height> <seconds>                  the flier's lift (helicopter) or pitch (plane) held until the
//                                             aircraft is that high; prints "climbed to <h> m after <t> s"
//   land <seconds>                            brings the aircraft down, sinking more slowly near the ground,
//                                             and (a plane) brakes to a stop; prints "landed at (x, y, z) ..."
//   probe Flight                              the flier, its height, speed, engine and whether it is grounded
//   probe SpecialVehicles                     the parked special vehicles, their ids and places

// First: its header names Common:: from inside the mission namespace, which later headers make ambiguous.
#include "game/vehicles/control/VehicleGlobalControlManager.h"

#include "app/script/ScriptSteps.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/actors/vehicles/AircraftPlayerActor.h"
#include "game/actors/vehicles/HelicopterPlayerActor.h"
#include "game/player/IInputManager.h"
#include "game/vehicles/physics/Flight.h"
#include "game/vehicles/records/VehicleStatus.h"
#include "game/vehicles/special/SpecialVehicleManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iomanip>

namespace Zumbra::Velk::App {

namespace {

namespace PA = Mission::PlayerActors;
namespace V = Mission::Vehicle;
using Velk::Common::Input::InputType;

// Accepts a word only if it is a number to its last character, since from_chars stops at the first
// one it can't use: "-2.5" passes, "5m" fails at the m, and "+3" fails because from_chars takes no
// leading plus.
bool Number(const std::string& word, float& value)
{
    const char* end = word.data() + word.size();
    return std::from_chars(word.data(), end, value).ptr == end;
}

// Looks the actor up afresh on each call, which lets a step notice between frames that the player
// has left the aircraft. Gives null both without a processor and without an actor.
PA::IPlayerActor* Current()
{
    auto* processor = ScriptRun::Bean<PA::ICurrentActorProcessor>();
    return processor != nullptr ? processor->GetCurrentActor() : nullptr;
}

/// The height of the aircraft's root over whatever lies below it (the world's geometry).
float HeightOverGround(ScriptRun& run, const engine::Vector3& position)
{
    // The result is the difference between the root's y and the hit's y, so a root at 12 over
    // ground at 3.5 gives 8.5. It goes negative when the root is below the surface it hits.
    engine::PhysicsWorld* world = engine::PhysicsWorld::For(&run.Engine());
    engine::RaycastHit hit;
    // The ground the wheels stand on, not the aircraft's own colliders.
    const engine::QueryFilter filter{Mission::VehicleControl::VehicleGlobalControlManager::wheelCastMaskStatic,
                                     engine::QueryTriggerInteraction::Ignore};
    // The ray starts 1 m above the root so that a root level with the surface, or slightly under
    // it, still finds it. Its 500 m therefore reach 499 m below the root.
    if (world != nullptr && world->Raycast({position + engine::Vector3(0.0f, 1.0f, 0.0f), engine::Vector3::Down()}, 500.0f,
                                           &hit, filter)) {
        return position.y - hit.point.y;
    }
    // With no world or no hit the height counts from y = 0, so over a gap in the geometry the
    // value can jump from one frame to the next.
    return position.y;
}

// Sends one value to an input channel. Without an input manager it does nothing and reports
// nothing, so a flying step would then just run until its seconds are over.
void Channel(InputType type, float value)
{
    if (auto* channels = ScriptRun::Bean<Velk::Common::Input::IInputManager>()) {
        channels->RaiseInputEvent(type, value);
    }
}

// The lambda runs when this constant is initialised, which is what registers the commands and
// probes; the value itself carries no information.
const bool registered = [] {
    RegisterScriptCommand("teleportnear", {
        .parse = [](const ScriptWords& w) -> std::string {
            // Both offsets are parsed into the same variable because only their form matters here;
            // run parses them again. Negative values are accepted and mean left and backward.
            float x = 0.0f;
            return w.size() == 4 && Number(w[2], x) && Number(w[3], x)
                       ? std::string()
                       : "teleportnear takes an object name and metres to its right and forward";
        },
        .run = [](ScriptRun& run, const ScriptWords& w) -> std::string {
            engine::SceneObject* target = run.FindObject(w[1]);
            auto* processor = ScriptRun::Bean<PA::ICurrentActorProcessor>();
            if (target == nullptr) {
                return "no object named '" + w[1] + "'";
            }
            float right = 0.0f;
            float forward = 0.0f;
            // The results of Number are ignored and the words are indexed without a size check, so
            // run depends on parse having accepted the same words.
            Number(w[2], right);
            Number(w[3], forward);
            const engine::Transform* at = target->GetTransform();
            // The offset follows the target's own axes, then half a metre is added so the player
            // does not start in the ground at the root's level. For a target at (10, 0, 5) with
            // right along +x and forward along +z, "2 -1" gives (12, 0.5, 4).
            const engine::Vector3 to = at->Position() + at->Right() * right + at->Forward() * forward +
                                       engine::Vector3(0.0f, 0.5f, 0.0f);
            // The order of the tests matters: the teleport is tried only once a processor and an
            // actor are known to exist. The player also takes on the target's rotation.
            if (processor == nullptr || processor->GetCurrentActor() == nullptr ||
                !processor->TeleportPlayer(to, at->Rotation(), true)) {
                return "the player could not be moved beside " + w[1];
            }
            // One frame is played before the position is read, so the printed place is where the
            // player is after that frame, not the requested point.
            run.Frame();
            run.Out() << "teleported beside " << w[1] << " " << ScriptRun::Text(processor->GetPlayerPosition()) << "\n";
            return {};
        },
    });
    RegisterScriptCommand("climb", {
        .parse = [](const ScriptWords& w) -> std::string {
            float value = 0.0f;
            // value holds the seconds by the time it is compared with 0, so only they must be
            // positive; a height of 0 or less passes.
            return w.size() == 3 && Number(w[1], value) && Number(w[2], value) && value > 0.0f
                       ? std::string()
                       : "climb takes a height and a number of seconds";
        },
        .run = [](ScriptRun& run, const ScriptWords& w) -> std::string {
            float height = 0.0f;
            float seconds = 0.0f;
            Number(w[1], height);
            Number(w[2], seconds);
            // The casts double as the test for the kind of aircraft: a pointer stays null if the
            // actor is of another class, and the rest of the step branches on heli.
            auto* heli = dynamic_cast<V::HelicopterPlayerActor*>(Current());
            auto* plane = dynamic_cast<V::AircraftPlayerActor*>(Current());
            if (heli == nullptr && plane == nullptr) {
                return "nobody flies";
            }
            const double start = run.Elapsed();
            float reached = 0.0f;
            while (run.Elapsed() - start < seconds) {
                PA::IPlayerActor* actor = Current();
                if (actor != heli && actor != plane) {
                    return "the flight ended while climbing";
                }
                reached = HeightOverGround(run, actor->GetPlayerPosition());
                // The height is checked before any input is sent, so an aircraft already high
                // enough succeeds at once, with no frame played.
                if (reached >= height) {
                    break;
                }
                if (heli != nullptr) {
                    Channel(InputType::VerticalHelicopter, 1.0f);
                } else {
                    // Full throttle; the nose comes up (pitch input below 0) once the plane rolls fast enough.
                    Channel(InputType::VerticalHelicopter, 1.0f);
                    const bool fast = plane->GetPlayerVelocity().Magnitude() >= plane->Flight()->takeoffSpeed;
                    Channel(InputType::VerticalMove, fast ? -0.6f : 0.0f);
                }
                run.Frame();
            }
            // Ends the held input. For a plane only the pitch is zeroed; no closing value goes to
            // the throttle channel here.
            Channel(heli != nullptr ? InputType::VerticalHelicopter : InputType::VerticalMove, 0.0f);
            if (reached < height) {
                return "did not climb to " + w[1] + " m within " + w[2] + " s";
            }
            run.Out() << "climbed to " << std::fixed << std::setprecision(1) << reached << " m after "
                      << (run.Elapsed() - start) << " s\n";
            return {};
        },
    });
    RegisterScriptCommand("land", {
        .parse = [](const ScriptWords& w) -> std::string {
            float value = 0.0f;
            return w.size() == 2 && Number(w[1], value) && value > 0.0f ? std::string() : "land takes a number of seconds";
        },
        .run = [](ScriptRun& run, const ScriptWords& w) -> std::string {
            float seconds = 0.0f;
            Number(w[1], seconds);
            auto* heli = dynamic_cast<V::HelicopterPlayerActor*>(Current());
            auto* plane = dynamic_cast<V::AircraftPlayerActor*>(Current());
            if (heli == nullptr && plane == nullptr) {
                return "nobody flies";
            }
            PA::IPlayerActor* flier = Current();
            const double start = run.Elapsed();
            // Counts consecutive frames at rest. One frame that fails the test sets it back to 0,
            // so a touch followed by a bounce is not a landing; 25 in a row are needed.
            int still = 0;
            bool rolling = false;
            while (run.Elapsed() - start < seconds && still < 25) {
                if (Current() != flier) {
                    return "the flight ended while landing";
                }
                const engine::Vector3 velocity = flier->GetPlayerVelocity();
                const float height = HeightOverGround(run, flier->GetPlayerPosition());
                if (heli != nullptr) {
                    // The wanted sink rate is 0.4 of the height per second, held between 0.8 and 6
                    // m/s: 6 at 20 m, 4 at 10 m and 0.8 at 1 m. The lower bound keeps the
                    // helicopter descending to the end.
                    const float sinkRate = std::clamp(height * 0.4f, 0.8f, 6.0f);
                    // Lift is proportional to the error in vertical speed. At 10 m, falling at 3
                    // m/s gives (-4 + 3) * 0.5 = -0.5, and falling at 6 m/s gives +1, which slows
                    // the descent.
                    Channel(InputType::VerticalHelicopter, std::clamp((-sinkRate - velocity.y) * 0.5f, -1.0f, 1.0f));
                    // The second test covers a helicopter that has come to rest low down without
                    // reporting ground contact.
                    still = heli->IsOnGround() || (height < 1.5f && std::fabs(velocity.y) < 0.05f) ? still + 1 : 0;
                } else {
                    const float speed = velocity.Magnitude();
                    const float pitch = plane->Flight()->eulerAngles.x;
                    // Stays true after the first touch, so a bounce doesn't bring the glide back
                    // or release the brakes.
                    rolling = rolling || plane->IsOnGround();
                    // Power off; the nose held on a glide that flattens near the ground, then brakes.
                    const float glide = rolling ? 0.0f
                                                : std::asin(std::clamp(std::max(0.4f, height * 0.12f) / std::max(speed, 1.0f),
                                                                       0.0f, 0.5f)) * 57.3f;
                    // Both angles are in degrees with nose down positive, and an error of 8 or
                    // more gives full input. At 50 m and 40 m/s the glide is asin(6 / 40), about
                    // 8.6; with the pitch at 2 the input is about 0.83. The floor of 1 on the
                    // speed avoids dividing by zero, and the cap of 0.5 limits the glide to 30
                    // degrees.
                    Channel(InputType::VerticalMove, std::clamp((glide - pitch) / 8.0f, -1.0f, 1.0f));
                    Channel(InputType::VerticalHelicopter, rolling ? (speed < 1.5f ? 0.0f : -1.0f) : 0.0f);
                    still = rolling && speed < 0.3f ? still + 1 : 0;
                }
                run.Frame();
            }
            Channel(InputType::VerticalHelicopter, 0.0f);
            Channel(InputType::VerticalMove, 0.0f);
            // The count, not the clock, decides success, so a landing completed on the very last
            // frame still counts.
            if (still < 25) {
                return "did not land within " + w[1] + " s";
            }
            run.Out() << "landed at " << ScriptRun::Text(flier->GetPlayerPosition()) << " after " << std::fixed
                      << std::setprecision(1) << (run.Elapsed() - start) << " s\n";
            return {};
        },
    });
    RegisterScriptProbe("Flight", [](ScriptRun& run, std::ostream& out) {
        PA::IPlayerActor* actor = Current();
        auto* heli = dynamic_cast<V::HelicopterPlayerActor*>(actor);
        auto* plane = dynamic_cast<V::AircraftPlayerActor*>(actor);
        // Also covers having no actor, since a dynamic_cast of null gives null; past this point
        // actor is not null.
        if (heli == nullptr && plane == nullptr) {
            out << "nobody flies";
            return;
        }
        const float engineForce = heli != nullptr ? (heli->Flight() != nullptr ? heli->Flight()->EngineForce : 0.0f)
                                                  : (plane->Flight() != nullptr ? plane->Flight()->EngineForce : 0.0f);
        out << (heli != nullptr ? "helicopter" : "plane") << " at " << std::fixed << std::setprecision(1)
            << HeightOverGround(run, actor->GetPlayerPosition()) << " m, " << actor->GetPlayerVelocity().Magnitude()
            << " m/s, engine " << engineForce << (actor->IsOnGround() ? ", on the ground" : ", flying");
    });
    RegisterScriptProbe("SpecialVehicles", [](ScriptRun& run, std::ostream& out) {
        auto* manager = dynamic_cast<V::SpecialVehicleManager*>(ScriptRun::Bean<V::ISpecialVehicleManager>());
        if (manager == nullptr) {
            out << "no special vehicles";
            return;
        }
        out << manager->ManagedVehicles().size() << " parked";
        engine::PhysicsWorld* world = engine::PhysicsWorld::For(&run.Engine());
        // One buffer serves every spawn point, so after a query only its first n entries belong to
        // that point.
        std::vector<engine::Collider*> hits(32);
        for (const auto& info : manager->spawnInfos) {
            if (world != nullptr && info.SpawnPoint.Get() != nullptr) {
                const int n = world->OverlapSphere(info.SpawnPoint->Position(), manager->checkSpawnCollisionRadius, hits,
                                                   engine::QueryFilter{manager->checkSpawnLayer, engine::QueryTriggerInteraction::Ignore});
                // Printed for free points too, as "blocked by 0". At most three of the colliders
                // are listed, each as name@layer, to keep the line short.
                out << " [" << info.NameVehicle << " blocked by " << n;
                for (int i = 0; i < n && i < 3; ++i) {
                    out << " " << hits[static_cast<std::size_t>(i)]->GetSceneObject()->Name() << "@" << hits[static_cast<std::size_t>(i)]->GetSceneObject()->Layer();
                }
                out << "]";
            }
        }
        for (const auto& container : manager->ManagedVehicles()) {
            // A vehicle without a presenter is listed at the last position stored in its status,
            // and one without info gets "?" as its name.
            out << "; " << container->Status->VehicleID << " "
                << (container->Status->Info != nullptr ? container->Status->Info->GetName() : std::string("?")) << " at "
                << ScriptRun::Text(container->Presenter != nullptr ? container->Presenter->GetPosition()
                                                                   : container->Status->LastWorldPosition);
        }
    });
    return true;
}();

} // namespace

} // namespace Zumbra::Velk::App
