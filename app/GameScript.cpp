/*
 * Reads a line-based test script and plays it against a running game, printing what happens.
 * Parsing checks each line's words and turns it into a step, so malformed lines are refused before
 * anything is played; whether objects, shop entries or managers exist is found out only when a
 * step runs. Playing goes through the steps in order and ends at the first failure, with the
 * script line in the error. Game time moves only through one shared frame function, which also
 * reports actor changes and vanished wrecks. Registered commands and probes reach the same run
 * through a small adapter.
 */
#include "app/GameScript.h"
#include "app/script/ScriptSteps.h"

#include "game/vehicles/IPlayerActorWithVehicle.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSource.h"
#include "engine/input/InputSubsystem.h"
#include "engine/math/Random.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/actors/abilities/AbilityManager.h"
#include "game/actors/abilities/Balloons.h"
#include "game/actors/abilities/DroneAbility.h"
#include "game/actors/abilities/ImpactLanding.h"
#include "game/actors/abilities/KickAbility.h"
#include "game/actors/abilities/RopeAbility.h"
#include "game/actors/onfoot/DefaultPlayerActor.h"
#include "game/actors/processor/CurrentActorProcessor.h"
#include "game/framework/container/Contexts.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/framework/data/Databases.h"
#include "game/framework/data/Dialing.h"
#include "game/npc/core/NPCInfo.h"
#include "game/npc/manager/NPCManager.h"
#include "game/npc/pedestrians/PedestrianManager.h"
#include "game/npc/police/PoliceManager.h"
#include "game/player/IInputManager.h"
#include "game/player/ICameraManager.h"
#include "game/player/IPlayerManager.h"
#include "game/player/IPlayerShootManager.h"
#include "game/services/meta/SlotsManager.h"
#include "game/vehicles/IPlayerActorWithVehicle.h"
#include "game/vehicles/IVehiclePresenter.h"
#include "game/vehicles/records/VehicleStatus.h"
#include "game/vehicles/wrecks/DestroyedVehiclesManager.h"
#include "game/npc/IPoliceManager.h"
#include "game/world/smartcars/CarAutopilotController.h"
#include "game/world/smartcars/SmartCarManager.h"
#include "game/world/traffic/TrafficManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>

namespace Zumbra::Velk::App {

namespace {

using Velk::Common::Input::InputType;

// Splits at spaces and tabs, and runs of them count as one gap, so "key  down W" gives three
// words. The results are views into the line: they hold only while the script text lives, which is
// why steps keep copies.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') {
            ++j;
        }
        if (j > i) {
            words.push_back(line.substr(i, j - i));
        }
        i = j;
    }
    return words;
}

// The whole word has to be consumed, so "1.5" passes while "1.5s" and an empty word fail.
// from_chars ignores the locale and takes no leading plus sign. It does accept "inf" and "nan",
// which the last test refuses. The output may have been written even when the result is false.
bool Number(std::string_view text, float& out)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// Follows the same whole-word rule as Number: "2" passes, "2.5" stops at the point and fails, and
// a value too large for int fails through ec.
bool Integer(std::string_view text, int& out)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Looks the word up among the registered names of the enum and leaves type untouched on failure.
// Parse uses it to check a channel name, and playing the step uses it again to get the value,
// because the step stores the name.
bool ChannelOf(std::string_view name, InputType& type)
{
    std::int64_t value = 0;
    if (!EngineEnumInfoOf(engine::TypeTag<InputType>{}).ValueOf(name, value) || value < 0) {
        return false;
    }
    type = static_cast<InputType>(value);
    return true;
}

// Finds a bean of the scene context that is running now, or null. Looking it up at each use
// matters here because a frame can change the scene, and a kept pointer would then belong to a
// context that has ended.
template <class T>
T* SceneBean()
{
    return Corvane::Core::FindOptionalBean<T>(Corvane::Core::SceneContext::InstanceOrNull());
}

/// The wanted level a chase script holds for the cars it spawns.
class ScriptPolice final : public Mission::Police::IPoliceManager {
public:
    // Both answers come from the one stars field: 0 means no wanted level and not in the search
    // radius, while 1 or more means wanted and inside it wherever the player is.
    int CurrentCriminalStars() const override { return stars; }
    bool PlayerInSearchRadius() const override { return stars > 0; }
    int stars = 0;
};

// The object is static because the car manager is given its address and keeps it after the script
// has returned. All chases share it, so a later chase step also changes the stars seen by cars
// spawned earlier.
ScriptPolice& ChasePolice()
{
    static ScriptPolice police;
    return police;
}

/// Every AI car: "<id> <graph state> <distance to the player> m[ stuck]", separated by "; ", and the stuck recoveries.
std::string SmartCarsText(const Mission::SmartCars::SmartCarManager* cars, const engine::Vector3& player, int& recoveries)
{
    // The recovery counter belongs to the caller and carries on from one probe to the next. Each
    // probe adds one for every car it finds stacked at that moment, so one car seen stacked by two
    // probes counts twice.
    if (cars == nullptr) {
        return "no AI cars";
    }
    std::ostringstream out;
    out << std::fixed << std::setprecision(1) << cars->ManagedCars().size() << " cars";
    for (const auto& car : cars->ManagedCars()) {
        const auto* state = car->BehaviourController != nullptr ? car->BehaviourController->CurrentState() : nullptr;
        // Comparing the address with that of the first element picks the separator: a colon after
        // the car count, semicolons between cars. A car without a behaviour controller or current
        // state prints "none".
        out << (&car == &cars->ManagedCars().front() ? ": " : "; ") << car->Status->VehicleID << " "
            << (state != nullptr ? state->name : std::string("none")) << " "
            << engine::Vector3::Distance(car->Presenter->GetPosition(), player) << " m";
        if (car->Autopilot != nullptr && car->Autopilot->IsStacked()) {
            out << " stuck";
            ++recoveries;
        }
    }
    out << "; stuck recoveries seen " << recoveries;
    return out.str();
}

/// Every NPC of the manager: "<id> <kind> <state>[ <graph state>][ dead] hp <hp>", separated by "; ".
/// Each equipped ability with its slot and what it is doing, then the balloons.
std::string AbilitiesText(const Mission::Abilities::AbilityManager* abilities, const AerostatManager* balloons)
{
    namespace Ab = Mission::Abilities;
    std::ostringstream text;
    // Balloons are optional and only leave out the rope part, but without an ability manager
    // nothing else is reported either.
    if (abilities == nullptr) {
        return "no abilities";
    }
    text << abilities->Containers().size() << " equipped";
    for (const Ab::AbilityContainer& container : abilities->Containers()) {
        text << "; " << container.AbilityInfo->abilityName << " slot " << container.SlotIndex
             << (container.IsActive ? " active" : " inactive");
        // The controller is held through its interface, so the casts find out which ability it is
        // and print the detail that kind can give. A kind with no branch here still shows its
        // name, slot and active flag.
        const Ab::IAbility* controller = container.AbilityController.get();
        if (const auto* kick = dynamic_cast<const Ab::KickAbilityController*>(controller)) {
            text << ", " << kick->PotentialTargets().size() << " targets";
        } else if (const auto* drone = dynamic_cast<const Ab::DroneAbilityController*>(controller)) {
            text << (drone->IsOut() ? ", drone out" : ", no drone") << (drone->IsShooting() ? " shooting" : "");
        } else if (const auto* slam = dynamic_cast<const Ab::ImpactLandingAbilityController*>(controller)) {
            text << (slam->IsTriggered() ? ", landing" : "");
        }
    }
    if (balloons != nullptr) {
        // An id of -1 stands for a rope tied to nothing; other values are printed as the id it is
        // tied to.
        text << "; tow rope " << (balloons->BindedId() == -1 ? std::string("untied") : "tied to " + std::to_string(balloons->BindedId()));
    }
    return text.str();
}

std::string NPCsText(const Mission::NPC::NPCManager* npcs)
{
    if (npcs == nullptr) {
        return "no NPC manager";
    }
    std::ostringstream text;
    text << npcs->Containers().size() << " NPCs";
    for (const auto& container : npcs->Containers()) {
        const Mission::NPC::NPCStatus& status = *container->Status;
        text << "; " << status.NPCID << " " << status.NPCInfo->GetName() << " "
             << engine::EnumText(container->CurrentState);
        const auto* behaviour = container->BehaviourController.get();
        // The behaviour graph's state is printed only for an NPC in the Smart state that has a
        // controller with a current state. In other states the enum text stands alone.
        if (container->CurrentState == Mission::NPC::NPCState::Smart && behaviour != nullptr &&
            behaviour->CurrentState() != nullptr) {
            text << " " << behaviour->CurrentState()->name;
        }
        // The cast drops the fraction, so 49.8 shows as 49, and an NPC with 0.4 health left shows
        // "hp 0" without being marked dead.
        text << (status.IsDead ? " dead" : "") << " hp "
             << static_cast<int>(status.CurrentHP);
    }
    return text.str();
}

// Searches depth first: the object itself, then each child with everything below it before the
// next child. With duplicate names the first in that order wins, even if another one lies nearer
// to the root. The comparison is exact, including case.
engine::SceneObject* FindNamed(engine::Transform& at, std::string_view name)
{
    if (at.GetSceneObject()->Name() == name) {
        return at.GetSceneObject();
    }
    for (engine::Transform* child : at.Children()) {
        if (engine::SceneObject* found = FindNamed(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Loaded scenes are searched before the persistent scene, so an object placed in a scene hides a
// pooled one of the same name. Activity is not checked, and the result may be inactive. Names with
// spaces cannot be asked for from a script, as its words are split there.
engine::SceneObject* FindObject(engine::Engine& engine, std::string_view name)
{
    for (engine::Scene* scene : engine.Scenes().LoadedScenes()) {
        for (engine::SceneObject* root : scene->RootObjects()) {
            if (engine::SceneObject* found = FindNamed(*root->GetTransform(), name)) {
                return found;
            }
        }
    }
    // Pooled bodies (a parked car) live in the persistent scene.
    for (engine::SceneObject* root : engine.Scenes().PersistentScene().RootObjects()) {
        if (engine::SceneObject* found = FindNamed(*root->GetTransform(), name)) {
            return found;
        }
    }
    return nullptr;
}

// Two decimals keep the positions in the output short and comparable between runs: (1, 2.345, -3)
// has three such numbers.
std::string Text(const engine::Vector3& v)
{
    std::ostringstream out;
    out << std::fixed << std::setprecision(2) << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

std::string Fail(const GameScriptStep& step, const std::string& what)
{
    return "line " + std::to_string(step.line) + ": " + what;
}

} // namespace

// Walks the text line by line and matches the first word to a command. The first bad line sets
// error and discards the whole script, so no partly parsed script is returned. An empty text, or
// one of only comments and blank lines, gives a valid script with no steps.
std::optional<GameScript> GameScript::Parse(std::string_view text, std::string& error)
{
    GameScript script;
    int number = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        // find returns npos on a last line without a newline, and min turns that into the text's
        // end. For "wait 1\n" the first line ends at 6, then start is 7, equal to the size, which
        // gives one more empty line and ends the loop.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Blank and comment lines are counted too, so the numbers in messages agree with a text
        // editor.
        ++number;
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
            // Everything from the first # is dropped, also after a command, so object and entry
            // names containing # cannot be written in a script.
            line = line.substr(0, hash);
        }
        const std::vector<std::string_view> w = Words(line);
        if (w.empty()) {
            if (end == text.size()) {
                break;
            }
            continue;
        }
        GameScriptStep step;
        step.line = number;
        // Returns nullopt so that a failing check can set the message and leave Parse in a single
        // statement.
        const auto bad = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        const std::string_view command = w[0];
        if (command == "wait") {
            step.kind = GameScriptStep::Kind::Wait;
            // The word count is tested first, which keeps w[1] in bounds; the other commands rely
            // on the same order. Negative times are refused, while 0 is allowed and plays no
            // frame.
            if (w.size() != 2 || !Number(w[1], step.value) || step.value < 0.0f) {
                return bad("wait takes a number of seconds");
            }
        } else if (command == "key") {
            step.kind = GameScriptStep::Kind::Key;
            if (w.size() != 3 || (w[1] != "down" && w[1] != "up" && w[1] != "press")) {
                return bad("key takes down, up or press and a key name");
            }
            // Checking the name here lets the playing code convert it again without a test of its
            // own.
            if (engine::KeyCodeFromName(w[2]) == engine::KeyCode::None) {
                return bad("unknown key '" + std::string(w[2]) + "'");
            }
            step.verb = w[1];
            step.name = w[2];
        } else if (command == "pointer") {
            step.kind = GameScriptStep::Kind::Pointer;
            // Each verb needs all five words, so "pointer up 0 0 0" must give a position even
            // though releasing the finger does not use it.
            if (w.size() != 5 || (w[1] != "down" && w[1] != "move" && w[1] != "up" && w[1] != "tap") ||
                !Integer(w[2], step.finger) || !Number(w[3], step.x) || !Number(w[4], step.y)) {
                return bad("pointer takes down, move, up or tap, a finger and a position");
            }
            step.verb = w[1];
        } else if (command == "channel") {
            step.kind = GameScriptStep::Kind::Channel;
            InputType type = InputType::None;
            if (w.size() != 3 || !ChannelOf(w[1], type) || !Number(w[2], step.value)) {
                return bad("channel takes an input channel name and a value");
            }
            step.name = w[1];
        } else if (command == "probe") {
            step.kind = GameScriptStep::Kind::Probe;
            static constexpr std::string_view facts[] = {"PlayerPosition", "PlayerHP", "PlayerStamina", "PlayerArmor",
                                                         "CurrentActor", "OnGround", "Time", "NPCs", "Shots",
                                                         "Camera", "Traffic", "Vehicle", "Police", "Pedestrians",
                                                         "Abilities", "SmartCars"};
            // Accepts the names listed above or a registered probe. A feature's probes therefore
            // have to be registered before the script is parsed.
            if (w.size() != 2 || (std::find(std::begin(facts), std::end(facts), w[1]) == std::end(facts) &&
                                  FindScriptProbe(w[1]) == nullptr)) {
                return bad("probe takes one of PlayerPosition, PlayerHP, PlayerStamina, PlayerArmor, CurrentActor, "
                           "OnGround, Time, NPCs, Shots, Camera, Traffic, Vehicle, Police, Pedestrians, Abilities, "
                           "SmartCars or a probe a feature registered");
            }
            step.verb = w[1];
        } else if (command == "crime") {
            step.kind = GameScriptStep::Kind::Crime;
            std::int64_t kind = 0;
            // Without a count the crime is reported once. Counts below 1 are refused, so the step
            // always reports at least one.
            step.value = 1.0f;
            if (w.size() < 2 || w.size() > 3 ||
                !EngineEnumInfoOf(engine::TypeTag<Mission::Police::Criminal>{}).ValueOf(w[1], kind) ||
                (w.size() > 2 && (!Number(w[2], step.value) || step.value < 1.0f))) {
                return bad("crime takes a kind of crime and an optional count");
            }
            step.verb = w[1];
            // The enum number travels in the step's limit field as a float and is cast back when
            // played, while verb keeps the name for the printout. A float holds whole numbers
            // exactly up to 16777216, so small enum values survive the trip.
            step.limit = static_cast<float>(kind);
        } else if (command == "walkto") {
            step.kind = GameScriptStep::Kind::WalkTo;
            // The radius defaults to 1 metre, and without a fourth word limit keeps the value
            // GameScriptStep starts with. The optional words go by position, so a time limit can
            // be given only together with a radius.
            step.value = 1.0f;
            if (w.size() < 2 || w.size() > 4 || (w.size() > 2 && (!Number(w[2], step.value) || step.value <= 0.0f)) ||
                (w.size() > 3 && (!Number(w[3], step.limit) || step.limit <= 0.0f))) {
                return bad("walkto takes an object name, an optional radius and an optional number of seconds");
            }
            step.verb = w[1];
        } else if (command == "teleport") {
            step.kind = GameScriptStep::Kind::Teleport;
            // The height is added to the object's position later, so a negative number is valid
            // and places the player below it.
            if (w.size() < 2 || w.size() > 3 || (w.size() > 2 && !Number(w[2], step.value))) {
                return bad("teleport takes an object name and an optional height");
            }
            step.verb = w[1];
        } else if (command == "wreck") {
            step.kind = GameScriptStep::Kind::Wreck;
            if (w.size() < 3 || w.size() > 4 || (w.size() > 3 && !Number(w[3], step.value))) {
                return bad("wreck takes a vehicle entry, an object name and an optional height");
            }
            // name holds the database entry and verb the object that gives the place; chase stores
            // its words the same way.
            step.name = w[1];
            step.verb = w[2];
        } else if (command == "equip") {
            step.kind = GameScriptStep::Kind::Equip;
            if (w.size() != 2) {
                return bad("equip takes a shop entry");
            }
            // Only the number of words is checked here. An unknown shop entry shows up when the
            // step is played.
            step.verb = w[1];
        } else if (command == "chase") {
            step.kind = GameScriptStep::Kind::Chase;
            if (w.size() != 4 || !Number(w[3], step.value)) {
                return bad("chase takes a police car entry, an object name and the wanted stars");
            }
            step.name = w[1];
            step.verb = w[2];
        } else if (const ScriptCommand* registered = FindScriptCommand(command)) {
            // Registered commands are looked up after all built-in ones, so a command registered
            // under a built-in name is not reached. The step keeps every word, including the
            // command itself as the first, and both the parse and run callbacks receive that full
            // list.
            step.kind = GameScriptStep::Kind::Registered;
            step.words.assign(w.begin(), w.end());
            if (registered->parse) {
                // The parse callback is optional. It answers with an empty string for acceptance,
                // and other text becomes the error for this line.
                if (const std::string why = registered->parse(step.words); !why.empty()) {
                    return bad(why);
                }
            }
        } else {
            return bad("unknown step '" + std::string(command) + "'");
        }
        script.steps.push_back(std::move(step));
        // Reaching the end of the text here means the last line had no newline, and there is
        // nothing left to read.
        if (end == text.size()) {
            break;
        }
    }
    return script;
}

std::optional<GameScript> GameScript::Load(const std::filesystem::path& file, std::string& error)
{
    // Binary mode hands the bytes to Parse unchanged. An empty file opens normally and gives a
    // script without steps, while one that cannot be opened is an error.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::optional<GameScript> script = Parse(text.str(), error);
    if (!script) {
        error = file.string() + ": " + error;
    }
    return script;
}

// Sets up the shared run state, plays each step, and returns early with ok false when one fails.
// Effects of the steps before the failure stay in the game and in the printed output, and
// result.frames counts the frames played up to then.
GameScriptResult RunGameScript(engine::Engine& engine, const GameScript& script, std::ostream& out, float frameDelta)
{
    GameScriptResult result;
    engine::InputSubsystem* input = engine.GetSubsystem<engine::InputSubsystem>();
    engine::ScriptedInputSource* source = input != nullptr ? &input->Script() : nullptr;
    // Simulated seconds since the script began, grown by frameDelta per frame and independent of
    // real time. Keeping the sum in a double limits rounding error over long scripts.
    double elapsed = 0.0;
    // Every change of the player's actor is reported as it happens, so hand-overs inside a step show.
    const Mission::PlayerActors::IPlayerActor* lastActor = nullptr;
    // The wrecks the script made, by id, with the time each was made.
    std::vector<std::pair<int, double>> wrecks;
    int stuckRecoveries = 0;
    // The one place where a script advances the game. Steps that do not call it, such as key,
    // channel, probe or crime, take no game time, so their effects show after a later step plays
    // frames.
    const auto frame = [&] {
        engine.Step(frameDelta);
        elapsed += frameDelta;
        ++result.frames;
        auto* processor = SceneBean<Mission::PlayerActors::ICurrentActorProcessor>();
        const Mission::PlayerActors::IPlayerActor* actor = processor != nullptr ? processor->GetCurrentActor() : nullptr;
        // Reported only when one actor directly replaces another. The first actor seen prints
        // nothing, and neither does one that follows a moment without an actor, because lastActor
        // is null by then.
        if (actor != lastActor && lastActor != nullptr && actor != nullptr) {
            out << "actor " << Mission::PlayerActors::CurrentActorProcessor::ActorText(actor) << " at "
                << Text(processor->GetPlayerPosition()) << " after " << std::fixed << std::setprecision(2) << elapsed
                << " s\n";
        }
        lastActor = actor;
        auto* wreckManager = SceneBean<Mission::Vehicle::DestroyedVehiclesManager>();
        // Runs from the back so that erasing an entry does not shift those still to be visited. A
        // wreck counts as gone when its manager no longer knows the id, or when the scene has no
        // such manager, as after a scene change.
        for (std::size_t i = wrecks.size(); i > 0; --i) {
            if (wreckManager == nullptr || !wreckManager->IsContainsID(wrecks[i - 1].first)) {
                out << "wreck " << wrecks[i - 1].first << " gone after " << std::fixed << std::setprecision(2)
                    << (elapsed - wrecks[i - 1].second) << " s\n";
                wrecks.erase(wrecks.begin() + static_cast<std::ptrdiff_t>(i - 1));
            }
        }
    };
    // What the steps registered in app/script/ see of this run.
    class Run final : public ScriptRun {
    public:
        // Holds references to locals of RunGameScript, so a registered step must not keep the run
        // beyond its call. elapsed is taken by reference so that Elapsed() stays current while the
        // step plays frames, and the copied frame function still updates the same counters.
        Run(engine::Engine& engine, std::ostream& out, const double& elapsed, std::function<void()> frame)
            : engine_(engine), out_(out), elapsed_(elapsed), frame_(std::move(frame))
        {
        }
        engine::Engine& Engine() override { return engine_; }
        std::ostream& Out() override { return out_; }
        void Frame() override { frame_(); }
        double Elapsed() const override { return elapsed_; }
        // The App:: qualifier is needed because the member has the same name and would otherwise
        // hide the free function.
        engine::SceneObject* FindObject(std::string_view name) override { return App::FindObject(engine_, name); }

    private:
        engine::Engine& engine_;
        std::ostream& out_;
        const double& elapsed_;
        std::function<void()> frame_;
    } run(engine, out, elapsed, frame);
    const auto player = [] { return SceneBean<Mission::Player::IPlayerManager>(); };
    // The player's shots while the script plays, and the NPCs' health when it started, for the damage dealt.
    namespace EC = Velk::Common::EventController;
    // Counts shots and keeps the latest hit position. The listener is bound to this object's
    // address, so the object has to live as long as the listener can be called; shotsLife is
    // declared after it and so is destroyed before it.
    struct Shots {
        int count = 0;
        engine::Vector3 lastHit;
        void OnShoot(const EC::PlayerShootEventParametrs& parameters)
        {
            ++count;
            lastHit = parameters.HitPosition;
        }
    } shots;
    const EC::ListenerLifetime shotsLife;
    const auto shotListener = EC::Listener<EC::PlayerShootEventParametrs>::Bind(&shots, &Shots::OnShoot, shotsLife);
    // A scene without a shoot manager still plays the script; the Shots probe then stays at 0. The
    // pointer is kept for removing the listener at the end.
    auto* shooter = SceneBean<Mission::PlayerShoot::IPlayerShootManager>();
    if (shooter != nullptr) {
        shooter->AddListener<EC::PlayerShootEvent>(shotListener, EC::EventContextType::Global);
    }
    std::map<int, float> npcStartHP;
    // Health is recorded once, by NPC id, before the first step. NPCs that appear later have no
    // entry and stay out of the damage sum. The cast is needed because the container list is on
    // the concrete manager, not on the bean's interface.
    if (const auto* npcs = dynamic_cast<Mission::NPC::NPCManager*>(SceneBean<Mission::NPC::INPCManager>())) {
        for (const auto& container : npcs->Containers()) {
            npcStartHP[container->Status->NPCID] = container->Status->CurrentHP;
        }
    }

    for (const GameScriptStep& step : script.steps) {
        switch (step.kind) {
        case GameScriptStep::Kind::Wait: {
            const double until = elapsed + step.value;
            // The small tolerance absorbs rounding in the frame sum. At a delta of 0.02f, fifty
            // frames add up to about 0.99999998, so without it a wait of 1 second would play a
            // frame too many. A wait that is not a multiple of the delta is rounded up: 0.05 s at
            // 1/30 takes two frames.
            while (elapsed + 1e-6 < until) {
                frame();
            }
            break;
        }
        case GameScriptStep::Kind::Key:
        case GameScriptStep::Kind::Pointer: {
            // Only these steps need the input subsystem, so a script without keys or pointers
            // plays on an engine that lacks it.
            if (source == nullptr) {
                result.error = Fail(step, "the game has no input to script");
                return result;
            }
            // Events are stamped with the input system's present frame number and queued on the
            // scripted source. Consecutive input steps therefore share one frame, and a wait
            // between them is what separates a press from its release.
            const int at = input->System().Frame();
            if (step.kind == GameScriptStep::Kind::Key) {
                const engine::KeyCode key = engine::KeyCodeFromName(step.name);
                if (step.verb == "down") source->KeyDown(at, key);
                else if (step.verb == "up") source->KeyUp(at, key);
                else source->KeyPress(at, key);
            } else {
                const engine::Vector2 position(step.x, step.y);
                if (step.verb == "down") source->Press(at, step.finger, position);
                else if (step.verb == "move") source->Move(at, step.finger, position);
                else if (step.verb == "up") source->Release(at, step.finger);
                else source->Tap(at, step.finger, position);
            }
            break;
        }
        case GameScriptStep::Kind::Channel: {
            auto* channels = SceneBean<Velk::Common::Input::IInputManager>();
            InputType type = InputType::None;
            if (channels == nullptr || !ChannelOf(step.name, type)) {
                result.error = Fail(step, "no input channels to write");
                return result;
            }
            // Writes the value straight to the game's input manager, past keys and pointers, so no
            // scripted source is needed. It is raised once; a script that wants to stop a movement
            // has to write 0 itself.
            channels->RaiseInputEvent(type, step.value);
            break;
        }
        case GameScriptStep::Kind::Probe: {
            Mission::Player::IPlayerManager* manager = player();
            auto* processor = SceneBean<Mission::PlayerActors::ICurrentActorProcessor>();
            out << "probe " << step.verb << ": ";
            // Registered probes are asked first, so one registered under a built-in name replaces
            // the built-in answer. The chain then lists the probes that do not need a player,
            // followed by the player check, which lets those below it use manager without testing
            // it.
            if (const ScriptProbe* registered = FindScriptProbe(step.verb)) {
                (*registered)(run, out);
            } else if (step.verb == "Time") {
                out << std::fixed << std::setprecision(2) << elapsed << " s";
            } else if (step.verb == "Shots") {
                // Damage dealt: the health the NPCs present at the start have lost since.
                float dealt = 0.0f;
                if (const auto* npcs = dynamic_cast<Mission::NPC::NPCManager*>(SceneBean<Mission::NPC::INPCManager>())) {
                    for (const auto& container : npcs->Containers()) {
                        const auto found = npcStartHP.find(container->Status->NPCID);
                        // Only losses count, so an NPC healed above its starting health does not
                        // reduce the sum. Current health is held at 0 or more: going from 100 to
                        // -20 counts as 100, not 120.
                        if (found != npcStartHP.end() && found->second > container->Status->CurrentHP) {
                            dealt += found->second - std::max(container->Status->CurrentHP, 0.0f);
                        }
                    }
                }
                out << shots.count << " shots, last hit " << Text(shots.lastHit) << ", damage dealt to NPCs "
                    << std::fixed << std::setprecision(1) << dealt;
            } else if (step.verb == "NPCs") {
                out << NPCsText(dynamic_cast<Mission::NPC::NPCManager*>(SceneBean<Mission::NPC::INPCManager>()));
            } else if (step.verb == "Camera") {
                auto* camera = SceneBean<Mission::Camera::ICameraManager>();
                // A camera manager may exist before a mode is active, and GetName below needs the
                // mode, so both are tested.
                if (camera == nullptr || camera->GetCurrentMode() == nullptr) {
                    out << "no game camera";
                } else {
                    const engine::Vector3 at = camera->GetGameCameraPosition();
                    out << camera->GetCurrentMode()->GetName() << " at " << Text(at) << " looking "
                        << Text(camera->GetGameCameraForward());
                    if (manager != nullptr) {
                        // How far behind the player it stands, along its own view.
                        const engine::Vector3 toPlayer = manager->GetPlayerPosition() - at;
                        // The dot product measures along the viewing direction only: a player 4 m
                        // ahead and 1 m to the side gives 4.00. A negative number means the player
                        // is behind the camera.
                        out << ", " << std::fixed << std::setprecision(2)
                            << engine::Vector3::Dot(toPlayer, camera->GetGameCameraForward()) << " m behind the player";
                    }
                }
            } else if (step.verb == "Police") {
                // Ghost cars and points are read from the concrete manager. Another implementation
                // of the interface fails the cast and is reported as "no police".
                auto* police = dynamic_cast<Mission::Police::PoliceManager*>(SceneBean<Mission::Police::IPoliceManager>());
                if (police == nullptr) {
                    out << "no police";
                } else {
                    out << police->CurrentCriminalStars() << " stars, " << police->CurrentCriminalPoints() << " points, "
                        << (police->PlayerInSearchRadius() ? "in" : "out of") << " the search area, "
                        << police->GhostCars().size() << " ghost cars";
                }
            } else if (step.verb == "Pedestrians") {
                auto* pedestrians = dynamic_cast<Mission::Pedestrians::PedestrianManager*>(
                    SceneBean<Mission::Pedestrians::IPedestrianManager>());
                if (pedestrians == nullptr) {
                    out << "no pedestrians";
                } else {
                    out << pedestrians->WalkersCount() << " walkers, " << pedestrians->GuardsCount() << " guards";
                }
            } else if (step.verb == "Abilities") {
                out << AbilitiesText(dynamic_cast<Mission::Abilities::AbilityManager*>(
                                         SceneBean<Mission::Abilities::IAbilityManager>()),
                                     dynamic_cast<AerostatManager*>(SceneBean<IAerostatManager>()));
            } else if (step.verb == "SmartCars") {
                // This local hides the lambda of the same name. Without a player the distances are
                // measured from the world origin.
                auto* player = SceneBean<Mission::Player::IPlayerManager>();
                out << SmartCarsText(dynamic_cast<Mission::SmartCars::SmartCarManager*>(
                                         SceneBean<Mission::SmartCars::ISmartCarManager>()),
                                     player != nullptr ? player->GetPlayerPosition() : engine::Vector3::Zero(),
                                     stuckRecoveries);
            } else if (step.verb == "Traffic") {
                auto* traffic = dynamic_cast<Mission::TrafficManager::TrafficManager*>(
                    SceneBean<Mission::TrafficManager::ITrafficManager>());
                if (traffic == nullptr) {
                    out << "no traffic";
                } else {
                    out << "spawned " << traffic->SpawnedCount() << ", released " << traffic->ReleasedCount() << ", moving "
                        << traffic->GetCountMoveCar() << ", parked " << traffic->GetCountParkingCar()
                        << ", standing still over 10 s " << traffic->CountStandingStillLongerThan(10.0f) << " (longest "
                        << std::fixed << std::setprecision(1) << traffic->LongestStandStill() << " s, " << traffic->LongestStandStillSeen()
                        << " s since the start), longest wait at a red line or in its queue " << traffic->LongestRedLineWait()
                        << " s (" << traffic->LongestRedLineWaitSeen() << " s since the start), crew members thrown out "
                        << traffic->ThrownOutCount();
                }
            } else if (manager == nullptr) {
                out << "no player";
            } else if (step.verb == "PlayerPosition") {
                out << Text(manager->GetPlayerPosition());
            } else if (step.verb == "PlayerHP") {
                out << manager->GetPlayerHP() << " of " << manager->GetPlayerMaxHP();
            } else if (step.verb == "PlayerStamina") {
                out << manager->GetPlayerStamina();
            } else if (step.verb == "PlayerArmor") {
                out << manager->GetPlayerArmor();
            } else if (step.verb == "CurrentActor") {
                out << Mission::PlayerActors::CurrentActorProcessor::ActorText(
                    processor != nullptr ? processor->GetCurrentActor() : nullptr);
            } else if (step.verb == "Vehicle") {
                Mission::Vehicle::IPlayerActorWithVehicle* held = nullptr;
                // The order of the tests matters: IsCurrentActorHasVehicle fills held, and only
                // then may held be asked whether its vehicle is ready. The position printed is the
                // player's, not one read from the vehicle.
                if (processor != nullptr && processor->IsCurrentActorHasVehicle(held) && held->IsVehicleInited()) {
                    out << held->GetVehicleHP() << " of " << held->GetVehicleMaxHP()
                        << (held->IsVehicleAlive() ? "" : " (destroyed)") << " at "
                        << Text(processor->GetPlayerPosition());
                } else {
                    out << "none";
                }
            } else if (step.verb == "OnGround") {
                // A missing processor or actor also answers "no", so this probe alone does not
                // tell a player in the air from no actor.
                out << (processor != nullptr && processor->GetCurrentActor() != nullptr &&
                                processor->GetCurrentActor()->IsOnGround()
                            ? "yes"
                            : "no");
            }
            out << "\n";
            break;
        }
        case GameScriptStep::Kind::WalkTo: {
            // The object is searched once, but its position is read again on each pass of the
            // loop, so the walk follows a target that moves.
            engine::SceneObject* target = FindObject(engine, step.verb);
            auto* channels = SceneBean<Velk::Common::Input::IInputManager>();
            auto* walker = dynamic_cast<Mission::PlayerActors::DefaultPlayerActor*>(
                SceneBean<Mission::PlayerActors::IDefaultPlayerActor>());
            if (target == nullptr) {
                result.error = Fail(step, "no object named '" + step.verb + "'");
                return result;
            }
            if (player() == nullptr || channels == nullptr || walker == nullptr) {
                result.error = Fail(step, "no player on foot to walk");
                return result;
            }
            const double start = elapsed;
            bool arrived = false;
            // Arrival is tested before each frame, so a player who already stands within the
            // radius arrives without playing one. The limit is in simulated seconds.
            while (elapsed - start < step.limit) {
                const engine::Vector3 position = player()->GetPlayerPosition();
                engine::Vector3 to = target->GetTransform()->Position() - position;
                // Height is left out on purpose: a target at (3, 10, 4) seen from the origin is 5
                // m away, so a raised marker can still be reached on the ground.
                to.y = 0.0f;
                if (to.Magnitude() <= step.value) {
                    arrived = true;
                    break;
                }
                // The move input is relative to the look direction on the ground.
                engine::Vector3 forward = walker->CameraLookDirection();
                forward.y = 0.0f;
                forward = forward.Normalized();
                // Crossing with straight down yields the right-hand side: a forward of (0, 0, 1)
                // gives (1, 0, 0). Swapping the operands or using up would mirror the sideways
                // input.
                const engine::Vector3 right = engine::Vector3::Cross(forward, engine::Vector3(0.0f, -1.0f, 0.0f));
                const engine::Vector3 direction = to.Normalized();
                // The two dot products split the unit direction into forward and sideways input,
                // each between -1 and 1. A target straight behind gives -1 and 0, and one
                // diagonally ahead to the right gives about 0.71 for both. They are raised anew
                // each frame because the view can turn during the walk.
                channels->RaiseInputEvent(InputType::VerticalMove, engine::Vector3::Dot(direction, forward));
                channels->RaiseInputEvent(InputType::HorizontalMove, engine::Vector3::Dot(direction, right));
                frame();
            }
            // Both channels are returned to 0 on success and on timeout alike, so the last
            // movement values do not carry over into the following steps.
            channels->RaiseInputEvent(InputType::VerticalMove, 0.0f);
            channels->RaiseInputEvent(InputType::HorizontalMove, 0.0f);
            const engine::Vector3 at = player()->GetPlayerPosition();
            if (!arrived) {
                result.error = Fail(step, "did not reach " + step.verb + " within " + std::to_string(step.limit) +
                                              " s; stopped at " + Text(at));
                return result;
            }
            out << "arrived at " << step.verb << " " << Text(at) << " after " << std::fixed << std::setprecision(1)
                << (elapsed - start) << " s\n";
            break;
        }
        case GameScriptStep::Kind::Equip: {
            auto* slots = SceneBean<Global::Slots::ISlotsManager>();
            if (slots == nullptr) {
                result.error = Fail(step, "the game has no equipment slots");
                return result;
            }
            // An exception from the slots becomes a normal step failure with its text, instead of
            // leaving RunGameScript and losing the result.
            try {
                slots->EquipItem(step.verb);
            } catch (const std::exception& error) {
                result.error = Fail(step, "'" + step.verb + "' cannot be equipped: " + error.what());
                return result;
            }
            // One frame is played before the report, so the game has run once with the item when
            // the next step begins.
            frame();
            out << "equipped " << step.verb << "\n";
            break;
        }
        case GameScriptStep::Kind::Teleport: {
            engine::SceneObject* target = FindObject(engine, step.verb);
            auto* processor = SceneBean<Mission::PlayerActors::ICurrentActorProcessor>();
            if (target == nullptr) {
                result.error = Fail(step, "no object named '" + step.verb + "'");
                return result;
            }
            const engine::Vector3 to = target->GetTransform()->Position() + engine::Vector3::Up() * step.value;
            // The tests run from left to right, so the teleport is attempted only with an actor
            // present, and a refusal by the processor fails the step too. The player's present
            // rotation is passed along to keep the facing.
            if (processor == nullptr || processor->GetCurrentActor() == nullptr ||
                !processor->TeleportPlayer(to, processor->GetPlayerRotation(), true)) {
                result.error = Fail(step, "the player could not be moved to " + step.verb);
                return result;
            }
            // The position is printed after this frame, so it shows where the player really is,
            // which can differ from the requested point, for example after starting to fall.
            frame();
            out << "teleported to " << step.verb << " " << Text(processor->GetPlayerPosition()) << "\n";
            break;
        }
        case GameScriptStep::Kind::Crime: {
            auto* police = SceneBean<Mission::Police::IPoliceManager>();
            Mission::Player::IPlayerManager* manager = player();
            if (police == nullptr || manager == nullptr) {
                result.error = Fail(step, "no police or no player");
                return result;
            }
            // Fractions are cut off, so a count of 2.9 reports two crimes. All of them are placed
            // at the player's position, and no frame passes between them.
            const int count = static_cast<int>(step.value);
            for (int i = 0; i < count; ++i) {
                police->PlayerCreateCriminal(static_cast<Mission::Police::Criminal>(static_cast<int>(step.limit)), -1,
                                             manager->GetPlayerPosition());
            }
            // The stars are read directly after the reports. Changes the police make during their
            // own update appear only in a later probe.
            out << "crime " << step.verb << " x" << count << ": " << police->CurrentCriminalStars() << " stars\n";
            break;
        }
        case GameScriptStep::Kind::Wreck: {
            engine::SceneObject* target = FindObject(engine, step.verb);
            auto* databases = SceneBean<Velk::Common::Database::IDatabaseManager>();
            auto* ids = SceneBean<Mission::RuntimeID::IRuntimeGeneratorID>();
            auto* wreckManager = SceneBean<Mission::Vehicle::DestroyedVehiclesManager>();
            if (target == nullptr) {
                result.error = Fail(step, "no object named '" + step.verb + "'");
                return result;
            }
            // The cast refuses an entry that exists but is not a vehicle, with the same message as
            // a missing one.
            const auto* info = databases != nullptr
                                   ? dynamic_cast<const Mission::Vehicle::VehicleInfo*>(databases->FindInfo(step.name))
                                   : nullptr;
            if (info == nullptr) {
                result.error = Fail(step, "no vehicle entry '" + step.name + "'");
                return result;
            }
            if (ids == nullptr || wreckManager == nullptr) {
                result.error = Fail(step, "the scene keeps no wrecks");
                return result;
            }
            const engine::Vector3 at = target->GetTransform()->Position() + engine::Vector3::Up() * step.value;
            // Builds a vehicle record only to hand it to the wreck manager, so no drivable car
            // appears first. The generator is passed in for the runtime id, which ties this wreck
            // to the later "gone" message.
            std::shared_ptr<Mission::Vehicle::VehicleStatus> record = Mission::Vehicle::CreateVehicleStatus(
                *info, *ids, databases, engine::GlobalRandom(), at, engine::Quaternion::Identity());
            const int id = record->VehicleID;
            try {
                wreckManager->DestroyVehicle(record);
            } catch (const std::exception& e) {
                result.error = Fail(step, std::string("the vehicle could not be destroyed: ") + e.what());
                return result;
            }
            // Remembered only after DestroyVehicle has succeeded. From now on each frame checks
            // the id, and the printed lifetime counts from this moment.
            wrecks.emplace_back(id, elapsed);
            out << "wreck " << id << " of " << step.name << " at " << Text(at) << "\n";
            break;
        }
        case GameScriptStep::Kind::Registered: {
            // Looked up by name again, since the step stores words and not the command. A command
            // without a run function passes parsing and is refused here.
            const ScriptCommand* registered = FindScriptCommand(step.words.front());
            if (registered == nullptr || !registered->run) {
                result.error = Fail(step, "step '" + step.words.front() + "' cannot be played");
                return result;
            }
            std::string why;
            try {
                // An empty text means success, as with the parse callback, and an exception is
                // turned into a failure text. The command may play as many frames as it likes
                // through run, and these count towards elapsed and result.frames.
                why = registered->run(run, step.words);
            } catch (const std::exception& e) {
                why = std::string("exception: ") + e.what();
            }
            if (!why.empty()) {
                result.error = Fail(step, why);
                return result;
            }
            break;
        }
        case GameScriptStep::Kind::Chase: {
            engine::SceneObject* target = FindObject(engine, step.verb);
            auto* cars = dynamic_cast<Mission::SmartCars::SmartCarManager*>(SceneBean<Mission::SmartCars::ISmartCarManager>());
            if (target == nullptr || cars == nullptr) {
                result.error = Fail(step, target == nullptr ? "no object named '" + step.verb + "'" : "the scene has no AI cars");
                return result;
            }
            // The script holds the wanted level of its chase, whatever the scene's police say.
            cars->policeManager = &ChasePolice();
            // Set before the cars are spawned, so they find the wanted level from their first
            // update. The number is cut to a whole one, and 0 leaves the player unwanted.
            ChasePolice().stars = static_cast<int>(step.value);
            const std::vector<std::string> crew = {"NPC/Police1Normal", "NPC/Police1Normal"};
            // Places one car on either side along the world's x axis, whichever way the target
            // faces, and half a metre up. A target at (10, 0, 5) gives cars at (6, 0.5, 5) and
            // (14, 0.5, 5), each with its own copy of the two-man crew.
            for (const float side : {-4.0f, 4.0f}) {
                const engine::Vector3 at = target->GetTransform()->Position() + engine::Vector3(side, 0.5f, 0.0f);
                try {
                    const int id = cars->SpawnSmartCar(step.name, crew, at, engine::Quaternion::Identity());
                    cars->SetCarBehaviour(id, Mission::SmartCars::CarBehaviourType::PoliceCar);
                    out << "police car " << id << " of " << step.name << " at " << Text(at) << "\n";
                } catch (const std::exception& e) {
                    result.error = Fail(step, std::string("the police car could not be spawned: ") + e.what());
                    return result;
                }
            }
            break;
        }
        }
    }
    // A step may have changed the scene and ended the manager the listener was added to. The kept
    // pointer is only compared with the current bean, and it is used only when they are the same.
    if (shooter != nullptr && SceneBean<Mission::PlayerShoot::IPlayerShootManager>() == shooter) {
        shooter->RemoveListener<EC::PlayerShootEvent>(shotListener, EC::EventContextType::Global);
    }
    // Reached only when every step has been played; each failure returns earlier with its error
    // set.
    result.ok = true;
    return result;
}

} // namespace Zumbra::Velk::App
