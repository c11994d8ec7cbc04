/*
 * Holds the two name-keyed tables behind script playback, one of steps and one of probes.
 * Initialisers in the feature files fill them through the Register functions, and the Find
 * functions look names up in them.
 */
#include "app/script/ScriptSteps.h"

#include <iomanip>
#include <map>
#include <sstream>

namespace Zumbra::Velk::App {

namespace {

// Function-local, so registrations from other files' initialisers find them whatever the order.
std::map<std::string, ScriptCommand, std::less<>>& Commands()
{
    static std::map<std::string, ScriptCommand, std::less<>> commands;
    return commands;
}

std::map<std::string, ScriptProbe, std::less<>>& Probes()
{
    static std::map<std::string, ScriptProbe, std::less<>> probes;
    return probes;
}

} // namespace

std::string ScriptRun::Text(const engine::Vector3& v)
{
    std::ostringstream out;
    out << std::fixed << std::setprecision(2) << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

bool RegisterScriptCommand(std::string name, ScriptCommand command)
{
    // emplace leaves an entry that is already there untouched, so the first registration of a name
    // wins.
    return Commands().emplace(std::move(name), std::move(command)).second;
}

bool RegisterScriptProbe(std::string name, ScriptProbe probe)
{
    return Probes().emplace(std::move(name), std::move(probe)).second;
}

const ScriptCommand* FindScriptCommand(std::string_view name)
{
    const auto found = Commands().find(name);
    // Map entries do not move when others are added, so the pointer stays good through later
    // registrations; nothing here erases an entry.
    return found != Commands().end() ? &found->second : nullptr;
}

const ScriptProbe* FindScriptProbe(std::string_view name)
{
    const auto found = Probes().find(name);
    return found != Probes().end() ? &found->second : nullptr;
}

} // namespace Zumbra::Velk::App
