#pragma once

// Script steps and probes that features add to the scripted headless runs (app/GameScript.h) from files of their
// own: each file in app/script/ registers what it adds with a namespace-scope initialiser, e.g.
//
//   namespace {
//   const bool registered = [] {
//       RegisterScriptProbe("Helicopter", [](ScriptRun& run, std::ostream& out) { out << ...; });
//       RegisterScriptCommand("fly", {
//           .parse = [](const ScriptWords& w) -> std::string { return w.size() == 2 ? "" : "fly takes a height"; },
//           .run = [](ScriptRun& run, const ScriptWords& w) -> std::string { ...; run.Frame(); return {}; },
//       });
//       return true;
//   }();
//   }
//
// The folder's files are compiled into every program that plays scripts, so nothing else needs to name them.

#include "engine/core/Engine.h"
#include "engine/math/Vector.h"
#include "game/framework/container/Contexts.h"
#include "game/framework/container/OptionalBeans.h"

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SceneObject;
}

namespace Zumbra::Velk::App {

/// A step's words; the first is the command.
using ScriptWords = std::vector<std::string>;

/// What a registered step sees of the run it is part of.
class ScriptRun {
public:
    virtual ~ScriptRun() = default;

    virtual engine::Engine& Engine() = 0;
    /// Where the step prints what it reports.
    virtual std::ostream& Out() = 0;
    /// Plays one frame (hand-overs and wrecks are reported as in every other step).
    virtual void Frame() = 0;
    /// Simulated seconds since the script began.
    virtual double Elapsed() const = 0;
    /// The scene object of that name in the loaded scenes or the persistent one; null when there is none.
    virtual engine::SceneObject* FindObject(std::string_view name) = 0;

    /// The current scene's bean of that type, or null.
    template <class T>
    static T* Bean()
    {
        return Corvane::Core::FindOptionalBean<T>(Corvane::Core::SceneContext::InstanceOrNull());
    }
    /// "(x, y, z)" with two decimals, as every step prints positions.
    static std::string Text(const engine::Vector3& v);
};

struct ScriptCommand {
    /// Checks a line's words when the script is read: empty when they are fine, else why not.
    std::function<std::string(const ScriptWords&)> parse;
    /// Plays the step: empty when it is done, else why it failed (the line's number is added).
    std::function<std::string(ScriptRun&, const ScriptWords&)> run;
};

/// Prints the fact after "probe <name>: ".
using ScriptProbe = std::function<void(ScriptRun&, std::ostream&)>;

/// Adds a step; false (and nothing changes) when the name is taken.
bool RegisterScriptCommand(std::string name, ScriptCommand command);
/// Adds a probe; false (and nothing changes) when the name is taken.
bool RegisterScriptProbe(std::string name, ScriptProbe probe);

/// The registered step or probe of that name, or null.
const ScriptCommand* FindScriptCommand(std::string_view name);
const ScriptProbe* FindScriptProbe(std::string_view name);

} // namespace Zumbra::Velk::App
