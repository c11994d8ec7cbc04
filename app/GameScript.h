#pragma once

// Scripted headless runs: a text file of steps played against the booted game, one after another, frame by frame.
//
//   # a comment; blank lines are skipped
//   wait 1.5                      simulated seconds before the next step
//   key down|up|press <Key>       a key through the engine's scripted input ("W", "Space", "LeftShift", ...)
//   pointer down|move|up <finger> <x> <y>   a finger (pixels from the bottom left); tap <finger> <x> <y>
//   channel <InputType> <value>   a value written straight into an input channel ("VerticalMove 1", "Jump 1")
//   probe <fact>                  prints "probe <fact>: <value>": PlayerPosition, PlayerHP, PlayerStamina,
//                                 PlayerArmor, CurrentActor, OnGround, Time, NPCs (every managed NPC: id, kind,
//                                 state, dead, health), Shots (the player's shots since the script began,
//                                 the last hit point and the health the NPCs present at the start have lost),
//                                 Camera (the game camera's mode, position and view, and how far behind the
//                                 player it stands),
//                                 Traffic (cars spawned, released, moving, parked, and moving cars standing still
//                                 over 10 s), Vehicle (the held vehicle's health, its maximum and the player's
//                                 position, or none), Police (stars, points, whether the player is in the search
//                                 area, ghost cars), Pedestrians (walkers and guards),
//                                 Abilities (each equipped ability: its slot, whether it runs, the kick's
//                                 targets, the drone, the landing; and the tow rope)
//   crime <Criminal> [count]      reports that many crimes of the kind ("KillNPC") against nobody at the
//                                 player's position to the police; prints "crime <kind> x<count>: <stars> stars"
//   walkto <object> [radius] [seconds]   steers the player with the move channels, straight at the scene object
//                                 of that name, until within radius metres (1 by default) or the seconds
//                                 (60 by default) run out; prints "arrived at <object> (x, y, z) after <s> s"
//   teleport <object> [height]    puts the player at the scene object, raised by height metres (0 by default),
//                                 through the current actor; prints "teleported to <object> (x, y, z)"
//   wreck <vehicle> <object> [height]   a new vehicle of that entry ("Vehicle/Car/Sedan") standing at the object,
//                                 raised by height metres, is destroyed at once; prints "wreck <id> of <vehicle>
//                                 at (x, y, z)", and "wreck <id> gone after <s> s" when its wreck goes
//   equip <item>                  puts on a shop entry ("Clothes/Parachutes/Infantry") as the shop would; prints
//                                 "equipped <item>"
//
// While the script plays, every change of the player's actor prints "actor <name> at (x, y, z) after <s> s".
// A step that cannot be done (an unknown object, a walk that does not arrive) fails the run with the line's number.
// Features add their own steps and probes from files in app/script/ (app/script/ScriptSteps.h).

#include "engine/core/Engine.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace Zumbra::Velk::App {

/// One step of a script.
struct GameScriptStep {
    enum class Kind { Wait, Key, Pointer, Channel, Probe, WalkTo, Teleport, Wreck, Equip, Crime, Chase, Registered };
    Kind kind = Kind::Wait;
    int line = 0;
    /// Key and pointer: the action ("down", "up", "press", "move", "tap"); probe: the fact; walkto, teleport and
    /// wreck: the object; equip: the entry.
    std::string verb;
    /// Key name or input channel name; wreck and chase: the vehicle entry.
    std::string name;
    int finger = 0;
    float x = 0.0f;
    float y = 0.0f;
    /// wait: seconds; channel: the value; walkto: the radius; teleport and wreck: the height; chase: the stars.
    float value = 0.0f;
    /// walkto: seconds before giving up.
    float limit = 60.0f;
    /// A step registered in app/script/: the line's words.
    std::vector<std::string> words;
};

/// A parsed script.
struct GameScript {
    std::vector<GameScriptStep> steps;

    /// Reads a script; nullopt with `error` ("line N: ...") when a line cannot be read.
    static std::optional<GameScript> Parse(std::string_view text, std::string& error);
    /// Parse on a file's text; nullopt with the reason when the file cannot be read.
    static std::optional<GameScript> Load(const std::filesystem::path& file, std::string& error);
};

/// How a script run went.
struct GameScriptResult {
    bool ok = false;
    std::string error;
    std::int64_t frames = 0;
};

/// Plays the script on the running game (booted into a location) at frameDelta seconds per frame, printing what
/// its steps report to `out`.
GameScriptResult RunGameScript(engine::Engine& engine, const GameScript& script, std::ostream& out,
                               float frameDelta = 1.0f / 30.0f);

} // namespace Zumbra::Velk::App
